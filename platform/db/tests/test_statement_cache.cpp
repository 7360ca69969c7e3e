// Statements run again and again on one connection: on PostgreSQL each text
// is prepared once per session and then only executed, with the same results
// as a statement prepared anew, whatever the values, after a table changed
// and after a reconnect.

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace mrl::db;

namespace {

class StatementCacheTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const Dialect &d = db().dialect();
        db().exec("CREATE TABLE SC_T (ID " + d.columnType("int") + " PRIMARY KEY, V " + d.columnType("varchar(20)") +
                  ", D " + d.columnType("date") + ")");
        db().exec("INSERT INTO SC_T (ID, V, D) VALUES (1, 'один', :d), (2, 'два', NULL), (3, 'три', :d)",
                  {{"d", QDate(2026, 3, 15)}});
    }
    // Times the session holds the statement prepared (PostgreSQL).
    int preparedCopies(const QString &rendered)
    {
        return db().scalar("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement = :t", {{"t", rendered}}).toInt();
    }
};

TEST_P(StatementCacheTest, ARepeatedStatementGivesTheResultsOfAFreshOne)
{
    const struct {
        const char *name;
        QVariant value;
        const char *rows;
    } cases[] = {
        {"a date", QDate(2026, 3, 15), "1 3"},
        {"NULL", QVariant(), "1 2 3"},
        {"another date", QDate(2026, 3, 16), ""},
        {"the date again", QDate(2026, 3, 15), "1 3"},
    };
    const QString sql = "SELECT ID FROM SC_T WHERE D = :d OR :d IS NULL ORDER BY ID";
    Query q(db(), sql);
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            q.bind("d", c.value);
            q.exec();
            QStringList ids;
            while (q.next())
                ids << q.value(0).toString();
            EXPECT_EQ(ids.join(' '), c.rows);
            // A second query of the same text on the connection.
            EXPECT_EQ(db().scalar(sql, {{"d", c.value}}).toString(), QString(c.rows).left(1));
        }
    if (isPostgres()) {
        EXPECT_EQ(preparedCopies("SELECT ID FROM SC_T WHERE D = $1 OR $1 IS NULL ORDER BY ID"), 2)
            << "one for a date, one for NULL, whatever the number of runs";
    }
}

TEST_P(StatementCacheTest, AChangedTableAReconnectAndAFailedStatementLeaveItWorking)
{
    const QString sql = "SELECT * FROM SC_T WHERE ID = :id";
    Query q(db(), sql);
    q.bind("id", 1);
    q.exec();
    EXPECT_EQ(q.fieldCount(), 3);
    q.finish();

    // A column added: the next run outside a transaction shows it.
    db().exec("ALTER TABLE SC_T ADD COLUMN W " + db().dialect().columnType("int"));
    db().exec("UPDATE SC_T SET W = ID * 10 WHERE ID = :id", {{"id", 2}});
    q.bind("id", 2);
    q.exec();
    ASSERT_EQ(q.fieldCount(), 4);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("W").toInt(), 20);
    q.finish();

    // A statement the server refuses is not kept; the connection goes on.
    EXPECT_THROW(db().exec("SELECT V FROM SC_MISSING WHERE ID = :id", {{"id", 1}}), SqlError);
    EXPECT_THROW(db().exec("SELECT V FROM SC_MISSING WHERE ID = :id", {{"id", 1}}), SqlError);
    EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = :id", {{"id", 3}}).toString(), "три");

    // A new session prepares its statements anew.
    db().close();
    EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = :id", {{"id", 1}}).toString(), "один");
    if (isPostgres()) {
        EXPECT_EQ(preparedCopies("SELECT V FROM SC_T WHERE ID = $1"), 1);
    }
}

