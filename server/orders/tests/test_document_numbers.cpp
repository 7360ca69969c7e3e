// The additional numbers of requests, supplier orders and parcels: a
// counter per table that starts after the numbers already there, keeps a
// typed number, and gives two workstations adding at once two numbers.

#include "server/orders/DocumentNumbers.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class DocumentNumbersTest : public marel::testing::CompanyDbTest {
protected:
    int take(srv::DopNumbered kind, std::optional<int> typed = std::nullopt)
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        const int n = srv::TakeDopNumber(db(), kind, typed);
        tx.commit();
        return n;
    }
    void addSupplierOrder(int dopNumber)
    {
        db().exec("INSERT INTO SCM_supplier_order (suo_supplier, suo_date, suo_dopnomer) VALUES (1, :d, :n)",
                  {{"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}, {"n", dopNumber}});
    }
    void addRequest(int dopNumber)
    {
        db().exec("INSERT INTO scm_business_offer (bof_person, bof_date, bof_dopnomer) VALUES (1, :d, :n)",
                  {{"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}, {"n", dopNumber}});
    }
};

TEST_P(DocumentNumbersTest, TheCounterGoesOnAfterWhatIsThereAndKeepsATypedNumber)
{
    using srv::DopNumbered;
    addRequest(41);
    addRequest(7);
    addSupplierOrder(12);
    const struct {
        DopNumbered kind;
        std::optional<int> typed;
        int peekBefore;
        int taken;
    } steps[] = {
        {DopNumbered::Request, std::nullopt, 42, 42}, // after the largest number already there
        {DopNumbered::Request, std::nullopt, 43, 43},
        {DopNumbered::Request, 100, 44, 100},        // typed: kept, the counter goes on after it
        {DopNumbered::Request, std::nullopt, 101, 101},
        {DopNumbered::Request, 5, 102, 5},           // a smaller typed one leaves the counter
        {DopNumbered::Request, std::nullopt, 102, 102},
        {DopNumbered::Parcel, std::nullopt, 1, 1},   // each table its own counter, an empty one from 1
        {DopNumbered::SupplierOrder, std::nullopt, 13, 13},
        {DopNumbered::SupplierOrder, 20, 14, 20},
        {DopNumbered::Request, std::nullopt, 103, 103}, // the others' numbers left alone
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.taken);
        EXPECT_EQ(srv::PeekDopNumber(db(), s.kind), s.peekBefore);
        EXPECT_EQ(take(s.kind, s.typed), s.taken);
    }
    EXPECT_THROW(srv::TakeDopNumber(db(), DopNumbered::Request), mrl::InternalError) << "outside a transaction";
}

TEST_P(DocumentNumbersTest, TwoWorkstationsAddingAtOnceGetTwoNumbers)
{
    addRequest(9);
    db().begin(mrl::db::TxMode::Write);
    const int first = srv::TakeDopNumber(db(), srv::DopNumbered::Request);
    std::atomic<bool> done{false};
    int second = 0;
    std::thread adding = startConcurrentWork(
        [&](mrl::db::Database &conn) {
            mrl::db::Transaction tx(conn, mrl::db::TxMode::Write);
            second = srv::TakeDopNumber(conn, srv::DopNumbered::Request);
            tx.commit();
        },
        done);
    db().commit();
    adding.join();
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 11);
}

MAREL_DB_ENGINES(DocumentNumbersTest);

} // namespace
