// Stock turnover over a period across New Year (Wednesday 31.12.2025 to
// Tuesday 13.01.2026, three weeks from Monday 29.12) on both engines: the
// average stock against a week-by-week recomputation, an excluded transfer
// that moves stock but is no sale, an article with sales and no stock
// value (turnover 10), one without purchases (100 %), one with stock and no
// sales (not listed), and the shares cut, not rounded.

#include "tvrx_cs/reports/model/StockTurnover.h"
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

struct TurnoverLine {
    const char *kind, *article;
    QDate day;
    double quantity, sum, booked;
    const char *vid;
};

const TurnoverLine kTurnoverLines[] = {
    {"П", "A1", QDate(2025, 12, 1), 3, 30, 30, ""},    // before the period
    {"П", "A1", QDate(2025, 12, 31), 5, 100, 100, ""}, // week 0
    {"Р", "A1", QDate(2026, 1, 7), 2, 70, 40, ""},     // week 1
    {"Р", "A1", QDate(2026, 1, 8), 1, 999, 10, "Перемещение"},
    {"П", "A1", QDate(2026, 1, 12), 4, 60, 60, ""},    // week 2
    {"П", "B1", QDate(2026, 1, 12), 1, 5, 5, ""},
    {"Р", "B1", QDate(2026, 1, 12), 1, 8, 5, ""},
    {"Р", "D1", QDate(2026, 1, 5), 1, 10, 0, ""},
    {"П", "C1", QDate(2026, 1, 5), 9, 90, 90, ""},
};

class StockTurnoverTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, NACH_KOLCH, UCHET_0_C) VALUES"
                  " ('A1', :w, 'Яблоки', 'G1', 2, 10), ('B1', :w, 'Бананы', 'G1', 0, 0),"
                  " ('D1', :w, 'Дыни', 'G2', 0, 0), ('C1', :w, 'Вишня', 'G2', 0, 0)",
                  {{"w", w1}});
        int id = 0;
        for (const TurnoverLine &l : kTurnoverLines) {
            ++id;
            const QDateTime when(l.day, QTime(11, 0));
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (:id, :k, 'K', :d, :w)",
                      {{"id", id}, {"k", QString::fromUtf8(l.kind)}, {"d", when}, {"w", w1}});
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                      " SUM_PREDM, SUM_UCHET, VID_DOC, VOZVRAT_PR) VALUES (:id, 1, :a, :w, :k, :d, :q, :s, :u, :v, :r)",
                      {{"id", id}, {"a", QString::fromUtf8(l.article)}, {"w", w1}, {"k", QString::fromUtf8(l.kind)},
                       {"d", when}, {"q", l.quantity}, {"s", l.sum}, {"u", l.booked}, {"v", QString::fromUtf8(l.vid)},
                       {"r", false}});
        }
        values.DateFrom = QDate(2025, 12, 31);
        values.DateTo = QDate(2026, 1, 13);
        menu.SetEnabled(QStringLiteral("N66"), true);
    }

    // The stock value at the end of each week of the period, averaged.
    double weekByWeekAverage(const char *article, double opening) const
    {
        const QDate monday(2025, 12, 29);
        double value = opening, total = 0;
        for (const TurnoverLine &l : kTurnoverLines)
            if (QString::fromUtf8(l.article) == QString::fromUtf8(article) && l.day < values.DateFrom)
                value += (QString::fromUtf8(l.kind) == "П" ? 1 : -1) * l.booked;
        for (int w = 0; w < 3; ++w) {
            for (const TurnoverLine &l : kTurnoverLines)
                if (QString::fromUtf8(l.article) == QString::fromUtf8(article) && l.day >= values.DateFrom
                    && monday.daysTo(l.day) / 7 == w)
                    value += (QString::fromUtf8(l.kind) == "П" ? 1 : -1) * l.booked;
            total += value;
        }
        return total / 3;
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0;
};

