// ABC analysis: the groups formed from ranked shares (a table of cases),
// and the ranked items on both engines against the test's own sums, with
// receipts, lines outside the period, another warehouse, a tie, a return
// and a markup without an accounting sum.

#include "tvrx_cs/reports/model/AbcAnalysis.h"
#include "ReportTestSession.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// A missing value shows as "-", so an expected line tells a NULL from a computed 0.00.
QString abcCell(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2);
}

// Total rows are written as "code|share" without a number, item rows as "number|code|share", so
// the comparison also checks the numbering.
QStringList abcLines(const QList<TAbcRow> &rows)
{
    QStringList out;
    for (const TAbcRow &r : rows)
        out << (r.total ? r.code + QLatin1Char('|') + abcCell(r.share)
                        : r.recno.toString() + QLatin1Char('|') + r.code + QLatin1Char('|') + abcCell(r.share));
    return out;
}

// Codes follow the position: G1, G2 and so on. Sum and share are given apart, and nothing here
// derives one from the other; the accounting sum stays 0.
QList<TAbcItem> abcItems(const QList<std::pair<double, double>> &sumsAndShares)
{
    QList<TAbcItem> items;
    for (const auto &[sum, share] : sumsAndShares)
        items.append({QStringLiteral("G%1").arg(items.size() + 1), QString(), sum, 0, share});
    return items;
}

} // namespace

