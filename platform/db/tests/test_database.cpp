// Connections, transactions and questions about the schema.

#include "platform/db/Catalogue.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>

using namespace mrl::db;
using mrl::dbtest::uniqueSuffix;

namespace {

// Builds a path but creates nothing, so a test can check that a file is absent before it opens it.
// The suffix keeps names apart between tests that share the folder, and whoever makes the file has
// to remove it. With MAREL_TEMP_DIR unset the path is relative to the working directory.
QString tempFile(const QString &name)
{
    return QDir(qEnvironmentVariable("MAREL_TEMP_DIR")).filePath(name + "_" + uniqueSuffix() + ".db");
}

TEST(ConnectionParams, ServerNamesOfTheIniFile)
{
    // The text after the scheme is a path relative to the last argument, and its backslashes count
    // as separators: "data\company.db" under "/home/u/client/" gives
    // "/home/u/client/data/company.db". The database name "MAREL" plays no part for SQLite, since
    // the file itself is the database.
    const ConnectionParams file = ConnectionParams::fromServerName("sqlite:data\\company.db", "MAREL", "ivanov",
                                                                    "secret", "/home/u/client/");
    EXPECT_EQ(file.engine, Engine::SQLite);
    EXPECT_EQ(file.path, "/home/u/client/data/company.db");
    EXPECT_EQ(file.serverName(), "sqlite:/home/u/client/data/company.db");
    // The scheme is matched without regard to case, and an absolute path needs no base folder.
    EXPECT_EQ(ConnectionParams::fromServerName("SQLITE:/srv/c.db", "", "", "").path, "/srv/c.db");
    // Another database of the same "server" is a file in the same folder.
    EXPECT_EQ(file.databaseName(), "company.db");
    // For SQLite, withDatabase() swaps only the last part of the path and keeps the folder and the
    // engine.
    EXPECT_EQ(file.withDatabase("period2.db").serverName(), "sqlite:/home/u/client/data/period2.db");

    // Each row is the text given, then the host and port read from it, then the text serverName()
    // writes back. Blanks around the name are dropped. The default port 5432 is left out when
    // written back, while 5433 is kept. An IPv6 address needs its brackets, because its own colons
    // could not be told from the one before the port, but the host is stored without them.
    const struct {
        const char *server;
        const char *host;
        int port;
        const char *serverName;
    } servers[] = {
        {"db.office", "db.office", 5432, "db.office"},
        {" db.office:5433 ", "db.office", 5433, "db.office:5433"},
        {"[::1]:6000", "::1", 6000, "[::1]:6000"},
        {"127.0.0.1", "127.0.0.1", 5432, "127.0.0.1"},
    };
    for (const auto &s : servers) {
        const ConnectionParams p = ConnectionParams::fromServerName(s.server, "marel", "ivanov", "secret");
        EXPECT_EQ(p.engine, Engine::PostgreSQL) << s.server;
        EXPECT_EQ(p.host, s.host);
        EXPECT_EQ(p.port, s.port);
        EXPECT_EQ(p.database, "marel");
        EXPECT_EQ(p.serverName(), s.serverName);
        EXPECT_EQ(p.databaseName(), "marel");
        EXPECT_EQ(p.withDatabase("period2").database, "period2");
        // Changing the database of a PostgreSQL server leaves the host and port alone, so the
        // server name stays the same; for SQLite it changes, as the file is part of it.
        EXPECT_EQ(p.withDatabase("period2").serverName(), s.serverName);
        // The description names the user but must never carry the password.
        EXPECT_FALSE(p.describe().contains("secret"));
        EXPECT_TRUE(p.describe().contains("ivanov"));
    }
    // Refused are a blank name, a scheme with no path, a port that is not a number or exceeds
    // 65535, a blank inside the host and an unclosed bracket. All of them throw here, before any
    // connection is tried.
    for (const char *bad : {"", "  ", "sqlite:", "host:abc", "host:70000", "a b", "[::1"})
        EXPECT_THROW(ConnectionParams::fromServerName(bad, "marel", "u", "p"), mrl::Error) << bad;
}

// A Database is a handle to a registered name: state changed through one handle shows through
// every other handle of that name, until the name is removed.
TEST(DatabaseRegistry, NamesShareOneConnection)
{
    ConnectionParams p;
    p.path = tempFile("registry");
    p.createIfMissing = true;
    const QString name = "REG_" + uniqueSuffix();
    // add() only registers the name and parameters, whereas open(), used in the tests below, also
    // connects and so reports a missing file at once.
    Database added = Database::add(p, name);
    EXPECT_FALSE(added.isOpen()); // connects on first use
    EXPECT_TRUE(Database::contains(name));
    // A name can be registered only once, even with equal parameters; a second handle comes from
    // find().
    EXPECT_THROW(Database::add(p, name), mrl::InternalError);

    Database found = Database::find(name);
    EXPECT_EQ(found, added);
    found.exec("CREATE TABLE T (V INTEGER)");
    EXPECT_TRUE(added.isOpen());
    // Begun through one handle and committed through the other: the transaction belongs to the
    // shared connection, not to the handle that started it.
    added.begin();
    EXPECT_TRUE(found.inTransaction());
    found.commit();

    // A clone has the same parameters but its own name and its own connection, which is why it is
    // not equal to its source and starts closed. It can count the rows of T only because the table
    // is already in the file.
    Database clone = added.clone(name + "_clone");
    EXPECT_NE(clone, added);
    EXPECT_FALSE(clone.isOpen());
    EXPECT_EQ(clone.params(), added.params());
    EXPECT_EQ(clone.scalar("SELECT COUNT(*) FROM T").toInt(), 0);

    // close() ends the connection and keeps the registration, so the next statement through any
    // handle connects again. remove() below drops the name as well.
    added.close();
    EXPECT_FALSE(found.isOpen());
    EXPECT_EQ(found.scalar("SELECT COUNT(*) FROM T").toInt(), 0); // reconnects

    clone.remove();
    added.remove();
    // Removing the name turns the handles still held into null ones: found was never touched
    // itself, yet it is null, and using it throws instead of reconnecting.
    EXPECT_TRUE(found.isNull());
    EXPECT_FALSE(Database::contains(name));
    EXPECT_TRUE(Database::find(name).isNull());
    EXPECT_THROW(found.exec("SELECT 1"), mrl::InternalError);
    EXPECT_TRUE(Database().isNull());
    // The write-ahead log keeps two side files next to the database. They may already be gone
    // after the last connection closed, and removing a missing file merely returns false.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(p.path + suffix);
}

// Opening a file that does not exist must fail by default, since SQLite left to itself would
// create an empty database under a mistyped path.
TEST(DatabaseRegistry, AMissingFileIsNotCreatedUnlessAsked)
{
    ConnectionParams p;
    p.path = tempFile("missing");
    const QString name = "MISSING_" + uniqueSuffix();
    try {
        Database::open(p, name);
        FAIL() << "opened a missing file";
    } catch (const SqlError &e) {
        EXPECT_TRUE(e.message().startsWith("Файл базы данных не найден")) << e.message().toStdString();
    }
    EXPECT_FALSE(Database::contains(name)); // a failed open leaves nothing registered
    EXPECT_FALSE(QFile::exists(p.path));
    // The same name is used again on purpose: it can be registered now only because the failed
    // open above left it free.
    p.createIfMissing = true;
    Database db = Database::open(p, name);
    EXPECT_TRUE(QFile::exists(p.path));
    // The connection runs as documented.
    EXPECT_EQ(db.scalar("PRAGMA journal_mode").toString().toLower(), "wal");
    // SQLite leaves foreign keys unchecked unless each connection turns them on, so this has to
    // hold for every open and is not stored in the file.
    EXPECT_EQ(db.scalar("PRAGMA foreign_keys").toInt(), 1);
    // In milliseconds: a statement that meets another connection's lock waits up to ten seconds
    // before it fails as busy.
    EXPECT_EQ(db.scalar("PRAGMA busy_timeout").toInt(), 10000);
    db.remove();
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(p.path + suffix);
}

// A setup script works on its own database: an ATTACH it holds is refused
// before SQLite opens (and so creates) the file it names, and what ran
// before it in the script stays in its transaction's hands.
TEST(DatabaseRegistry, AScriptsAttachIsRefusedWithoutMakingTheFile)
{
    ConnectionParams p;
    p.path = tempFile("script");
    p.createIfMissing = true;
    Database db = Database::open(p, "SCRIPT_" + uniqueSuffix());
    // Only the name is made here. The file must not exist beforehand, or its absence at the end
    // would prove nothing.
    const QString other = tempFile("attached");
    // The first script has a valid statement before the ATTACH, so the refusal has to come in the
    // middle of a script and not only at its start. The second covers DETACH, which gets the same
    // message.
    for (const QString &script : {QStringLiteral("CREATE TABLE T1 (X INTEGER); ATTACH DATABASE '%1' AS O").arg(other),
                                  QStringLiteral("DETACH DATABASE main")}) {
        try {
            db.execScript(script);
            ADD_FAILURE() << script.toStdString();
        } catch (const SqlError &e) {
            EXPECT_EQ(e.message(), "Сценарий не может подключать другие файлы баз данных (ATTACH, DETACH): команда не "
                                   "выполнена");
        }
    }
    EXPECT_FALSE(QFile::exists(other));
    // Statements after the script are checked as before: nothing is left denied.
    db.execScript("CREATE TABLE T2 (X INTEGER)");
    // Counted in sqlite_master, to show that the script really ran and was not just accepted
    // silently.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'T2'").toInt(), 1);
    db.remove();
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(p.path + suffix);
}

// Another program on the same file (here the sqlite3 shell) closes its
// connection while ours stay open: our write-ahead log must stay where our
// connections write, or what they save never reaches the file. Opening a
// further connection once dropped this process's locks and let the other
// program delete the log under them.
TEST(DatabaseRegistry, WritesReachTheFileWhileAnotherProgramComesAndGoes)
{
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "no sqlite3 shell";
    // Runs one SQL text in a separate process and returns its trimmed output. It has to be another
    // process, because file locks of the POSIX kind belong to a process: a second connection in
    // this one would not meet them in the same way. The shell opens the file, runs the text and
    // closes it again, all before this returns.
    auto otherProgram = [&](const QString &path, const QString &sql) {
        QProcess shell;
        shell.start(sqlite3, {path, sql});
        EXPECT_TRUE(shell.waitForFinished(30000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    };
    ConnectionParams p;
    p.path = tempFile("shared");
    p.createIfMissing = true;
    Database first = Database::open(p, "SHARED_A_" + uniqueSuffix());
    first.exec("CREATE TABLE DOCS (N INTEGER)");
    // The second connection must find the file the first one made, not create its own.
    p.createIfMissing = false;
    Database second = Database::open(p, "SHARED_B_" + uniqueSuffix());
    // The shell's exit is the critical moment. The last connection to close a database in WAL mode
    // copies the log into the file and deletes it, so the shell has to see from the locks that
    // first and second are still open.
    EXPECT_EQ(otherProgram(p.path, "SELECT COUNT(*) FROM DOCS"), "0");
    EXPECT_TRUE(QFile::exists(p.path + "-wal")) << "the log was deleted under open connections";
    // Written after the shell has gone. Had the log been deleted, this row would go to a file
    // without a name, and the next shell would still count 0 instead of 1.
    second.exec("INSERT INTO DOCS (N) VALUES (1)");
    EXPECT_EQ(otherProgram(p.path, "SELECT COUNT(*) FROM DOCS"), "1");
    first.remove();
    second.remove();
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(p.path + suffix);
}

// A file that is not a database of the program is refused as it is: not
// made into an empty database, not switched to WAL.
TEST(DatabaseRegistry, AFileThatIsNoDatabaseOfTheProgramIsRefusedUnchanged)
{
    // A database of another program: one table, journal as SQLite leaves it.
    const QString foreign = tempFile("foreign");
    {
        // No required table is set for this open, so an ordinary new database passes. The same
        // file is refused later only because the loop below asks for SCLAD_R.
        ConnectionParams make;
        make.path = foreign;
        make.createIfMissing = true;
        Database db = Database::open(make, "FOREIGN_" + uniqueSuffix());
        // The journal mode is stored in the file and opening has set it to WAL, so it must be
        // switched back for the file to look like another program's. Otherwise a later switch to
        // WAL would not show in the bytes.
        db.exec("PRAGMA journal_mode = DELETE");
        db.exec("CREATE TABLE OTHER_DATA (A INTEGER)");
        db.remove();
    }
    const QString empty = tempFile("empty");
    const QString text = tempFile("text");
    // An empty file is a special case: SQLite takes zero bytes for a valid new database, so
    // refusing it needs a check of its own. The text file has content but no SQLite header. Each
    // QFile closes at the end of its round, which puts the bytes on disk before the file is read
    // again.
    for (const auto &[path, bytes] : {std::pair{empty, QByteArray()}, std::pair{text, QByteArray("[SERVER]\r\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The foreign file is a sound SQLite database, so its message must go further and name the
    // table that was missed.
    const struct {
        QString path;
        const char *message;
    } cases[] = {
        {empty, "не является базой данных"},
        {text, "не является базой данных"},
        {foreign, "не является базой данных программы: в нём нет таблицы SCLAD_R"},
    };
    for (const auto &c : cases) {
        // The whole content is kept to compare byte for byte after the refusal. A changed journal
        // mode would already differ in the header.
        QFile before(c.path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        ConnectionParams p;
        p.path = c.path;
        // The table that marks a database as the program's own; without it in the file, open()
        // refuses.
        p.requiredTable = "SCLAD_R";
        const QString name = "NOT_OURS_" + uniqueSuffix();
        try {
            Database::open(p, name);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const SqlError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_FALSE(Database::contains(name));
        QFile after(c.path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << c.path.toStdString();
        // A leftover log would show that the file had been opened in WAL mode, even if its own
        // bytes were the same.
        EXPECT_FALSE(QFile::exists(c.path + "-wal")) << c.path.toStdString();
        QFile::remove(c.path);
    }
}

// Two failures of connecting to the server must be told apart by kind: a login refused and a
// database that does not exist.
TEST(DatabaseRegistry, AWrongPasswordIsALoginFailure)
{
    auto server = mrl::dbtest::postgresTestServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL test server";
    server->password += "-wrong";
    try {
        Database::open(*server, "WRONG_" + uniqueSuffix());
        FAIL() << "logged in with a wrong password";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::LoginFailed) << e.engineMessage().toStdString();
        // Neither the program's own text nor the engine's may repeat the password that was tried,
        // as error messages are shown and logged.
        EXPECT_FALSE(e.message().contains(server->password));
        EXPECT_FALSE(e.engineMessage().contains(server->password));
    }
    // Takes off the six characters of "-wrong" added above, so the login is right again and only
    // the database name can cause the next failure.
    server->password.chop(6);
    server->database = "no_such_database_" + uniqueSuffix();
    try {
        Database::open(*server, "NODB_" + uniqueSuffix());
        FAIL() << "opened a missing database";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::UnknownObject) << e.engineMessage().toStdString();
    }
}

// Each test starts with an empty table T. Its primary key gives the tests a cheap way to make a
// statement fail: insert the same ID twice.
class TransactionTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp() returns only from that function, so without this check the
        // code below would use a database that was never set up.
        if (IsSkipped())
            return;
        db().exec("CREATE TABLE T (ID " + db().dialect().columnType("int") + " PRIMARY KEY)");
    }
    // Counts through a second connection, so it sees committed rows only. Tests that want the rows
    // of the open transaction ask db() instead.
    int rows() { return otherConnection().scalar("SELECT COUNT(*) FROM T").toInt(); }
    void insert(int id) { db().exec("INSERT INTO T (ID) VALUES (:id)", {{"id", id}}); }
};

// Only the outermost transaction reaches the engine's commit. An inner one changes the depth, and
// if it is not committed it marks the whole as lost.
TEST_P(TransactionTest, NestedTransactionsJoinTheOuterOne)
{
    {
        Transaction outer(db(), TxMode::Write);
        insert(1);
        {
            Transaction inner(db(), TxMode::Write);
            // The inner guard begins no transaction of its own: it raises the depth from 1 to 2,
            // and its commit lowers it again.
            EXPECT_EQ(db().transactionDepth(), 2);
            insert(2);
            inner.commit();
        }
        EXPECT_EQ(rows(), 0); // nothing visible before the outer commit
        EXPECT_TRUE(db().isBusy());
        outer.commit();
    }
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(db().inTransaction());

    // An inner rollback dooms the whole transaction.
    Transaction outer(db(), TxMode::Write);
    insert(3);
    {
        Transaction inner(db());
        insert(4);
    } // not committed
    // The rollback of the inner guard does not end the transaction at once. It stays open, doomed,
    // until the outer level finishes it, so the code in between still runs inside it.
    EXPECT_TRUE(db().inTransaction());
    try {
        // The commit must throw, because the caller would otherwise believe that rows 3 and 4 were
        // saved. It also ends the transaction, as the next checks show, so the guard has nothing
        // left to roll back when it is destroyed.
        outer.commit();
        FAIL() << "a doomed transaction committed";
    } catch (const SqlError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rows(), 2);
    // A commit with no transaction open is a mistake in the calling code, hence InternalError and
    // not SqlError.
    EXPECT_THROW(db().commit(), mrl::InternalError);

    // The guard rolls back what it did not commit.
    {
        Transaction tx(db(), TxMode::Write);
        insert(5);
    }
    EXPECT_EQ(rows(), 2);
}

// A snapshot reads the database as it stood at its first statement, however
// many rows others commit meanwhile; a read transaction sees each commit.
TEST_P(TransactionTest, ASnapshotKeepsSeeingWhatWasThereAtItsStart)
{
    insert(1);
    Database writer = otherConnection();
    // In the first round before is 1 and the writer adds ID 11; in the second it is 2 and the
    // writer adds ID 12, so the keys never clash.
    for (const TxMode mode : {TxMode::Snapshot, TxMode::Read}) {
        SCOPED_TRACE(mode == TxMode::Snapshot ? "snapshot" : "read");
        const int before = db().scalar("SELECT COUNT(*) FROM T").toInt();
        Transaction tx(db(), mode);
        // This read is needed, not only a check: the snapshot is taken by the first statement, not
        // by the start of the transaction. Without it the writer's row would already be part of
        // what the transaction sees.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T").toInt(), before);
        writer.exec("INSERT INTO T (ID) VALUES (:id)", {{"id", before + 10}});
        // On SQLite a read transaction is a snapshot too, so both modes keep the old count there.
        // On PostgreSQL each statement of a read transaction sees what is committed by then, which
        // gives before + 1.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T").toInt(),
                  mode == TxMode::Snapshot || !isPostgres() ? before : before + 1);
        tx.commit();
        // Once the transaction has ended, the next read takes a fresh view and the writer's row
        // appears on either engine.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T").toInt(), before + 1);
    }
    // Nothing is written through a snapshot on the server.
    if (isPostgres()) {
        Transaction tx(db(), TxMode::Snapshot);
        EXPECT_THROW(insert(99), SqlError);
    }
}

// The engines differ after a failed statement, and the handle must not hide it: code that catches
// an error and then commits would keep its earlier rows on SQLite and lose them on PostgreSQL.
TEST_P(TransactionTest, ACommitAfterAFailedStatement)
{
    Transaction tx(db(), TxMode::Write);
    insert(1);
    EXPECT_THROW(insert(1), SqlError);
    if (isPostgres()) {
        // The server aborted the transaction: the commit says so and saves nothing.
        EXPECT_THROW(tx.commit(), SqlError);
        EXPECT_EQ(rows(), 0);
    } else {
        // SQLite undoes the failed statement only.
        tx.commit();
        EXPECT_EQ(rows(), 1);
    }
    EXPECT_FALSE(db().inTransaction());
    // ID 7 stands apart from the earlier rows, so the check reads the same whichever way the
    // commit went.
    insert(7); // the connection goes on
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T WHERE ID = 7").toInt(), 1);
}

// A failure inside a savepoint undoes only what the savepoint did, and the
// transaction goes on to commit the rest, on either engine.
TEST_P(TransactionTest, ASavepointFencesOffAFailedStatement)
{
    Transaction tx(db(), TxMode::Write);
    insert(1);
    // inSavepoint() hands back what the function returns, here 42, and keeps its row in the
    // enclosing transaction.
    EXPECT_EQ(inSavepoint(db(), "kept", [&] {
                  insert(2);
                  return 42;
              }),
              42);
    // Row 3 goes in without trouble and is undone only because the next insert breaks the key. On
    // PostgreSQL the return to the savepoint is also what makes the transaction usable again.
    EXPECT_THROW(inSavepoint(db(), "undone", [&] {
                     insert(3);
                     insert(1); // the key is taken
                 }),
                 SqlError);
    // Any exception undoes the savepoint, not just a failed statement, and it reaches the caller
    // with its type unchanged. The name "undone" can be used again because the first savepoint of
    // that name is over.
    EXPECT_THROW(inSavepoint(db(), "undone", [&] {
                     insert(4);
                     throw mrl::Error("stopped");
                 }),
                 mrl::Error);
    insert(5);
    tx.commit();
    // Rows 1, 2 and 5 remain, so the count is 3 and the sum 1 + 2 + 5 = 8. A row 3 or 4 left
    // behind would change both.
    EXPECT_EQ(otherConnection().scalar("SELECT COUNT(*) || ':' || SUM(ID) FROM T").toString(), "3:8");
}

TEST_P(TransactionTest, TheSessionRunsOnTheWorkstationsClock)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite has no session time zone";
    const QString zone = db().scalar("SELECT current_setting('TimeZone')").toString();
    const QString system = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    // The server has its own list of time zones and may lack the workstation's name. The names are
    // compared only if the list has it; the round trips below must hold in any case.
    if (db().scalar("SELECT COUNT(*) FROM pg_timezone_names WHERE name = :z", {{"z", system}}).toInt() > 0) {
        EXPECT_EQ(zone, system);
    }
    // A local wall-clock time is stored and read back as it is.
    const QDateTime local(QDate(2024, 7, 1), QTime(23, 30, 0));
    EXPECT_EQ(db().scalar("SELECT CAST(:t AS TIMESTAMP)", {{"t", local}}).toDateTime(), local);
    // The casts to and from TIMESTAMPTZ both go through the session's time zone, so they cancel
    // out as long as the value is sent as plain local time.
    EXPECT_EQ(db().scalar("SELECT CAST(CAST(:t AS TIMESTAMPTZ) AS TIMESTAMP)", {{"t", local}}).toDateTime(), local);
}

// Closing within an open transaction counts as a rollback, and the depth returns to zero with it.
// The next statement then runs on a new connection, outside any transaction.
TEST_P(TransactionTest, CloseRollsBackAndTheNextUseReconnects)
{
    db().begin(TxMode::Write);
    insert(1);
    db().close();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T").toInt(), 0);
    EXPECT_TRUE(db().isOpen());
}

// The handle knows only the transactions begun through begin(). The engine may be in another one,
// which has to be found and undone without touching the handle's own.
TEST_P(TransactionTest, ATransactionBegunByAStatementIsRolledBackButNotOneOfTheHandles)
{
    // A "BEGIN" run as a statement (an add-in's), unknown to the handle.
    db().exec("BEGIN");
    insert(1);
    // Row 1 sits in a transaction that the engine has open, yet the handle reports none, because
    // its depth was never raised.
    EXPECT_FALSE(db().inTransaction());
    // The return value tells whether there was something to undo: true here, then false once the
    // connection is clean, and false again while the handle's own transaction is running.
    EXPECT_TRUE(db().rollbackForeignTransaction());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T").toInt(), 0);
    EXPECT_FALSE(db().rollbackForeignTransaction());
    // The handle's own transaction is left alone.
    db().begin(TxMode::Write);
    insert(2);
    EXPECT_FALSE(db().rollbackForeignTransaction());
    db().commit();
    // Only row 2 is left. Row 1 went with the foreign transaction, and the refused call did not
    // take row 2 along.
    EXPECT_EQ(rows(), 1);
}

// A long job's wider page cache holds for its scope, nested ones in turn,
// inside a transaction that goes on; the setting before comes back after.
// Where the server keeps the cache there is none to read or set.
TEST_P(TransactionTest, AWidePageCacheHoldsForItsScopeOnly)
{
    // The dialect returns the query that reads the setting, or an empty text where the connection
    // has none. The two helpers turn that case into an empty answer, so the same checks run on
    // both engines.
    const QString read = db().dialect().pageCacheSetting();
    const auto cache = [&] { return read.isEmpty() ? QString() : db().scalar(read).toString(); };
    const auto expected = [&](const QString &own) { return read.isEmpty() ? QString() : own; };
    const QString was = cache();
    EXPECT_EQ(was.isEmpty(), read.isEmpty());
    db().begin(TxMode::Write);
    {
        // The size is given in kibibytes. SQLite's cache_size holds such a size as a negative
        // number, while a positive one would count pages, hence "-4096" for 4096. The object needs
        // a name: an unnamed temporary would restore the old size at the end of its own line.
        const WidePageCache wide(db(), 4096);
        insert(1);
        EXPECT_EQ(cache(), expected("-4096"));
        {
            const WidePageCache wider(db(), 8192);
            EXPECT_EQ(cache(), expected("-8192"));
        }
        // Leaving the inner scope brings back the size it found, 4096, and not the connection's
        // original one.
        EXPECT_EQ(cache(), expected("-4096"));
    }
    EXPECT_EQ(cache(), was);
    db().commit();
    EXPECT_EQ(rows(), 1);
}

// Adds nothing to the base, but gives these tests their own suite name, so that table T is not
// made for them.
class CatalogueTest : public mrl::dbtest::EngineTest {};

TEST_P(CatalogueTest, AnswersWithoutRegardToCase)
{
    const Dialect &d = db().dialect();
    db().exec("CREATE TABLE SCL_CONFIG (CF_TYPE " + d.columnType("int") + " NOT NULL PRIMARY KEY, CF_DESCR "
              + d.columnType("varchar(100)") + " NOT NULL, CF_UST " + d.columnType("text") + ", CF_DATE "
              + d.columnType("datetime") + ", CF_SUM " + d.columnType("money") + " DEFAULT 0)");
    const Catalogue c = db().catalogue();
    EXPECT_TRUE(c.tableExists("SCL_CONFIG"));
    EXPECT_TRUE(c.tableExists("scl_config"));
    EXPECT_FALSE(c.tableExists("SCL_NONE"));
    // A name created quoted keeps its case on PostgreSQL; it is found however asked.
    db().exec("CREATE TABLE \"Inn_Templ\" (ID " + d.columnType("int") + ")");
    for (const char *name : {"Inn_Templ", "INN_TEMPL", "inn_templ"})
        EXPECT_TRUE(c.tableExists(name)) << name;
    EXPECT_TRUE(c.columnExists("scl_config", "Cf_Descr"));
    EXPECT_FALSE(c.columnExists("SCL_CONFIG", "CF_NONE"));
    // The length is that of a text column. A type without one and a column that does not exist
    // both answer -1, so this call cannot tell the two apart.
    EXPECT_EQ(c.columnMaxLength("SCL_CONFIG", "CF_DESCR"), 100);
    EXPECT_EQ(c.columnMaxLength("SCL_CONFIG", "CF_TYPE"), -1);
    EXPECT_EQ(c.columnMaxLength("SCL_CONFIG", "CF_NONE"), -1);

    const QList<ColumnInfo> columns = c.columns("Scl_Config");
    ASSERT_EQ(columns.size(), 5);
    // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, so names are
    // compared in upper case.
    EXPECT_EQ(columns[0].name.toUpper(), "CF_TYPE");
    EXPECT_TRUE(columns[0].primaryKey);
    EXPECT_TRUE(columns[1].notNull);
    EXPECT_FALSE(columns[2].notNull);
    EXPECT_EQ(columns[0].type, QMetaType::Int);
    EXPECT_EQ(columns[1].type, QMetaType::QString);
    EXPECT_EQ(columns[3].type, QMetaType::QDateTime);
    EXPECT_EQ(columns[4].type, QMetaType::Double);
    // The type "money" becomes NUMERIC(19,4) on both engines, and the catalogue has to read these
    // two numbers back from the declared type.
    EXPECT_EQ(columns[4].precision, 19);
    EXPECT_EQ(columns[4].scale, 4);
    EXPECT_FALSE(columns[4].defaultValue.isEmpty());
    EXPECT_TRUE(c.columns("SCL_NONE").isEmpty());

    EXPECT_FALSE(c.serverVersion().isEmpty());
    EXPECT_EQ(c.currentUser(), params().user);
    // On SQLite the database is its file, so its name is the whole path.
    EXPECT_EQ(c.currentDatabase(), isPostgres() ? params().database : params().path);
}

// A window asks for its tables together: the answers are those of that
// moment, for its own connection and its listed names only, and end with it.
TEST_P(CatalogueTest, TablesAskedTogetherAnswerForTheirScopeOnly)
{
    const Dialect &d = db().dialect();
    db().exec("CREATE TABLE SCL_CONFIG (ID " + d.columnType("int") + ")");
    db().exec("CREATE TABLE \"Inn_Templ\" (ID " + d.columnType("int") + ")");
    db().exec("CREATE VIEW SCL_SCOPE_VIEW AS SELECT ID FROM SCL_CONFIG");
    db().exec("CREATE TEMPORARY TABLE SCL_SCOPE_TEMP (ID " + d.columnType("int") + ")");
    Database other = otherConnection();
    const Catalogue c = db().catalogue();
    {
        // The answers are taken here, in the constructor, which is why SCL_LATER has to be listed
        // before it exists: its answer is fixed as absent. The names are written in mixed case to
        // show that the list is matched without regard to case.
        const TableExistenceScope scope(db(), {"scl_config", "Inn_Templ", "SCL_LATER", "scl_scope_view",
                                               "Scl_Scope_Temp", "SCL_NONE"});
        // Made by another program meanwhile: a listed name keeps its answer,
        // a name not listed is asked again.
        other.exec("CREATE TABLE SCL_LATER (ID " + d.columnType("int") + ")");
        other.exec("CREATE TABLE SCL_UNLISTED (ID " + d.columnType("int") + ")");
        // SCL_LATER stays false although it exists by now, while scl_unlisted is true because it
        // was never listed and is looked up. The view and the temporary table count as existing
        // tables too.
        const struct {
            const char *name;
            bool exists;
        } cases[] = {{"SCL_CONFIG", true}, {"inn_templ", true}, {"INN_TEMPL", true},
                     {"SCL_LATER", false}, {"scl_unlisted", true}, {"SCL_NONE", false},
                     {"SCL_SCOPE_VIEW", true}, {"scl_scope_temp", true}};
        for (const auto &t : cases)
            EXPECT_EQ(c.tableExists(t.name), t.exists) << t.name;
        EXPECT_TRUE(other.catalogue().tableExists("SCL_LATER")); // another connection asks itself
        {
            // A nested scope takes its own answers, so SCL_LATER is found in it. SCL_CONFIG is not
            // in its list and must still be answered.
            const TableExistenceScope inner(db(), {"SCL_LATER"});
            EXPECT_TRUE(c.tableExists("SCL_LATER"));
            EXPECT_TRUE(c.tableExists("SCL_CONFIG"));
        }
        // The inner scope is over and the outer one answers again, with what it learned at its own
        // start.
        EXPECT_FALSE(c.tableExists("SCL_LATER"));
    }
    EXPECT_TRUE(c.tableExists("SCL_LATER"));
    // An empty list is allowed and changes nothing: every name is looked up as usual.
    const TableExistenceScope none(db(), {});
    EXPECT_TRUE(c.tableExists("SCL_CONFIG"));
}

// A run asks for the columns of its tables together: each listed name
// answers what it alone would have, the temporary table hiding its real
// namesake; the answers are those of that moment, for that connection and
// those names only, and end with the scope.
TEST_P(CatalogueTest, ColumnsAskedTogetherAnswerForTheirScopeOnly)
{
    const Dialect &d = db().dialect();
    const QString number = d.columnType("int");
    db().exec("CREATE TABLE SCL_CONFIG (CF_TYPE " + number + " NOT NULL PRIMARY KEY, CF_DESCR " + d.columnType("varchar(100)")
              + " NOT NULL, CF_SUM " + d.columnType("money") + " DEFAULT 0)");
    db().exec("CREATE TABLE \"Inn_Templ\" (ID " + number + ")");
    db().exec("CREATE TABLE SCL_SHADOW (ID " + number + ", REAL_ONLY " + number + ")");
    // The temporary table has the name of the real one but a different second column, so TEMP_ONLY
    // or REAL_ONLY tells which of them was described.
    db().exec("CREATE TEMPORARY TABLE SCL_SHADOW (ID " + number + ", TEMP_ONLY " + d.columnType("varchar(10)") + ")");
    const Catalogue c = db().catalogue();
    // Inn_Templ is listed twice in different case and SCL_NONE does not exist: duplicates must
    // each get the full answer, and a missing table an empty list.
    const QStringList names{"scl_config", "INN_TEMPL", "Inn_Templ", "Scl_Shadow", "SCL_NONE"};
    // The answers to single questions, taken before the scope begins, serve as the standard for
    // those asked together.
    QList<QList<ColumnInfo>> alone;
    for (const QString &n : names)
        alone << c.columns(n);
    // These sizes are asserted and not just expected, because the next check indexes into the
    // list.
    ASSERT_EQ(alone[0].size(), 3);
    ASSERT_EQ(alone[3].size(), 2);
    EXPECT_EQ(alone[3][1].name.toUpper(), "TEMP_ONLY");
    // A failed ASSERT leaves only this lambda, not the test. That is enough to keep the loop from
    // reading past the end of the shorter list.
    const auto same = [](const QList<ColumnInfo> &a, const QList<ColumnInfo> &b, const QString &table) {
        ASSERT_EQ(a.size(), b.size()) << table.toStdString();
        for (qsizetype i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].name, b[i].name) << table.toStdString();
            EXPECT_EQ(a[i].declaredType, b[i].declaredType) << a[i].name.toStdString();
            EXPECT_EQ(a[i].type, b[i].type) << a[i].name.toStdString();
            EXPECT_EQ(a[i].length, b[i].length) << a[i].name.toStdString();
            EXPECT_EQ(a[i].notNull, b[i].notNull) << a[i].name.toStdString();
            EXPECT_EQ(a[i].primaryKey, b[i].primaryKey) << a[i].name.toStdString();
            EXPECT_EQ(a[i].defaultValue, b[i].defaultValue) << a[i].name.toStdString();
        }
    };
    Database other = otherConnection();
    {
        const TableColumnsScope scope(db(), names);
        for (qsizetype i = 0; i < names.size(); ++i)
            same(c.columns(names[i].toLower()), alone[i], names[i]);
        // Changed by another program meanwhile: a listed name keeps its
        // answer, a name not listed and another connection ask again.
        other.exec("ALTER TABLE SCL_CONFIG ADD CF_LATER " + number);
        other.exec("CREATE TABLE SCL_UNLISTED (ID " + number + ")");
        // Listed, so it still has three columns without CF_LATER, while the other connection
        // already sees four.
        EXPECT_EQ(c.columns("SCL_CONFIG").size(), 3);
        EXPECT_EQ(c.columns("SCL_UNLISTED").size(), 1);
        EXPECT_EQ(other.catalogue().columns("SCL_CONFIG").size(), 4);
        {
            // The inner scope asks anew for SCL_CONFIG and gets four columns. SCL_SHADOW is not in
            // its list and must still describe the temporary table. After the block the outer
            // answer of three is back.
            const TableColumnsScope inner(db(), {"SCL_CONFIG"});
            EXPECT_EQ(c.columns("scl_config").size(), 4);
            same(c.columns("SCL_SHADOW"), alone[3], "SCL_SHADOW");
        }
        EXPECT_EQ(c.columns("SCL_CONFIG").size(), 3);
    }
    EXPECT_EQ(c.columns("SCL_CONFIG").size(), 4);
    const TableColumnsScope none(db(), {});
    EXPECT_EQ(c.columns("SCL_CONFIG").size(), 4);
}

// Asked again and again, the answers follow every change of the schema:
// by another connection, by this one (temporary tables too) and by a
// transaction rolled back, however the name is written.
TEST_P(CatalogueTest, AnswersFollowTheSchemaWhoeverChangesIt)
{
    const Dialect &d = db().dialect();
    const QString column = " (ID " + d.columnType("int") + ")";
    Database other = otherConnection();
    // One Catalogue is used through all the steps, so an answer remembered from an earlier step
    // would show up as a wrong one later.
    const Catalogue c = db().catalogue();
    // The steps run in order and build on each other: each starts from the schema the previous one
    // left. The answers are checked after the change has been made.
    const struct {
        const char *change;
        std::function<void()> run;
        QList<QPair<const char *, bool>> answers;
    } steps[] = {
        {"none yet", [] {}, {{"SCL_KEPT", false}, {"scl_kept", false}, {"SCL_KEPT_VIEW", false}}},
        {"another connection creates it", [&] { other.exec("CREATE TABLE SCL_KEPT" + column); },
         {{"SCL_KEPT", true}, {"Scl_Kept", true}, {"SCL_KEPT_VIEW", false}}},
        {"and a view over it", [&] { other.exec("CREATE VIEW SCL_KEPT_VIEW AS SELECT ID FROM SCL_KEPT"); },
         {{"SCL_KEPT_VIEW", true}, {"SCL_KEPT", true}}},
        {"and drops both", [&] {
             // The view goes first, as PostgreSQL refuses to drop a table that a view still
             // depends on.
             other.exec("DROP VIEW SCL_KEPT_VIEW");
             other.exec("DROP TABLE SCL_KEPT");
         },
         {{"SCL_KEPT", false}, {"scl_kept", false}, {"SCL_KEPT_VIEW", false}}},
        {"another renames a table", [&] {
             other.exec("CREATE TABLE SCL_OLD" + column);
             other.exec("ALTER TABLE SCL_OLD RENAME TO SCL_NEW");
         },
         {{"SCL_OLD", false}, {"SCL_NEW", true}}},
        {"this connection makes a temporary table",
         [&] { db().exec("CREATE TEMPORARY TABLE SCL_KEPT_TEMP" + column); }, {{"SCL_KEPT_TEMP", true}}},
        {"and drops it", [&] { db().exec("DROP TABLE SCL_KEPT_TEMP"); }, {{"SCL_KEPT_TEMP", false}}},
        {"a transaction creates one and is rolled back", [&] {
             db().begin(TxMode::Write);
             db().exec("CREATE TABLE SCL_KEPT_TX" + column);
             // Asked inside the transaction on purpose, so that a remembered "exists" could
             // outlive the rollback. The step has no answers of its own, which leaves the first
             // question about this name to the next step, after another connection has changed the
             // schema again.
             EXPECT_TRUE(c.tableExists("SCL_KEPT_TX"));
             db().rollback();
         },
         {}},
        // the schema's version comes back to the one the transaction had
        {"then another connection creates another", [&] { other.exec("CREATE TABLE SCL_KEPT_OTHER" + column); },
         {{"SCL_KEPT_TX", false}, {"SCL_KEPT_OTHER", true}, {"SCL_NEW", true}}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.change);
        step.run();
        // The first round may have to ask the database; the second repeats the question with
        // nothing changed, so a remembered answer is tested as well.
        for (int round = 0; round < 2; ++round)
            for (const auto &[name, exists] : step.answers)
                EXPECT_EQ(c.tableExists(name), exists) << name;
    }
}

// The start-up checks ask the dialect for these, whatever the engine.
TEST_P(CatalogueTest, ForeignKeysAndCharsetOfTheDatabase)
{
    const Dialect &d = db().dialect();
    db().exec("CREATE TABLE FK_HEAD (ID " + d.columnType("int") + " NOT NULL PRIMARY KEY)");
    db().exec("CREATE TABLE FK_LINE (ID " + d.columnType("int") + ", HEAD_ID " + d.columnType("int")
              + " REFERENCES FK_HEAD (ID))");
    // The argument is a piece of SQL to put in place of the table's name, here a parameter, so
    // that one query serves for all three tables.
    const QString count = d.foreignKeyCount(":table");
    // Only keys that a table holds are counted: FK_LINE has one, FK_HEAD is merely pointed at and
    // gives 0, and so does a table that does not exist.
    EXPECT_EQ(db().scalar(count, {{"table", "FK_LINE"}}).toInt(), 1);
    EXPECT_EQ(db().scalar(count, {{"table", "FK_HEAD"}}).toInt(), 0);
    EXPECT_EQ(db().scalar(count, {{"table", "FK_NONE"}}).toInt(), 0);

    // An empty text means that the engine has no such question to ask, and the caller must check
    // for it before running the query.
    const QString charset = d.databaseCharset();
    if (!isPostgres()) {
        EXPECT_TRUE(charset.isEmpty());
        return;
    }
    Query q(db(), charset);
    q.exec();
    // The query gives the database name in its first column and the character set in its second.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), params().database);
    EXPECT_FALSE(q.value(1).toString().isEmpty());
}

// A temporary table may bear the name of a real one. Creating, filling and dropping it must leave
// the real one and its row as they were.
TEST_P(CatalogueTest, TemporaryTablesNeverTouchRealOnes)
{
    const Dialect &d = db().dialect();
    db().exec("CREATE TABLE TMP_GOODS (ID " + d.columnType("int") + ")");
    db().exec("INSERT INTO TMP_GOODS (ID) VALUES (1)");
    const QString name = d.tempTableName("#TMP_GOODS");
    EXPECT_EQ(name, "TMP_GOODS");
    db().exec(d.createTempTable("#TMP_GOODS", "ID " + d.columnType("int") + ", NAME " + d.columnType("varchar(10)")));
    EXPECT_TRUE(db().catalogue().columnExists(name, "NAME")); // the temporary one hides the real one
    db().exec("INSERT INTO " + name + " (ID, NAME) VALUES (2, :n)", {{"n", "x"}});
    // After the first drop the plain name means the real table again, so an ordinary DROP TABLE
    // would delete it at the second call. The dialect's statement has to aim at the temporary
    // table alone.
    db().exec(d.dropTempTable("#TMP_GOODS"));
    db().exec(d.dropTempTable("#TMP_GOODS")); // absent: nothing happens, the real table stays
    EXPECT_EQ(db().scalar("SELECT ID FROM TMP_GOODS").toInt(), 1);
    // The name becomes part of the SQL text and cannot be bound as a parameter, so anything but a
    // plain identifier is refused.
    EXPECT_THROW(d.tempTableName("#X; DROP TABLE T"), mrl::InternalError);
}

TEST_P(CatalogueTest, UpsertInsertsThenUpdates)
{
    const Dialect &d = db().dialect();
    db().exec("CREATE TABLE SETTINGS (NAME " + d.columnType("varchar(20)") + " PRIMARY KEY, VAL "
              + d.columnType("varchar(20)") + ")");
    // The key columns come first, then those to update; the parameters bear the names of the
    // columns.
    const QString sql = d.upsert("SETTINGS", {"NAME"}, {"VAL"});
    db().exec(sql, {{"NAME", "a"}, {"VAL", "1"}});
    db().exec(sql, {{"NAME", "a"}, {"VAL", "2"}});
    // With no columns to update, a row that exists is left alone: there is no error for the taken
    // key, and VAL keeps the "2" of the second call.
    db().exec(d.upsert("SETTINGS", {"NAME"}, {}), {{"NAME", "a"}});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SETTINGS").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT VAL FROM SETTINGS").toString(), "2");
    EXPECT_EQ(db().scalar("SELECT VAL FROM SETTINGS WHERE NAME = :n " + d.limit(1), {{"n", "a"}}).toString(), "2");
    // The wanted name is matched to the list without regard to case, and one that is not in it
    // throws. This lets a column name from outside into the SQL text only if it is listed.
    EXPECT_EQ(d.quoteAllowed("val", {"NAME", "VAL"}), d.quoteIdentifier("val"));
    EXPECT_THROW(d.quoteAllowed("PRICE", {"NAME", "VAL"}), mrl::Error);
    EXPECT_EQ(db().scalar("SELECT " + d.quoteIdentifier("VAL") + " FROM SETTINGS").toString(), "2");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SETTINGS WHERE (VAL = '2') = " + d.boolLiteral(true)).toInt(), 1);
}

