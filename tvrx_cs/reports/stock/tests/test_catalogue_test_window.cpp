// The catalogue test window on the demo company: its refusals, a row whose
// name differs from the reference warehouse's, its new code after the
// question, and rows of warehouses the login has not chosen left alone.

#include "tvrx_cs/reports/stock/CatalogueTestWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>

using namespace tvrx;

namespace {

class CatalogueTestWindowTest : public tvrx::test::ReportWindowsTest {
protected:
    void SetUp() override
    {
        ReportWindowsTest::SetUp();
        if (IsSkipped())
            return;
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return r.kind == TMsgKind::Confirmation ? QMessageBox::Yes : QMessageBox::Ok;
        });
        // An article of two warehouses whose name differs in the second.
        mrl::db::Query q(db(), "SELECT a.COD_ARTIC, a.ID_SCLAD, b.ID_SCLAD FROM SCL_ARTC a JOIN SCL_ARTC b"
                               " ON b.COD_ARTIC = a.COD_ARTIC AND b.ID_SCLAD > a.ID_SCLAD ORDER BY a.COD_ARTIC");
        q.exec();
        ASSERT_TRUE(q.next()) << "the demo has an article in two warehouses";
        code = q.value(0).toString();
        reference = q.value(1).toInt();
        other = q.value(2).toInt();
        db().exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Другое имя' WHERE COD_ARTIC = :c AND ID_SCLAD = :w",
                  {{"c", code}, {"w", other}});
        m_ids = Config().warehouseIds;
    }
    void TearDown() override
    {
        if (!IsSkipped())
            Config().warehouseIds = m_ids;
        ReportWindowsTest::TearDown();
    }
    // The window's row of the test article, made current and selected.
    bool selectTheRow(TFrm_tst &w)
    {
        mrl::data::SqlDataSet &t = w.Q_TEST();
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("COD_ARTIC").asString() == code && t.fieldByName("ID_SCLAD").asInteger() == other) {
                w.Grid->selectionModel()->clearSelection();
                return true;
            }
        return false;
    }
    QString codesOf(int warehouse)
    {
        return rowsOf("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w AND NAME_ARTIC = 'Другое имя'",
                      {{"w", warehouse}});
    }

    QString code;
    int reference = 0, other = 0;
    QStringList m_ids;
};

TEST_P(CatalogueTestWindowTest, RefusalsThenANewCodeForTheDifferingRow)
{
    TFrm_tst w;
    w.show();
    messages.clear();
    w.BtnTestClick();
    w.COD_ARTIC->setChecked(true);
    w.BtnTestClick();
    EXPECT_EQ(messages, (QStringList{"Выберите признак тестирования !", "Выберите ведущий склад !"}));
    EXPECT_FALSE(w.BtnRename->isEnabled());

    w.CB_SCLAD->setCurrentIndex(w.CB_SCLAD->findData(reference));
    messages.clear();
    w.BtnTestClick();
    ASSERT_TRUE(w.Grid->isVisible());
    EXPECT_TRUE(w.BtnRename->isEnabled());
    EXPECT_TRUE(w.Q_TEST().fieldByName("M_NAME_ARTIC").isVisible());
    EXPECT_FALSE(w.Q_TEST().fieldByName("M_DOP2_ARTIC").isVisible());
    ASSERT_TRUE(selectTheRow(w));

    // The login has chosen other warehouses only: nothing is collected.
    Config().allWarehouses = false;
    Config().warehouseIds = {QString::number(reference)};
    w.BtnRenameClick();
    EXPECT_EQ(messages, QStringList{"Нет доступных для Вас складов !"});
    EXPECT_EQ(codesOf(other), code);

    Config().warehouseIds = {QString::number(reference), QString::number(other)};
    messages.clear();
    ASSERT_TRUE(selectTheRow(w));
    w.BtnRenameClick();
    EXPECT_EQ(messages, QStringList{"Исравить 1 артикулов товаров !"});
    const QString renamed = codesOf(other);
    EXPECT_NE(renamed, code);
    EXPECT_TRUE(renamed.startsWith(code.trimmed().left(6).toUpper())) << renamed.toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :w",
                          {{"c", code}, {"w", reference}}).toInt(), 1);
    // The renamed row no longer poses as the reference article.
    EXPECT_FALSE(selectTheRow(w));
}

MAREL_DB_ENGINES(CatalogueTestWindowTest);

} // namespace
