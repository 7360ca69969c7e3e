// The report queries on both engines against independent SQL sums: the
// sales of each day, and what the goods payment report receives, issues
// and pays per goods, over a small company of two years.

#include "tvrx_cs/reports/model/CurrencyMovement.h"
#include "tvrx_cs/reports/model/GoodsPayment.h"
#include "tvrx_cs/reports/model/SalesByPeriods.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"

#include <gtest/gtest.h>

#include <map>

using namespace tvrx;

namespace {

// Holds the fixture for reports over SCL_ARTC, SCL_MOVE, SCL_NAKL and SCL_PLAT. SetUp fills the
// tables, inputs() hands the filter state to a loader, and sqlSum() gives a second answer straight
// from SQL. Each test gets a new fixture object, so changes to menu and values don't reach the
// next test. Many expected numbers are written out by hand, so a change to a fixture row has to be
// followed through every test and the goldens.
class ReportQueriesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base must run first, since the inserts below need its database. A skip raised there
        // returns only from the base function, so without the IsSkipped check this body would go
        // on inserting.
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        w2 = insertWarehouse(QStringLiteral("Склад 2"));
        w3 = insertWarehouse(QStringLiteral("Склад 3"));
        // The period crosses a year end on purpose, so that grouping by month has to keep the
        // year. DateTo is an inclusive day: the SQL checks express it as an exclusive bound of
        // 2026-02-01 00:00, and the two must move together.
        values.DateFrom = QDate(2025, 12, 1);
        values.DateTo = QDate(2026, 1, 31);
        // Goods: the same opening in two warehouses (equal rows must both count).
        const struct {
            const char *code;
            int warehouse;
            // The supplier of B2 is spelled in lower case while A1 has a capital letter. The
            // reports are expected to fold both into one supplier, so this difference must stay.
            const char *name, *supplier;
            double opening, price, accounting;
        } goods[] = {
            {"A1", w1, "Мука", "Мельница", 10, 20, 15},
            {"A1", w2, "Мука", "Мельница", 10, 20, 15},
            {"B2", w1, "Соль", "мельница", 0, 5, 4},
            {"C3", w3, "Сахар", "Завод", 7, 9, 8},
        };
        // The price and the accounting price each go into two columns, so the currency columns
        // hold the same numbers as the base ones.
        for (const auto &g : goods)
            db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP2_ARTIC, NACH_KOLCH,"
                                     " CENA_ARTIC, UCHET_CENA, CENA_VALT, UCHET_VALT) VALUES (:c, :w, :n, :s, :o, :p, :u, :p, :u)"),
                      {{"c", QString::fromUtf8(g.code)}, {"w", g.warehouse}, {"n", QString::fromUtf8(g.name)},
                       {"s", QString::fromUtf8(g.supplier)}, {"o", g.opening}, {"p", g.price}, {"u", g.accounting}});
        const struct {
            const char *code;
            int warehouse;
            const char *kind;
            QDate date;
            bool returned;
            // Sum, accounting sum, paid sum and retail differ within most lines, so reading the
            // wrong column changes a result. The customer's return, for example, has sum 30,
            // accounting 15 and retail 33.
            double qty, sum, accounting, paidQty, paidSum, retail;
        } lines[] = {
            {"A1", w1, "П", QDate(2025, 11, 20), false, 5, 100, 75, 5, 100, 0},
            {"A1", w1, "Р", QDate(2025, 12, 2), false, 3, 90, 45, 2, 60, 95},
            {"A1", w1, "Р", QDate(2025, 12, 2), false, 3, 90, 45, 2, 60, 95}, // equal to the line before
            {"A1", w2, "П", QDate(2026, 1, 3), true, 1, 30, 15, 1, 30, 33},   // a customer's return
            {"A1", w2, "Р", QDate(2026, 1, 5), true, 2, 40, 30, 2, 40, 0},    // a return to the supplier
            {"A1", w1, "С", QDate(2026, 1, 6), false, 9, 900, 900, 9, 900, 900}, // a bill never counts
            {"B2", w1, "П", QDate(2026, 1, 10), false, 4, 20, 16, 0, 0, 0},
            {"B2", w1, "Р", QDate(2026, 1, 12), false, 2, 14, 8, 0, 0, 16},
            {"A1", w1, "Р", QDate(2026, 2, 1), false, 1, 30, 15, 1, 30, 31}, // after the period
            {"C3", w3, "Р", QDate(2026, 1, 7), false, 1, 12, 8, 1, 12, 12},  // another warehouse
        };
        // The counter serves as document number and line number at once, so each line has a
        // document of its own and the first entry is number 1. The currency test addresses lines
        // by this position, so insert new ones only at the end.
        int no = 0;
        for (const auto &l : lines) {
            ++no;
            // The date, kind, warehouse and return mark are written the same in the document and
            // in its line, so a query gets one answer whichever of the two tables it filters on.
            db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD, VOZVRAT_PR)"
                                     " VALUES (:doc, :doc, :d, :k, :w, :r)"),
                      {{"doc", no}, {"d", QDateTime(l.date, QTime(10, 0))}, {"k", QString::fromUtf8(l.kind)},
                       {"w", l.warehouse}, {"r", l.returned}});
            // SUM_VALUT, SUM_UCVAL and SUMVAL_OPL repeat the sum, the accounting sum and the paid
            // sum. The expected currency figures can therefore be read from the table of lines
            // above.
            db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR,"
                                     " DATE_PREDM, VOZVRAT_PR, KOLC_PREDM, SUM_PREDM, SUM_UCHET, KOLC_OPL, SUM_OPL, SUM_ROZN,"
                                     " SUM_VALUT, SUM_UCVAL, SUMVAL_OPL)"
                                     " VALUES (:doc, :no, :c, :w, :k, :d, :r, :q, :s, :u, :pq, :ps, :rozn, :s, :u, :ps)"),
                      {{"doc", no}, {"no", no}, {"c", QString::fromUtf8(l.code)}, {"w", l.warehouse},
                       {"k", QString::fromUtf8(l.kind)}, {"d", QDateTime(l.date, QTime(10, 0))}, {"r", l.returned},
                       {"q", l.qty}, {"s", l.sum}, {"u", l.accounting}, {"pq", l.paidQty}, {"ps", l.paidSum},
                       {"rozn", l.retail}});
        }
        // Payments tied to no goods: one paid by us, one by a customer, one outside the period.
        const struct {
            const char *supplier;
            bool incoming;
            QDate date;
            double rest;
        } payments[] = {
            {"Мельница", false, QDate(2026, 1, 4), 25},
            {"Мельница", true, QDate(2025, 12, 9), 11},
            {"Мельница", false, QDate(2026, 3, 1), 99},
        };
        // Incremented before use, so the payments get the ids 101 to 103.
        int id = 100;
        for (const auto &p : payments)
            db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, DATE_P_POR, TYPE_POR, L_NAME_POR, NOTOVAROST,"
                                     " NOTOVARVAL, UCHET_MOVE, ID_SCLAD) VALUES (:id, :d, :t, :s, :r, :r, :u, :w)"),
                      {{"id", ++id}, {"d", QDateTime(p.date, QTime(12, 0))}, {"t", p.incoming},
                       {"s", QString::fromUtf8(p.supplier)}, {"r", p.rest}, {"u", true}, {"w", w1}});
    }

    // The result points at the fixture's own menu and values and copies neither. A test changes
    // those members and calls inputs() again for the next load; the result must not outlive the
    // fixture. Warehouse 3 is left out, so C3 must not show up in a report.
    TJournalFilterInputs inputs()
    {
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.warehouseIds = {QString::number(w1), QString::number(w2)};
        return in;
    }

    // Sums one SCL_MOVE column over the two chosen warehouses up to the period's end. There is no
    // lower date bound, because the goods payment report also counts movement before the period,
    // such as the receipt of 2025-11-20. COALESCE gives 0 when no line matches.
    double sqlSum(const QString &where, const char *column)
    {
        // The column name is put in before the condition is appended, so arg() never looks at the
        // condition's text. All the names are passed on each call, and a condition uses those it
        // needs, such as :p with :no.
        return db().scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM SCL_MOVE WHERE ID_SCLAD IN (:w1, :w2)"
                                          " AND DATE_PREDM < :end AND ")
                               .arg(QLatin1String(column))
                               + where,
                           {{"w1", w1}, {"w2", w2}, {"end", QDateTime(QDate(2026, 2, 1), QTime(0, 0))},
                            {"p", QStringLiteral("П")}, {"r", QStringLiteral("Р")}, {"yes", true}, {"no", false}})
            .toDouble();
    }

    // Menu items are addressed by name, here N66 for the date filter and N43 for the goods filter.
    // A test that switches one for part of its body sets it back before the next part.
    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0, w2 = 0, w3 = 0;
};

