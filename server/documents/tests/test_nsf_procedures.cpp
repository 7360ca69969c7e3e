// Tax-invoice numbers: each method's scope, the modes that restart, raise
// or leave the counter, refusals, and eight workstations drawing numbers at
// once without a repeat or a gap.

#include "server/ProcedureRegistry.h"
#include "server/documents/NsfProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

using mrl::db::Database;
using mrl::db::ProcResult;

namespace {

// Draws tax-invoice numbers through one procedure whose mode decides whether it issues a number,
// moves the counter or sets the numbering method. next() and setMethod() are shorthands over
// call() for the two commonest modes. The chosen method stays in the database until it is set
// again, and it decides which requests share a counter. Tests therefore clear NSF_ORG or go back
// to a known method before they compare numbers.
class NsfProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        // Each partner has a code and a name, so that the tests can ask by either and expect the
        // same counter.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ROM', 'ООО Ромашка'), ('LUT', 'ООО Лютик')");
    }

    ProcResult call(Database conn, int warehouse, int mode, int nsf = 0, const QString &org = {}, int method = 0)
    {
        return mrl::db::callProcedure(conn, "I_NSF_GET_NEW",
                                      {{"id_sclad", warehouse}, {"method", method}, {"mode", mode}, {"nsf", nsf}, {"org", org}});
    }
    int next(int warehouse, const QString &org = {}) { return call(db(), warehouse, srv::NsfNew, 0, org).output("nsf").toInt(); }
    // The method applies to all warehouses, so it is set with warehouse 0.
    void setMethod(int method) { call(db(), 0, srv::NsfSetMethod, 0, {}, method); }

    int w1 = 0, w2 = 0;
};

TEST_P(NsfProceduresTest, EachMethodNumbersItsOwnScope)
{
    // The expected numbers show the scope: method 0 counts per warehouse, method 1 uses one
    // counter for everything, method 2 counts per warehouse and partner, and method 3 per partner
    // across warehouses. Under method 3 the first partner gets 1 and 2 from the two warehouses,
    // the second gets 1 and 2 by name and by code, and the first goes on with 3.
    const struct {
        int method;
        // Numbers for: w1 Ромашка, w2 Ромашка, w1 Лютик (by name and by code), w1 Ромашка again.
        const char *expected;
    } cases[] = {
        {0, "1 1 2 3 4"},
        {1, "1 2 3 4 5"},
        {2, "1 1 1 2 2"},
        {3, "1 2 1 2 3"},
    };
    for (const auto &c : cases) {
        db().exec("DELETE FROM NSF_ORG");
        setMethod(c.method);
        QStringList got;
        got << QString::number(next(w1, "ООО Ромашка")) << QString::number(next(w2, "ROM"))
            << QString::number(next(w1, "ООО Лютик")) << QString::number(next(w1, "LUT"))
            << QString::number(next(w1, "ООО Ромашка"));
        EXPECT_EQ(got.join(' '), QString::fromLatin1(c.expected)) << "method " << c.method;
        // The answer also reports the method in force. NsfClear is used to read it because it
        // draws no number.
        EXPECT_EQ(call(db(), w1, srv::NsfClear, 0, "ROM").output("method").toInt(), c.method);
    }
}

TEST_P(NsfProceduresTest, TypedNumbersRestartOrRaiseTheCounter)
{
    const struct {
        int mode;
        int typed;
        int nextAfter;
    } cases[] = {
        {srv::NsfRestart, 100, 101}, // goes on after the typed number
        {srv::NsfRestart, 3, 4},     // also back down
        {srv::NsfTyped, 9, 10},      // a larger typed number raises it
        {srv::NsfTyped, 2, 6},       // a smaller one leaves it
        {srv::NsfTyped, 0, 6},
        {srv::NsfClear, 50, 6},
    };
    for (const auto &c : cases) {
        db().exec("DELETE FROM NSF_ORG");
        // Five draws leave 6 as the next number, which is what the cases that must not move the
        // counter expect.
        for (int i = 0; i < 5; ++i)
            next(w1);
        const ProcResult r = call(db(), w1, c.mode, c.typed);
        // The typed number comes back as it was sent, even where the counter ignores it.
        EXPECT_EQ(r.output("nsf").toInt(), c.typed);
        EXPECT_EQ(next(w1), c.nextAfter) << "mode " << c.mode << " typed " << c.typed;
    }
}

TEST_P(NsfProceduresTest, BadRequestsAreRefusedAndChangeNothing)
{
    next(w1);
    EXPECT_THROW(call(db(), w1, 5), mrl::Error);
    EXPECT_THROW(call(db(), w1, srv::NsfRestart, 0), mrl::Error);
    EXPECT_THROW(call(db(), w1, srv::NsfSetMethod, 0, {}, 4), mrl::Error);
    // Method 2 counts per partner, so a blank name or one that matches no partner has to be
    // refused. Under method 0 a draw without a partner is valid, as the first line shows.
    setMethod(2);
    EXPECT_THROW(call(db(), w1, srv::NsfNew, 0, "  "), mrl::Error);
    EXPECT_THROW(call(db(), w1, srv::NsfNew, 0, QString(30, QLatin1Char('X'))), mrl::Error);
    setMethod(0);
    // The draw at the start gave 1. Getting 2 now proves that none of the refused requests used up
    // a number.
    EXPECT_EQ(next(w1), 2);
}

// Even threads draw for one warehouse and odd ones for the other, which gives 4 times 50, or 200
// numbers for each counter. No method is set, so the test relies on counting per warehouse being
// in force from the start.
TEST_P(NsfProceduresTest, EightWorkstationsNeverShareOrSkipANumber)
{
    if (!isPostgres())
        GTEST_SKIP() << "concurrent workstations run on PostgreSQL";
    constexpr int kThreads = 8, kEach = 50;
    std::mutex m;
    std::vector<int> got[2];
    std::vector<std::thread> threads;
    const mrl::db::ConnectionParams where = params();
    const int scopes[2] = {w1, w2};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Database conn;
            try {
                conn = Database::open(where, QStringLiteral("nsf_%1_").arg(t) + mrl::dbtest::uniqueSuffix());
                // Numbers are gathered locally and merged once at the end, so the mutex does not
                // make the threads take turns while they draw.
                std::vector<int> mine;
                for (int i = 0; i < kEach; ++i)
                    mine.push_back(call(conn, scopes[t % 2], srv::NsfNew).output("nsf").toInt());
                const std::lock_guard<std::mutex> lock(m);
                got[t % 2].insert(got[t % 2].end(), mine.begin(), mine.end());
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
            }
            if (!conn.isNull())
                conn.remove();
        });
    for (std::thread &t : threads)
        t.join();
    for (const std::vector<int> &numbers : got) {
        const std::set<int> distinct(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers.size(), size_t(kThreads / 2 * kEach));
        EXPECT_EQ(distinct.size(), numbers.size());
        // Stops the test before the first and last elements of an empty set are read.
        ASSERT_FALSE(distinct.empty());
        EXPECT_EQ(*distinct.begin(), 1);
        // 200 distinct whole numbers with 1 as the smallest and 200 as the largest leave no room
        // for a gap.
        EXPECT_EQ(*distinct.rbegin(), kThreads / 2 * kEach);
    }
}

MAREL_DB_ENGINES(NsfProceduresTest);

} // namespace