TEST(AbcDistribution, GroupsCloseOnTheRowThatPassesTheirBound)
{
    // In these cases the per cent in a total is (rows so far + 1) / universe: 2/4, 3/4 and 5/4 in
    // the first, 1/5 with no lines. Its share is the running share, less A for group B: 90 + 5 -
    // 80 = 15 in the first case, 60 + 40 - 80 = 20 in the third. In the third, G2 would bring A to
    // 100, over 80, so it opens B; G3 then finds 100 over 80 + 15 and opens C.
    const struct {
        const char *name;
        int a, b, universe;
        QList<std::pair<double, double>> items;
        QStringList groups[3];
    } cases[] = {
        {"the first row alone over A stays in A",
         80, 15, 4, {{90, 90}, {5, 5}, {3, 3}, {2, 2}},
         {{"1|G1|90.00", "От общей-50.00%|90.00"}, {"2|G2|5.00", "От общей-75.00%|15.00"},
          {"3|G3|3.00", "4|G4|2.00", "От общей-125.00%|100.00"}}},
        {"A = 100 and B = 0 keep every row in A",
         100, 0, 3, {{50, 50}, {30, 30}, {20, 20}},
         {{"1|G1|50.00", "2|G2|30.00", "3|G3|20.00", "От общей-133.33%|100.00"}, {}, {}}},
        {"zero and negative sums add nothing and stay in the current group",
         80, 15, 10, {{60, 60}, {40, 40}, {0, 0}, {-10, 0}},
         {{"1|G1|60.00", "От общей-20.00%|60.00"}, {"2|G2|40.00", "От общей-30.00%|20.00"},
          {"3|G3|0.00", "4|G4|0.00", "От общей-50.00%|100.00"}}},
        {"no lines: the final total alone",
         80, 15, 5, {}, {{"От общей-20.00%|0.00"}, {}, {}}},
        {"no items to count: 0.00%",
         80, 15, 0, {}, {{"От общей-0.00%|0.00"}, {}, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TAbcSettings s;
        s.a = c.a;
        s.b = c.b;
        const TAbcResult r = DistributeAbc(abcItems(c.items), s, c.universe);
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(abcLines(r.groups[g]), c.groups[g]) << "group " << g;
        EXPECT_EQ(r.all.size(), c.items.size());
    }
}

TEST(AbcDistribution, StatusAndMarkupCells)
{
    // The markup is the sum in per cent of the accounting sum: 30 over 100 gives 30. B has an
    // accounting sum of 0, so its cell has to be null, not a number.
    TAbcSettings s;
    s.measure = TAbcMeasure::Markup;
    QList<TAbcItem> items = {{"A", "a", 30, 100, 75.0}, {"B", "b", 10, 0, 25.0}};
    const TAbcResult r = DistributeAbc(items, s, 2);
    ASSERT_EQ(r.all.size(), 2);
    EXPECT_DOUBLE_EQ(r.all[0].markup.toDouble(), 30.0);
    EXPECT_TRUE(r.all[1].markup.isNull()); // no accounting sum
    EXPECT_EQ(r.status, QStringLiteral("Тек.-25.00 ,общий-100.00"));
}

TEST(AbcDistribution, BoundsKeepTheSumWithinAHundred)
{
    // A sum of exactly 100 already reports a change although b keeps its value: 80 and 20 give
    // true with 20, while 80 and 15 give false. Above 100, b is cut to 100 - a: 80 and 30 leave
    // 20, 100 and 5 leave 0.
    const struct {
        int a, b, expected;
        bool changed;
    } cases[] = {{80, 15, 15, false}, {80, 20, 20, true}, {80, 30, 20, true}, {100, 5, 0, true}, {0, 99, 99, false}};
    for (const auto &c : cases) {
        int b = c.b;
        EXPECT_EQ(ClampAbcBounds(c.a, b), c.changed) << c.a << "+" << c.b;
        EXPECT_EQ(b, c.expected) << c.a << "+" << c.b;
    }
}

namespace {

// Fills a company database with a small catalogue, two buyers and seven movement lines of March
// 2026, few enough to add up by hand. Tests change menu and values in place, and inputs() passes
// pointers to both, so a change counts in the next load.
class AbcAnalysisTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        w2 = insertWarehouse(QStringLiteral("Склад 2"));
        // A1 stands in both warehouses under different names, and Z9 has no movement line. The
        // distinct codes are therefore 5 in all (A1, B1, C1, D1, Z9) and 4 in w1.
        const struct {
            const char *code, *name;
            int warehouse;
        } goods[] = {{"A1", "Яблоки", w1}, {"A1", "Абрикос", w2}, {"B1", "Бананы", w1}, {"C1", "Вишня", w1},
                     {"D1", "Дыни", w1},   {"Z9", "Запас", w2}};
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES (:c, :w, :n)",
                      {{"c", QString::fromUtf8(g.code)}, {"w", g.warehouse}, {"n", QString::fromUtf8(g.name)}});
        for (const char *p : {"K1|Покупатель 1", "K2|Покупатель 2"}) {
            const QStringList f = QString::fromUtf8(p).split(QLatin1Char('|'));
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, 'К')", {{"c", f[0]}, {"n", f[1]}});
        }
        // Within the period the outgoing lines give A1 600, B1 300, C1 300 and D1 -50 by sum, and
        // 490, 300, 0 and -40 by accounting sum. By buyer, K1 has 500 + 300 = 800 and K2 has 100 +
        // 300 - 50 = 350.
        const struct {
            const char *kind, *org, *article;
            int warehouse, day;
            double sum, booked, currency;
        } lines[] = {
            {"Р", "K1", "A1", w1, 3, 500, 400, 5},  {"Р", "K2", "A1", w2, 4, 100, 90, 1},
            {"Р", "K1", "B1", w1, 5, 300, 300, 3},  {"Р", "K2", "C1", w1, 6, 300, 0, 3},
            {"Р", "K2", "D1", w1, 7, -50, -40, 0},  // a negative correction
            {"П", "K1", "B1", w1, 5, 9000, 9000, 90}, // a receipt never counts
            {"Р", "K1", "B1", w1, 31, 7000, 7000, 70}, // the day after the period
        };
        int id = 0;
        for (const auto &l : lines) {
            ++id;
            // Late in the evening, so a filter that stopped at midnight at the start of the last
            // day would lose that day's lines.
            const QDateTime when(QDate(2026, 3, l.day), QTime(23, 30));
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (:id, :k, :o, :d, :w)",
                      {{"id", id}, {"k", QString::fromUtf8(l.kind)}, {"o", QString::fromUtf8(l.org)}, {"d", when},
                       {"w", l.warehouse}});
            // The accounting sum in currency is half the sum, so the markup in currency is the
            // other half: A1 has 5 + 1 = 6, less 3, which leaves 3.
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, ID_SCLAD, TYPDOCM_PR,"
                      " DATE_PREDM, SUM_PREDM, SUM_UCHET, SUM_VALUT, SUM_UCVAL) VALUES (:id, 1, :a, :o, :w, :k, :d, :s, :u, :v, :uv)",
                      {{"id", id}, {"a", QString::fromUtf8(l.article)}, {"o", QString::fromUtf8(l.org)},
                       {"w", l.warehouse}, {"k", QString::fromUtf8(l.kind)}, {"d", when}, {"s", l.sum},
                       {"u", l.booked}, {"v", l.currency}, {"uv", l.currency / 2}});
        }
        values.DateFrom = QDate(2026, 3, 1);
        values.DateTo = QDate(2026, 3, 30);
        menu.SetEnabled(QStringLiteral("N66"), true);
    }

    TJournalFilterInputs inputs(bool all = true)
    {
        return tvrx::testing::ReportTestInputs(db(), menu, values, all, {QString::number(w1)});
    }

    // The test's own sums: outgoing lines of the period per Key.
    QMap<QString, double> ownSums(const QString &key, const QString &measure)
    {
        // Adds up the same lines with a plain statement, apart from the code under test. The upper
        // bound, midnight of the 31st, is excluded, which takes in the 30th whole. Key and measure
        // are column names, which cannot be bound, so they go into the text.
        QMap<QString, double> out;
        mrl::db::Query q(db(), "SELECT " + key + ", SUM(" + measure + ") FROM SCL_MOVE WHERE TYPDOCM_PR = 'Р'"
                               " AND DATE_PREDM >= :f AND DATE_PREDM < :t GROUP BY " + key);
        q.bindAll({{"f", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, {"t", QDateTime(QDate(2026, 3, 31), QTime(0, 0))}});
        q.exec();
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toDouble());
        return out;
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0, w2 = 0;
};