// Returns the first match or null, as a pointer into the given list. Assigning a new result to
// that list ends the pointer's life, so read the values before rows is loaded again.
const TGoodsPaymentRow *findRow(const QList<TGoodsPaymentRow> &rows, TGoodsPaymentRowKind kind, const QString &articul)
{
    for (const TGoodsPaymentRow &r : rows)
        if (r.kind == kind && r.articul == articul)
            return &r;
    return nullptr;
}

TEST_P(ReportQueriesTest, SalesOfEachDayMatchPerDaySql)
{
    const QList<TSalesDay> days = LoadSalesDays(db(), inputs());
    // One day may come as several entries, so they are added up here. A customer's return is taken
    // off at its retail sum, while an issue counts by what was paid: 2 December gives 60 + 60 =
    // 120 and 3 January gives -33.
    std::map<QDate, double> net;
    for (const TSalesDay &d : days)
        net[d.day] += d.customerReturn ? -d.retail : d.paid;
    // The same rule written as one statement: paid sums of issues that are not returns, less
    // retail sums of receipts marked as returns. The return to the supplier on 5 January meets
    // neither condition, so that day must be absent.
    const QString perDay = QStringLiteral(
        "SELECT DATE_PREDM, SUM(CASE WHEN TYPDOCM_PR = :r THEN SUM_OPL ELSE -SUM_ROZN END) FROM SCL_MOVE"
        " WHERE ID_SCLAD IN (:w1, :w2) AND DATE_PREDM >= :from AND DATE_PREDM < :end"
        " AND ((TYPDOCM_PR = :r AND VOZVRAT_PR = :no) OR (TYPDOCM_PR = :p AND VOZVRAT_PR = :yes)) GROUP BY DATE_PREDM");
    mrl::db::Query q(db(), perDay);
    q.bindAll({{"w1", w1}, {"w2", w2}, {"from", QDateTime(QDate(2025, 12, 1), QTime(0, 0))},
               {"end", QDateTime(QDate(2026, 2, 1), QTime(0, 0))}, {"p", QStringLiteral("П")}, {"r", QStringLiteral("Р")},
               {"yes", true}, {"no", false}});
    q.exec();
    std::map<QDate, double> expected;
    // SQL groups by the full timestamp, so several groups could fall on one day; adding by date
    // joins them.
    while (q.next())
        expected[q.value(0).toDateTime().date()] += q.value(1).toDouble();
    // Sizes are compared first because net[day] would insert a missing day as 0. The issue of 12
    // January has nothing paid, so without this check its loss would pass unseen. Three days are
    // expected.
    ASSERT_EQ(net.size(), expected.size());
    for (const auto &[day, sum] : expected)
        EXPECT_DOUBLE_EQ(net[day], sum) << day.toString(Qt::ISODate).toStdString();

    // Two years, every grouping: the last running total is the whole net.
    double whole = 0;
    // 120 - 33 + 0 = 87, the figure that the last running total must reach.
    for (const auto &[day, sum] : expected)
        whole += sum;
    // The numbers 0 to 4 are cast to TSalesGrouping, so this loop and the one in the golden test
    // follow the order of that enum. A new grouping needs the bound raised in both.
    for (int g = 0; g <= 4; ++g) {
        const QList<TSalesPeriodRow> rows = FoldSalesByPeriods(days, TSalesGrouping(g), false);
        ASSERT_FALSE(rows.isEmpty()) << g;
        EXPECT_NEAR(rows.last().running, whole, 1e-9) << g;
    }
    // December 2025 and January 2026 stay apart in month mode.
    const QList<TSalesPeriodRow> months = FoldSalesByPeriods(days, TSalesGrouping::Months, false);
    // Exactly two rows also shows that months without sales add none and that the rows come in
    // order of year.
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].key.year, 2025);
    EXPECT_EQ(months[1].key.year, 2026);
}