// A subquery kept apart answers the rows it would answer merged: its
// condition and bound value inside, its computed columns used again by
// the outer grouping, each once or several times.
TEST_P(CatalogueTest, AKeptSubqueryAnswersItsOwnRows)
{
    const Dialect &d = db().dialect();
    db().exec("CREATE TABLE AMOUNTS (ID " + d.columnType("int") + " PRIMARY KEY, V " + d.columnType("float") + ")");
    const struct {
        int id;
        // A QVariant, so that row 2 can hold a NULL, which the inner query turns into 0.
        QVariant v;
    } rows[] = {{1, -12.5}, {2, QVariant()}, {3, 0.5}, {4, 7}, {5, -0.25}, {6, 30}};
    for (const auto &r : rows)
        db().exec("INSERT INTO AMOUNTS (ID, V) VALUES (:id, :v)", {{"id", r.id}, {"v", r.v}});
    const QString inner = "SELECT ID, ABS(COALESCE(V, 0)) AS a FROM AMOUNTS WHERE ID > :lo";
    const QString outer = "SELECT CASE WHEN a = 0 THEN 0 WHEN a < 1 THEN 1 ELSE 2 END AS c, COUNT(*), SUM(a), MAX(a * a)"
                          " FROM (%1) x GROUP BY CASE WHEN a = 0 THEN 0 WHEN a < 1 THEN 1 ELSE 2 END ORDER BY c";
    const auto read = [&](const QString &sql) {
        Query q(db(), sql);
        // Leaves out row 1: its 12.5 would otherwise raise the last group to three rows and a sum
        // of 49.5, so a lost condition or value would show.
        q.bind("lo", 1);
        q.exec();
        QStringList out;
        while (q.next())
            out << QString("%1 %2 %3 %4").arg(q.integer(0)).arg(q.integer(1)).arg(q.number(2)).arg(q.number(3));
        return out;
    };
    // Rows 2 to 6 give 0, 0.5, 7, 0.25 and 30. Group 0 has the one zero; group 1 has 0.5 + 0.25 =
    // 0.75 with a largest square of 0.25; group 2 has 7 + 30 = 37 with 30 * 30 = 900.
    const QStringList expected{"0 1 0 0", "1 2 0.75 0.25", "2 2 37 900"};
    EXPECT_EQ(read(outer.arg(inner)), expected);
    EXPECT_EQ(read(outer.arg(inner + d.keepSubquery())), expected);
    // The addition comes at the very end of the subquery, after its ORDER BY, and has to be valid
    // in that place too.
    EXPECT_EQ(read(outer.arg(inner + " ORDER BY ID" + d.keepSubquery())), expected);
}

