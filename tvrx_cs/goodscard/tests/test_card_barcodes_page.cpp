// The goods card's page "Штрих-коды" on the demo company: the codes shown
// on its first visit, the units a bar code stands for, and the line the
// label window receives.

#include "tvrx_cs/dialogs/model/GoodsLabels.h"
#include "tvrx_cs/goodscard/CardBarcodesPage.h"
#include "tvrx_cs/goodscard/GoodsCardWindow.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/goods/DemoGoodsCard.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Drives the bar code page inside a real goods card window over the demo database, with callbacks
// in place of the message boxes and the label window. SetUp fixes the stock and the codes of one
// article, so the test can compare exact text. The clicks follow one another on one page and later
// checks rest on earlier ones: the units typed for the last code end up in the label line. The
// callback for the label window holds the fixture's address, so TearDown must remove it.
class CardBarcodesPageTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        Config().clientFolder = dir.path();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        srv::installProcedures();
        main = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toInt();
        // Comes after the demo fill, which would otherwise have no article row to update; the
        // stock of 30 is what the label count is worked out from.
        db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 30 WHERE COD_ARTIC = :a AND ID_SCLAD = :w",
                  {{"a", srv::DemoCardArticle}, {"w", main}});
        db().exec("DELETE FROM SCL_CODE WHERE ARTIC = :a", {{"a", srv::DemoCardArticle}});
        // The third code has NULL for both the cash code and the units, which gives the empty
        // parts in its grid text and keeps its typed units out of the table.
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE, KOLC) VALUES (:a, 0, '4600000000015', 501, 1),"
                  " (:a, 1, '4600000000022', 502, 6), (:a, 2, '4600000000039', NULL, NULL)",
                  {{"a", srv::DemoCardArticle}});
        SetMessageResponder([](const TMessageRequest &) { return QMessageBox::Ok; });
        ForgetPrnTermoRight();
        // Keeps the article, the label count, the units and the code kind of the line handed over,
        // joined with bars.
        SetGoodsLabelsWindow([this](TGoodsLabels &labels) {
            mrl::data::DataSet &line = *labels.lines();
            handed = QStringList{line.fieldByName("ARTIC").asString(), line.fieldByName("KOLC").asString(),
                                 line.fieldByName("BAR_KOLC").asString(), line.fieldByName("BAR_KIND").asString()}
                         .join('|');
        });
    }
    void TearDown() override
    {
        SetGoodsLabelsWindow({});
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    TCardBarcodesPage *visit(TFormViewTovar &w)
    {
        auto *page = w.findChild<TCardBarcodesPage *>();
        // A window without the page gives null, so the caller has to check the result before using
        // it.
        if (page)
            w.tabs()->setCurrentWidget(page);
        return page;
    }
    QString cells(TCardBarcodesPage *page) const
    {
        QStringList rows;
        // Reads one row more than there are codes, so an empty row shows as "//". Each cell read
        // must have an item, since item() gives null where none was set.
        for (int r = 0; r < 4; ++r)
            rows << page->StringGridBC->item(r, 0)->text() + '/' + page->StringGridBC->item(r, 1)->text() + '/' +
                        page->StringGridBC->item(r, 2)->text();
        return rows.join(" | ");
    }

    TClientSession session;
    // Must stay below session: it is built on it, and members are destroyed in reverse order.
    TCurrentSessionScope currentSession{session};
    QTemporaryDir dir;
    int main = 0;
    QString handed;
};

TEST_P(CardBarcodesPageTest, CodesQuantitiesAndTheLabelLine)
{
    TFormViewTovar w(db(), {}, card::CardMode::View, srv::DemoCardArticle, main);
    TCardBarcodesPage *page = visit(w);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(cells(page), "4600000000015/501/1 | 4600000000022/502/6 | 4600000000039// | //");
    EXPECT_TRUE(page->ButtonPrnTermo->isEnabled());
    EXPECT_TRUE(page->ButtonBCkol->isEnabled());

    QStringList asked;
    QString answer;
    // The answer is captured by reference, so assigning it before a click sets the next reply.
    page->askQuantityText = [&](const QString &current) -> std::optional<QString> {
        asked << current;
        return answer;
    };
    // The unit's row always stands for one unit: not asked.
    page->StringGridBC->setCurrentCell(0, 0);
    page->ButtonBCkolClick();
    EXPECT_TRUE(asked.isEmpty());
    // A row with a cash code writes its units; one without changes the grid only.
    answer = "10";
    page->StringGridBC->setCurrentCell(1, 0);
    page->ButtonBCkolClick();
    answer = "12";
    page->StringGridBC->setCurrentCell(2, 0);
    page->ButtonBCkolClick();
    EXPECT_EQ(asked, (QStringList{"6", ""}));
    // Kind 1 went from 6 to 10 in the table, while kind 2 keeps its NULL, printed as nothing after
    // the 2.
    EXPECT_EQ(rowsOf("SELECT BAR_KIND, KOLC FROM SCL_CODE WHERE ARTIC = :a ORDER BY BAR_KIND", {{"a", srv::DemoCardArticle}}),
              "0 1 | 1 10 | 2 ");
    EXPECT_EQ(page->StringGridBC->item(2, 2)->text(), "12");

    // The package row with 12 units and 30 in stock: 2.5 labels of 12.
    page->ButtonPrnTermoClick();
    // Row 2 is still current after the last question, so the line carries kind 2 and the 12 held
    // only by the grid: 30 / 12 = 2.5.
    EXPECT_EQ(handed, QStringLiteral("%1|2.5|12|2").arg(srv::DemoCardArticle));
}

MAREL_DB_ENGINES(CardBarcodesPageTest);

} // namespace
