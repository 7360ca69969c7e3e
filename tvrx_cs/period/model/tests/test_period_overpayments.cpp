// Supplier overpayments of the old period extinguished by invoices of the
// supplier's goods carried in stock: what the invoice holds for overpayments
// of several sizes, a rerun, the warehouses of several, a refusing writer.

#include "tvrx_cs/period/model/PeriodOverpayments.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/period/DemoPeriod.h"
#include "tvrx_cs/period/model/PeriodDebts.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/Dolg2Doc.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// The fixture keeps one small company: a supplier SUP whose goods sit in stock, a partner OTHER
// with none, and a run that closes into the same database it reads from. A test books a payment
// with overpaid(), calls extinguish(), then compares invoiceLines() and payments() as text, so the
// expected strings depend on the exact quantities and prices set here.
class PeriodOverpaymentsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        warehouse = insertWarehouse(QStringLiteral("Новый с 01.12.2026"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('SUP', 'ООО ПОСТАВЩИК', 'Т'),"
                  " ('OTHER', 'ООО Другой', 'Т')");
        // B1 of the supplier (its name in other letters): two lots and three pieces without one.
        article("B1", warehouse, "ооо поставщик", 10, 10);
        // The lots are part of the article's 10 pieces, not an addition: 10 - 4 - 3 leaves 3
        // without a lot. At cost the goods come to 4 x 12 + 3 x 11 + 3 x 10 = 48 + 33 + 30 = 111,
        // the figure the expected sums below are built on.
        lot("B1", warehouse, "L1", 4, 12, 20);
        lot("B1", warehouse, "L2", 3, 11, 0);
        // B2 belongs to a supplier with no overpayment, so its appearance in an invoice would mean
        // goods were taken by something other than the supplier.
        article("B2", warehouse, "ООО Третий", 5, 7);
        run.source = run.target = db();
        run.options.date = QDate(2026, 12, 1);
        run.options.targetWarehouseId = warehouse;
        module = std::make_unique<TDM_Dolg2Doc>(db());
        module->family = QStringLiteral("Кассир");
        module->ownName = QStringLiteral("Наша фирма");
    }
    void TearDown() override
    {
        // A test may have installed a library that lives on its own stack. Putting the registry
        // back here also covers a test left by an exception before its own restore, which would
        // otherwise leave a dangling pointer for the next one.
        mrl::db::installProcedureLibrary(&srv::ProcedureRegistry::instance());
        // The module was built on db(), so it is released before the base class tears the database
        // down.
        module.reset();
        CompanyDbTest::TearDown();
    }
    // The quantity goes into both the opening balance NACH_KOLCH and the current balance
    // KON_KOLCH, as for stock just carried over. REZ_KOLCH starts at 0 and gets its value only
    // from a recount.
    void article(const char *code, int w, const char *supplier, double qty, double price)
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, UCHET_CENA,"
                  " DOP2_ARTIC, PRIZN_VALT) VALUES (:a, :w, :a2, :q, :q2, 0, :p, :s, :f)",
                  {{"a", QString::fromUtf8(code)}, {"a2", QString::fromUtf8(code)}, {"w", w}, {"q", qty}, {"q2", qty},
                   {"p", price}, {"s", QString::fromUtf8(supplier)}, {"f", false}});
    }
    // The price and retail arguments are per piece: lot L1 with 4 pieces at 12 and 20 shows up in
    // an invoice line as sums of 48 and 80. The quantity is not added to the article, so the
    // caller must keep the lots within the article's own quantity.
    void lot(const char *code, int w, const char *lotCode, double qty, double price, double retail)
    {
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, OSTATOK_NEWPERIOD, N5, N10)"
                  " VALUES (:a, :w, :l, :q, :q2, :p, :r)",
                  {{"a", QString::fromUtf8(code)}, {"w", w}, {"l", QString::fromUtf8(lotCode)}, {"q", qty}, {"q2", qty},
                   {"p", price}, {"r", retail}});
    }
    // The overpayment as the debt carry writes it.
    void overpaid(const char *org, double amount, int w = 0)
    {
        // The payment is dated the day before the run date, 30.11.2026 for a run of 01.12.2026,
        // which puts it in the old period. A w of 0 stands for the fixture's warehouse. A failing
        // ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(module->ExecDebtTransferProc(w ? w : warehouse, QString::fromUtf8(org), QString(), QStringLiteral("ДОЛГ"),
                                                 0, amount, run.options.date.addDays(-1), QString()))
            << module->lastError().toStdString();
    }
    // The list is read afresh on each call, so a second call sees the payments and the stock as
    // the first one left them.
    TExtinguishResult extinguish() { return ExtinguishOverpayments(run, LoadOverpayments(run), *module); }
    QString invoiceLines()
    {
        // Lines come in invoice order, then line order. An empty lot prints as nothing between two
        // blanks, hence the double space in expectations such as "B1  3 10 30".
        return rowsOf("SELECT m.NAME_PREDM, m.PARTIA, m.KOLC_PREDM, m.CENA_PREDM, m.SUM_PREDM, m.SUM_ROZN, m.ID_SCLAD"
                      " FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM WHERE n.OSNOVANIE = :g"
                      " ORDER BY m.UNICUM_NUM, m.NUM_PREDMT",
                      {{"g", QString::fromUtf8(ExtinguishGround)}});
    }
    // The overpayments left (the invoice's own payment, saved with it, aside).
    QString payments()
    {
        return rowsOf("SELECT ORG_PREDM, SUM_POR, NOTOVAROST FROM SCL_PLAT WHERE SAVED_WITH IS NULL ORDER BY ORG_PREDM");
    }

    int warehouse = 0;
    TPeriodClosing run;
    std::unique_ptr<TDM_Dolg2Doc> module;
};