QStringList abcItemLines(const QList<TAbcItem> &items)
{
    QStringList out;
    for (const TAbcItem &i : items)
        out << i.code + QLatin1Char('|') + i.name + QLatin1Char('|') + QString::number(i.sum, 'f', 2) + QLatin1Char('|')
                + abcCell(i.share);
    return out;
}

TEST_P(AbcAnalysisTest, RanksTheOutgoingLinesOfThePeriodByTheMeasure)
{
    // Positive lines: 600 + 300 + 300 = 1200. B1 and C1 tie at 300 and go
    // by code; A1 takes the first name in alphabetical order.
    TAbcSettings s;
    const QList<TAbcItem> items = LoadAbcItems(db(), inputs(), s);
    EXPECT_EQ(abcItemLines(items), (QStringList{"A1|Абрикос|600.00|50.00", "B1|Бананы|300.00|25.00",
                                                "C1|Вишня|300.00|25.00", "D1|Дыни|-50.00|0.00"}));
    const QMap<QString, double> own = ownSums("NAME_PREDM", "SUM_PREDM");
    // The sizes are compared first because the loop runs over items only and would not notice a
    // further code in own.
    ASSERT_EQ(own.size(), items.size());
    for (const TAbcItem &i : items)
        EXPECT_DOUBLE_EQ(i.sum, own.value(i.code)) << i.code.toStdString();
}

