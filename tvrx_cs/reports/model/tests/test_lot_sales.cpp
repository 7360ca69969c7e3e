// Currency sales and balances by lots on both engines: the supplier price
// of each line against the test's own sub-select per line, the balance at
// a date against the test's own sums, and the filter cases that change
// what is listed.

#include "tvrx_cs/reports/model/LotSales.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Lot cards and movement lines take their expiry from this one date, so a line finds its card by
// an equal value. A1's lot L1 also exists with no expiry, and the expiry is then all that tells
// the two lots apart.
const QDate kExpiry(2027, 6, 1);

// Seeds three articles, five lot cards and nine one-line documents in two warehouses, then lets
// the tests run the report through the helpers below. The expected lists in the tests are worked
// out from these rows, so a changed quantity, price or date here changes several of them at once.
class LotSalesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base set-up ends that function but not this one, so the seeding has
        // to be left explicitly.
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Главный"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        menu.SetEnabled(QStringLiteral("N66"), false); // no period
        // A1 has a card in both warehouses, the others in the first alone. Spelling out the first
        // pair gives the list its element type, which the bare braces after it rely on.
        for (const auto &[code, warehouse] : {std::pair{"A1", w1}, {"A1", w2}, {"A2", w1}, {"A3", w1}})
            db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, CENA_VALT, DOP2_ARTIC)"
                                     " VALUES (:c, :w, :n, 'шт', 20, 'ПОСТ')"),
                      {{"c", QString::fromUtf8(code)}, {"w", warehouse}, {"n", QStringLiteral("Товар ") + QString::fromUtf8(code)}});
        // Nulls that keep a type, so that a missing expiry or lot is still bound as a date or a
        // text.
        const QVariant noDate(QMetaType(QMetaType::QDateTime));
        const QVariant noLot(QMetaType(QMetaType::QString));
        // Lot cards: article, warehouse, lot, expiry, opening, accounting price.
        const struct {
            const char *code;
            int warehouse;
            const char *lot;
            bool expires;
            // The opening goes to OSTATOK_NEWPERIOD and is where a balance starts. The price goes
            // to N4 and comes back as UCH_VAL on the sale tab.
            double opening, price;
        } cards[] = {
            {"A1", w1, "L1", true, 0, 4.5}, {"A1", w1, "L1", false, 0, 8}, {"A1", w2, "L1", true, 0, 4},
            {"A2", w1, nullptr, false, 1, 2.5}, {"A3", w1, "L3", false, 6, 11},
        };
        // A null lot pointer is stored as NULL, not as empty text; A2 is the article without a
        // lot. An expiry built with an empty QTime falls on midnight.
        for (const auto &c : cards)
            db().exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK_NEWPERIOD, N4)"
                                     " VALUES (:c, :w, :l, :s, :o, :p)"),
                      {{"c", QString::fromUtf8(c.code)}, {"w", c.warehouse},
                       {"l", c.lot ? QVariant(QString::fromUtf8(c.lot)) : noLot},
                       {"s", c.expires ? QVariant(QDateTime(kExpiry, QTime())) : noDate}, {"o", c.opening}, {"p", c.price}});
        // Two receipts of one day at two prices in two warehouses: the lower
        // wins; A3's lot has no receipt; one sale at no currency price.
        const struct {
            // 'П' is a receipt and adds to the balance, 'Р' is a sale and takes from it.
            const char *kind, *code;
            int warehouse;
            const char *lot;
            bool expires;
            QDate day;
            // The paid quantity may be a fraction of the line: the second sale has 0.5 of 1 paid
            // at price 10, which gives a paid sum of 5.
            double qty, price, paidQty;
            bool paid;
        } lines[] = {
            {"П", "A1", w1, "L1", true, {2026, 3, 1}, 10, 5, 0, false},
            {"П", "A1", w2, "L1", true, {2026, 3, 1}, 5, 4, 0, false},
            {"П", "A1", w1, "L1", false, {2026, 2, 15}, 3, 9, 0, false},
            {"П", "A2", w1, nullptr, false, {2026, 3, 2}, 4, 3, 0, false},
            {"Р", "A1", w1, "L1", true, {2026, 3, 10}, 2, 8, 2, true},
            {"Р", "A1", w1, "L1", false, {2026, 3, 11}, 1, 10, 0.5, false},
            {"Р", "A2", w1, nullptr, false, {2026, 3, 12}, 3, 6, 0, false},
            {"Р", "A3", w1, "L3", false, {2026, 3, 12}, 1, 12, 0, false},
            {"Р", "A2", w1, nullptr, false, {2026, 3, 13}, 1, 0, 0, false},
        };
        // Documents are numbered by their place in the table above, receipts 1 to 4 and sales 5 to
        // 9. The expected NUMDOCM_PR values and the deletions by UNICUM_NUM depend on that order,
        // so new lines belong at the end.
        int id = 0;
        for (const auto &l : lines) {
            ++id;
            // Header and line carry the same id, warehouse and time. Ten in the morning matters: a
            // movement of the 11th is later than midnight of the 11th, so a balance at that date
            // leaves it out.
            db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD, ORGANIZNKL,"
                                     " BRIEFORG) VALUES (:id, :n, :d, :k, :w, 'ООО Клиент', 'КЛИЕНТ')"),
                      {{"id", id}, {"n", QString::number(id)}, {"d", QDateTime(l.day, QTime(10, 0))}, {"k", QString::fromUtf8(l.kind)}, {"w", l.warehouse}});
            // Both sums are derived from the price here, so quantity, price and sum cannot
            // disagree. The first sale gets 2 * 8 = 16 as its sum and, being fully paid, 16 as its
            // paid sum.
            db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                     " PARTIA, SROK, KOLC_PREDM, VALUT_CENA, SUM_VALUT, KOLC_OPL, SUMVAL_OPL, OPLATA_SCH,"
                                     " ORG_PREDM, COD_VALUT, NUMDOCM_PR) VALUES (:id, 1, :c, :w, :k, :d, :l, :s, :q, :p, :sum,"
                                     " :pq, :ps, :paid, 'КЛИЕНТ', 'USD', :n)"),
                      {{"id", id}, {"n", QString::number(id)}, {"c", QString::fromUtf8(l.code)}, {"w", l.warehouse}, {"k", QString::fromUtf8(l.kind)},
                       {"d", QDateTime(l.day, QTime(10, 0))}, {"l", l.lot ? QVariant(QString::fromUtf8(l.lot)) : noLot},
                       {"s", l.expires ? QVariant(QDateTime(kExpiry, QTime())) : noDate}, {"q", l.qty}, {"p", l.price},
                       {"sum", l.qty * l.price}, {"pq", l.paidQty}, {"ps", l.paidQty * l.price}, {"paid", l.paid}});
        }
    }

    // An empty list stands for all warehouses. The result points at the fixture's own menu and
    // values, so it must not outlive the fixture, and a filter changed later is seen through
    // inputs made earlier.
    TJournalFilterInputs inputs(const QStringList &warehouses = {})
    {
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = warehouses.isEmpty();
        in.warehouseIds = warehouses;
        return in;
    }

    // Takes the filters as they stand at the call, so a test sets menu and values first.
    QList<QVariantList> report(const TLotSalesOptions &o, const QStringList &warehouses = {})
    {
        return LoadLotSales(db(), inputs(warehouses), o);
    }

    // Field of every row but the total, as text ("-" for an empty cell).
    static QStringList column(const QList<QVariantList> &rows, TLotSalesTab tab, const char *field)
    {
        QStringList out;
        const int c = LotSalesColumn(tab, field);
        // Stops one short of the end because the last row is the total. The index is signed, so an
        // empty result gives an empty list instead of wrapping round.
        for (qsizetype i = 0; i + 1 < rows.size(); ++i)
            out << (rows[i][c].isNull() ? QStringLiteral("-") : rows[i][c].toString());
        return out;
    }

    // Each test gets a fresh fixture, but cases looping inside one test share this state and have
    // to set again whatever an earlier case changed.
    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0, w2 = 0;
};