TEST_P(PeriodOverpaymentsTest, TheInvoiceTakesTheSuppliersGoodsUpToTheOverpayment)
{
    const QString w = QString::number(warehouse);
    const QString all = "B1 L1 4 12 48 80 " + w + " | B1 L2 3 11 33 0 " + w + " | B1  3 10 30 0 " + w;
    const struct {
        const char *what;
        double amount;
        // The expected remainder follows from 111: 200 leaves 89 and the payment stays, 111 leaves
        // nothing and it is deleted. With 59, lot L1 takes 48 and the remaining 11 buys one piece
        // of L2, so that line is cut from 3 to 1 and the pieces without a lot are not reached.
        QString lines, payments;
        int deleted;
    } cases[] = {
        {"more than the goods are worth", 200, all, "SUP 89 89", 0},
        {"exactly what they are worth", 111, all, "", 1},
        {"less: the last line is cut", 59, "B1 L1 4 12 48 80 " + w + " | B1 L2 1 11 11 0 " + w, "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so documents and payments of the previous case must go, or
        // its lines would be counted into the next one. The invoice headers in SCL_NAKL are
        // emptied last.
        for (const char *table : {"SCL_PMOV", "SCL_PLAT", "SCL_MOVE", "SCL_ADDN", "SCL_NAKL"})
            db().exec(QStringLiteral("DELETE FROM ") + table);
        // The opening balances as carried (an invoice takes its goods out of them).
        db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 10 WHERE COD_ARTIC = 'B1'");
        // The lots' opening balances go back to 4 and 3 along with the article's 10; without this
        // the second case would find nothing left to take. The current balances need no reset,
        // since the invoice does not change them.
        db().exec("UPDATE SCL_SROK SET OSTATOK_NEWPERIOD = CASE PARTIA WHEN 'L1' THEN 4 ELSE 3 END");
        overpaid("SUP", c.amount);
        const TExtinguishResult r = extinguish();
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(invoiceLines(), c.lines);
        EXPECT_EQ(payments(), c.payments);
        EXPECT_EQ(r.invoices, 1);
        EXPECT_EQ(r.deleted, c.deleted);
        // The total is capped by whichever runs out first, the payment or the goods: min(200, 111)
        // = 111 and min(59, 111) = 59.
        EXPECT_DOUBLE_EQ(r.total, std::min(c.amount, 111.0));
        EXPECT_EQ(rowsOf("SELECT TYPE_DOC, BRIEFORG, SUM_POR, ID_SCLAD FROM SCL_NAKL"),
                  QStringLiteral("П SUP %1 %2").arg(std::min(c.amount, 111.0)).arg(warehouse));
    }
}

// The goods are in stock already as the carried opening balance: the
// invoice documents them without counting them in a second time, also when
// the stock is recounted from the lines afterwards.
TEST_P(PeriodOverpaymentsTest, TheInvoiceMovesNoStockOrLotASecondTime)
{
    const auto recount = [this] {
        for (const char *proc : {"B_ALL_CALC_ARTIC", "B_RECALC_PARTIA"})
            mrl::db::callProcedure(db(), QString::fromLatin1(proc), {{"sID_SCLAD", QString::number(warehouse)}});
    };
    const auto stock = [this] {
        return rowsOf("SELECT COD_ARTIC, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY COD_ARTIC") + " / "
            + rowsOf("SELECT ARTICUL, PARTIA, OSTATOK FROM SCL_SROK ORDER BY PARTIA");
    };
    // This first recount has to come before the snapshot: article() stores REZ_KOLCH as 0, and the
    // recount raises it to 10 and 5. Without it, the later recount would change the text even if
    // the invoice did no harm.
    recount();
    const QString before = stock();
    ASSERT_EQ(before, "B1 10 10 | B2 5 5 / B1 L1 4 | B1 L2 3");
    // Two payments run one after the other, so the second invoice starts from partly used goods:
    // the first takes 4 of L1 and 1 of L2, the second the other 2 of L2 and the 3 without a lot.
    for (double amount : {59.0, 200.0}) {
        SCOPED_TRACE(amount);
        overpaid("SUP", amount);
        const TExtinguishResult r = extinguish();
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // Stock is compared twice, right after the invoice and again after the recount, because a
        // double count could appear in either the stored balances or the ones rebuilt from the
        // lines.
        EXPECT_EQ(stock(), before);
        recount();
        EXPECT_EQ(stock(), before);
    }
    // What the invoices took is no longer opening stock to offer again.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, NACH_KOLCH FROM SCL_ARTC ORDER BY COD_ARTIC"), "B1 0 | B2 5");
    // The first payment of 59 is used up and gone. It left goods worth 111 - 59 = 52 for the
    // second, so 200 - 52 = 148 remains.
    EXPECT_EQ(payments(), "SUP 148 148");
}

TEST_P(PeriodOverpaymentsTest, ARerunExtinguishesNothingTwice)
{
    overpaid("SUP", 200);
    overpaid("OTHER", 40); // its supplier has no goods in stock
    const TExtinguishResult first = extinguish();
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.invoices, 1);
    // The message counts one invoice and no deleted payment, because 89 of the 200 is still open.
    EXPECT_EQ(first.message, "Погашение переплат накладными завершено успешно.\nСформировано 1 накладных \nна общую сумму"
                             " 111.00 руб.,\n0 платежных поручений погашено полностью и удалено.");
    const QString lines = invoiceLines();
    EXPECT_EQ(payments(), "OTHER 40 40 | SUP 89 89");
    const TExtinguishResult again = extinguish();
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    // The payments of 89 and 40 are still in the list, but the opening stock they could buy is
    // used up. Finding nothing to invoice counts as success, not as an error.
    EXPECT_EQ(again.invoices, 0);
    EXPECT_EQ(invoiceLines(), lines);
    EXPECT_EQ(payments(), "OTHER 40 40 | SUP 89 89");
}

