// The recalculation of accounting prices: what each method, period,
// sliding and taxes give a small run of lines (figures worked out by hand),
// the problems it stops at, its batches and the settings it keeps.

#include "server/ProcedureRegistry.h"
#include "server/goods/AccountingPrices.h"
#include "server/security/UserIdentity.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>

#include <atomic>
#include <thread>

#include <cmath>

namespace {

using mrl::db::ProcResult;

// Checks the procedure I_UCHET_TOVAR against a real company database: each test inserts goods and
// dated lines, runs the recalculation and compares stored values as text. The fixture's recalc()
// repeats the call, feeding the returned new_art back as art until it comes back null, and gathers
// the counters and problems of the calls in the struct below. lineSums() and goods() then read
// back what was written to SCL_MOVE and SCL_ARTC. Values start from an article's opening quantity
// and price, so one set of lines can be recalculated repeatedly with different settings.
struct AccRun {
    QStringList problems; // "article date" as the dialog would ask about them
    int calls = 0;
    int total = 0;
    int processed = 0;
};

class AccountingPricesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base set-up ends only that function, so it has to be
        // tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Must come before the first recalculation, which finds I_UCHET_TOVAR by name.
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        // The document header that the lines of move() belong to: they are inserted with
        // UNICUM_NUM 1.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG) VALUES (1, 'П', :d, 'ORG1')",
                  {{"d", QDate(2025, 1, 1)}});
        // A1: 10 at 5 to start with; two receipts of 10 (net 10 and 20 a
        // unit, 12 and 24 with VAT) each followed by an issue.
        article(w1, "A1", 10, 5, 7);
        move(w1, "A1", "П", QDate(2025, 1, 10), 10, 120, 20);
        move(w1, "A1", "Р", QDate(2025, 1, 20), 15, 300, 50);
        move(w1, "A1", "П", QDate(2025, 2, 5), 10, 240, 40);
        move(w1, "A1", "Р", QDate(2025, 2, 10), 10, 300, 50);
    }

    void article(int w, const char *code, double open, double openPrice, double directoryPrice)
    {
        // UCHET_0_C is the opening price the valuation starts from. UCHET_CENA is both an input
        // and a result: the directory method reads it, and a recalculation leaves the new price
        // there.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, UCHET_0_C, UCHET_CENA)"
                  " VALUES (:a, :w, :a, :q, :p, :d)",
                  {{"a", QString::fromUtf8(code)}, {"w", w}, {"q", open}, {"p", openPrice}, {"d", directoryPrice}});
    }
    // The sum includes the VAT: 120 with 20 of VAT for 10 units is worth 100 without taxes and 120
    // with them. Set back for a customer return, which is a receipt line valued at the current
    // price and not at its own sum.
    void move(int w, const char *code, const char *kind, const QDate &date, double qty, double sum, double vat,
              const QVariant &lot = {}, bool back = false)
    {
        // A line without a lot gets a null of string type for PARTIA, so the goods outside lots
        // stay distinct from any named lot.
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " KOLC_PREDM, SUM_PREDM, NALOGMONEY, PARTIA, VOZVRAT_PR)"
                  " VALUES (1, 1, :a, :w, :k, :d, 'ORG1', :q, :s, :t, :p, :b)",
                  {{"a", QString::fromUtf8(code)}, {"w", w}, {"k", QString::fromUtf8(kind)}, {"d", date}, {"q", qty},
                   {"s", sum}, {"t", vat}, {"p", lot.isValid() ? lot : QVariant(QMetaType(QMetaType::QString))},
                   {"b", back}});
    }

    // The calls the dialog makes until the last batch, going on after every problem.
    AccRun recalc(int w, int method, int period, bool sliding, bool taxes, const QVariant &group = {}, int batch = 0)
    {
        AccRun run;
        // A null article starts the run at the first code; later calls carry the code to resume
        // from.
        QVariant art(QMetaType(QMetaType::QString));
        for (;;) {
            mrl::db::Params p{{"id_sclad", w},     {"n_group", group.isValid() ? group : QVariant(QMetaType(QMetaType::Int))},
                              {"uchet_rsc", method}, {"period_rsc", period},
                              {"uch_nal", taxes},  {"usredn", false},
                              {"Slide", sliding},  {"art", art}};
            // Left out when 0, so that the procedure uses its own batch size.
            if (batch)
                p.insert("n_batch", batch);
            const ProcResult r = mrl::db::callProcedure(db(), "I_UCHET_TOVAR", p);
            ++run.calls;
            // n_tot is the count for the whole run and is simply overwritten, while n_cur counts
            // one call's articles and has to be added up.
            run.total = r.output("n_tot").toInt();
            run.processed += r.output("n_cur").toInt();
            // A null otr_date means the call met no problem. A problem ends the batch but not the
            // run, since new_art still names the article to go on with.
            if (!r.output("otr_date").isNull())
                run.problems << r.output("art").toString() + " " + r.output("otr_date").toString();
            // The only normal way out of the loop: a null new_art says that no article is left.
            if (r.output("new_art").isNull())
                return run;
            art = r.output("new_art");
        }
    }
    QString lineSums(const char *code)
    {
        // Selects by code alone, across warehouses, and orders by date alone. A test that needs a
        // definite order must therefore give its lines different dates and not reuse a code in an
        // unrelated warehouse.
        return rowsOf("SELECT SUM_UCHET FROM SCL_MOVE WHERE NAME_PREDM = :a ORDER BY DATE_PREDM",
                      {{"a", QString::fromUtf8(code)}});
    }
    QString goods(const char *code, int w)
    {
        // The price is read apart from the other two columns because it is an unrounded quotient:
        // 350 / 30 is compared as 11.6667.
        const double price = db().scalar("SELECT UCHET_CENA FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :w",
                                         {{"a", QString::fromUtf8(code)}, {"w", w}})
                                 .toDouble();
        return QString::number(std::round(price * 1e4) / 1e4) + " "
            + rowsOf("SELECT UCHET_SUM, KOL_SUM FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :w",
                     {{"a", QString::fromUtf8(code)}, {"w", w}});
    }

    int w1 = 0;
};