// Checks the supplier price against fixed values and against a query of the test's own, then the
// sums and the total row built from it.
TEST_P(LotSalesTest, SaleLinesCarryTheirLotsFirstSupplierPrice)
{
    const TLotSalesTab sale = TLotSalesTab::Sale;
    // The third pass repeats the first after the option has been on, so anything carried over from
    // one report to the next would show.
    for (const bool ignoreExpiry : {false, true, false}) {
        SCOPED_TRACE(ignoreExpiry);
        TLotSalesOptions o;
        o.ignoreExpiry = ignoreExpiry;
        const QList<QVariantList> rows = report(o);
        // The lines at a currency price, by date.
        EXPECT_EQ(column(rows, sale, "NAME_PREDM"), QStringList({"A1", "A1", "A2", "A3"}));
        // The test's own sub-select per line: the lot's first receipt in any
        // warehouse, earliest date then lowest price.
        const QString expiry = ignoreExpiry ? QString()
                                            : QStringLiteral(" AND ") + db().dialect().nullSafeEquals("i.SROK", "m.SROK");
        // The inner sub-select finds the earliest receipt date, the outer one the lowest price on
        // it. For the first sale, A1 with an expiry, that is 1 March with prices 5 and 4, hence 4.
        // With expiry ignored, the receipt of 15 February at 9 also counts and is earlier, hence
        // 9. COALESCE lets A2's missing lot match itself, which a plain equality of nulls would
        // not.
        const QString own = rowsOf(QStringLiteral("SELECT (SELECT MIN(i.VALUT_CENA) FROM SCL_MOVE i WHERE i.TYPDOCM_PR = 'П'"
                                                  " AND i.NAME_PREDM = m.NAME_PREDM AND COALESCE(i.PARTIA, '') = COALESCE(m.PARTIA, '')%1"
                                                  " AND i.DATE_PREDM = (SELECT MIN(j.DATE_PREDM) FROM SCL_MOVE j WHERE j.TYPDOCM_PR = 'П'"
                                                  " AND j.NAME_PREDM = m.NAME_PREDM AND COALESCE(j.PARTIA, '') = COALESCE(m.PARTIA, '')%2))"
                                                  " FROM SCL_MOVE m WHERE m.TYPDOCM_PR = 'Р' AND m.VALUT_CENA <> 0 ORDER BY m.DATE_PREDM")
                                       .arg(expiry, QString(expiry).replace("i.", "j.")));
        // Not const, because the dashes are removed in place further down; the comparison that
        // expects dashes has to come before that.
        QStringList prices = column(rows, sale, "PRICE_POST");
        EXPECT_EQ(prices, ignoreExpiry ? QStringList({"9", "9", "3", "-"}) : QStringList({"4", "9", "3", "-"}));
        // The query gives empty text where no receipt is found, so the dash that column() puts for
        // a null is dropped before comparing.
        EXPECT_EQ(prices.replaceInStrings("-", QString()).join(' '), own.split(" | ").join(' '));
        // Supplier sums without a price stay empty and out of the total.
        EXPECT_EQ(column(rows, sale, "SUM_POST"), ignoreExpiry ? QStringList({"18", "9", "9", "-"})
                                                               : QStringList({"8", "9", "9", "-"}));
        // The accounting price stays 4.5 and 8 for A1's two lots in all passes: ignoring expiry
        // widens the search for a receipt, not the choice of the lot's card.
        EXPECT_EQ(column(rows, sale, "UCH_VAL"), QStringList({"4.5", "8", "2.5", "11"}));
        // Texts repeated from line to line land in their own columns beside
        // the ones that change.
        const struct {
            const char *field;
            QStringList cells;
        } repeated[] = {
            {"NAME_ARTIC", {"Товар A1", "Товар A1", "Товар A2", "Товар A3"}},
            {"EDIN_IZMER", {"шт", "шт", "шт", "шт"}},
            {"CENA_VALT", {"20", "20", "20", "20"}},
            {"COD_VALUT", {"USD", "USD", "USD", "USD"}},
            {"ORG_PREDM", {"КЛИЕНТ", "КЛИЕНТ", "КЛИЕНТ", "КЛИЕНТ"}},
            {"NAME_USER", {"-", "-", "-", "-"}},
            {"NUMDOCM_PR", {"5", "6", "7", "8"}},
            {"OPLATA_SCH", {"+", "Ч", "", ""}},
            {"NAME_POST", {"ПОСТ", "ПОСТ", "ПОСТ", "ПОСТ"}},
        };
        // column() shows a null as a dash and empty text as nothing. An unpaid line thus has an
        // empty mark, not a null, while NAME_USER is null throughout.
        for (const auto &c : repeated)
            EXPECT_EQ(column(rows, sale, c.field), c.cells) << c.field;
        // The total is the last row; its label stands in the name column and its article code
        // stays null.
        const QVariantList &total = rows.last();
        EXPECT_EQ(total[LotSalesColumn(sale, "NAME_ARTIC")].toString(), QStringLiteral("ИТОГО:"));
        EXPECT_TRUE(total[LotSalesColumn(sale, "NAME_PREDM")].isNull());
        // 2 * 4 + 1 * 9 + 3 * 3 = 26, and with expiry ignored 2 * 9 + 9 + 9 = 36. A3 has no
        // supplier price and adds nothing.
        EXPECT_DOUBLE_EQ(total[LotSalesColumn(sale, "SUM_POST")].toDouble(), ignoreExpiry ? 36 : 26);
        EXPECT_DOUBLE_EQ(total[LotSalesColumn(sale, "UCH_SUM")].toDouble(), 2 * 4.5 + 8 + 3 * 2.5 + 11);
        EXPECT_DOUBLE_EQ(total[LotSalesColumn(sale, "SUM_VALUT")].toDouble(), 16 + 10 + 18 + 12);
        // The fully paid line gives 16 and the half-paid one 0.5 * 10 = 5; the two unpaid lines
        // add nothing.
        EXPECT_DOUBLE_EQ(total[LotSalesColumn(sale, "SUMVAL_OPL")].toDouble(), 16 + 5);
    }
}

