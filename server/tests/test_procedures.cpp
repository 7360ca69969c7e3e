// The procedure registry and the calls through it: one transaction per call,
// retries of serialization failures and deadlocks, joined transactions.

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include "platform/db/ProcedureClient.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mrl::db;

#include <optional>

namespace {

TEST(ProcedureRegistry, FindsByNameWithoutRegardToCase)
{
    srv::ProcedureRegistry registry;
    registry.registerProcedure("B_PARENT", [](ProcContext &) { return ProcResult{}; });
    registry.registerProcedure("a_update_stat", [](ProcContext &) { return ProcResult{}; });
    EXPECT_NE(registry.find("b_parent"), nullptr);
    EXPECT_NE(registry.find("dbo.B_Parent"), nullptr);
    EXPECT_EQ(registry.find("B_PARENTS"), nullptr);
    EXPECT_EQ(registry.names(), (QStringList{"A_UPDATE_STAT", "B_PARENT"}));
    EXPECT_THROW(registry.registerProcedure("dbo.b_parent", [](ProcContext &) { return ProcResult{}; }),
                 mrl::InternalError);
    EXPECT_THROW(registry.registerProcedure("B; DROP", [](ProcContext &) { return ProcResult{}; }), mrl::InternalError);
    EXPECT_THROW(registry.registerProcedure("B_EMPTY", ProcedureFn()), mrl::InternalError);
}

TEST(ProcedureResult, OutputsAndResultSetsByName)
{
    ProcResult r;
    r.setOutput("@USERNAME", "ivanov");
    r.setOutput("username", "petrov"); // the same output
    EXPECT_EQ(r.outputs.size(), 1);
    EXPECT_EQ(r.output("UserName").toString(), "petrov");
    EXPECT_FALSE(r.output("UID").isValid());
    EXPECT_THROW(r.resultSet(), mrl::InternalError);
    ResultTable t;
    t.fields = {"ITEM"};
    t.rows.push_back({QVariant("N1")});
    r.resultSets.push_back(t);
    EXPECT_EQ(r.resultSet().value(0, "item").toString(), "N1");
    EXPECT_FALSE(r.resultSet().value(1, "item").isValid());
    EXPECT_FALSE(r.resultSet().value(0, "other").isValid());

    ProcContext c(Database(), "B_PARENT", {{"@cod", "01"}, {"Group", "G"}});
    EXPECT_EQ(c.param("COD").toString(), "01");
    EXPECT_TRUE(c.hasParam("@group"));
    EXPECT_FALSE(c.hasParam("x"));
}

class ProcedureCallTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("CREATE TABLE DOCS (ID " + db().dialect().columnType("int") + " PRIMARY KEY, NUM "
                  + db().dialect().columnType("varchar(10)") + ")");
        mrl::db::installProcedureLibrary(&m_registry);
        // The procedures are this test's own, registered in this process.
        m_inProcess.emplace(db());
    }
    void TearDown() override
    {
        m_inProcess.reset();
        mrl::db::installProcedureLibrary(nullptr);
        EngineTest::TearDown();
    }
    std::optional<mrl::db::InProcessProcedures> m_inProcess;
    int docs() { return otherConnection().scalar("SELECT COUNT(*) FROM DOCS").toInt(); }

    srv::ProcedureRegistry m_registry;
};

TEST_P(ProcedureCallTest, ACallIsOneTransaction)
{
    m_registry.registerProcedure("B_ADD_DOC", [](ProcContext &c) {
        EXPECT_TRUE(c.db().inTransaction());
        c.db().exec("INSERT INTO DOCS (ID, NUM) VALUES (:id, :num)", {{"id", c.param("id")}, {"num", c.param("num")}});
        if (c.param("num").toString() == "bad")
            throw mrl::Error("Номер документа не годится");
        c.db().exec("INSERT INTO DOCS (ID, NUM) VALUES (:id + 100, :num)", {{"id", c.param("id")}, {"num", c.param("num")}});
        ProcResult r;
        r.returnValue = 7;
        r.setOutput("COUNT", c.db().scalar("SELECT COUNT(*) FROM DOCS"));
        Query q(c.db(), "SELECT ID, NUM FROM DOCS ORDER BY ID");
        q.exec();
        r.resultSets.push_back(ResultTable::fromQuery(q));
        return r;
    });
    const ProcResult r = callProcedure(db(), "dbo.b_add_doc", {{"@id", 1}, {"num", "A-1"}});
    EXPECT_EQ(r.returnValue, 7);
    EXPECT_EQ(r.output("count").toInt(), 2);
    ASSERT_EQ(r.resultSet().rowCount(), 2);
    EXPECT_EQ(r.resultSet().value(1, "id").toInt(), 101);
    EXPECT_EQ(docs(), 2);
    EXPECT_FALSE(db().inTransaction());

    // A failure takes back everything the call did.
    EXPECT_THROW(callProcedure(db(), "B_ADD_DOC", {{"id", 2}, {"num", "bad"}}), mrl::Error);
    EXPECT_EQ(docs(), 2);
    EXPECT_FALSE(db().inTransaction());
    // So does a failing statement.
    EXPECT_THROW(callProcedure(db(), "B_ADD_DOC", {{"id", 1}, {"num", "dup"}}), SqlError);
    EXPECT_EQ(docs(), 2);

    try {
        callProcedure(db(), "B_NONE");
        FAIL() << "an unknown procedure ran";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::UnknownObject);
        EXPECT_TRUE(e.message().contains("B_NONE"));
    }
    mrl::db::installProcedureLibrary(nullptr);
    EXPECT_THROW(callProcedure(db(), "B_ADD_DOC"), mrl::InternalError);
}

