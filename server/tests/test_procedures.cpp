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
#include <memory>

using namespace mrl::db;

#include <optional>

namespace {

TEST(ProcedureRegistry, FindsByNameWithoutRegardToCase)
{
    srv::ProcedureRegistry registry;
    // Names are kept in upper case and without the dbo. prefix, so a lookup in either form finds
    // the same entry and dbo.b_parent below counts as a duplicate.
    registry.registerProcedure("B_PARENT", [](ProcContext &) { return ProcResult{}; });
    registry.registerProcedure("a_update_stat", [](ProcContext &) { return ProcResult{}; });
    EXPECT_NE(registry.find("b_parent"), nullptr);
    EXPECT_NE(registry.find("dbo.B_Parent"), nullptr);
    EXPECT_EQ(registry.find("B_PARENTS"), nullptr);
    EXPECT_EQ(registry.names(), (QStringList{"A_UPDATE_STAT", "B_PARENT"}));
    EXPECT_THROW(registry.registerProcedure("dbo.b_parent", [](ProcContext &) { return ProcResult{}; }),
                 mrl::InternalError);
    // A malformed name and an empty function are refused at registration, before a call could
    // reach them.
    EXPECT_THROW(registry.registerProcedure("B; DROP", [](ProcContext &) { return ProcResult{}; }), mrl::InternalError);
    EXPECT_THROW(registry.registerProcedure("B_EMPTY", ProcedureFn()), mrl::InternalError);
}

TEST(ProcedureResult, OutputsAndResultSetsByName)
{
    ProcResult r;
    // The leading @ and the letter case do not count in output names, so the second value replaces
    // the first.
    r.setOutput("@USERNAME", "ivanov");
    r.setOutput("username", "petrov"); // the same output
    EXPECT_EQ(r.outputs.size(), 1);
    EXPECT_EQ(r.output("UserName").toString(), "petrov");
    // An output that was not set reads as an invalid value, whereas asking for a result set when
    // there is none throws.
    EXPECT_FALSE(r.output("UID").isValid());
    EXPECT_THROW(r.resultSet(), mrl::InternalError);
    ResultTable t;
    t.fields = {"ITEM"};
    t.rows.push_back({QVariant("N1")});
    r.resultSets.push_back(t);
    EXPECT_EQ(r.resultSet().value(0, "item").toString(), "N1");
    // A row past the end and an unknown column both give an invalid value instead of an error.
    EXPECT_FALSE(r.resultSet().value(1, "item").isValid());
    EXPECT_FALSE(r.resultSet().value(0, "other").isValid());

    // Reading parameters needs no open connection, so a default Database will do.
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
        // The column types come from the dialect, so that one statement creates the table on every
        // engine tested.
        db().exec("CREATE TABLE DOCS (ID " + db().dialect().columnType("int") + " PRIMARY KEY, NUM "
                  + db().dialect().columnType("varchar(10)") + ")");
        // The library is installed for the whole process and only by pointer, so TearDown has to
        // take it out before m_registry is destroyed.
        mrl::db::installProcedureLibrary(&m_registry);
        // The procedures are this test's own, registered in this process.
        m_inProcess.emplace(db());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, while the connection is still there.
        m_inProcess.reset();
        mrl::db::installProcedureLibrary(nullptr);
        EngineTest::TearDown();
    }
    // Optional because it needs db(), which is ready only after the base SetUp.
    std::optional<mrl::db::InProcessProcedures> m_inProcess;
    // Counts through another connection, so rows of a transaction still open on db() are not seen:
    // the result is what has been committed.
    int docs() { return otherConnection().scalar("SELECT COUNT(*) FROM DOCS").toInt(); }

    srv::ProcedureRegistry m_registry;
};