TEST_P(PeriodOverpaymentsTest, SeveralWarehousesGiveEachLineItsOwn)
{
    const int second = insertWarehouse(QStringLiteral("Второй"));
    article("B3", second, "ООО Поставщик", 2, 5);
    run.multiWarehouse = true;
    run.sources = {warehouse, second};
    // The payment is booked in the second warehouse while the target stays the first, so it is
    // found only if the list covers the run's source warehouses.
    overpaid("SUP", 1000, second);
    const TExtinguishResult r = extinguish();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The pieces without lot stay in their article's warehouse; the invoice names none.
    EXPECT_EQ(rowsOf("SELECT m.NAME_PREDM, m.PARTIA, m.KOLC_PREDM, m.ID_SCLAD FROM SCL_MOVE m"
                     " ORDER BY m.NUM_PREDMT"),
              QStringLiteral("B1 L1 4 %1 | B1 L2 3 %1 | B1  3 %1 | B3  2 %2").arg(warehouse).arg(second));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE ID_SCLAD IS NULL"), "1");
    // The goods of both warehouses go into the sum: 111 + 2 x 5 = 121, and 1000 - 121 = 879.
    EXPECT_EQ(payments(), "SUP 879 879");
}

// The installed procedures with INSERT_NAKL2 refusing.
class OverpaymentRefusingNakl : public mrl::db::ProcedureLibrary {
public:
    // The procedure writes nothing and returns code 3, which the test later looks for in the error
    // text. It is a member because find() hands out its address, so the library object must
    // outlive its installation.
    mrl::db::ProcedureFn refuse = [](mrl::db::ProcContext &) {
        mrl::db::ProcResult r;
        r.returnValue = 3;
        return r;
    };
    // The name is compared without regard to case, and other names go on to the real registry, so
    // the steps around the refused save run as usual.
    const mrl::db::ProcedureFn *find(const QString &name) const override
    {
        return name.compare(QStringLiteral("INSERT_NAKL2"), Qt::CaseInsensitive) == 0
            ? &refuse
            : srv::ProcedureRegistry::instance().find(name);
    }
};