// The columns of a statement run again: a table made anew under the same
// name gives its own names and types, and a computed column takes the type
// of each result's values, not of the first result's.
TEST_P(StatementCacheTest, ARepeatedStatementsColumnsFollowTheTableAndEachResult)
{
    const Dialect &d = db().dialect();
    Query q(db(), "SELECT * FROM SC_T WHERE ID = :id");
    q.bind("id", 1);
    q.exec();
    ASSERT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.fields().at(1).name.toUpper(), "V");
    EXPECT_EQ(q.fields().at(1).length, 20);
    q.finish();

    db().exec("DROP TABLE SC_T");
    db().exec("CREATE TABLE SC_T (ID " + d.columnType("int") + " PRIMARY KEY, V " + d.columnType("date") + ", E " +
              d.columnType("varchar(5)") + ")");
    db().exec("INSERT INTO SC_T (ID, V, E) VALUES (1, :d, 'пять')", {{"d", QDate(2026, 4, 1)}});
    q.bind("id", 1);
    q.exec();
    ASSERT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.fields().at(1).type, QMetaType::QDate);
    EXPECT_EQ(q.fields().at(2).name.toUpper(), "E");
    EXPECT_EQ(q.fields().at(2).length, 5);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toDate(), QDate(2026, 4, 1));
    EXPECT_EQ(q.value("E").toString(), "пять");
    q.finish();

    db().exec("CREATE TABLE SC_N (ID " + d.columnType("int") + " PRIMARY KEY, W " + d.columnType("numeric", -1, 10, 2) +
              ")");
    db().exec("INSERT INTO SC_N (ID, W) VALUES (1, 2), (2, 0.5)");
    Query sum(db(), "SELECT SUM(W) AS M FROM SC_N WHERE ID <= :id");
    for (const auto &[id, total] : {std::pair{1, 2.0}, std::pair{2, 2.5}, std::pair{1, 2.0}}) {
        SCOPED_TRACE(id);
        sum.bind("id", id);
        sum.exec();
        ASSERT_TRUE(sum.next());
        EXPECT_DOUBLE_EQ(sum.value(0).toDouble(), total);
    }
}

// A statement kept for the transaction: every run takes its own values, a
// missing value or a bad text is refused each time, and the next
// transaction (committed or not) runs it as well.
TEST_P(StatementCacheTest, AStatementKeptForTheTransactionRunsAsAFreshOne)
{
    const QString sql = "UPDATE SC_T SET V = :v WHERE ID = :id";
    const QString bad = "SELECT ID FROM SC_T WHERE V = ?";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Transaction tx(db(), TxMode::Write);
        for (int id : {1, 2, 3})
            EXPECT_EQ(db().execForTransaction(sql, {{"v", QString("r%1-%2").arg(round).arg(id)}, {"id", id}}), 1);
        EXPECT_EQ(db().execForTransaction(sql, {{"v", "нет"}, {"id", 4}}), 0);
        Query q(db());
        q.prepareForTransaction(sql);
        q.bind("id", 1);
        EXPECT_THROW(q.exec(), mrl::InternalError);
        for (int run = 0; run < 2; ++run)
            EXPECT_THROW(db().execForTransaction(bad), mrl::InternalError);
        if (round == 0)
            tx.rollback();
        else
            tx.commit();
    }
    Query q(db(), "SELECT V FROM SC_T ORDER BY ID");
    q.exec();
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    EXPECT_EQ(values.join(' '), "r1-1 r1-2 r1-3");
    // Outside a transaction it is exec().
    EXPECT_EQ(db().execForTransaction(sql, {{"v", "x"}, {"id", 2}}), 1);
    EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = 2").toString(), "x");
}