TEST_P(ReportQueriesTest, GoodsPaymentBooksEveryLineAgainstSqlSums)
{
    // An empty third argument means default options, without ageing. The loaded data is turned
    // into rows in a separate step, and the checks below look at those rows.
    const TGoodsPaymentData data = LoadGoodsPayment(db(), inputs(), {});
    const QList<TGoodsPaymentRow> rows = BuildGoodsPaymentRows(data, {});
    const TGoodsPaymentRow *a1 = findRow(rows, TGoodsPaymentRowKind::Goods, QStringLiteral("A1"));
    ASSERT_NE(a1, nullptr);
    const auto &v = a1->values;
    // Goes in front of the conditions given to sqlSum, which narrows them to one article; the
    // trailing AND is needed for the joined text to be valid.
    const QString a = QStringLiteral("NAME_PREDM = 'A1' AND ");
    // Receipts: the openings of both warehouses (2 x 10 at 20) and the receipt.
    EXPECT_DOUBLE_EQ(v[GpSumPrih], 2 * 10 * 20 + sqlSum(a + "TYPDOCM_PR = :p AND VOZVRAT_PR = :no", "SUM_PREDM"));
    // 20 of opening and 5 received make 25. The customer's return is also a receipt by kind, but
    // it must lower the issues and not raise this figure.
    EXPECT_DOUBLE_EQ(v[GpKolPrih], 20 + sqlSum(a + "TYPDOCM_PR = :p AND VOZVRAT_PR = :no", "KOLC_PREDM"));
    // Issues less the customer's return; both equal issue lines count.
    EXPECT_DOUBLE_EQ(v[GpSumRash], sqlSum(a + "TYPDOCM_PR = :r AND VOZVRAT_PR = :no", "SUM_PREDM")
                                       - sqlSum(a + "TYPDOCM_PR = :p AND VOZVRAT_PR = :yes", "SUM_PREDM"));
    // The fixed number guards against both sides being wrong alike: 90 + 90 - 30 = 150. If equal
    // lines were merged into one, it would be 60.
    EXPECT_DOUBLE_EQ(v[GpSumRash], 150);
    EXPECT_DOUBLE_EQ(v[GpSumOplRash], sqlSum(a + "TYPDOCM_PR = :r AND VOZVRAT_PR = :no", "SUM_OPL")
                                          - sqlSum(a + "TYPDOCM_PR = :p AND VOZVRAT_PR = :yes", "SUM_OPL"));
    // Paid by us: the opening at its accounting price, the receipt, less the return to the supplier.
    EXPECT_DOUBLE_EQ(v[GpSumOplPrih], 2 * 10 * 15 + 100 - 40);
    EXPECT_DOUBLE_EQ(v[GpSumVozvrRash], 40);
    EXPECT_DOUBLE_EQ(v[GpSumVozvrPrih], 30);
    // With the fixture's numbers this is 500 - 360 - 40 = 100.
    EXPECT_DOUBLE_EQ(v[GpSumNoplPrih], v[GpSumPrih] - v[GpSumOplPrih] - v[GpSumVozvrRash]);
    EXPECT_DOUBLE_EQ(v[GpTorgNadb], v[GpSumRash] - v[GpSumRashUch]);

    // The non-goods line: the payments up to the period's end, under the payment's supplier.
    const TGoodsPaymentRow *pay = findRow(rows, TGoodsPaymentRowKind::Payments, QStringLiteral("ПЛАТЕЖИ"));
    // The direction of a payment picks the column: the 25 paid by us goes with receipts and the 11
    // from a customer with issues. The 99 dated 1 March lies after the period and must not appear
    // in either.
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->tovar, QStringLiteral("НЕТОВАРНЫЙ ОСТАТОК"));
    EXPECT_DOUBLE_EQ(pay->values[GpSumOplPrih], 25);
    EXPECT_DOUBLE_EQ(pay->values[GpSumOplRash], 11);

    // One supplier in any letter case, with a header, a total and a separator; the grand total sums it.
    ASSERT_GE(rows.size(), 5);
    EXPECT_EQ(rows.first().kind, TGoodsPaymentRowKind::Header);
    EXPECT_EQ(rows.first().tovar, QStringLiteral("Поставщик МЕЛЬНИЦА"));
    const TGoodsPaymentRow *total = findRow(rows, TGoodsPaymentRowKind::SupplierTotal, QStringLiteral("ИТОГО"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->tovar, QStringLiteral("ИТОГО МЕЛЬНИЦА"));
    EXPECT_EQ(rows.last().kind, TGoodsPaymentRowKind::GrandTotal);
    // Equality holds because the fixture has a single supplier after case folding; a second one in
    // the chosen warehouses would need a sum here.
    EXPECT_DOUBLE_EQ(rows.last().values[GpSumPrih], total->values[GpSumPrih]);
    EXPECT_EQ(findRow(rows, TGoodsPaymentRowKind::Goods, QStringLiteral("C3")), nullptr); // another warehouse
}

