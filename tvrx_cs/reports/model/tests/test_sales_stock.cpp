// Sales and stock with trading days on both engines, worked by hand over 2
// to 15 March 2026: an article sold out and received again, with a customer
// return and a bill that moves no stock; one resting in stock with a
// negative pack size; the refusal without a date filter.

#include "tvrx_cs/reports/model/SalesStock.h"
#include "ReportTestSession.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

class SalesStockTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, REZ_KOLCH, KON_KOLCH, UCHET_CENA, EDN_V_UPAK)"
                  " VALUES ('A1', :w, 'Яблоки', 3, 5, 6, 10, 0), ('B1', :w, 'Бананы', 10, 10, 10, 4, -4)",
                  {{"w", w1}});
        db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, S50) VALUES ('A1', 'F-A1')");
        const struct {
            const char *kind;
            int day;
            double quantity, sum, booked;
            bool returned;
        } lines[] = {{"Р", 4, 3, 60, 30, false}, {"С", 5, 100, 999, 999, false}, {"П", 10, 5, 50, 50, false},
                     {"П", 12, 1, 20, 10, true}};
        int id = 0;
        for (const auto &l : lines) {
            ++id;
            const QDateTime when(QDate(2026, 3, l.day), QTime(12, 0));
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (:id, :k, 'K', :d, :w)",
                      {{"id", id}, {"k", QString::fromUtf8(l.kind)}, {"d", when}, {"w", w1}});
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " KOLC_PREDM, SUM_PREDM, SUM_UCHET, VOZVRAT_PR) VALUES (:id, 1, 'A1', 'K', :w, :k, :d, :q, :s, :u, :r)",
                      {{"id", id}, {"w", w1}, {"k", QString::fromUtf8(l.kind)}, {"d", when}, {"q", l.quantity},
                       {"s", l.sum}, {"u", l.booked}, {"r", l.returned}});
        }
        values.DateFrom = QDate(2026, 3, 2);
        values.DateTo = QDate(2026, 3, 15);
        menu.SetEnabled(QStringLiteral("N66"), true);
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0;
};

TEST_P(SalesStockTest, WorksTheNormsFromTheTradingDays)
{
    TSalesStockSettings s;
    s.typedMinimum = QStringLiteral(" 01");
    const QList<TSalesStockRow> rows = LoadSalesStock(db(), tvrx::testing::ReportTestInputs(db(), menu, values), s);
    ASSERT_EQ(rows.size(), 2);
    // A1: in stock on the 2nd to the 4th and from the 10th on (not the
    // 15th, a Sunday): 8 days; 3 sold less 1 returned.
    const TSalesStockRow &a = rows[0];
    EXPECT_EQ(a.article, "A1");
    EXPECT_EQ(a.s50, "F-A1");
    EXPECT_EQ(a.tradingDays, 8);
    EXPECT_EQ(a.saleDays, 1);
    EXPECT_DOUBLE_EQ(a.quantity, 2);
    EXPECT_DOUBLE_EQ(a.sold, 40);
    EXPECT_DOUBLE_EQ(a.booked, 20);
    EXPECT_DOUBLE_EQ(a.monthQuantity, 2.0 * 26 / 8);
    EXPECT_DOUBLE_EQ(a.monthsLeft, 5 / (2.0 * 26 / 8));
    EXPECT_DOUBLE_EQ(a.stockValue, 50);
    EXPECT_DOUBLE_EQ(a.monthSum, 40.0 * 26 / 8);
    EXPECT_DOUBLE_EQ(a.monthSumBooked, 10 * 2.0 * 26 / 8);
    EXPECT_DOUBLE_EQ(a.bookedPrice, 10);
    // B1 rests in stock above a quarter of a pack: every weekday.
    EXPECT_EQ(rows[1].tradingDays, 12);
    EXPECT_DOUBLE_EQ(rows[1].monthQuantity, 0);
    EXPECT_DOUBLE_EQ(rows[1].monthsLeft, 0);

    // Sunday a trading day, the actual stock, every day counted.
    s.sundayTrading = true;
    s.actualStock = true;
    s.mode = TTradingThreshold::AllDays;
    const QList<TSalesStockRow> all = LoadSalesStock(db(), tvrx::testing::ReportTestInputs(db(), menu, values), s);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].tradingDays, 14);
    EXPECT_DOUBLE_EQ(all[0].stock, 6);
    EXPECT_DOUBLE_EQ(all[0].monthQuantity, 2.0 * 30 / 14);
}

TEST_P(SalesStockTest, RefusesWithoutADateFilter)
{
    menu.SetEnabled(QStringLiteral("N66"), false);
    try {
        LoadSalesStock(db(), tvrx::testing::ReportTestInputs(db(), menu, values), {});
        ADD_FAILURE() << "no refusal";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(SalesStockNoDatesText));
    }
}

MAREL_DB_ENGINES(SalesStockTest);

} // namespace
