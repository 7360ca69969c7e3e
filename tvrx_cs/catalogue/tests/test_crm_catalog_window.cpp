// "в Каталоге": the search question, its remembered column and mode, the
// warehouse question only when it is needed, and the taken product shown
// as a new goods row.

#include "tvrx_cs/catalogue/CrmCatalogWindow.h"
#include "tvrx_cs/catalogue/GetSclad.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/GridSearch.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Plays the user through the search question, the product list and the warehouse question, writing
// each window and message to `dialogs` in order. A test sets `typed`, `column`, `mode` and `pick`,
// calls take(), then compares shown(), so a question asked needlessly fails as surely as a missing
// one.
class CrmCatalogWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here along with the skip.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Магазин"));
        Config().warehouseIds = {QString::number(w1)};
        Config().allWarehouses = false;
        // The grid's layout is kept in the company database.
        InitDatabasePool(2, db());
        Config().clientFolder = folder.path();
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        for (const char *code : {"B8", "B10"})
            db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_OKDP_ARTIC) VALUES (:a, :n, '2594')",
                      {{"a", QString::fromLatin1(code)}, {"n", QStringLiteral("Болт ") + QString::fromLatin1(code)}});
        // The two text fields are read-only, as they must be again after a take: the product is
        // written into them all the same.
        goods.addField(QStringLiteral("COD_ARTIC"), mrl::data::FieldType::String, 20).setReadOnly(true);
        goods.addField(QStringLiteral("NAME_ARTIC"), mrl::data::FieldType::String, 200).setReadOnly(true);
        goods.addField(QStringLiteral("ID_SCLAD"), mrl::data::FieldType::Integer);
        goods.addField(QStringLiteral("SHOW_OSTATOK"), mrl::data::FieldType::Bool);
        // Opened empty and tied to no table, so a row in it can come only from take().
        goods.open();
        SetMessageResponder([this](const TMessageRequest &r) {
            dialogs << r.text;
            return QMessageBox::Ok;
        });
        // The search question: Typed into it (or cancelled when empty), the
        // column chosen by caption; the list: the row of Pick taken.
        SetModalRunner([this](QDialog &dialog) {
            if (auto *q = qobject_cast<mrl::ui::TI_SearchFrm *>(&dialog)) {
                // Noted before anything is changed, so the entry shows what the window itself
                // proposed: text, column caption and mode, such as "? B Артикул 0".
                dialogs << QStringLiteral("? ") + q->MaskEdit1()->text() + QLatin1Char(' ') + q->ComboBoxCol()->currentText() +
                               QLatin1Char(' ') + QString::number(q->Mode());
                if (typed.isEmpty())
                    return int(QDialog::Rejected);
                q->MaskEdit1()->setText(typed);
                // An empty `column` leaves the proposed one in place, which is how the remembered
                // column is tested.
                if (!column.isEmpty())
                    q->ComboBoxCol()->setCurrentIndex(q->ComboBoxCol()->findText(column));
                q->SetMode(mode);
                return int(QDialog::Accepted);
            }
            if (auto *list = qobject_cast<TFormSTCatal *>(&dialog)) {
                auto &rows = list->products();
                dialogs << QStringLiteral("list ") + QString::number(rows.rowCount());
                for (int i = 0; i < rows.rowCount(); ++i) {
                    // The caller takes the row the list stands on, so the walk stops with the
                    // wanted product current. If no code equals `pick`, the list is cancelled.
                    rows.setCurrentRow(i);
                    if (rows.fieldByName(QStringLiteral("PR_ARTICUL")).asString() == pick)
                        return int(QDialog::Accepted);
                }
                return int(QDialog::Rejected);
            }
            // Whatever is neither the search nor the list is noted as the warehouse question and
            // cancelled.
            dialogs << QStringLiteral("warehouse");
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // Both handlers point to this fixture and must be gone before it is destroyed.
        SetMessageResponder({});
        SetModalRunner({});
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }

    bool take(int allScladMode = 0)
    {
        // "B" is the text the search question opens with; what is searched for is what the runner
        // then types over it.
        return TakeFromCrmCatalog(db(), QStringLiteral("B"), allScladMode, goods, goods.findField(QStringLiteral("SHOW_OSTATOK")));
    }
    QString shown()
    {
        const QString all = dialogs.join(QStringLiteral(" | "));
        // Emptied on reading, so each expectation covers a single take.
        dialogs.clear();
        return all;
    }

    TClientSession session;
    TCurrentSessionScope currentSession{session};
    QTemporaryDir folder;
    int w1 = 0, w2 = 0;
    mrl::data::DataSet goods;
    QStringList dialogs;
    QString typed, column, pick;
    int mode = 0;
};