TEST_P(ReportQueriesTest, GoodsPaymentFilterCasesAndAgeing)
{
    // Without a date filter: movement of every date, no payments line.
    menu.SetEnabled(QStringLiteral("N66"), false);
    // The extra 30 expected below is the issue of 1 February, which the date filter otherwise
    // keeps out.
    QList<TGoodsPaymentRow> rows = BuildGoodsPaymentRows(LoadGoodsPayment(db(), inputs(), {}), {});
    EXPECT_EQ(findRow(rows, TGoodsPaymentRowKind::Payments, QStringLiteral("ПЛАТЕЖИ")), nullptr);
    const TGoodsPaymentRow *a1 = findRow(rows, TGoodsPaymentRowKind::Goods, QStringLiteral("A1"));
    ASSERT_NE(a1, nullptr);
    EXPECT_DOUBLE_EQ(a1->values[GpSumRash], 150 + 30);
    menu.SetEnabled(QStringLiteral("N66"), true);

    // Only suppliers: totals with the bare name and the grand total, nothing else.
    rows = BuildGoodsPaymentRows(LoadGoodsPayment(db(), inputs(), {}), {.onlySuppliers = true});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].tovar, QStringLiteral("МЕЛЬНИЦА"));
    EXPECT_EQ(rows[1].kind, TGoodsPaymentRowKind::GrandTotal);

    // The goods item removes the payments line; a value with a quote, % or _ finds nothing and fails nothing.
    menu.SetChecked(QStringLiteral("N43"), true);
    // Part of a code is enough to match: "B" finds B2 and leaves A1 out.
    values.Article = QStringLiteral("B");
    rows = BuildGoodsPaymentRows(LoadGoodsPayment(db(), inputs(), {}), {});
    EXPECT_EQ(findRow(rows, TGoodsPaymentRowKind::Payments, QStringLiteral("ПЛАТЕЖИ")), nullptr);
    EXPECT_NE(findRow(rows, TGoodsPaymentRowKind::Goods, QStringLiteral("B2")), nullptr);
    EXPECT_EQ(findRow(rows, TGoodsPaymentRowKind::Goods, QStringLiteral("A1")), nullptr);
    for (const char *text : {"'", "%", "_", "A'1"}) {
        values.Article = QString::fromUtf8(text);
        rows = BuildGoodsPaymentRows(LoadGoodsPayment(db(), inputs(), {}), {});
        // An empty result still has one row, which carries the message. If "%" or "_" worked as a
        // wildcard, goods rows would come back instead.
        ASSERT_EQ(rows.size(), 1) << text;
        EXPECT_EQ(rows[0].tovar, QStringLiteral("Отсутствуют товары"));
    }
    menu.SetChecked(QStringLiteral("N43"), false);

    // Ageing: the day rows of a goods reach the computation.
    const TGoodsPaymentData aged = LoadGoodsPayment(db(), inputs(), {.ageing = true});
    // The key is the supplier in upper case, a line break and the article code. B2 has its receipt
    // of 10 January and its issue of 12 January, in date order.
    const QList<TTurnoverRow> b2 = aged.ageing.value(QStringLiteral("МЕЛЬНИЦА\nB2"));
    ASSERT_EQ(b2.size(), 2);
    EXPECT_TRUE(b2[0].receipt);
    EXPECT_EQ(b2[1].date, QDate(2026, 1, 12));
    rows = BuildGoodsPaymentRows(aged, {.ageing = true});
    const TGoodsPaymentRow *b = findRow(rows, TGoodsPaymentRowKind::Goods, QStringLiteral("B2"));
    ASSERT_NE(b, nullptr);
    // The expected turnover comes from the same function on the same rows, so this checks that the
    // result reaches the right column, not the formula itself. Of the 4 received 2 are left, hence
    // a value above zero below.
    const TTurnover t = CalcTurnover(b2, values.DateFrom, values.DateTo);
    EXPECT_DOUBLE_EQ(b->values[GpTovarObor], t.turnover);
    EXPECT_GT(b->values[GpZalegTovar], 0);
}

