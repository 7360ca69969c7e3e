// The warehouse documents window offscreen: looking only (no buttons to
// take lines) or taking lines into the contract window's current stage,
// where "Выбрать все" goes on past a refused line; the goods of the
// organisation's contracts handed over the same way, and a goods row
// deleted after "Удалить товар?".

#include "crm/records/ContractGoods.h"
#include "crm/records/ContractWindows.h"
#include "crm/records/ScladDocWindow.h"

#include "client/FilterVars.h"
#include "client/MarelIni.h"
#include "crm/shell/model/CrmFilterVars.h"
#include "platform/data/Field.h"
#include "clientui/MessageDlg.h"
#include "platform/base/IniFile.h"
#include "server/DemoRows.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QLabel>
#include <QPushButton>

#include "crm/shell/tests/CrmWindowTest.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Seeds one organisation, A1, with contract 101, its single stage holding 2 of ГВ-10, and two
// warehouse documents tied to that contract. The tests open a selection window on this data and
// read the result back from the tables through goods(). Where lines are taken, a callback carries
// each one from the selection window to the intake of a contract window, which writes it to the
// stage. SetUp fills the tables before the session opens, and tests add further contracts of their
// own.
class ScladDocWindowTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        srv::installProcedures();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('A1', 'Фирма A1')");
        addCrmUsers();
        dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QString(), QDate(2026, 1, 10)});
        db().exec("UPDATE CRM_DOGOVORS SET DG_SUM_VALUT = 100 WHERE DG_ID = :d", {{"d", dg}});
        stage = srv::AddCrmStage(db(), dg, 1, QStringLiteral("Э1"));
        db().exec("UPDATE CRM_STAGE SET ST_CREATE_US_ID = :u", {{"u", users.admin}});
        srv::AddCrmGoods(db(), stage, srv::EnsureCrmProduct(db(), "ГВ-10", "Гвоздь", 10), 2, 10, false);
        // Has no WHERE because only one goods row exists at this point; rows that a test adds
        // later are not touched by it.
        db().exec("UPDATE CRM_TVR SET TV_PRICE_VAL = 4");
        const int sclad = insertWarehouse(QStringLiteral("Основной"));
        mrl::db::Database d = db();
        for (const char *code : {"ГВ-10", "ШУ-20"})
            srv::InsertDemoRow(d, "SCL_ARTC", {{"COD_ARTIC", code}, {"NAME_ARTIC", code}, {"ID_SCLAD", sclad}, {"CENA_ARTIC", 5},
                                               {"PRIZN_VALT", false}});
        // An invoice of three lines (one article the warehouse lacks) and an arrival.
        doc(d, 1, "Р", sclad, {{"ГВ-10", 3}, {"НЕТ-1", 1}, {"ШУ-20", 5}});
        doc(d, 2, "П", sclad, {{"ШУ-20", 1}});
        useProcedureServer();
        openSession("CRM_sclad");
        // Questions are answered with Yes from here on, which the deletion test relies on.
        answer = QMessageBox::Yes;
        catchMessages();
    }
    // Writes a document's header, its lines and its tie to contract 101. The unicum also serves as
    // the day in February and as the factor of the sum, so it must be a valid day and differ
    // between documents: 1 gives 1 February and 100.5, 2 gives 2 February and 201.
    void doc(mrl::db::Database &d, int unicum, const char *type, int sclad, const QList<std::pair<const char *, double>> &lines)
    {
        const QDateTime created(QDate(2026, 2, unicum), QTime(9, 0));
        srv::InsertDemoRow(d, "SCL_NAKL", {{"UNICUM_NUM", unicum}, {"TYPE_DOC", QString::fromUtf8(type)}, {"N_PLAT_POR", unicum},
                                           {"DATE_P_POR", created.date()}, {"CREATEDATE", created}, {"FAMILY", "кладовщик"},
                                           {"ID_SCLAD", sclad}, {"SUM_POR", 100.5 * unicum}, {"SUM_VALUT", 0}, {"STND_UCHET", true},
                                           {"NOT_NAL", false}, {"VALUTROUBL", true}, {"OPLATA_SCH", false}, {"CHAST_OPLT", false},
                                           {"VOZVRAT_PR", false}, {"OTMETKA", false}, {"ROW_VERSION", 0}});
        // Incremented before use, so the lines of each document are numbered from 1.
        int n = 0;
        for (const auto &[article, quantity] : lines)
            srv::InsertDemoRow(d, "SCL_MOVE", {{"UNICUM_NUM", unicum}, {"NUM_PREDMT", ++n}, {"NAME_PREDM", QString::fromUtf8(article)},
                                               {"KOLC_PREDM", quantity}, {"CENA_PREDM", 7.5}, {"SUM_PREDM", 7.5 * quantity},
                                               {"ID_SCLAD", sclad}, {"STND_UCHET", true}, {"NOT_NAL", false}, {"VALUTROUBL", true},
                                               {"OPLATA_SCH", false}, {"VOZVRAT_PR", false}, {"OTMETKA", false}});
        // This row carries no UNICUM_NUM. What it has in common with the header is the creation
        // time and the family, so both are written from the same values.
        srv::InsertDemoRow(d, "CRM_DOGOVOR_SCLDOC", {{"DS_TYPE", 1}, {"DS_CREATEDATE", created}, {"DS_FAMILY", "кладовщик"},
                                                     {"DS_DG_NUMBER", 101}, {"DS_DG_DOPNUMBER", QString()}});
    }
    // Lists the goods of all contracts, not just the fixture's stage, in TV_ID order. Columns are
    // parted by a space and rows by " | ", as in "ГВ-10 2 false | ШУ-20 5 false".
    QString goods()
    {
        return rowsOf("SELECT P.pr_articul, T.TV_KOLVO, T.TV_IS_ARRIVAL FROM CRM_TVR T JOIN CRM_PRODUCT P ON P.pr_id = T.TV_PR_ID"
                      " ORDER BY T.TV_ID");
    }
    int dg = 0, stage = 0;
};