// A multi-row statement kept for the connection and bound by position: each
// call, in a transaction of its own, writes its own values in the places
// the text names them, an unbound place is refused, and a place the text
// lacks is refused at once.
TEST_P(StatementCacheTest, AStatementKeptForTheConnectionBindsByPositionInEveryTransaction)
{
    const QString sql = "INSERT INTO SC_T (ID, V) VALUES (:r0v0, :r0v1), (:r1v0, :r1v1)";
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        Transaction tx(db(), TxMode::Write);
        Query q(db());
        q.prepareKept(sql);
        const QVariant values[] = {10 + 2 * call, QString("в%1а").arg(call), 11 + 2 * call, QString("в%1б").arg(call)};
        for (int i = 0; i < 4; ++i)
            q.bindAt(i, values[i]);
        EXPECT_THROW(q.bindAt(4, 1), mrl::InternalError);
        q.exec();
        tx.commit();
    }
    Query unbound(db());
    unbound.prepareKept(sql);
    unbound.bindAt(0, 20);
    EXPECT_THROW(unbound.exec(), mrl::InternalError);
    Query q(db(), "SELECT ID, V FROM SC_T WHERE ID >= 10 ORDER BY ID");
    q.exec();
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + '=' + q.value(1).toString();
    EXPECT_EQ(rows.join(' '), "10=в0а 11=в0б 12=в1а 13=в1б 14=в2а 15=в2б");
}

// A text held by its callers: each query of it takes the values of the one
// before (no statement's values made anew) but none of its bindings, two
// queries of it at once keep their own, and more texts than a connection
// keeps, a query moved to another text and a new session all still run.
TEST_P(StatementCacheTest, AKeptTextsHandleLendsItsValuesButNoBindings)
{
    const StatementText insert("INSERT INTO SC_T (ID, V) VALUES (:id, :v)");
    const StatementText select("SELECT V FROM SC_T WHERE ID = :id");
    const auto valueOf = [&](int id) {
        Query q(db());
        q.prepareKept(select);
        q.bind("id", id);
        q.exec();
        return q.next() ? q.value(0).toString() : QStringLiteral("нет");
    };
    for (int call = 0; call < 3; ++call) {
        Transaction tx(db(), TxMode::Write);
        Query q(db());
        q.prepareKept(insert);
        q.bindAt(0, 20 + call);
        q.bindAt(1, QString("в%1").arg(call));
        q.exec();
        tx.commit();
    }
    EXPECT_EQ(valueOf(20) + ' ' + valueOf(21) + ' ' + valueOf(22), "в0 в1 в2");
    {
        Query q(db());
        q.prepareKept(insert);
        q.bind("id", 30);
        EXPECT_FALSE(q.boundValue("v").has_value()) << "the last query's :v is not this one's";
        EXPECT_THROW(q.exec(), mrl::InternalError);
    }
    EXPECT_EQ(valueOf(30), "нет");
    {
        Query a(db()), b(db());
        a.prepareKept(select);
        b.prepareKept(select);
        a.bind("id", 20);
        b.bind("id", 21);
        a.exec();
        b.exec();
        ASSERT_TRUE(a.next() && b.next());
        EXPECT_EQ(a.value(0).toString() + ' ' + b.value(0).toString(), "в0 в1");
    }
    {
        Query q(db());
        q.prepareKept(select);
        q.prepareKept(insert);
        EXPECT_EQ(q.parameterNames(), QStringList({"id", "v"}));
        q.bind("id", 23);
        q.bind("v", QStringLiteral("в3"));
        q.exec();
        q.prepareKept(select);
        q.bind("id", 23);
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "в3");
    }
    std::vector<std::unique_ptr<StatementText>> many;
    for (int i = 0; i < 100; ++i)
        many.push_back(std::make_unique<StatementText>(QStringLiteral("SELECT V FROM SC_T WHERE ID = :id AND %1 = %1").arg(i)));
    for (int round = 0; round < 2; ++round)
        for (const auto &text : many) {
            Query q(db());
            q.prepareKept(*text);
            q.bind("id", 21);
            q.exec();
            ASSERT_TRUE(q.next()) << qPrintable(text->sql());
            EXPECT_EQ(q.value(0).toString(), "в1");
        }
    db().close();
    EXPECT_EQ(valueOf(22), "в2");
}

