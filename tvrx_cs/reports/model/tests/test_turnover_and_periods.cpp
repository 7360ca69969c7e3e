// Turnover and staleness of one goods, and the folding of per-day sales
// into periods: tables of cases, no database.

#include "tvrx_cs/reports/model/SalesByPeriods.h"
#include "tvrx_cs/reports/model/Turnover.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

QDate dec(int day)
{
    return QDate(2026, 12, day);
}

TTurnoverRow in(double qty, QDate date = {}, bool returned = false)
{
    return {true, date, qty, returned};
}

TTurnoverRow out(double qty, QDate date = {}, bool returned = false)
{
    return {false, date, qty, returned};
}

struct TurnoverCase {
    const char *name;
    QList<TTurnoverRow> rows;
    double turnover, staleness;
};

} // namespace

// Period: the 1st to the 10th, ten days.
TEST(Turnover, FiguresOfOneGoods)
{
    const TurnoverCase cases[] = {
        {"absent goods", {}, 0, 0},
        {"stock all period, no issues", {in(5)}, 0, 100},
        {"no stock all period", {in(3), out(3)}, 0, 0},
        {"negative stock all period", {out(2)}, 0, 0},
        // 10 in stock; issue 4 on the 5th: stock-days 10*5 + 6*5 = 80, issued 4.
        {"one issue in the period", {in(10), out(4, dec(5))}, 0.4, (1 - 4.0 / 80) * 100},
        // The customer's return adds stock; the return to the supplier is not an issue.
        {"returns both ways", {in(10), in(2, dec(3), true), out(5, dec(5), true)}, 0, 100},
        // A receipt without stock before it marks its day; the issue of the
        // same day sells it out, the six days after are idle.
        {"receipt and issue on one day", {in(4, dec(4)), out(4, dec(4))}, 1, 0},
        // The receipt's day closes the days before it at the new balance.
        {"receipt then a later issue", {in(1), in(4, dec(4)), out(5, dec(6))}, 5.0 / 6, (1 - 5.0 / (4 * 5 + 2 * 5)) * 100},
        {"rows before the period build the balance only", {in(6), out(6), in(2, dec(6))}, 0, 100},
    };
    for (const TurnoverCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TTurnover t = CalcTurnover(c.rows, dec(1), dec(10));
        EXPECT_NEAR(t.turnover, c.turnover, 1e-9);
        EXPECT_NEAR(t.staleness, c.staleness, 1e-9);
    }
}

TEST(SalesByPeriods, PeriodKeysKeepTheYear)
{
    const struct {
        QDate day;
        TSalesGrouping grouping;
        int year, period;
    } cases[] = {
        {QDate(2026, 1, 15), TSalesGrouping::Months, 2026, 1},
        {QDate(2025, 1, 15), TSalesGrouping::Months, 2025, 1},
        {QDate(2026, 12, 31), TSalesGrouping::Weeks, 2026, 53},
        {QDate(2027, 1, 1), TSalesGrouping::Weeks, 2026, 53},
        {QDate(2027, 1, 4), TSalesGrouping::Weeks, 2027, 1},
        {QDate(2024, 12, 30), TSalesGrouping::Weeks, 2025, 1},
        {QDate(2026, 10, 1), TSalesGrouping::Quarters, 2026, 4},
        {QDate(2026, 3, 31), TSalesGrouping::Quarters, 2026, 1},
        {QDate(2025, 7, 7), TSalesGrouping::Years, 2025, 2025},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const TSalesPeriodKey k = SalesPeriodOf(c.day, c.grouping);
        EXPECT_EQ(k.year, c.year);
        EXPECT_EQ(k.period, c.period);
    }
    EXPECT_EQ(SalesPeriodOf(QDate(2026, 5, 5), TSalesGrouping::Days).day, QDate(2026, 5, 5));
    EXPECT_EQ(SalesGroupingOf(7), TSalesGrouping::Days);
}

TEST(SalesByPeriods, FoldsDaysIntoPeriodsWithARunningTotal)
{
    const QList<TSalesDay> days = {
        {QDate(2025, 1, 10), false, 1, 999, 100},  // paid issue: the paid sum counts
        {QDate(2025, 1, 20), true, 2, 30, 999},    // customer return: the retail sum counts
        {QDate(2026, 1, 5), false, 2, 0, 50},
        {QDate(2026, 2, 1), false, 1, 500, 0},     // unpaid issue only: no row
        {QDate(2026, 3, 3), true, 1, 20, 0},       // returns only: a negative net
    };
    struct Expected {
        int year, period, warehouse;
        double paid, returns, net, running;
    };
    const struct {
        TSalesGrouping grouping;
        bool byWarehouse;
        QList<Expected> rows;
    } cases[] = {
        {TSalesGrouping::Months, false, {{2025, 1, 0, 100, 30, 70, 70}, {2026, 1, 0, 50, 0, 50, 120}, {2026, 3, 0, 0, 20, -20, 100}}},
        {TSalesGrouping::Years, false, {{2025, 2025, 0, 100, 30, 70, 70}, {2026, 2026, 0, 50, 20, 30, 100}}},
        {TSalesGrouping::Quarters, true,
         {{2025, 1, 1, 100, 0, 100, 100}, {2025, 1, 2, 0, 30, -30, 70}, {2026, 1, 1, 0, 20, -20, 50}, {2026, 1, 2, 50, 0, 50, 100}}},
        {TSalesGrouping::Days, false,
         {{0, 0, 0, 100, 0, 100, 100}, {0, 0, 0, 0, 30, -30, 70}, {0, 0, 0, 50, 0, 50, 120}, {0, 0, 0, 0, 20, -20, 100}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.grouping));
        const QList<TSalesPeriodRow> rows = FoldSalesByPeriods(days, c.grouping, c.byWarehouse);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const Expected &e = c.rows[i];
            EXPECT_EQ(rows[i].key.year, e.year) << i;
            EXPECT_EQ(rows[i].key.period, e.period) << i;
            EXPECT_EQ(rows[i].warehouse, e.warehouse) << i;
            EXPECT_DOUBLE_EQ(rows[i].paidIssues, e.paid) << i;
            EXPECT_DOUBLE_EQ(rows[i].returns, e.returns) << i;
            EXPECT_DOUBLE_EQ(rows[i].net, e.net) << i;
            EXPECT_DOUBLE_EQ(rows[i].running, e.running) << i;
        }
    }
    EXPECT_TRUE(FoldSalesByPeriods({}, TSalesGrouping::Weeks, false).isEmpty());
}