TEST_P(ScladDocWindowTest, LookingOnlyShowsTheDocumentsTheirSumsAndWhatWasShipped)
{
    // The empty last argument means there is no callback, which is what makes this window one for
    // looking only.
    TfScladDoc w(*session, QStringLiteral("A1"), QStringLiteral("Фирма A1"), {});
    EXPECT_EQ(w.windowTitle(), "Просмотр складских документов для организации \"Фирма A1\"");
    EXPECT_TRUE(w.SelectButton()->isHidden());
    EXPECT_TRUE(w.SelectAllButton()->isHidden());
    EXPECT_EQ(w.Documents().recordCount(), 2);
    // 100.5 for the invoice plus 201 for the arrival.
    EXPECT_EQ(w.DocSumsText(), "Сумма(руб): 301.5 Сумма(вал): 0");
    // Three lines show that the invoice is the current document on opening, since the arrival has
    // only one.
    EXPECT_EQ(w.Lines().recordCount(), 3);
    // The invoice's lines at the contract's price 4: an article it lacks
    // gives 0 for the whole contract, once told.
    EXPECT_EQ(w.ShippedText(), "Сумма отгруженных товаров по договору(вал): 0");
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(told.value(0).startsWith("Товаров с артикулом НЕТ-1")) << told.value(0).toStdString();
    // Tab 3 narrows the list to the arrival; tab 2 matches neither document, which covers the sums
    // of an empty list.
    w.SetTab(3);
    EXPECT_EQ(w.Documents().recordCount(), 1);
    EXPECT_EQ(w.Documents().fieldByName("TYPE_DOC").asString(), "П");
    w.SetTab(2);
    EXPECT_EQ(w.Documents().recordCount(), 0);
    EXPECT_EQ(w.DocSumsText(), "Сумма(руб): 0 Сумма(вал): 0");
    w.Select(); // nothing to hand to
    EXPECT_EQ(goods(), "ГВ-10 2 false");
}

