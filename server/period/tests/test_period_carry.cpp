// A carry of debts or points goes into a warehouse and day once: the second,
// later or at the same time, is refused.

#include "server/period/PeriodCarry.h"

#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <atomic>

namespace srv {
namespace {

class PeriodCarryTest : public marel::testing::CompanyDbTest {};

TEST_P(PeriodCarryTest, EachKindGoesIntoAWarehouseAndDayOnce)
{
    const QDate day(2026, 11, 30);
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        ClaimPeriodCarry(db(), 7, day, PeriodCarryDebts, QStringLiteral("Кассир"));
        tx.commit();
    }
    EXPECT_THROW(ClaimPeriodCarry(db(), 7, day, PeriodCarryDebts, QString()), PeriodCarryRefused);
    // Points, another day and another warehouse are carries of their own.
    EXPECT_NO_THROW(ClaimPeriodCarry(db(), 7, day, PeriodCarryPoints, QString()));
    EXPECT_NO_THROW(ClaimPeriodCarry(db(), 7, day.addDays(1), PeriodCarryDebts, QString()));
    EXPECT_NO_THROW(ClaimPeriodCarry(db(), 8, day, PeriodCarryDebts, QString()));
    // A carry that rolls back leaves no claim behind.
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        ClaimPeriodCarry(db(), 9, day, PeriodCarryDebts, QString());
    }
    EXPECT_NO_THROW(ClaimPeriodCarry(db(), 9, day, PeriodCarryDebts, QString()));
}

TEST_P(PeriodCarryTest, TheSecondOfTwoCarriesAtOnceWaitsAndIsRefused)
{
    const QDate day(2026, 11, 30);
    mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
    ClaimPeriodCarry(db(), 7, day, PeriodCarryDebts, QStringLiteral("Первый"));
    std::atomic<bool> done{false}, refused{false};
    std::thread second = startConcurrentWork(
        [&](mrl::db::Database &other) {
            mrl::db::Transaction otherTx(other, mrl::db::TxMode::Write);
            try {
                ClaimPeriodCarry(other, 7, day, PeriodCarryDebts, QStringLiteral("Второй"));
                otherTx.commit();
            } catch (const PeriodCarryRefused &) {
                refused = true;
            }
        },
        done);
    EXPECT_FALSE(done);
    tx.commit();
    second.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(rowsOf("SELECT FAMILY FROM PERIOD_CARRY"), "Первый");
}

MAREL_DB_ENGINES(PeriodCarryTest);

} // namespace
} // namespace srv