TEST_P(ReportQueriesTest, CurrencyMovementSplitsByClassAndBalancesPerGoods)
{
    for (const auto &[code, cls] : {std::pair{"ORG2", "поставщик 2"}, std::pair{"ORG9", "ВОЗВРАТ ПОКУП."}})
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, CP_2) VALUES (:c, :t, :k)"),
                  {{"c", QString::fromUtf8(code)}, {"t", QStringLiteral("П")}, {"k", QString::fromUtf8(cls)}});
    // Sets the organisation and the kind of one fixture line by its position; a null pointer is
    // stored as SQL NULL, not as empty text.
    const auto line = [this](int no, const char *org, const char *kind) {
        db().exec(QStringLiteral("UPDATE SCL_MOVE SET ORG_PREDM = :o, VID_DOC = :k WHERE NUM_PREDMT = :n"),
                  {{"o", org ? QVariant(QString::fromUtf8(org)) : QVariant()},
                   {"k", kind ? QVariant(QString::fromUtf8(kind)) : QVariant()}, {"n", no}});
    };
    line(2, nullptr, "цех");
    line(4, "ORG9", nullptr);
    line(7, "ORG2", nullptr);
    line(8, nullptr, "Брак");
    line(10, "MISSING", nullptr); // an organisation not in _partner
    // Without a WHERE this gives every goods the same opening price and the same two groups, so
    // one header and one total per level are expected.
    db().exec(QStringLiteral("UPDATE SCL_ARTC SET UCHET_0_VL = 3, NGROUP_TVR = :g, NGROUP_TV2 = :s"),
              {{"g", QStringLiteral("Бакалея")}, {"s", QStringLiteral("Сыпучие")}});

    const QList<TCurrencyLine> lines = LoadCurrencyMovement(db(), inputs());
    const QList<TCurrencyRow> rows = BuildCurrencyMovementRows(lines);
    // Skips totals and header rows, which may not carry values, and returns null when the code is
    // not found.
    const auto goods = [&](const char *code) -> const TCurrencyRow * {
        for (const TCurrencyRow &r : rows)
            if (!r.total && r.hasValues && r.code == QLatin1String(code))
                return &r;
        return nullptr;
    };
    const TCurrencyRow *a1 = goods("A1");
    ASSERT_NE(a1, nullptr);
    const auto &v = a1->values;
    // The opening of both warehouses, summed, and the receipt before the period.
    EXPECT_DOUBLE_EQ(v[0], 10 + 10 + 5);
    // Quantity 20 at the opening price of 3, plus the accounting sum 75 of the November receipt,
    // makes 135.
    EXPECT_DOUBLE_EQ(v[1], 20 * 3 + 75);
    EXPECT_DOUBLE_EQ(v[18], 1);  // a customer's return, "ВОЗВРАТ ПОКУП."
    EXPECT_DOUBLE_EQ(v[25], 3);  // "цех" as "ЦЕХ"
    EXPECT_DOUBLE_EQ(v[35], 3);  // an issue of no kind
    EXPECT_DOUBLE_EQ(v[33], 2);  // the return to the supplier
    // The accounting sum of the return, not its sum of 40.
    EXPECT_DOUBLE_EQ(v[34], 30);
    const TCurrencyRow *b2 = goods("B2");
    ASSERT_NE(b2, nullptr);
    EXPECT_DOUBLE_EQ(b2->values[4], 4); // "поставщик 2" counts as the second class
    EXPECT_DOUBLE_EQ(b2->values[31], 2); // "Брак"
    // Opening + receipts - issues = closing, against the lines up to the end (bills never count).
    for (const TCurrencyRow *r : {a1, b2}) {
        SCOPED_TRACE(r->code.toStdString());
        // Counts the closing stock without the report: for A1 it is 20 + 6 - 8 = 18, for B2 it is
        // 0 + 4 - 2 = 2. The bill of 9 pieces is neither kind and stays out.
        const double closing = db().scalar(QStringLiteral(
            "SELECT (SELECT COALESCE(SUM(NACH_KOLCH), 0) FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD IN (:w1, :w2))"
            " + (SELECT COALESCE(SUM(CASE WHEN TYPDOCM_PR = :p THEN KOLC_PREDM ELSE -KOLC_PREDM END), 0) FROM SCL_MOVE"
            " WHERE NAME_PREDM = :c AND ID_SCLAD IN (:w1, :w2) AND TYPDOCM_PR IN (:p, :r) AND DATE_PREDM < :end)"),
            {{"c", r->code}, {"w1", w1}, {"w2", w2}, {"p", QStringLiteral("П")}, {"r", QStringLiteral("Р")},
             {"end", QDateTime(QDate(2026, 2, 1), QTime(0, 0))}}).toDouble();
        EXPECT_DOUBLE_EQ(r->values[39], closing);
        EXPECT_DOUBLE_EQ(r->values[39], r->values[0] + r->values[22] - r->values[37]);
    }
    // Group and sub-group headers and totals around the goods; the grand total last.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[0].name, QStringLiteral("Гр.\"БАКАЛЕЯ\""));
    EXPECT_EQ(rows[1].name, QStringLiteral("    Подгр1.\"СЫПУЧИЕ\""));
    EXPECT_EQ(rows.last().name, QStringLiteral("ИТОГО ПО ВСЕМ ТОВАРАМ"));
    EXPECT_DOUBLE_EQ(rows.last().values[39], a1->values[39] + b2->values[39]);
    int totals = 0;
    // The match is case-sensitive, so the grand total in capitals is not counted; the two found
    // are the sub-group and the group.
    for (const TCurrencyRow &r : rows)
        totals += r.name.startsWith(QStringLiteral("Итого по ")) ? 1 : 0;
    EXPECT_EQ(totals, 2);
    EXPECT_EQ(CurrencyMovementFieldNames().size(), 43);
    EXPECT_EQ(CurrencyMovementFieldLabels().size(), 43);
}