TEST_P(LotSalesTest, ReceiptsWithoutADateComeAfterTheDatedOnes)
{
    // A cheaper receipt without a date of A1's lot without expiry, and two
    // without a date of A3's lot, which had none.
    const struct {
        // Numbers from 20 up keep clear of the nine seeded documents.
        int id;
        const char *code, *lot;
        double price;
    } undated[] = {{20, "A1", "L1", 1}, {21, "A3", "L3", 7}, {22, "A3", "L3", 2}};
    for (const auto &u : undated) {
        // The header does have a date, 5 January, earlier than any seeded receipt. If the report
        // took the date from the header, A1's line without expiry would show 1 instead of 9.
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD, ORGANIZNKL, BRIEFORG)"
                                 " VALUES (:id, :id, :d, 'П', :w, 'ООО Клиент', 'КЛИЕНТ')"),
                  {{"id", u.id}, {"d", QDateTime(QDate(2026, 1, 5), QTime(10, 0))}, {"w", w1}});
        // Only the line's own date is NULL. The expiry is NULL as well, so these receipts belong
        // to the lots without one.
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, PARTIA,"
                                 " SROK, KOLC_PREDM, VALUT_CENA, SUM_VALUT, ORG_PREDM, COD_VALUT)"
                                 " VALUES (:id, 1, :c, :w, 'П', NULL, :l, NULL, 1, :p, :p, 'КЛИЕНТ', 'USD')"),
                  {{"id", u.id}, {"c", QString::fromUtf8(u.code)}, {"w", w1}, {"l", QString::fromUtf8(u.lot)}, {"p", u.price}});
    }
    // A1's undated receipt at 1 loses to the dated one at 9 in spite of its lower price. A3 has
    // undated receipts alone, so the lower of 7 and 2 fills the cell that was empty before.
    for (const bool ignoreExpiry : {false, true}) {
        SCOPED_TRACE(ignoreExpiry);
        TLotSalesOptions o;
        o.ignoreExpiry = ignoreExpiry;
        EXPECT_EQ(column(report(o), TLotSalesTab::Sale, "PRICE_POST"),
                  ignoreExpiry ? QStringList({"9", "9", "3", "2"}) : QStringList({"4", "9", "3", "2"}));
    }
    // A line without a date is not before the balance date: the balances
    // keep their receipts' prices and dates.
    TLotSalesOptions o;
    o.tab = TLotSalesTab::Rest;
    o.restDate = QDate(2026, 3, 11);
    const QList<QVariantList> rows = report(o);
    // The first warehouse's lots come before the second's, and A1's lot without expiry before the
    // one with it.
    EXPECT_EQ(column(rows, TLotSalesTab::Rest, "ARTICUL"), QStringList({"A1", "A1", "A2", "A3", "A1"}));
    // A3 keeps an empty price here although the sale tab now gives it 2.
    EXPECT_EQ(column(rows, TLotSalesTab::Rest, "PRICE_POST"), QStringList({"9", "4", "3", "-", "4"}));
}