// The stock value is the opening value plus receipts less issues, not quantity times price. With
// the last price and no revaluation both issues go at 20, so 50 + 100 + 200 - 300 - 200 = -150
// although 5 units remain. By month the January issue goes at 10 instead, and 350 - 150 - 200 = 0.
TEST_P(AccountingPricesTest, EachMethodPeriodSlidingAndTaxesValueTheLines)
{
    // As the labels below show, method 0 is the average, 1 the last price, 2 the first price and 4
    // the goods directory; period 0 is no revaluation, 1 a year, 2 a month and 3 a quarter.
    // Sliding turns 1 into LIFO and 2 into FIFO.
    struct Case {
        const char *what;
        int method, period;
        bool sliding, taxes;
        const char *lines; // receipt, issue, receipt, issue
        const char *goods; // price, stock value, quantity
    } cases[] = {
        // (50 + 100 + 200) / 30 for every issue.
        {"average", 0, 0, false, false, "100 | 175 | 200 | 116.67", "11.6667 58.33 5"},
        // 150 / 20 = 7.5, then (37.5 + 200) / 15.
        {"moving average", 0, 0, true, false, "100 | 112.5 | 200 | 158.33", "15.8333 79.17 5"},
        {"moving average with taxes", 0, 0, true, true, "120 | 127.5 | 240 | 188.33", "18.8333 94.17 5"},
        // The period is the methods' of last and first price only.
        {"average ignores the period", 0, 2, false, false, "100 | 175 | 200 | 116.67", "11.6667 58.33 5"},
        {"last price, no revaluation", 1, 0, false, false, "100 | 300 | 200 | 200", "20 -150 5"},
        {"last price by month", 1, 2, false, false, "100 | 150 | 200 | 200", "20 0 5"},
        {"last price by year", 1, 1, false, false, "100 | 300 | 200 | 200", "20 -150 5"},
        {"first price, no revaluation", 2, 0, false, false, "100 | 150 | 200 | 100", "10 100 5"},
        {"first price by quarter", 2, 3, false, false, "100 | 150 | 200 | 100", "10 100 5"},
        {"first price by month", 2, 2, false, false, "100 | 150 | 200 | 200", "20 0 5"},
        // LIFO: 10 at 10 + 5 at 5, then 10 at 20; 5 at 5 stay.
        {"sliding last price", 1, 0, true, false, "100 | 125 | 200 | 200", "5 25 5"},
        // FIFO: 10 at 5 + 5 at 10, then 5 at 10 + 5 at 20; 5 at 20 stay.
        {"sliding first price", 2, 0, true, false, "100 | 100 | 200 | 150", "20 100 5"},
        {"sliding first price with taxes", 2, 0, true, true, "120 | 110 | 240 | 180", "24 120 5"},
        // Every line at the directory's 7.
        {"goods directory", 4, 0, false, true, "70 | 105 | 70 | 70", "7 15 5"},
    };
    for (const Case &c : cases) {
        // The previous case left its own result in UCHET_CENA, and the directory case would value
        // the lines at that instead of 7. Its stock value is 50 + 70 - 105 + 70 - 70 = 15, because
        // the opening 10 units still count at 5.
        db().exec("UPDATE SCL_ARTC SET UCHET_CENA = 7");
        const AccRun run = recalc(w1, c.method, c.period, c.sliding, c.taxes);
        EXPECT_TRUE(run.problems.isEmpty()) << c.what;
        EXPECT_EQ(lineSums("A1"), c.lines) << c.what;
        EXPECT_EQ(goods("A1", w1), c.goods) << c.what;
    }

    // Not computed: nothing changes.
    const QString kept = lineSums("A1") + " / " + goods("A1", w1);
    // Method 3 is accepted and finishes in one call, so the figures of the last case above must
    // still stand.
    const AccRun none = recalc(w1, 3, 0, false, false);
    EXPECT_EQ(none.calls, 1);
    EXPECT_EQ(lineSums("A1") + " / " + goods("A1", w1), kept);
}