// An overpayment carried without an organisation (a payer known by no code
// and no name) buys nothing, not even the goods whose supplier is blank.
TEST_P(PeriodOverpaymentsTest, APaymentOfNoOrganisationTakesNoGoods)
{
    // These goods are worth 6 x 5 = 30, exactly the payment. If a blank organisation were matched
    // to a blank supplier, the payment would vanish completely and the checks below would show it.
    article("B3", warehouse, "", 6, 5);
    overpaid("", 30);
    const TExtinguishResult r = extinguish();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.invoices, 0);
    EXPECT_EQ(invoiceLines(), "");
    EXPECT_EQ(payments(), " 30 30");
}

TEST_P(PeriodOverpaymentsTest, ARefusedInvoiceLeavesThePaymentAndNoStagedLines)
{
    // The payment is booked while the real procedures are still installed, so that the refusal can
    // hit only the extinguishing.
    overpaid("SUP", 200);
    OverpaymentRefusingNakl library;
    mrl::db::installProcedureLibrary(&library);
    // The refusing save is this process's own.
    const mrl::db::InProcessProcedures inProcess(db());
    const TExtinguishResult r = extinguish();
    // The registry goes back before the checks, as the library is a local object that is destroyed
    // when the test ends.
    mrl::db::installProcedureLibrary(&srv::ProcedureRegistry::instance());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(ExtinguishFailed)));
    EXPECT_TRUE(r.message.contains(QStringLiteral("Ошибка с кодом 3 при добавлении приходной накладной от SUP")))
        << r.message.toStdString();
    // A refusal must leave the data as it was: the payment keeps its full 200, and neither staged
    // lines in TMP_MOVE nor an invoice header remain for a later run to pick up.
    EXPECT_EQ(payments(), "SUP 200 200");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM TMP_MOVE"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL"), "0");
}

TEST_P(PeriodOverpaymentsTest, TheListFollowsTheOrganisationFilter)
{
    overpaid("SUP", 200);
    overpaid("OTHER", 40);
    // Not numbered 0 or of another day: not an overpayment of the old period.
    db().exec("UPDATE SCL_PLAT SET N_PLAT_POR = 5 WHERE ORG_PREDM = 'OTHER'");
    EXPECT_EQ(LoadOverpayments(run).size(), 1);
    // With the number back at 0 both payments qualify again, so the single row expected below can
    // come only from the organisation filter.
    db().exec("UPDATE SCL_PLAT SET N_PLAT_POR = 0");
    TFilterMenuState menu;
    TOtborValues values;
    menu.SetChecked(QStringLiteral("N38"), true);
    // The lower-case start "oth" has to find the code OTHER, which checks the prefix match and its
    // disregard of case together.
    values.OrgCode = QStringLiteral("oth");
    values.OrgPrefix = true;
    const QList<TOverpayment> list = LoadOverpayments(run, {&menu, &values});
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].org, QStringLiteral("OTHER"));
    EXPECT_EQ(list[0].payer, QStringLiteral("ООО Другой"));
    EXPECT_DOUBLE_EQ(list[0].rest, 40);
    // A run without a valid target warehouse must throw; an empty list would look the same as
    // having no overpayments.
    run.options.targetWarehouseId = -1;
    EXPECT_THROW(LoadOverpayments(run), mrl::Error);
}

MAREL_DB_ENGINES(PeriodOverpaymentsTest);

// The demo company's warehouse 1100 closed at the start of this month into
// a new warehouse holding its stock: the supplier's unpaid goods come back
// as one overpayment, which those goods extinguish whole.
class PeriodDemoOverpaymentTest : public marel::testing::CompanyDbTest {};