TEST_P(AbcAnalysisTest, MeasuresCurrencyWarehousesAndBuyers)
{
    // Shares are of the positive amounts. Accounting: 490 + 300 = 790, so 62.03 and 37.97. Markup
    // in currency: 3 + 1.5 + 1.5 = 6, so 50, 25 and 25. Warehouse w1: 500 + 300 + 300 = 1100, so
    // 45.45 and twice 27.27. Buyers: the base is 1200, so 800 gives 66.67 and 350 gives 29.17, and
    // the two do not add up to 100.
    const struct {
        const char *name;
        TAbcKind kind;
        bool currency;
        TAbcMeasure measure;
        bool all;
        QStringList expected;
    } cases[] = {
        {"accounting", TAbcKind::Goods, false, TAbcMeasure::Accounting, true,
         {"A1|Абрикос|490.00|62.03", "B1|Бананы|300.00|37.97", "C1|Вишня|0.00|0.00", "D1|Дыни|-40.00|0.00"}},
        {"markup in currency", TAbcKind::Goods, true, TAbcMeasure::Markup, true,
         {"A1|Абрикос|3.00|50.00", "B1|Бананы|1.50|25.00", "C1|Вишня|1.50|25.00", "D1|Дыни|0.00|0.00"}},
        {"one warehouse", TAbcKind::Goods, false, TAbcMeasure::Actual, false,
         {"A1|Абрикос|500.00|45.45", "B1|Бананы|300.00|27.27", "C1|Вишня|300.00|27.27", "D1|Дыни|-50.00|0.00"}},
        // The negative line counts in its buyer's sum, not in the base.
        {"buyers", TAbcKind::Organisations, false, TAbcMeasure::Actual, true,
         {"K1|Покупатель 1|800.00|66.67", "K2|Покупатель 2|350.00|29.17"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TAbcSettings s;
        s.kind = c.kind;
        s.currency = c.currency;
        s.measure = c.measure;
        EXPECT_EQ(abcItemLines(LoadAbcItems(db(), inputs(c.all), s)), c.expected);
    }
}

TEST_P(AbcAnalysisTest, TheMarkupIsOfTheItemsAccountingSums)
{
    // Markups 110, 0, 300 and -10 over accounting sums 490, 300, 0 and -40:
    // C1 has no base, D1's negative markup over a negative base is 25 %.
    TAbcSettings s;
    s.measure = TAbcMeasure::Markup;
    // Both steps need the same settings: loading ranks by the markup, which puts C1 with 300
    // before A1 with 110, and DistributeAbc then fills the per cent, 110 / 490 = 22.45 for A1.
    const TAbcResult r = DistributeAbc(LoadAbcItems(db(), inputs(), s), s, 5);
    QStringList markups;
    for (const TAbcRow &row : r.all)
        markups << row.code + QLatin1Char('|') + abcCell(row.sum) + QLatin1Char('|') + abcCell(row.markup);
    EXPECT_EQ(markups, (QStringList{"C1|300.00|-", "A1|110.00|22.45", "B1|0.00|0.00", "D1|-10.00|25.00"}));
}

TEST_P(AbcAnalysisTest, CountsDistinctArticlesOfTheChosenWarehouses)
{
    // Z9 has no line and A1 is in both warehouses: the count is of the
    // catalogue, not of the items, whether or not the period has lines.
    const struct {
        const char *name;
        TAbcKind kind;
        bool all;
        QDate from;
        int expected;
    } cases[] = {
        {"every warehouse", TAbcKind::Goods, true, QDate(2026, 3, 1), 5},
        {"one warehouse", TAbcKind::Goods, false, QDate(2026, 3, 1), 4},
        {"buyers", TAbcKind::Organisations, false, QDate(2026, 3, 1), 2},
        {"buyers of every warehouse", TAbcKind::Organisations, true, QDate(2026, 3, 1), 2},
        {"no lines in the period", TAbcKind::Goods, true, QDate(2026, 3, 30), 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first day moves; DateTo stays on the 30th, so the last case covers that one
        // day, which has no lines.
        values.DateFrom = c.from;
        TAbcSettings s;
        s.kind = c.kind;
        EXPECT_EQ(CountAbcUniverse(db(), inputs(c.all), c.kind), c.expected);
        // The combined read has to agree with the two separate ones in the count, the items and
        // their order.
        const TAbcItems read = LoadAbcItemsAndUniverse(db(), inputs(c.all), s);
        EXPECT_EQ(read.universe, c.expected);
        EXPECT_EQ(abcItemLines(read.items), abcItemLines(LoadAbcItems(db(), inputs(c.all), s)));
    }
}

TEST_P(AbcAnalysisTest, RanksTheLinesOfEachPeriodByTheirFirstAndLastDay)
{
    // Outgoing lines the fixture lacks: on the 20th an article missing from
    // the catalogue; on the 21st equal sums of codes alike in their first
    // four characters, on the 23rd of codes alike in a part of them, one
    // parting early; on the 22nd lines without a sum.
    const struct {
        const char *article;
        int day;
        QVariant sum;
    } more[] = {{"X0", 20, 250.0},     {"ABCD2", 21, 40.0},    {"ABCD10", 21, 40.0},   {"ABCD", 21, 40.0},
                {"ABCD1", 21, 40.0},   {"N1", 22, QVariant()}, {"N2", 22, QVariant()}, {"N2", 22, 30.0},
                {"ABCDE2", 23, 40.0}, {"ABX", 23, 40.0},      {"ABCDE10", 23, 40.0}};
    // Starts above the fixture's ids 1 to 7, so the new documents do not share a number with its
    // lines.
    int id = 100;
    for (const auto &l : more) {
        ++id;
        const QDateTime when(QDate(2026, 3, l.day), QTime(12, 0));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (:id, 'Р', 'K1', :d, :w)",
                  {{"id", id}, {"d", when}, {"w", w1}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                  " SUM_PREDM, SUM_UCHET) VALUES (:id, 1, :a, 'K1', :w, 'Р', :d, :s, :s)",
                  {{"id", id}, {"a", QString::fromUtf8(l.article)}, {"w", w1}, {"d", when}, {"s", l.sum}});
    }
    // Equal sums go by code, character by character, so ABCD10 comes before ABCD2, and both ABCDE
    // codes before ABX. Four sums of 40 give 25.00 each, three give 33.33. On the 22nd N2 has a
    // missing sum and 30, which make 30, while N1 has only a missing one and must show 0.00.
    const struct {
        const char *name;
        int from, to;
        QStringList expected;
    } cases[] = {
        // The fixture's lines are at 23:30, on the 3rd the first and on the
        // 7th the last of them.
        {"lines late on the first and the last day", 3, 7,
         {"A1|Абрикос|600.00|50.00", "B1|Бананы|300.00|25.00", "C1|Вишня|300.00|25.00", "D1|Дыни|-50.00|0.00"}},
        {"one day, sold from the warehouse of the other name", 4, 4, {"A1|Абрикос|100.00|100.00"}},
        {"the day before the lines", 2, 2, {}},
        {"the day after them", 8, 8, {}},
        {"an article missing from the catalogue", 20, 20, {"X0||250.00|100.00"}},
        {"equal sums by code", 21, 21,
         {"ABCD||40.00|25.00", "ABCD1||40.00|25.00", "ABCD10||40.00|25.00", "ABCD2||40.00|25.00"}},
        {"equal sums by code, a shorter part alike", 23, 23,
         {"ABCDE10||40.00|33.33", "ABCDE2||40.00|33.33", "ABX||40.00|33.33"}},
        {"lines without a sum count as 0", 22, 22, {"N2||30.00|100.00", "N1||0.00|0.00"}},
        {"the last day of the month alone", 31, 31, {"B1|Бананы|7000.00|100.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        values.DateFrom = QDate(2026, 3, c.from);
        values.DateTo = QDate(2026, 3, c.to);
        const TAbcItems read = LoadAbcItemsAndUniverse(db(), inputs(), TAbcSettings());
        EXPECT_EQ(abcItemLines(read.items), c.expected);
        // The count is 5 for each period, also on the 20th: X0 is sold then but does not stand in
        // the catalogue.
        EXPECT_EQ(read.universe, 5);
    }
}

TEST_P(AbcAnalysisTest, AnOperationKindWithQuotesAndWildcardsIsBound)
{
    menu.SetChecked(QStringLiteral("Nvidoper"), true);
    // The apostrophe would end a quoted literal early if the value were put into the statement's
    // text. No line of the fixture sets an operation kind, so an empty list is the expected
    // answer.
    values.OpKind = QStringLiteral("%'_\"");
    EXPECT_TRUE(LoadAbcItems(db(), inputs(), TAbcSettings()).isEmpty());
}

TEST_P(AbcAnalysisTest, NoLinesInThePeriodGiveNoItems)
{
    values.DateFrom = QDate(2025, 1, 1);
    values.DateTo = QDate(2025, 1, 31);
    const QList<TAbcItem> items = LoadAbcItems(db(), inputs(), TAbcSettings());
    EXPECT_TRUE(items.isEmpty());
    // With no items the total row alone is left, in the first group: (0 + 1) of the 5 catalogue
    // articles is 20.00 %, with a share of 0.00.
    const TAbcResult r = DistributeAbc(items, TAbcSettings(), CountAbcUniverse(db(), inputs(), TAbcKind::Goods));
    EXPECT_EQ(abcLines(r.groups[0]), QStringList{"От общей-20.00%|0.00"});
}

MAREL_DB_ENGINES(AbcAnalysisTest);

} // namespace