TEST_P(AccountingPricesTest, NegativeBalanceAndCustomerReturn)
{
    // B1 is issued before anything came in; the return re-enters at the price.
    article(w1, "B1", 0, 3, 0);
    move(w1, "B1", "Р", QDate(2025, 3, 1), 2, 40, 0);
    move(w1, "B1", "П", QDate(2025, 3, 5), 5, 50, 0);
    move(w1, "B1", "Р", QDate(2025, 3, 6), 2, 40, 0);
    move(w1, "B1", "П", QDate(2025, 3, 7), 1, 20, 0, {}, true);
    article(w1, "C1", 1, 1, 1);
    // C1 has no lines; it is there so that something remains after the problem. The first call
    // handles A1 and B1, the second C1.
    const AccRun run = recalc(w1, 0, 0, true, false);
    EXPECT_EQ(run.problems, QStringList{"B1 01.03.2025"});
    EXPECT_EQ(run.calls, 2); // the batch stops at B1, C1 comes next
    EXPECT_EQ(run.total, 3);
    EXPECT_EQ(run.processed, 3);
    // 2 at the opening 3; the receipt starts over at 10.
    EXPECT_EQ(lineSums("B1"), "6 | 50 | 20 | 10");
    // The sum keeps the issue made at the opening price: -6 + 50 - 20 + 10 = 34, for -2 + 5 - 2 +
    // 1 = 2 units.
    EXPECT_EQ(goods("B1", w1), "10 34 2");

    // The last-price methods meet it too.
    EXPECT_EQ(recalc(w1, 1, 0, true, false).problems, QStringList{"B1 01.03.2025"});
    EXPECT_EQ(recalc(w1, 2, 2, false, false).problems, QStringList{"B1 01.03.2025"});
}