TEST_P(PeriodDemoOverpaymentTest, TheDemoSuppliersOverpaymentIsExtinguishedByItsGoods)
{
    // This fixture adds no SetUp of its own, so the test installs the procedures itself before
    // filling the demo data.
    srv::installProcedures();
    mrl::db::Database d = db();
    const QDate today(2026, 12, 19), start(2026, 12, 1);
    srv::FillDemoCompany(d, today);
    const int old = d.scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n",
                             {{"n", QString::fromUtf8(srv::DemoPeriodWarehouse)}})
                        .toInt();
    const int fresh = insertWarehouse(QStringLiteral("Склад 1100 с 01.12.2026"));
    // The carry-over's part that matters here: the stock and lots at the start.
    d.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH, UCHET_CENA, CENA_ARTIC,"
           " DOP2_ARTIC, PRIZN_VALT) SELECT COD_ARTIC, :nw, NAME_ARTIC, KON_KOLCH, KON_KOLCH, KON_KOLCH, UCHET_CENA, CENA_ARTIC,"
           " DOP2_ARTIC, PRIZN_VALT FROM SCL_ARTC WHERE ID_SCLAD = :w",
           {{"nw", fresh}, {"w", old}});
    // The old warehouse's current lot balance becomes both the current and the opening balance of
    // the new one. The opening part is what an invoice may take from.
    d.exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD, N5) SELECT ARTICUL, :nw, PARTIA,"
           " SROK, OSTATOK, OSTATOK, N5 FROM SCL_SROK WHERE ID_SCLAD = :w",
           {{"nw", fresh}, {"w", old}});
    TFilterMenuState menu;
    TOtborValues values;
    // The debts are gathered over the three months before the start, 01.09.2026 to 30.11.2026, so
    // the range ends on the day before the new period opens.
    values.DateFrom = start.addMonths(-3);
    values.DateTo = start.addDays(-1);
    TPeriodClosing run;
    run.source = run.target = d;
    run.sources = {old};
    run.options.date = start;
    run.options.targetWarehouseId = fresh;
    run.options.onlyTotals = true;
    TDM_Dolg2Doc module(d);
    module.family = QStringLiteral("Демо");
    const TOrgReportRequest request = DebtReportRequest(d, &menu, &values, {QString::number(old)});
    const TOrgReport report = MakeDebtReport(request, run.options);
    // The filter is taken from the same request as the report and must be set before CarryDebts
    // receives the run.
    run.debtFilter = DebtReportPlainFilter(request);
    // The overpayment under test is created by this real carry rather than by a helper, so the
    // checks below mean nothing unless it succeeds.
    ASSERT_TRUE(CarryDebts(run, report, module, [](const QString &) { return true; }).ok);
    const QList<TOverpayment> list = LoadOverpayments(run);
    ASSERT_EQ(list.size(), 1);
    // What the test computes: the supplier's receipt, unpaid, at cost.
    const double owed = d.scalar("SELECT SUM(m.SUM_PREDM) FROM SCL_MOVE m JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM"
                                 " AND a.ID_SCLAD = m.ID_SCLAD WHERE m.ID_SCLAD = :w AND m.TYPDOCM_PR = 'П'"
                                 " AND a.DOP2_ARTIC IS NOT NULL",
                                 {{"w", old}})
                             .toDouble();
    EXPECT_DOUBLE_EQ(list[0].sum, owed);
    const QString stock = "SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY COD_ARTIC";
    const QString lots = "SELECT ARTICUL, PARTIA, OSTATOK FROM SCL_SROK WHERE ID_SCLAD = :w ORDER BY ARTICUL, PARTIA";
    // The snapshot is taken after the carry and just before the extinguishing, so a difference can
    // come only from the invoice.
    const QString stockBefore = rowsOf(stock, {{"w", fresh}}), lotsBefore = rowsOf(lots, {{"w", fresh}});
    const TExtinguishResult r = ExtinguishOverpayments(run, list, module);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(rowsOf(stock, {{"w", fresh}}), stockBefore);
    EXPECT_EQ(rowsOf(lots, {{"w", fresh}}), lotsBefore);
    // The goods carried over are worth just what is owed for them, so the payment is used up to
    // zero and deleted, and loading the list again finds nothing.
    EXPECT_EQ(r.deleted, 1);
    EXPECT_DOUBLE_EQ(r.total, owed);
    EXPECT_TRUE(LoadOverpayments(run).isEmpty());
}

MAREL_DB_ENGINES(PeriodDemoOverpaymentTest);

} // namespace
} // namespace tvrx