TEST_P(ProcedureCallTest, SerializationFailuresAreRetriedAFewTimes)
{
    int calls = 0;
    int failFirst = 1;
    m_registry.registerProcedure("B_RETRY", [&](ProcContext &c) {
        ++calls;
        EXPECT_EQ(c.attempt(), calls);
        c.db().exec("INSERT INTO DOCS (ID, NUM) VALUES (:id, 'x')", {{"id", 10 + c.attempt()}});
        if (c.attempt() <= failFirst)
            throw SqlError(calls % 2 ? SqlError::Kind::Serialization : SqlError::Kind::Deadlock, "simulated");
        return ProcResult{};
    });
    callProcedure(db(), "B_RETRY");
    EXPECT_EQ(calls, 2);
    // Only the successful attempt's row stays.
    EXPECT_EQ(docs(), 1);
    EXPECT_EQ(otherConnection().scalar("SELECT ID FROM DOCS").toInt(), 12);

    db().exec("DELETE FROM DOCS");
    calls = 0;
    failFirst = 99;
    try {
        callProcedure(db(), "B_RETRY");
        FAIL() << "never gave up";
    } catch (const SqlError &e) {
        EXPECT_TRUE(e.isRetryable());
    }
    EXPECT_EQ(calls, MaxProcedureAttempts);
    EXPECT_EQ(docs(), 0);

    // Inside the caller's transaction: joined, not retried, and the caller's
    // transaction cannot commit any more.
    calls = 0;
    failFirst = 1;
    Transaction tx(db(), TxMode::Write);
    db().exec("INSERT INTO DOCS (ID, NUM) VALUES (1, 'caller')");
    EXPECT_THROW(callProcedure(db(), "B_RETRY"), SqlError);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(db().inTransaction());
    EXPECT_THROW(tx.commit(), SqlError);
    EXPECT_EQ(docs(), 0);
}

TEST_P(ProcedureCallTest, AJoinedCallCommitsWithTheCaller)
{
    m_registry.registerProcedure("B_ONE", [](ProcContext &c) {
        c.db().exec("INSERT INTO DOCS (ID, NUM) VALUES (:id, 'p')", {{"id", c.param("id")}});
        return ProcResult{};
    });
    Transaction tx(db(), TxMode::Write);
    callProcedure(db(), "B_ONE", {{"id", 1}});
    callProcedure(db(), "B_ONE", {{"id", 2}});
    EXPECT_EQ(docs(), 0);
    tx.commit();
    EXPECT_EQ(docs(), 2);
}

TEST_P(ProcedureCallTest, SQLiteTakesTheWriteLockAtTheStart)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL locks rows, not the database";
    Database other = otherConnection();
    other.exec("PRAGMA busy_timeout = 50");
    m_registry.registerProcedure("B_READ", [&](ProcContext &c) {
        // Nothing written yet, yet a second writer must wait.
        EXPECT_EQ(c.db().scalar("SELECT COUNT(*) FROM DOCS").toInt(), 0);
        try {
            other.exec("INSERT INTO DOCS (ID, NUM) VALUES (5, 'other')");
            ADD_FAILURE() << "a second writer got in";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), SqlError::Kind::Busy);
        }
        return ProcResult{};
    });
    callProcedure(db(), "B_READ");
}

// A procedure registered to begin its own transactions reads without one
// (on SQLite another workstation writes meanwhile) and is retried still.
TEST_P(ProcedureCallTest, AProcedureOfItsOwnTransactionsReadsWithoutOne)
{
    Database other = otherConnection();
    if (!isPostgres())
        other.exec("PRAGMA busy_timeout = 50");
    int calls = 0, run = 0;
    m_registry.registerProcedure(
        "B_LOOKUP",
        [&](ProcContext &c) {
            ++calls;
            EXPECT_FALSE(c.db().inTransaction());
            other.exec("INSERT INTO DOCS (ID, NUM) VALUES (:id, 'other')", {{"id", 20 * run + calls}});
            Transaction tx(c.db(), TxMode::Write);
            c.db().exec("INSERT INTO DOCS (ID, NUM) VALUES (:id, 'own')", {{"id", 20 * run + 10 + c.attempt()}});
            if (c.attempt() == 1)
                throw SqlError(SqlError::Kind::Serialization, "simulated");
            tx.commit();
            return ProcResult{};
        },
        mrl::db::ProcTx::Own);
    m_registry.registerProcedure("B_WRITE", [](ProcContext &) { return ProcResult{}; });
    EXPECT_EQ(m_registry.transactionOf("dbo.b_lookup"), mrl::db::ProcTx::Own);
    EXPECT_EQ(m_registry.transactionOf("B_WRITE"), mrl::db::ProcTx::Write);
    // Called alone or as a batch of one, the same.
    const std::function<void()> ways[] = {[&] { callProcedure(db(), "B_LOOKUP"); },
                                          [&] { runProcedures(db(), {ProcCall{"B_LOOKUP", {}}}); }};
    for (const auto &way : ways) {
        SCOPED_TRACE(run);
        calls = 0;
        way();
        EXPECT_EQ(calls, 2);
        EXPECT_FALSE(db().inTransaction());
        ++run;
    }
    // The failed attempts' own rows are gone; the other workstation was not held up.
    EXPECT_EQ(marel::testing::RowsOf(otherConnection(), "SELECT ID FROM DOCS ORDER BY ID"), "1 | 2 | 12 | 21 | 22 | 32");
}

TEST(InstallProcedures, InstallsTheRegistry)
{
    srv::installProcedures();
    EXPECT_EQ(installedProcedureLibrary(), &srv::ProcedureRegistry::instance());
    installProcedureLibrary(nullptr);
}

MAREL_DB_ENGINES(ProcedureCallTest);

} // namespace