TEST_P(AccountingPricesTest, ByLotsReceiptWithoutLotAndLotsDifferingFromTheGoods)
{
    const int w2 = insertWarehouse(QStringLiteral("Партии"));
    // L1: lot P1 opens with 4 at 6; a receipt of 6 into P1 (net 60), one of 5 without a lot.
    article(w2, "L1", 4, 6, 0);
    // The lot's opening is OSTATOK_NEWPERIOD at price N5, here 4 at 6 = 24. The recalculated lot
    // price goes to N3.
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, OSTATOK_NEWPERIOD, N5)"
              " VALUES ('L1', :w, 'P1', 10, 4, 6)",
              {{"w", w2}});
    move(w2, "L1", "П", QDate(2025, 1, 10), 6, 72, 12, QStringLiteral("P1"));
    move(w2, "L1", "П", QDate(2025, 1, 12), 5, 75, 0);
    move(w2, "L1", "Р", QDate(2025, 1, 15), 3, 90, 0, QStringLiteral("P1"));
    move(w2, "L1", "Р", QDate(2025, 1, 16), 2, 90, 0);
    // M1: 5 in the goods, 3 in its lots.
    article(w2, "M1", 5, 2, 0);
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, OSTATOK_NEWPERIOD, N5)"
              " VALUES ('M1', :w, 'P9', 3, 3, 2)",
              {{"w", w2}});

    // A group is no matter for the method by lots: the warehouse alone.
    const AccRun run = recalc(w2, 5, 0, false, false, 44);
    // Two kinds of problem: L1 is reported with the date of its receipt without a lot, while M1,
    // whose lots hold 3 against 5 in the goods, has no line to blame and gets the zero date.
    EXPECT_EQ(run.problems, (QStringList{"L1 12.01.2025", "M1 00.00.0000"}));
    // P1: (24 + 60) / 10 = 8.4; without a lot 15.
    EXPECT_EQ(lineSums("L1"), "60 | 75 | 25.2 | 30");
    // The goods' price is the mean over the lots: 24 + 60 + 75 - 25.2 - 30 = 103.8 for 10 units,
    // so 10.38, a price none of the lines was valued at.
    EXPECT_EQ(goods("L1", w2), "10.38 103.8 10");
    EXPECT_EQ(rowsOf("SELECT N3 FROM SCL_SROK WHERE ARTICUL = 'L1'"), "8.4");
    // N_4 stays empty: the group 44 that was passed is not stored for this method.
    EXPECT_EQ(rowsOf("SELECT N_2, N_4 FROM SCLAD_R WHERE ID_SCLAD = :w", {{"w", w2}}), "1005 ");
}

TEST_P(AccountingPricesTest, BatchesInCodeOrderLeaveAPrefixAndKeepTheSettings)
{
    const int w3 = insertWarehouse(QStringLiteral("Пачки"));
    // Inserted out of order on purpose, so that only sorting by code can make K1 and K2 the first
    // batch.
    for (const char *code : {"K4", "K2", "K5", "K1", "K3"}) {
        article(w3, code, 2, 5, 0);
        move(w3, code, "Р", QDate(2025, 1, 10), 1, 9, 0);
    }
    // One call of two articles, as a run stopped after its first batch leaves it.
    const ProcResult first = mrl::db::callProcedure(
        db(), "I_UCHET_TOVAR",
        {{"id_sclad", w3}, {"n_group", QVariant(QMetaType(QMetaType::Int))}, {"uchet_rsc", 0}, {"period_rsc", 2},
         {"uch_nal", true}, {"usredn", false}, {"Slide", true}, {"art", QVariant(QMetaType(QMetaType::QString))},
         {"n_batch", 2}});
    EXPECT_EQ(first.output("n_cur").toInt(), 2);
    EXPECT_EQ(first.output("n_tot").toInt(), 5);
    // new_art is the first article not yet done, not the last one finished; the next call starts
    // with it.
    EXPECT_EQ(first.output("new_art").toString(), "K3");
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, UCHET_SUM FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY 1", {{"w", w3}}),
              "K1 5 | K2 5 | K3 0 | K4 0 | K5 0");
    // Taxes and the sliding method, month, average: the list shows them.
    EXPECT_EQ(rowsOf("SELECT N_2 FROM SCLAD_R WHERE ID_SCLAD = :w", {{"w", w3}}), "1320");

    // Starts again from a null article, so K1 and K2 are valued a second time: batches of 2, 2 and
    // 1. Their sums stay 2 * 5 - 5 = 5, which shows that a repeated run does not add to an earlier
    // one.
    const AccRun rest = recalc(w3, 0, 2, true, true, {}, 2);
    EXPECT_EQ(rest.calls, 3);
    EXPECT_EQ(rest.processed, 5);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE ID_SCLAD = :w AND UCHET_SUM = 5", {{"w", w3}}), "5");
}