TEST_P(LotSalesTest, DeletedReceiptsNoLongerGiveTheLotsPrice)
{
    // Lines 2 and 3 are A1's receipts at 4 (of the day's two) and at 9 (the
    // first of the lot without expiry), 4 A2's only one.
    const struct {
        const char *name;
        // The document number to delete, which is the line's place in the fixture's table; 0
        // matches nothing and checks the starting state.
        int deleted;
        QStringList prices, pricesIgnoringExpiry;
    } cases[] = {
        {"nothing deleted", 0, {"4", "9", "3", "-"}, {"9", "9", "3", "-"}},
        {"the first receipt: the next day's lower price", 3, {"4", "-", "3", "-"}, {"4", "4", "3", "-"}},
        {"the lower of one day's two: the other's", 2, {"5", "9", "3", "-"}, {"9", "9", "3", "-"}},
        {"the lot's only receipt: no price", 4, {"4", "9", "-", "-"}, {"9", "9", "-", "-"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The report reads through the same connection and so sees the deletion before any commit.
        // Rolling back gives the next case all the receipts again.
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        db().exec(QStringLiteral("DELETE FROM SCL_MOVE WHERE UNICUM_NUM = :id"), {{"id", c.deleted}});
        for (const bool ignoreExpiry : {false, true}) {
            SCOPED_TRACE(ignoreExpiry);
            TLotSalesOptions o;
            o.ignoreExpiry = ignoreExpiry;
            EXPECT_EQ(column(report(o), TLotSalesTab::Sale, "PRICE_POST"), ignoreExpiry ? c.pricesIgnoringExpiry : c.prices);
        }
        // Comes after both passes, since either would otherwise find the deleted receipt back in
        // place.
        tx.rollback();
    }
}

TEST_P(LotSalesTest, PostgreSqlMayListTheRowsInParallel)
{
    if (db().dialect().engine() != mrl::db::Engine::PostgreSQL)
        GTEST_SKIP() << "PostgreSQL's planner setting";
    // PostgreSQL 16 renamed this setting, so the name is picked by server version. The last
    // argument, false, makes the value last for the session and not just the transaction, so it
    // has to be switched off again.
    const auto forceWorkers = [&](bool on) {
        db().exec(QStringLiteral("SELECT set_config(CASE WHEN current_setting('server_version_num')::int >= 160000"
                                 " THEN 'debug_parallel_query' ELSE 'force_parallel_mode' END, :on, false)"),
                  {{"on", on ? QStringLiteral("on") : QStringLiteral("off")}});
    };
    for (const TLotSalesTab tab : {TLotSalesTab::Sale, TLotSalesTab::Rest}) {
        SCOPED_TRACE(int(tab));
        TLotSalesOptions o;
        o.tab = tab;
        o.restDate = QDate(2026, 3, 11);
        // Taken before the setting is turned on, as the result to compare with.
        const QList<QVariantList> serial = report(o);
        // A statement that may run in parallel then runs whole in a worker.
        forceWorkers(true);
        const QList<QVariantList> parallel = report(o);
        if (tab == TLotSalesTab::Sale) {
            // Builds the sale tab's statement from the same inputs and options to look at its
            // plan. With the setting on, PostgreSQL puts a Gather node on top of a plan that may
            // run in a worker; without that node the comparison below would not have tested a
            // parallel run.
            const TReportSql q = LotSalesSql(db().dialect(), inputs(), o);
            const QString plan = rowsOf(QStringLiteral("EXPLAIN ") + q.sql, q.params);
            EXPECT_TRUE(plan.startsWith(QStringLiteral("Gather"))) << plan.toStdString();
        }
        // Reset before the next tab, whose first report must be serial. A failed EXPECT above does
        // not leave the function, so this line is still reached.
        forceWorkers(false);
        EXPECT_EQ(parallel, serial);
    }
}

TEST_P(LotSalesTest, FilterCasesOfTheSaleTab)
{
    const TLotSalesTab sale = TLotSalesTab::Sale;
    const struct {
        const char *name;
        // Only null or not null counts: the loop ticks NSelPartia itself, so another name here
        // would not select another filter.
        const char *item;
        // Blank has a meaning of its own once the filter is ticked: it selects the lines without a
        // lot, which is A2's.
        QString lot;
        bool paidOnly;
        QStringList articles, paidMarks;
    } cases[] = {
        {"actual sales mark part-paid lines", nullptr, {}, false, {"A1", "A1", "A2", "A3"}, {"+", "Ч", "", ""}},
        {"paid sales leave part-paid lines out", nullptr, {}, true, {"A1"}, {"+"}},
        {"a blank lot selects lines without one", "NSelPartia", {}, false, {"A2"}, {""}},
        {"a lot containing the text", "NSelPartia", "3", false, {"A3"}, {""}},
        {"quotes and wildcards are plain text", "NSelPartia", "L'%_", false, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set either way in each pass, as the tick from the previous case would otherwise stay on.
        menu.SetChecked(QStringLiteral("NSelPartia"), c.item != nullptr);
        values.Lot = c.lot;
        TLotSalesOptions o;
        o.paidOnly = c.paidOnly;
        const QList<QVariantList> rows = report(o);
        EXPECT_EQ(column(rows, sale, "NAME_PREDM"), c.articles);
        EXPECT_EQ(column(rows, sale, "OPLATA_SCH"), c.paidMarks);
    }
    // The period is whole days, the last one included.
    menu.SetChecked(QStringLiteral("NSelPartia"), false);
    // The fixture switched the period off; from here on the two dates below apply.
    menu.SetEnabled(QStringLiteral("N66"), true);
    values.DateFrom = QDate(2026, 3, 11);
    // The sales of the 12th are at ten in the morning, so a limit at the start of that day would
    // lose A2 and A3.
    values.DateTo = QDate(2026, 3, 12);
    EXPECT_EQ(column(report({}), sale, "NAME_PREDM"), QStringList({"A1", "A2", "A3"}));
    // All seeded sales are from the first warehouse, so the second lists none.
    EXPECT_EQ(column(report({}, {QString::number(w2)}), sale, "NAME_PREDM"), QStringList());
}

TEST_P(LotSalesTest, BalancesOfTheLotsAtADate)
{
    const TLotSalesTab rest = TLotSalesTab::Rest;
    const struct {
        const char *name;
        QDate day;
        // Only a marker: the table cannot show the real id, so any non-empty list is replaced by
        // w2's id when the report is called.
        QStringList warehouses;
        // Lots with a zero balance are not listed, which is why A1 is missing before the first
        // movement. In the middle of the period A1's expiring lot has 10 - 2 = 8 and A2 has 1 + 4
        // = 5, while A1's other lot still has 3 because its sale is on the 11th itself.
        QStringList articles, balances, prices, received;
    } cases[] = {
        {"before every movement: the openings alone", {2026, 1, 1}, {}, {"A2", "A3"}, {"1", "6"}, {"-", "-"}, {"-", "-"}},
        // Lines of the 11th itself are not before the date.
        {"mid-period", {2026, 3, 11}, {}, {"A1", "A1", "A2", "A3", "A1"}, {"3", "8", "5", "6", "5"},
         {"9", "4", "3", "-", "4"}, {"2026-02-15", "2026-03-01", "2026-03-02", "-", "2026-03-01"}},
        {"one warehouse", {2026, 3, 11}, {"w2"}, {"A1"}, {"5"}, {"4"}, {"2026-03-01"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TLotSalesOptions o;
        o.tab = rest;
        o.restDate = c.day;
        const QList<QVariantList> rows = report(o, c.warehouses.isEmpty() ? QStringList() : QStringList{QString::number(w2)});
        EXPECT_EQ(column(rows, rest, "ARTICUL"), c.articles);
        EXPECT_EQ(column(rows, rest, "OSTATOK_D"), c.balances);
        EXPECT_EQ(column(rows, rest, "PRICE_POST"), c.prices);
        QStringList received;
        // The first ten characters are the date part; the time is cut off and the dash of an empty
        // cell kept.
        for (const QString &d : column(rows, rest, "DATE_PRIH"))
            received << (d == "-" ? d : d.left(10));
        EXPECT_EQ(received, c.received);
        // The test's own balance: opening plus receipts less issues before the date.
        double own = 0;
        // This sum covers all warehouses, so it is taken for the unfiltered cases alone. On 11
        // March it is openings 7 plus receipts 22 less sales 2, or 27, the same as 3 + 8 + 5 + 6 +
        // 5. COALESCE is needed for 1 January, where no movement precedes the date and a null
        // would wipe out the openings.
        if (c.warehouses.isEmpty())
            own = db().scalar(QStringLiteral("SELECT SUM(s.OSTATOK_NEWPERIOD) + COALESCE((SELECT SUM(CASE WHEN TYPDOCM_PR = 'П'"
                                             " THEN KOLC_PREDM ELSE -KOLC_PREDM END) FROM SCL_MOVE WHERE DATE_PREDM < :d), 0)"
                                             " FROM SCL_SROK s"),
                              {{"d", QDateTime(c.day, QTime())}})
                      .toDouble();
        double listed = 0;
        for (const QString &b : column(rows, rest, "OSTATOK_D"))
            listed += b.toDouble();
        if (c.warehouses.isEmpty()) {
            EXPECT_DOUBLE_EQ(listed, own);
        }
        double supplier = 0, cost = 0;
        // Leaves out the total row, which would double the sums. A null supplier sum reads as 0,
        // so a lot without a price adds nothing.
        for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
            supplier += rows[i][LotSalesColumn(rest, "SUM_POST")].toDouble();
            cost += rows[i][LotSalesColumn(rest, "UCH_SUM")].toDouble();
        }
        EXPECT_DOUBLE_EQ(rows.last()[LotSalesColumn(rest, "SUM_POST")].toDouble(), supplier);
        EXPECT_DOUBLE_EQ(rows.last()[LotSalesColumn(rest, "UCH_SUM")].toDouble(), cost);
        EXPECT_EQ(rows.last()[LotSalesColumn(rest, "NAME_ARTIC")].toString(), QStringLiteral("ИТОГО:"));
    }
}

MAREL_DB_ENGINES(LotSalesTest);

} // namespace