// A name the text does not mark as ours is refused at every run, also once
// the statement of the same text is kept: no value goes to it unseen.
TEST_P(StatementCacheTest, AStrayParameterIsRefusedAtEveryRun)
{
    for (const char *stray : {"@v", "$v"}) {
        SCOPED_TRACE(stray);
        const QString sql = QStringLiteral("UPDATE SC_T SET V = %1 WHERE ID = :id").arg(QLatin1String(stray));
        for (int run = 0; run < 3; ++run) {
            EXPECT_ANY_THROW(db().exec(sql, {{"id", 1}}));
            Transaction tx(db(), TxMode::Write);
            EXPECT_ANY_THROW(db().execForTransaction(sql, {{"id", 1}}));
        }
    }
    EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = :id", {{"id", 1}}).toString(), "один");
}

// Statements run together: each sees what those before it did and gives
// its own answer (rows changed, RETURNING, a select), on the second run as
// on the first; the connection goes on as before afterwards.
TEST_P(StatementCacheTest, StatementsRunTogetherEachSeeWhatTheOnesBeforeThemDid)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const int id = 10 + run;
        Transaction tx(db(), TxMode::Write);
        Query insert(db(), "INSERT INTO SC_T (ID, V) VALUES (:id, 'новый')");
        Query numbered(db(), "UPDATE SC_T SET V = (SELECT COUNT(*) FROM SC_T) WHERE ID = :id" +
                                 db().dialect().returning("V"));
        Query copied(db(), "UPDATE SC_T SET V = (SELECT V FROM SC_T WHERE ID = :id) WHERE ID IN (1, 3)");
        Query read(db(), "SELECT ID, V FROM SC_T WHERE ID IN (1, :id) ORDER BY ID");
        for (Query *q : {&insert, &numbered, &copied, &read})
            q->bind("id", id);
        Query::execTogether({&insert, &numbered, &copied, &read});
        EXPECT_EQ(insert.numRowsAffected(), 1);
        ASSERT_TRUE(numbered.next());
        EXPECT_EQ(numbered.value(0).toString(), QString::number(4 + run));
        EXPECT_EQ(copied.numRowsAffected(), 2);
        QStringList rows;
        while (read.next())
            rows << read.value(0).toString() + '=' + read.value(1).toString();
        EXPECT_EQ(rows.join(' '), QString("1=%1 %2=%1").arg(4 + run).arg(id));
        tx.commit();
    }
    EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = 3").toString(), "5");
}

// A statement that fails among others raises its own error after the
// statements before it ran and before those after it: in a transaction
// the rollback takes them all, and the next transaction on the connection
// works; outside one each statement stands alone, as run one by one.
TEST_P(StatementCacheTest, AFailureAmongStatementsRunTogetherStopsThemThere)
{
    Query before(db(), "UPDATE SC_T SET V = 'до' WHERE ID = 1");
    Query duplicate(db(), "INSERT INTO SC_T (ID, V) VALUES (2, 'второй')");
    Query after(db(), "UPDATE SC_T SET V = 'после' WHERE ID = 3");
    {
        Transaction tx(db(), TxMode::Write);
        try {
            Query::execTogether({&before, &duplicate, &after});
            ADD_FAILURE() << "the duplicate key went in";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), SqlError::Kind::UniqueKey);
        }
        if (!isPostgres()) { // SQLite goes on after a failed statement: the one before it ran, the one after not
            EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = 3").toString(), "три");
        }
    }
    EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = 1").toString(), "один");
    {
        Transaction tx(db(), TxMode::Write);
        Query::execTogether({&before, &after});
        tx.commit();
    }
    EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID IN (1, 3) ORDER BY ID").toString(), "до");
    EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = 3").toString(), "после");

    Query undo(db(), "UPDATE SC_T SET V = 'снова' WHERE ID = 1");
    EXPECT_THROW(Query::execTogether({&undo, &duplicate, &after}), SqlError);
    EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = 1").toString(), "снова") << "outside a transaction it stands alone";
}