TEST_P(ScladDocWindowTest, TheOwnRecordsRestrictionHidesOtherUsersContractsAndTheGridsKeepTheirLayouts)
{
    const int me = session->UserId();
    const int other = db().scalar("SELECT MIN(US_ID) FROM CRM_USERS WHERE US_ID <> :me", {{"me", me}}).toInt();
    // MIN over no rows is null and converts to 0, so this stops the test if there is no second
    // user.
    ASSERT_GT(other, 0);
    const int second = srv::AddCrmContract(db(), {QStringLiteral("A1"), 102, QString(), QDate(2026, 1, 11)});
    // Claims every contract first, then the next statement gives 102 away; in the other order both
    // would end up with the current user.
    db().exec("UPDATE CRM_DOGOVORS SET DG_CREATE_US_ID = :me", {{"me", me}});
    db().exec("UPDATE CRM_DOGOVORS SET DG_CREATE_US_ID = :o WHERE DG_ID = :d", {{"d", second}, {"o", other}});
    auto *own = session->Otbors().As<TVarInt>("SecUser");
    // Changes the session's own filter variable, not the window's, so a window already open has to
    // notice it. Both settings sit inside one update pair, so they belong to a single change.
    const auto restrict = [&](bool on) {
        session->Otbors().BeginUpdate();
        own->SetActive(on);
        own->SetValue(me);
        session->Otbors().EndUpdate();
    };
    {
        // The block ends this window's life before the second one opens, so the hidden column can
        // only reach that one through what was kept outside the window.
        TfScladDoc w(*session, QStringLiteral("A1"), QStringLiteral("Фирма A1"), {});
        EXPECT_EQ(w.Contracts().recordCount(), 2);
        restrict(true);
        ASSERT_EQ(w.Contracts().recordCount(), 1) << "the filter's change reloads the contracts";
        EXPECT_EQ(w.Contracts().fieldByName("DG_NUMBER").asInteger(), 101);
        restrict(false);
        EXPECT_EQ(w.Contracts().recordCount(), 2);
        // A column hidden stays hidden when the lines follow another document, and the next time.
        w.Lines().fieldByName("KOLTREB_PR").setVisible(false);
        // Moving to another document and then changing the tab makes the lines reload, which is
        // where a column's visibility could be lost.
        w.Documents().last();
        w.SetTab(1);
        EXPECT_FALSE(w.Lines().fieldByName("KOLTREB_PR").isVisible());
    }
    TfScladDoc again(*session, QStringLiteral("A1"), QStringLiteral("Фирма A1"), {});
    EXPECT_FALSE(again.Lines().fieldByName("KOLTREB_PR").isVisible());
    // Guards against a layout that hides everything: only the column hidden above may be missing.
    EXPECT_TRUE(again.Lines().fieldByName("KOLC_PREDM").isVisible());
}