// gtest runs a TEST_P only for a suite that has been instantiated, so a new fixture of this kind
// needs its own line here.
MAREL_DB_ENGINES(TransactionTest);
MAREL_DB_ENGINES(CatalogueTest);

TEST(Dialect, ColumnTypesOfTheSchemaFiles)
{
    // A dialect can be had without a connection, so these checks run even where no server is at
    // hand.
    const Dialect &sqlite = Dialect::forEngine(Engine::SQLite);
    const Dialect &pg = Dialect::forEngine(Engine::PostgreSQL);
    // A value of -1 means "not given". The size may stand in the type's text, as in
    // "numeric(15,2)", or come in the separate numbers, as with "varchar" and 40 or "decimal" with
    // 12 and 3; both forms lead to the same kind of column.
    const struct {
        QString type;
        int length, precision, scale;
        const char *sqlite;
        const char *pg;
    } cases[] = {
        {"int", -1, -1, -1, "INTEGER", "INTEGER"},
        {"smallint", -1, -1, -1, "SMALLINT", "SMALLINT"},
        {"tinyint", -1, -1, -1, "SMALLINT", "SMALLINT"},
        {"bit", -1, -1, -1, "BOOLEAN", "BOOLEAN"},
        {"float", -1, -1, -1, "DOUBLE PRECISION", "DOUBLE PRECISION"},
        {"real", -1, -1, -1, "REAL", "REAL"},
        {"money", -1, -1, -1, "NUMERIC(19,4)", "NUMERIC(19,4)"},
        {"smallmoney", -1, -1, -1, "NUMERIC(10,4)", "NUMERIC(10,4)"},
        {"numeric(15,2)", -1, -1, -1, "NUMERIC(15,2)", "NUMERIC(15,2)"},
        {"decimal", -1, 12, 3, "NUMERIC(12,3)", "NUMERIC(12,3)"},
        {"char(10)", -1, -1, -1, "VARCHAR(10)", "VARCHAR(10)"},
        {"varchar", 40, -1, -1, "VARCHAR(40)", "VARCHAR(40)"},
        {"NVARCHAR(20)", -1, -1, -1, "VARCHAR(20)", "VARCHAR(20)"},
        {"nchar", 3, -1, -1, "VARCHAR(3)", "VARCHAR(3)"},
        {"text", -1, -1, -1, "TEXT", "TEXT"},
        {"ntext", -1, -1, -1, "TEXT", "TEXT"},
        {"datetime", -1, -1, -1, "DATETIME", "TIMESTAMP(3)"},
        {"smalldatetime", -1, -1, -1, "DATETIME", "TIMESTAMP(3)"},
        {"image", -1, -1, -1, "BLOB", "BYTEA"},
        {"varbinary(100)", -1, -1, -1, "BLOB", "BYTEA"},
        {"uniqueidentifier", -1, -1, -1, "VARCHAR(36)", "UUID"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sqlite.columnType(c.type, c.length, c.precision, c.scale), c.sqlite) << c.type.toStdString();
        EXPECT_EQ(pg.columnType(c.type, c.length, c.precision, c.scale), c.pg) << c.type.toStdString();
    }
    // An unknown type throws and is not passed on as it stands. SQLite would accept almost any
    // word as a type, so the mistake would otherwise go unnoticed there.
    EXPECT_THROW(sqlite.columnType("geography"), mrl::InternalError);
    EXPECT_THROW(pg.columnType("int; DROP TABLE X"), mrl::InternalError);
    // SQLite numbers rows by itself only in an INTEGER PRIMARY KEY, so an identity column already
    // is the key there and a separate key must not be added. On PostgreSQL the two are
    // independent.
    EXPECT_TRUE(sqlite.identityIsPrimaryKey());
    EXPECT_FALSE(pg.identityIsPrimaryKey());
    // Quoting stops PostgreSQL from folding the name, so the dialect writes it in lower case
    // itself. The quoted form then means the same table as an unquoted SCL_CONFIG.
    EXPECT_EQ(pg.quoteIdentifier("SCL_CONFIG"), "\"scl_config\"");
    // An identifier starts with a Latin letter or an underscore and goes on with those or digits.
    // The empty name, a name that already has its quotes and one in Cyrillic all fail.
    for (const char *bad : {"", "1A", "A-B", "A B", "\"A\"", "Имя"})
        EXPECT_FALSE(Dialect::isValidIdentifier(bad)) << bad;
    for (const char *good : {"A", "_PARTNER", "scl_config2"})
        EXPECT_TRUE(Dialect::isValidIdentifier(good)) << good;
}

} // namespace