// Statements held for the commit run with it, or before whatever the
// connection runs first, in their order; a rollback takes them. Each case
// is what comes after the hold; the new row's number is the count of rows
// the held UPDATE saw, so a held statement run late or out of order shows.
TEST_P(StatementCacheTest, StatementsHeldForTheCommitRunBeforeAnythingAfterThem)
{
    const struct {
        const char *name;
        std::function<std::optional<QString>(Database)> after; // what it read of row 10 inside the transaction
        bool committed;
    } cases[] = {
        {"the commit", [](Database) { return std::optional<QString>(); }, true},
        {"a statement", [](Database db) { return std::optional(db.scalar("SELECT V FROM SC_T WHERE ID = 10").toString()); }, true},
        {"statements run together",
         [](Database db) {
             Query read(db, "SELECT V FROM SC_T WHERE ID = 10");
             Query::execTogether({&read});
             return std::optional(read.next() ? read.value(0).toString() : QString());
         },
         true},
        {"selects read as they come",
         [](Database db) {
             Query read(db, "SELECT V FROM SC_T WHERE ID = 10"), count(db, "SELECT COUNT(*) FROM SC_T");
             QString seen;
             Query::execEach({&read, &count}, [&seen](Query &q) {
                 if (q.next() && seen.isEmpty())
                     seen = q.value(0).toString();
             });
             return std::optional(seen);
         },
         true},
        {"a savepoint undone",
         [](Database db) {
             EXPECT_THROW(inSavepoint(db, "undone", [&] {
                              db.exec("DELETE FROM SC_T WHERE ID = 10");
                              throw mrl::Error("отмена");
                          }),
                          mrl::Error);
             return std::optional(db.scalar("SELECT V FROM SC_T WHERE ID = 10").toString());
         },
         true},
        {"the rollback", [](Database) { return std::optional<QString>(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM SC_T WHERE ID = 10");
        auto insert = std::make_shared<Query>(db(), "INSERT INTO SC_T (ID, V) VALUES (10, 'новый')");
        auto numbered = std::make_shared<Query>(db(), "UPDATE SC_T SET V = (SELECT COUNT(*) FROM SC_T) WHERE ID = :id" +
                                                          db().dialect().returning("V"));
        numbered->bind("id", 10);
        {
            Transaction tx(db(), TxMode::Write);
            db().exec("UPDATE SC_T SET V = 'до' WHERE ID = 1");
            Query::execWithCommit({insert, numbered});
            if (const std::optional<QString> seen = c.after(db())) {
                EXPECT_EQ(*seen, "4");
            }
            if (c.committed)
                tx.commit();
            else
                tx.rollback();
        }
        EXPECT_FALSE(db().inTransaction());
        if (c.committed) {
            ASSERT_TRUE(numbered->next());
            EXPECT_EQ(numbered->value(0).toString(), "4");
            EXPECT_EQ(insert->numRowsAffected(), 1);
        } else {
            EXPECT_FALSE(numbered->next());
        }
        EXPECT_EQ(otherConnection().scalar("SELECT V FROM SC_T WHERE ID = 10").toString(), c.committed ? "4" : "");
        EXPECT_EQ(otherConnection().scalar("SELECT V FROM SC_T WHERE ID = 1").toString(), c.committed ? "до" : "один");
        db().exec("UPDATE SC_T SET V = 'один' WHERE ID = 1");
    }
    // Read inside the transaction, a held query runs then, and the commit after it has nothing left to send.
    auto numbered = std::make_shared<Query>(db(), "UPDATE SC_T SET V = 'сразу' WHERE ID = 2" + db().dialect().returning("ID"));
    Transaction tx(db(), TxMode::Write);
    Query::execWithCommit({numbered});
    ASSERT_TRUE(numbered->next());
    EXPECT_EQ(numbered->value(0).toInt(), 2);
    tx.commit();
    EXPECT_EQ(otherConnection().scalar("SELECT V FROM SC_T WHERE ID = 2").toString(), "сразу");
}

// A held statement that fails fails the commit with its own error and
// takes the whole transaction back; the connection goes on. Outside a
// transaction the statements run at once.
TEST_P(StatementCacheTest, AHeldStatementThatFailsTakesTheTransactionBack)
{
    auto before = std::make_shared<Query>(db(), "UPDATE SC_T SET V = 'до' WHERE ID = 1");
    auto duplicate = std::make_shared<Query>(db(), "INSERT INTO SC_T (ID, V) VALUES (2, 'второй')");
    auto after = std::make_shared<Query>(db(), "UPDATE SC_T SET V = 'после' WHERE ID = 3");
    {
        Transaction tx(db(), TxMode::Write);
        db().exec("UPDATE SC_T SET V = 'раньше' WHERE ID = 2");
        Query::execWithCommit({before, duplicate, after});
        try {
            tx.commit();
            ADD_FAILURE() << "the duplicate key went in";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), SqlError::Kind::UniqueKey);
        }
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SC_T WHERE V IN ('один', 'два', 'три')").toInt(), 3);
    {
        Transaction tx(db(), TxMode::Write);
        Query::execWithCommit({before, after});
        tx.commit();
    }
    EXPECT_EQ(otherConnection().scalar("SELECT V FROM SC_T WHERE ID = 1").toString(), "до");
    EXPECT_EQ(otherConnection().scalar("SELECT V FROM SC_T WHERE ID = 3").toString(), "после");

    auto alone = std::make_shared<Query>(db(), "UPDATE SC_T SET V = 'сам' WHERE ID = 1");
    Query::execWithCommit({alone});
    EXPECT_EQ(otherConnection().scalar("SELECT V FROM SC_T WHERE ID = 1").toString(), "сам");
}

// Selects read one by one as their rows come, outside a transaction and in
// one, on the first run and again: each gets its own rows, in order; the
// connection takes no statement while a read is under way (PostgreSQL,
// where the answers after it are still to come), and goes on afterwards.
TEST_P(StatementCacheTest, SelectsReadAsTheyComeEachGetTheirOwnRows)
{
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        std::optional<Transaction> tx;
        if (run >= 2)
            tx.emplace(db(), TxMode::Read);
        Query first(db(), "SELECT ID, V FROM SC_T WHERE ID >= :from ORDER BY ID");
        Query none(db(), "SELECT ID FROM SC_T WHERE ID > :from");
        Query dated(db(), "SELECT D FROM SC_T WHERE ID = :id");
        first.bind("from", 2);
        none.bind("from", 3);
        dated.bind("id", 3);
        QStringList seen;
        Query::execEach({&first, &none, &dated}, [&](Query &q) {
            QStringList rows;
            while (q.next()) {
                QStringList row;
                for (int c = 0; c < q.fieldCount(); ++c)
                    row << q.value(c).toString();
                rows << row.join('=');
            }
            seen << (&q == &first ? "first" : &q == &none ? "none" : "dated") + (": " + rows.join(' '));
            if (isPostgres() && &q == &first) {
                EXPECT_THROW(db().scalar("SELECT COUNT(*) FROM SC_T"), mrl::InternalError);
            }
        });
        EXPECT_EQ(seen.join(" | ").toStdString(), "first: 2=два 3=три | none:  | dated: 2026-03-15");
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SC_T").toInt(), 3);
    }
}

// A select's rows are handed over as soon as the server has them, while a
// statement after it still runs: here the later one waits for a lock that
// only the read of the first lets go. Were the first answer kept back until
// the server had run them all, the later one would give up waiting.
TEST_P(StatementCacheTest, ASelectIsReadWhileTheNextStillRuns)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite runs them one by one";
    Database holder = otherConnection();
    holder.scalar("SELECT pg_advisory_lock(7310)");
    db().exec("SET lock_timeout = '10s'");
    Query first(db(), "SELECT V FROM SC_T WHERE ID = :id");
    Query waiting(db(), "SELECT 'взят' FROM (SELECT pg_advisory_lock(:key)) l");
    first.bind("id", 1);
    waiting.bind("key", 7310);
    QStringList seen;
    Query::execEach({&first, &waiting}, [&](Query &q) {
        while (q.next())
            seen << q.value(0).toString();
        if (&q == &first)
            holder.scalar("SELECT pg_advisory_unlock(7310)");
    });
    db().exec("SET lock_timeout = 0");
    db().scalar("SELECT pg_advisory_unlock(7310)");
    EXPECT_EQ(seen.join(' ').toStdString(), "один взят");
}

