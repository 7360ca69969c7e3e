// The closing mark of the warehouses: while a period is being closed the
// saves into its warehouses are refused with a clear message, a save in
// progress finishes before the mark is set, and lifting it lets saves in.

#include "server/payments/tests/PaymentsDb.h"
#include "server/period/PeriodMark.h"

#include <atomic>
#include <thread>

namespace {

using namespace pay_testing;

class PeriodMarkTest : public PaymentsDbTest {
protected:
    // The save's refusal text, empty when it saved.
    template<typename Save>
    QString refusalOf(Save &&saveIt)
    {
        try {
            const mrl::db::ProcResult r = saveIt();
            return r.returnValue == 0 ? QString() : QStringLiteral("answer %1").arg(r.returnValue);
        } catch (const mrl::Error &e) {
            return e.message();
        }
    }
    const QString run = QStringLiteral("ПК-1 19.12.2026 20:00");
};

TEST_P(PeriodMarkTest, MarkedWarehouseRefusesDocumentsAndPaymentsUntilLifted)
{
    const QList<qint64> lines = invoice({{"A1", 2}});
    srv::SetPeriodMark(db(), {sclad[0]}, run);
    EXPECT_EQ(srv::PeriodMarkOf(db(), sclad[0]), run);
    EXPECT_EQ(srv::PeriodMarkOf(db(), sclad[1]), "");

    const QString refused = QString::fromUtf8(srv::PeriodMarkRefusalText).arg("Основной", run);
    EXPECT_EQ(refusalOf([&] { return save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}); }), refused);
    EXPECT_EQ(refusalOf([&] { return pay(db(), {paidLine(1, lines[0], "A1", 1, sclad[0])}); }), refused);
    EXPECT_EQ(refusalOf([&] { return pay(db(), {}, {{"sclad", sclad[0]}, {"sum_por", 50}}); }), refused);
    // A transfer out of the other warehouse into the marked one writes into it too.
    EXPECT_EQ(refusalOf([&] {
                  return save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[1])}, {{"id_perem", sclad[0]}});
              }).isEmpty(),
              false);
    // Nothing of them is stored; the other warehouse saves as before.
    EXPECT_EQ(count("SCL_NAKL"), 1);
    EXPECT_EQ(count("SCL_PLAT"), 0);
    EXPECT_EQ(refusalOf([&] { return pay(db(), {}, {{"sclad", sclad[1]}, {"sum_por", 50}}); }), "");

    // A killed run's mark is replaced by the rerun's, then lifted.
    srv::SetPeriodMark(db(), {sclad[0], sclad[0]}, run + " повтор");
    EXPECT_EQ(srv::PeriodMarkOf(db(), sclad[0]), run + " повтор");
    srv::LiftPeriodMark(db(), {sclad[0]});
    EXPECT_EQ(srv::PeriodMarkOf(db(), sclad[0]), "");
    EXPECT_EQ(refusalOf([&] { return save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}); }), "");
    EXPECT_EQ(refusalOf([&] { return pay(db(), {paidLine(1, lines[0], "A1", 1, sclad[0])}); }), "");
    expectPaidEqualsPayments();
}

TEST_P(PeriodMarkTest, MarkWaitsForTheSaveInProgressAndIsLiftedWithTheRunsTransaction)
{
    // A save that has reached the warehouse rows holds them until it ends.
    mrl::db::Database saver = otherConnection();
    mrl::db::Transaction saving(saver, mrl::db::TxMode::Write);
    srv::CheckPeriodMark(saver, {sclad[0]});
    saver.exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD) VALUES (900, 'Р', :s)", {{"s", sclad[0]}});

    std::atomic<bool> marked{false};
    const QList<int> warehouses{sclad[0]};
    std::thread marking = startConcurrentWork(
        [&](mrl::db::Database &own) { srv::SetPeriodMark(own, warehouses, run); }, marked);
    EXPECT_FALSE(marked.load()) << "the mark did not wait for the save in progress";
    saving.commit();
    marking.join();
    EXPECT_EQ(srv::PeriodMarkOf(db(), sclad[0]), run);
    EXPECT_EQ(count("SCL_NAKL"), 1) << "the save in progress was lost";

    // Lifted inside a run's transaction: only its commit lifts it.
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        srv::LiftPeriodMark(db(), {sclad[0]});
        tx.rollback();
    }
    EXPECT_EQ(srv::PeriodMarkOf(db(), sclad[0]), run);
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        srv::LiftPeriodMark(db(), {sclad[0]});
        EXPECT_THROW(srv::SetPeriodMark(db(), {sclad[0]}, run), mrl::InternalError);
        tx.commit();
    }
    EXPECT_EQ(srv::PeriodMarkOf(db(), sclad[0]), "");
}

MAREL_DB_ENGINES(PeriodMarkTest);

} // namespace