TEST_P(ProcedureCallTest, ACallIsOneTransaction)
{
    m_registry.registerProcedure("B_ADD_DOC", [](ProcContext &c) {
        EXPECT_TRUE(c.db().inTransaction());
        c.db().exec("INSERT INTO DOCS (ID, NUM) VALUES (:id, :num)", {{"id", c.param("id")}, {"num", c.param("num")}});
        // The failure comes between the two inserts, so a row is already written that the rollback
        // has to remove.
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
    // The call for id 1 stores rows 1 and 101. The count it returns is 2 because it is taken
    // inside the transaction, after both inserts.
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

    // Caught by hand because the kind and the message are checked, not only the type.
    try {
        callProcedure(db(), "B_NONE");
        FAIL() << "an unknown procedure ran";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::UnknownObject);
        EXPECT_TRUE(e.message().contains("B_NONE"));
    }
    mrl::db::installProcedureLibrary(nullptr);
    // Without a library the call is a programming error, not the unknown-object error of a missing
    // procedure.
    EXPECT_THROW(callProcedure(db(), "B_ADD_DOC"), mrl::InternalError);
}

TEST_P(ProcedureCallTest, SerializationFailuresAreRetriedAFewTimes)
{
    // Captured by reference: calls counts the runs of the procedure, and failFirst says how many
    // attempts are to fail.
    int calls = 0;
    int failFirst = 1;
    m_registry.registerProcedure("B_RETRY", [&](ProcContext &c) {
        ++calls;
        EXPECT_EQ(c.attempt(), calls);
        // The id carries the attempt number, which starts at 1, so the row left behind shows which
        // attempt was committed: 12 is the second.
        c.db().exec("INSERT INTO DOCS (ID, NUM) VALUES (:id, 'x')", {{"id", 10 + c.attempt()}});
        // Odd calls fail as serialization failures and even ones as deadlocks, so a series of
        // attempts meets both kinds.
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
    // Now no attempt succeeds. After the last one the caller gets the retryable error itself, and
    // no row stays.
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
    // A second attempt would succeed, so a count of 1 proves that none was made.
    failFirst = 1;
    Transaction tx(db(), TxMode::Write);
    db().exec("INSERT INTO DOCS (ID, NUM) VALUES (1, 'caller')");
    EXPECT_THROW(callProcedure(db(), "B_RETRY"), SqlError);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(db().inTransaction());
    // The transaction is still open after the failed call but can no longer be committed, and the
    // caller's own row is lost with it.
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
    // Both calls have returned, yet another connection sees nothing before the caller commits.
    EXPECT_EQ(docs(), 0);
    tx.commit();
    EXPECT_EQ(docs(), 2);
}

TEST_P(ProcedureCallTest, SQLiteTakesTheWriteLockAtTheStart)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL locks rows, not the database";
    Database other = otherConnection();
    // The procedure holding the lock runs on this same thread, so waiting longer could not help; a
    // short timeout only makes the refusal come sooner.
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
    // Run and call number keep the ids apart. Run 0 writes 1 and 2 from the other connection and
    // 11 and 12 as its own; run 1 writes 21, 22, 31 and 32. Rows 11 and 31 belong to failed
    // attempts and disappear.
    int calls = 0, run = 0;
    m_registry.registerProcedure(
        "B_LOOKUP",
        [&](ProcContext &c) {
            ++calls;
            EXPECT_FALSE(c.db().inTransaction());
            // Has to come before the transaction below, which on SQLite would lock this writer
            // out.
            other.exec("INSERT INTO DOCS (ID, NUM) VALUES (:id, 'other')", {{"id", 20 * run + calls}});
            Transaction tx(c.db(), TxMode::Write);
            c.db().exec("INSERT INTO DOCS (ID, NUM) VALUES (:id, 'own')", {{"id", 20 * run + 10 + c.attempt()}});
            // Leaves before the commit, so the attempt's own row is rolled back while the other
            // connection's row stays.
            if (c.attempt() == 1)
                throw SqlError(SqlError::Kind::Serialization, "simulated");
            tx.commit();
            return ProcResult{};
        },
        mrl::db::ProcTx::Own);
    m_registry.registerProcedure("B_WRITE", [](ProcContext &) { return ProcResult{}; });
    EXPECT_EQ(m_registry.transactionOf("dbo.b_lookup"), mrl::db::ProcTx::Own);
    // Write is the mode a procedure gets when none is named at registration.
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

// An output set after the commit is what the statements held for the
// commit gave: called alone, joined to a caller's transaction (and gone with
// its rollback), read by a later call of the batch. A batch stopped at a
// later call stores nothing and gives no such output; a held statement that
// fails fails the batch, by the call's own failure text where it has one.
TEST_P(ProcedureCallTest, AnOutputSetAfterTheCommitIsWhatTheHeldStatementsGave)
{
    m_registry.registerProcedure("B_NUMBERED", [](ProcContext &c) {
        c.db().exec("INSERT INTO DOCS (ID) VALUES (:id)", {{"id", c.param("id")}});
        // The count includes the row just inserted but not the one the second held statement adds,
        // because the two run in the order given below. On an empty table it is therefore 1.
        auto numbered = std::make_shared<Query>(c.db(), "UPDATE DOCS SET NUM = (SELECT COUNT(*) FROM DOCS) WHERE ID = :id" +
                                                            c.db().dialect().returning("NUM"));
        numbered->bind("id", c.param("id"));
        auto again = std::make_shared<Query>(c.db(), "INSERT INTO DOCS (ID) VALUES (:id)");
        // With "twice" the second statement repeats the same id and breaks the primary key, which
        // makes a held statement fail. Otherwise it adds the row id + 1000.
        again->bind("id", c.param("twice").toBool() ? c.param("id") : QVariant(c.param("id").toInt() + 1000));
        // The statements may run after this function has returned, so they are held by shared
        // pointers.
        Query::execWithCommit({numbered, again});
        ProcResult r;
        // The value is fetched only when the output is worked out, since the UPDATE has no row to
        // give before it has run.
        r.setOutputAfterCommit("num", [numbered]() -> QVariant { return numbered->next() ? numbered->value(0) : QVariant(); });
        return r;
    });
    m_registry.registerProcedure("B_ECHO", [](ProcContext &c) {
        ProcResult r;
        // Stopping, it runs nothing: the statements held before it never run.
        r.returnValue = c.param("stop").toInt();
        if (r.returnValue != 0)
            return r;
        // NUM is filled by a held statement of the earlier call, so this read gives a value only
        // if that statement has run by then.
        r.setOutput("seen", c.db().scalar("SELECT NUM FROM DOCS WHERE ID = :id", {{"id", c.param("id")}}));
        r.setOutput("given", c.param("num"));
        return r;
    });

    EXPECT_EQ(callProcedure(db(), "B_NUMBERED", {{"id", 1}}).output("num").toString(), "1");
    EXPECT_EQ(docs(), 2);
    // Id 2 can be used in both rounds because the first one is rolled back. Each round finds two
    // committed rows and adds its own, which gives 3.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        Transaction tx(db(), TxMode::Write);
        EXPECT_EQ(callProcedure(db(), "B_NUMBERED", {{"id", 2}}).output("num").toString(), "3");
        EXPECT_EQ(docs(), 2);
        commit ? tx.commit() : tx.rollback();
    }
    EXPECT_EQ(docs(), 4);

    // EarlierOutput(0, "num") stands for an output of the first call in the batch and is replaced
    // by its value, here 5, before the second call runs.
    std::vector<ProcResult> r = callProcedures(
        db(), {ProcCall{"B_NUMBERED", {{"id", 3}}}, ProcCall{"B_ECHO", {{"id", 3}, {"num", EarlierOutput(0, "num")}}}});
    EXPECT_EQ(r.at(0).output("num").toString(), "5");
    EXPECT_EQ(r.at(1).output("seen").toString(), "5") << "the later call sees the held statements' work";
    EXPECT_EQ(r.at(1).output("given").toString(), "5");
    EXPECT_EQ(docs(), 6);

    ProcCall stop{"B_ECHO", {{"id", 4}, {"stop", 1}}};
    // With this set, a return value other than zero stops the batch. B_ECHO returns 1, so the row
    // with id 4 is not stored and the first call's output stays invalid.
    stop.stopUnlessZero = true;
    r = callProcedures(db(), {ProcCall{"B_NUMBERED", {{"id", 4}}}, stop});
    EXPECT_FALSE(r.at(0).output("num").isValid());
    EXPECT_EQ(r.at(1).returnValue, 1);
    EXPECT_EQ(docs(), 6);

    // Without a failure text of its own the call passes on the database error as it is.
    EXPECT_THROW(callProcedures(db(), {ProcCall{"B_NUMBERED", {{"id", 5}, {"twice", true}}}}), SqlError);
    ProcCall named{"B_NUMBERED", {{"id", 5}, {"twice", true}}};
    named.failureText = QStringLiteral("Документ не сохранен: ") + FailureOwnMessage;
    // The SqlError handler stands first, to tell a bare database error from the error that carries
    // the call's text.
    try {
        callProcedures(db(), {named, ProcCall{"B_ECHO", {{"id", 5}}}});
        ADD_FAILURE() << "the duplicate went in";
    } catch (const SqlError &) {
        ADD_FAILURE() << "the call's own failure text was not given";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith("Документ не сохранен: ")) << e.message().toStdString();
    }
    EXPECT_EQ(docs(), 6);
    EXPECT_FALSE(db().inTransaction());
}

TEST(InstallProcedures, InstallsTheRegistry)
{
    srv::installProcedures();
    EXPECT_EQ(installedProcedureLibrary(), &srv::ProcedureRegistry::instance());
    // The installation lasts for the whole process, so it is undone for the tests that run after
    // this one.
    installProcedureLibrary(nullptr);
}

MAREL_DB_ENGINES(ProcedureCallTest);

} // namespace