// Results longer than a socket holds, each read while the server sends
// those after it (their bytes taken in as they come): every row arrives
// whole and in order, a read that stops part way leaves the next intact,
// and a failure after them is still its own.
TEST_P(StatementCacheTest, LongSelectsReadAsTheyComeKeepEveryRow)
{
    const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count)"
                            " SELECT i, 'строка номер ' || CAST(i AS VARCHAR(10)) || ' из длинного ответа' FROM n ORDER BY i";
    const struct {
        const char *what;
        int firstRead; // rows the reader takes of the first result; -1 all
        bool failing;  // a duplicate key after the long results
    } cases[] = {{"all read", -1, false}, {"the first read in part", 100, false}, {"a failure after them", -1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Query first(db(), numbers), second(db(), numbers), third(db(), numbers);
        Query duplicate(db(), "INSERT INTO SC_T (ID, V) VALUES (2, 'второй')");
        first.bind("count", 3000);
        second.bind("count", 40000);
        third.bind("count", 1);
        std::vector<Query *> queries{&first, &second, &third};
        if (c.failing)
            queries.push_back(&duplicate);
        QStringList seen;
        const auto read = [&](Query &q) {
            int rows = 0;
            qint64 sum = 0;
            bool inOrder = true;
            while ((&q != &first || c.firstRead < 0 || rows < c.firstRead) && q.next()) {
                ++rows;
                inOrder = inOrder && q.integer(0) == rows
                          && q.text(1) == QStringLiteral("строка номер %1 из длинного ответа").arg(rows);
                sum += q.integer(0);
            }
            seen << QStringLiteral("%1 %2%3").arg(rows).arg(sum).arg(inOrder ? "" : " out of order");
        };
        if (c.failing) {
            try {
                Query::execEach(queries, read);
                ADD_FAILURE() << "the duplicate key went in";
            } catch (const SqlError &e) {
                EXPECT_EQ(e.kind(), SqlError::Kind::UniqueKey);
            }
        } else {
            Query::execEach(queries, read);
        }
        const QString firstSeen = c.firstRead < 0 ? "3000 4501500" : "100 5050";
        EXPECT_EQ(seen.join(" | "), firstSeen + " | 40000 800020000 | 1 1");
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SC_T").toInt(), 3);
    }
}