TEST_P(ScladDocWindowTest, TakingAllLinesGoesOnPastARefusedOne)
{
    // Declared before the selection window because the callback holds a reference to the intake
    // inside it; destruction runs in reverse, so the reference outlives its user.
    TfDogovorDetail detail(*session);
    ASSERT_TRUE(detail.LoadContract(dg));
    TGoodsIntake &intake = detail.GoodsTools()->Intake();
    TfScladDoc w(*session, QStringLiteral("A1"), QStringLiteral("Фирма A1"),
                 [&](const TScladTvrExchange &line) { intake.AddGoodsFromScladDoc(line); });
    EXPECT_EQ(w.windowTitle(), "Выбор товаров из складских документов для организации \"Фирма A1\"");
    EXPECT_FALSE(w.SelectAllButton()->isHidden());
    // Drops what was told while the window opened, such as the article missing from the warehouse,
    // so that only the messages of SelectAll are compared.
    told.clear();
    w.SelectAll();
    // ГВ-10 is in the stage already, НЕТ-1 not in the warehouse: both told.
    EXPECT_EQ(told, QStringList({"Товар с артикулом < ГВ-10 > уже есть.", "В справочнике товаров склада таких товаров нет."}));
    // ШУ-20 is the third line, after the refused НЕТ-1, so its arrival in the stage proves that
    // the loop did not stop.
    EXPECT_EQ(goods(), "ГВ-10 2 false | ШУ-20 5 false");
    EXPECT_EQ(detail.Page(2).recordCount(), 2) << "the goods page follows";
    w.SetTab(3);
    // ШУ-20 was just taken from the invoice and would be refused as already present. With it
    // removed, the arrival's line can be taken, now with quantity 1 and the arrival flag true
    // instead of 5 and false.
    db().exec("DELETE FROM CRM_TVR WHERE TV_PR_ID = (SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = 'ШУ-20')");
    w.Select();
    EXPECT_EQ(goods(), "ГВ-10 2 false | ШУ-20 1 true");
}

TEST_P(ScladDocWindowTest, OtherContractsGoodsAreHandedOverAndARowIsDeletedAfterTheQuestion)
{
    const int other = srv::AddCrmContract(db(), {QStringLiteral("A1"), 102, QString(), QDate(2026, 3, 1)});
    const int otherStage = srv::AddCrmStage(db(), other, 1, QStringLiteral("Э1"));
    srv::AddCrmGoods(db(), otherStage, srv::EnsureCrmProduct(db(), "ЛК-1", "Лак", 80), 3, 80, true);
    TfDogovorDetail detail(*session);
    ASSERT_TRUE(detail.LoadContract(dg));
    TfTvrFromOtherDogovor w(*session, QStringLiteral("A1"), QStringLiteral("Фирма A1"),
                            [&](const TDogovorTvrExchange &row) { detail.GoodsTools()->Intake().AddGoodsFromContract(row); });
    EXPECT_EQ(w.windowTitle(), "Выбор товаров из договоров организации \"Фирма A1\"");
    // Select hands over the current row, so the cursor is first put on the other contract's
    // article.
    ASSERT_TRUE(w.Goods().locate("PR_ARTICUL", "ЛК-1"));
    w.Select();
    // Limited to the fixture's stage, which leaves out the source row in contract 102. Rounding to
    // whole numbers keeps the comparison free of fractions: 19 is 0.95 of 2 × 10, and 228 is 0.95
    // of 3 × 80.
    EXPECT_EQ(rowsOf("SELECT P.pr_articul, T.TV_KOLVO, T.TV_IS_ARRIVAL, CAST(ROUND(T.TV_SUM_RUB) AS INTEGER) FROM CRM_TVR T"
                     " JOIN CRM_PRODUCT P ON P.pr_id = T.TV_PR_ID WHERE T.TV_ST_ID = :s ORDER BY T.TV_ID",
                     {{"s", stage}}),
              "ГВ-10 2 false 19 | ЛК-1 3 true 228");
    // The deletion works on the goods page's current row, so the row just taken is located first.
    ASSERT_TRUE(detail.Page(2).locate("PR_ARTICUL", "ЛК-1"));
    told.clear();
    detail.GoodsTools()->DeleteCurrent();
    EXPECT_EQ(told, QStringList{"Удалить товар?"});
    // ЛК-1 stood in both contracts before the deletion. One is left here, and the page count below
    // shows that the copy in contract 101 is the one that went.
    EXPECT_EQ(goods(), "ГВ-10 2 false | ЛК-1 3 true") << "the other contract's row stays";
    EXPECT_EQ(detail.Page(2).recordCount(), 1);
}

MAREL_DB_ENGINES(ScladDocWindowTest);

} // namespace
} // namespace crm