// The rows of the three reports on the fixture as text, the same on both engines.
TEST_P(ReportQueriesTest, ReportRowsMatchTheirGoldens)
{
    // Two fixed decimals keep tiny floating-point differences between the engines out of the
    // compared text.
    const auto number = [](double v) { return QString::number(v, 'f', 2); };
    QByteArray payments;
    for (const TGoodsPaymentRow &r : BuildGoodsPaymentRows(LoadGoodsPayment(db(), inputs(), {.ageing = true}), {.ageing = true})) {
        QStringList cells{r.tovar, r.articul};
        for (double v : r.values)
            cells << number(v);
        payments += cells.join(QLatin1Char('|')).toUtf8() + '\n';
    }
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("goods_payment"), QStringLiteral("rows.txt"), payments));

    QByteArray sales;
    const QList<TSalesDay> days = LoadSalesDays(db(), inputs());
    for (int g = 0; g <= 4; ++g)
        for (const TSalesPeriodRow &r : FoldSalesByPeriods(days, TSalesGrouping(g), g == 2)) {
            // The warehouse is written as 1, 2 or 0 for anything else, because its real id comes
            // from the insert and is no stable text. Texts are filled in by the arg() forms that
            // take several strings at once, so a percent sign inside one is not replaced again.
            sales += QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9\n")
                         .arg(SalesGroupingWord(TSalesGrouping(g)), r.key.day.toString(QStringLiteral("dd.MM.yyyy")))
                         .arg(r.key.year)
                         .arg(r.key.period)
                         .arg(r.warehouse == w1 ? 1 : r.warehouse == w2 ? 2 : 0)
                         .arg(number(r.paidIssues), number(r.returns), number(r.net), number(r.running))
                         .toUtf8();
        }
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("sales_by_periods"), QStringLiteral("rows.txt"), sales));

    // Done only after the first two reports are written, so their goldens don't depend on it. No
    // sub-group, organisation or kind is set here, unlike in the currency test.
    db().exec(QStringLiteral("UPDATE SCL_ARTC SET UCHET_0_VL = 3, NGROUP_TVR = :g"), {{"g", QStringLiteral("Бакалея")}});
    QByteArray currency;
    for (const TCurrencyRow &r : BuildCurrencyMovementRows(LoadCurrencyMovement(db(), inputs()))) {
        QStringList cells{r.name, r.code};
        if (r.hasValues)
            for (int i = 0; i < CurrencyValueCount; ++i)
                cells << (r.total && i == CurrencyUchCena ? QString() : number(r.values[i]));
        // A row without values has just its name and code. In total rows the CurrencyUchCena cell
        // stays blank, but its separator remains and the columns keep their places.
        currency += cells.join(QLatin1Char('|')).toUtf8() + '\n';
    }
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("currency_movement"), QStringLiteral("rows.txt"), currency));
}

// The TEST_P bodies above run only through an instantiation of the suite, which this supplies for
// the database engines. Both share the same golden files, so a result that differs on one engine
// fails there.
MAREL_DB_ENGINES(ReportQueriesTest);

} // namespace