// A failing statement among them raises its own error and the reads after
// it are not made; a read that throws lets the rest go. Either way the
// connection works afterwards, in a transaction and out of one.
TEST_P(StatementCacheTest, AFailureAmongSelectsReadAsTheyComeStopsThem)
{
    Query before(db(), "SELECT V FROM SC_T WHERE ID = 1");
    Query duplicate(db(), "INSERT INTO SC_T (ID, V) VALUES (2, 'второй')");
    Query after(db(), "SELECT V FROM SC_T WHERE ID = 3");
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        QStringList read;
        const auto take = [&read](Query &q) {
            while (q.next())
                read << q.value(0).toString();
        };
        {
            std::optional<Transaction> tx;
            if (inTransaction)
                tx.emplace(db(), TxMode::Write);
            try {
                Query::execEach({&before, &duplicate, &after}, take);
                ADD_FAILURE() << "the duplicate key went in";
            } catch (const SqlError &e) {
                EXPECT_EQ(e.kind(), SqlError::Kind::UniqueKey);
            }
        }
        EXPECT_EQ(read.join(' ').toStdString(), "один");
        read.clear();
        EXPECT_THROW(Query::execEach({&before, &after}, [](Query &) { throw mrl::Error("прервано"); }), mrl::Error);
        Query::execEach({&before, &after}, take);
        EXPECT_EQ(read.join(' ').toStdString(), "один три");
        EXPECT_EQ(db().scalar("SELECT V FROM SC_T WHERE ID = 2").toString(), "два");
    }
}

MAREL_DB_ENGINES(StatementCacheTest);

} // namespace