TEST_P(CrmCatalogWindowTest, SearchesAndTakesAProduct)
{
    // `typed` is still empty, so the question is cancelled and neither a message nor a list
    // follows.
    EXPECT_FALSE(take());
    EXPECT_EQ(shown(), QStringLiteral("? B Артикул 0"));
    // Nothing matches "Z": the user gets a notice and the product list is not opened.
    typed = QStringLiteral("Z");
    EXPECT_FALSE(take());
    EXPECT_EQ(shown(), QStringLiteral("? B Артикул 0 | Не найдено"));

    // Searched by name within it: remembered for the next search.
    typed = QStringLiteral("болт");
    column = QStringLiteral("Наименование");
    mode = 1;
    pick = QStringLiteral("B8");
    EXPECT_TRUE(take());
    EXPECT_EQ(shown(), QStringLiteral("? B Артикул 0 | list 2"));
    ASSERT_EQ(goods.rowCount(), 1);
    EXPECT_EQ(goods.fieldByName(QStringLiteral("COD_ARTIC")).asString(), QStringLiteral("B8"));
    EXPECT_EQ(goods.fieldByName(QStringLiteral("NAME_ARTIC")).asString(), QStringLiteral("Болт B8"));
    // With one warehouse chosen the article goes there without a question.
    EXPECT_EQ(goods.fieldByName(QStringLiteral("ID_SCLAD")).asInteger(), w1);
    EXPECT_TRUE(goods.fieldByName(QStringLiteral("SHOW_OSTATOK")).asBoolean());
    EXPECT_TRUE(goods.fieldByName(QStringLiteral("NAME_ARTIC")).isReadOnly());
    // The column is stored by its field name, not by the caption the user sees.
    EXPECT_EQ(TSaveConfig::Create(DestWorkstation, QStringLiteral("SrchCatal")).ReadString(QStringLiteral("SField"), {}),
              QStringLiteral("PR_NAME"));

    // Taken twice: the procedure's answer, no row.
    column.clear();
    // `pick` is still B8, which the warehouse already has. The refusal is shown to the user and
    // the goods list keeps its one row.
    EXPECT_FALSE(take());
    EXPECT_EQ(shown(), QStringLiteral("? B Наименование 1 | list 2 | Товар с артикулом «B8» уже есть на складе"));
    EXPECT_EQ(goods.rowCount(), 1);

    // Several warehouses: asked, unless every warehouse takes it.
    Config().warehouseIds = {QString::number(w1), QString::number(w2)};
    pick = QStringLiteral("B10");
    // The runner cancels the warehouse question, and that ends the take.
    EXPECT_FALSE(take());
    EXPECT_EQ(shown(), QStringLiteral("? B Наименование 1 | list 2 | warehouse"));
    // With 1 for the mode the product goes into both chosen warehouses and no question is needed;
    // the query below finds a row for each.
    EXPECT_TRUE(take(1));
    EXPECT_EQ(shown(), QStringLiteral("? B Наименование 1 | list 2"));
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD FROM SCL_ARTC WHERE COD_ARTIC = 'B10' ORDER BY ID_SCLAD"),
              QStringLiteral("%1 | %2").arg(w1).arg(w2));
}

MAREL_DB_ENGINES(CrmCatalogWindowTest);

} // namespace