// A batch that fails part-way (the third article's row refuses the write)
// takes back what it wrote before; the batch before it stays.
TEST_P(AccountingPricesTest, AFailingBatchLeavesItsArticlesAsTheyWere)
{
    const int w3 = insertWarehouse(QStringLiteral("Сбой"));
    for (const char *code : {"K1", "K2", "K3", "K4"}) {
        article(w3, code, 2, 5, 0);
        move(w3, code, "Р", QDate(2025, 1, 10), 1, 9, 0);
    }
    // PostgreSQL needs a separate function for the trigger, the other engine takes the body
    // inline. It fires on updates only and refuses K4, the second article of the second batch.
    if (isPostgres()) {
        db().exec("CREATE FUNCTION acc_refuse() RETURNS trigger AS $$ BEGIN"
                  " IF NEW.COD_ARTIC = 'K4' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        db().exec("CREATE TRIGGER acc_refuse BEFORE UPDATE ON SCL_ARTC FOR EACH ROW EXECUTE FUNCTION acc_refuse()");
    } else {
        db().exec("CREATE TRIGGER acc_refuse BEFORE UPDATE ON SCL_ARTC WHEN NEW.COD_ARTIC = 'K4'"
                  " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // The first call commits K1 and K2; the second throws out of recalc(). K3 shares its batch
    // with K4, so both its line and its goods row must be back at 0 below.
    EXPECT_ANY_THROW(recalc(w3, 0, 0, false, false, {}, 2));
    EXPECT_EQ(rowsOf("SELECT NAME_PREDM, SUM_UCHET FROM SCL_MOVE WHERE ID_SCLAD = :w ORDER BY 1", {{"w", w3}}),
              "K1 5 | K2 5 | K3 0 | K4 0");
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, UCHET_SUM FROM SCL_ARTC WHERE ID_SCLAD = :w ORDER BY 1", {{"w", w3}}),
              "K1 5 | K2 5 | K3 0 | K4 0");
}

// A save of the article in flight on another connection: the batch waits
// for it and values its line too.
TEST_P(AccountingPricesTest, ARecalculationWaitsForASaveOfItsGoods)
{
    // The write transaction stays open while the other connection starts, so that the
    // recalculation meets a save that is not yet committed.
    db().begin(mrl::db::TxMode::Write);
    move(w1, "A1", "П", QDate(2025, 1, 15), 10, 300, 0);
    // Touching the goods row gives the other connection something to wait on: under PostgreSQL the
    // new line alone would just be invisible to it until the commit.
    db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 25 WHERE COD_ARTIC = 'A1'");
    std::atomic<bool> done{false};
    std::thread recalculating = startConcurrentWork(
        [&](mrl::db::Database &conn) {
            mrl::db::callProcedure(conn, "I_UCHET_TOVAR",
                                   {{"id_sclad", w1}, {"uchet_rsc", 0}, {"period_rsc", 0}, {"uch_nal", false}, {"Slide", true}});
        },
        done);
    // Has to be tested before the commit; afterwards the thread may finish at any moment and the
    // answer would mean nothing.
    EXPECT_FALSE(done);
    db().commit();
    recalculating.join();
    // 150 / 20, then 450 / 30 = 15, then (225 + 200) / 25 = 17.
    EXPECT_EQ(lineSums("A1"), "100 | 300 | 225 | 200 | 170");
    EXPECT_EQ(goods("A1", w1), "17 255 15");
}

TEST_P(AccountingPricesTest, AGroupValuesTheLinesOfAllItsWarehousesTogether)
{
    const int w4 = insertWarehouse(QStringLiteral("Зал"));
    const int w5 = insertWarehouse(QStringLiteral("Склад 2"));
    // Only the second warehouse belongs to group 7 beforehand. The first is joined to it by the
    // recalculation itself, as the last check of this test shows.
    db().exec("UPDATE SCLAD_R SET N_4 = 7 WHERE ID_SCLAD = :w", {{"w", w5}});
    article(w4, "G1", 0, 0, 0);
    article(w5, "G1", 0, 0, 0);
    move(w4, "G1", "П", QDate(2025, 1, 10), 10, 100, 0);
    move(w5, "G1", "Р", QDate(2025, 1, 11), 5, 80, 0);
    const AccRun run = recalc(w4, 0, 0, true, false, 7);
    EXPECT_EQ(run.problems, QStringList{}); // the group holds 5 after the issue
    EXPECT_EQ(lineSums("G1"), "100 | 50");
    EXPECT_EQ(goods("G1", w4), "10 100 10");
    // The price is common to the group, but quantity and value stay with each warehouse: the issue
    // of 5 at 10 leaves -50 here, and together with the 100 of the first warehouse the group holds
    // 50 for 5 units.
    EXPECT_EQ(goods("G1", w5), "10 -50 -5");
    EXPECT_EQ(rowsOf("SELECT N_2, N_4 FROM SCLAD_R WHERE ID_SCLAD IN (:a, :b) ORDER BY ID_SCLAD", {{"a", w4}, {"b", w5}}),
              "1200 7 | 1200 7");
}

TEST_P(AccountingPricesTest, BadSettingsAndARefusedLoginChangeNothing)
{
    const QString before = lineSums("A1") + " / " + goods("A1", w1);
    // The methods used in these tests run from 0 to 5 and the periods from 0 to 3; these pairs lie
    // just outside.
    for (const auto &[method, period] : {std::pair{6, 0}, std::pair{-1, 0}, std::pair{1, 4}})
        EXPECT_THROW(recalc(w1, method, period, false, false), mrl::Error) << method << " " << period;
    EXPECT_THROW(recalc(w1 + 1000, 0, 0, false, false), mrl::Error);

    // A login that sees another warehouse only, or not all of the group.
    const int other = insertWarehouse(QStringLiteral("Чужой"));
    db().exec("UPDATE SCLAD_R SET N_4 = 5 WHERE ID_SCLAD = :w", {{"w", other}});
    mrl::db::Database mine = db();
    // One row in SEC_SCLAD limits the login to w1. The other warehouse is then refused by itself,
    // and so is group 5, which contains it, even though the call names the permitted w1.
    db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)", {{"u", srv::CurrentUserId(mine)}, {"w", w1}});
    for (const auto &[w, group, text] :
         {std::tuple{other, QVariant(), QStringLiteral("Склад %1 недоступен").arg(other)},
          std::tuple{w1, QVariant(5), QStringLiteral("Склады учетной группы 5 недоступны")}}) {
        try {
            recalc(w, 0, 0, false, false, group);
            ADD_FAILURE() << text.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), text);
        }
    }
    // Lifts the warehouse limit, so that the refusal below can come only from the right to
    // recalculate.
    db().exec("DELETE FROM SEC_SCLAD");

    installLogins();
    const QString clerk = addLogin(QStringLiteral("clerk"), QStringLiteral("Пароль-1"));
    const QString role = addRole(QStringLiteral("clerks"), {clerk});
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('N117', '', 'Перерасчет учетных цен', 1)");
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
    // The group's ID is assigned by the database, so it is looked up by the role's code to tie
    // item N117 to the clerk's role.
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'N117', GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g",
              {{"g", role}});
    // The rights checked are those of the connection's login, hence a second connection; db()
    // keeps its own and reads the figures afterwards.
    mrl::db::Database theirs = connectAs(clerk, QStringLiteral("Пароль-1"));
    try {
        mrl::db::callProcedure(theirs, "I_UCHET_TOVAR",
                               {{"id_sclad", w1}, {"uchet_rsc", 0}, {"period_rsc", 0}, {"uch_nal", false}, {"Slide", false}});
        ADD_FAILURE() << "the clerk recalculated";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Нет прав на перерасчет учетных цен");
    }
    // Compared once after every refusal above, so a partial write by any of them would show here.
    EXPECT_EQ(lineSums("A1") + " / " + goods("A1", w1), before);
}

// Parameterised tests do not run until they are instantiated; this does it for the database
// engines, which is why a test may branch on isPostgres().
MAREL_DB_ENGINES(AccountingPricesTest);

} // namespace