TEST_P(StockTurnoverTest, WeighsTheWeeksAcrossNewYear)
{
    const QList<TStockTurnoverRow> rows = LoadStockTurnover(db(), tvrx::testing::ReportTestInputs(db(), menu, values), {});
    ASSERT_EQ(rows.size(), 3); // C1 has stock and no sales
    // By group, then name: Бананы, Яблоки (G1), Дыни (G2).
    const TStockTurnoverRow &b = rows[0], &a = rows[1], &dn = rows[2];
    EXPECT_EQ(a.article, "A1");
    EXPECT_NEAR(a.averageStock, weekByWeekAverage("A1", 20), 1e-6);
    EXPECT_NEAR(a.averageStock, 410.0 / 3, 1e-6);
    EXPECT_DOUBLE_EQ(a.sales, 70);
    EXPECT_DOUBLE_EQ(a.income, -90);
    EXPECT_DOUBLE_EQ(a.incomePercent, -56.25);
    EXPECT_DOUBLE_EQ(a.cost, 40);
    EXPECT_DOUBLE_EQ(a.closing, 11);       // the transfer moves stock
    EXPECT_DOUBLE_EQ(a.closingValue, 160);
    EXPECT_DOUBLE_EQ(a.turnover, 0.29);
    EXPECT_DOUBLE_EQ(a.index, -16.46);
    EXPECT_DOUBLE_EQ(a.grossReturn, -65.85);
    EXPECT_EQ(a.saleDays, 1);
    EXPECT_DOUBLE_EQ(a.daysLeft, 5.5);
    // 70 of 88 is 79.545..: cut to 79.54.
    EXPECT_DOUBLE_EQ(a.percentAll, 79.54);
    EXPECT_DOUBLE_EQ(a.percentGroup, 89.74);
    // Sales and no stock value: turnover 10, index and return 0.
    EXPECT_EQ(b.article, "B1");
    EXPECT_DOUBLE_EQ(b.averageStock, 0);
    EXPECT_DOUBLE_EQ(b.turnover, 10);
    EXPECT_DOUBLE_EQ(b.index, 0);
    EXPECT_DOUBLE_EQ(b.grossReturn, 0);
    EXPECT_DOUBLE_EQ(b.incomePercent, 60);
    // No purchases in the period: 100 %.
    EXPECT_EQ(dn.article, "D1");
    EXPECT_DOUBLE_EQ(dn.incomePercent, 100);
    EXPECT_DOUBLE_EQ(dn.turnover, 0);
    EXPECT_DOUBLE_EQ(dn.percentGroup, 100);
}

TEST_P(StockTurnoverTest, TheExcludedKindAndThePaidAmountFollowTheSettings)
{
    TStockTurnoverSettings s;
    s.excludedKind = QStringLiteral("Другое");
    const QList<TStockTurnoverRow> rows = LoadStockTurnover(db(), tvrx::testing::ReportTestInputs(db(), menu, values), s);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(rows[1].sales, 70 + 999);
    s.byPayment = true; // nothing is paid
    EXPECT_TRUE(LoadStockTurnover(db(), tvrx::testing::ReportTestInputs(db(), menu, values), s).isEmpty());
}

TEST(StockTurnoverWeeks, CountFromTheMondayOfTheFirstWeek)
{
    const QDate from(2025, 12, 31), to(2026, 1, 13);
    EXPECT_EQ(StockTurnoverWeeks(from, to), 3);
    EXPECT_EQ(StockTurnoverWeight(from, to, QDate(2025, 12, 31)), 3);
    EXPECT_EQ(StockTurnoverWeight(from, to, QDate(2026, 1, 4)), 3); // Sunday of the first week
    EXPECT_EQ(StockTurnoverWeight(from, to, QDate(2026, 1, 5)), 2);
    EXPECT_EQ(StockTurnoverWeight(from, to, QDate(2026, 1, 13)), 1);
    EXPECT_EQ(StockTurnoverWeeks(QDate(2026, 1, 7), QDate(2026, 1, 7)), 1);
}

MAREL_DB_ENGINES(StockTurnoverTest);

} // namespace
