// The server job on both engines: databases made, listed with their state
// and dropped; logins apart from users on PostgreSQL; grants; SQL files in
// IBM866 with the server's messages; the database check; the backup and
// schema jobs it hands out.

#include "Schema/PrepareDb.h"

#include "Schema/SchStore.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Backup.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"

#include "Schema/tests/ScmText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <future>
#include <optional>

namespace schema::test {
namespace {

using mrl::db::ConnectionParams;
using mrl::db::Database;
using mrl::db::Engine;

// Stands in for the window that would watch a backup or restore. Completion messages pile up in
// done, so one receiver can serve several runs in a row, and progress is dropped.
class JobReceiver : public IBRCallback {
public:
    QStringList done;
    void Complete(const QString &message) override { done << message; }
    void Progress(const QString &, int) override {}
};

// Runs each test once per engine. SetUp picks the server and the login, newJob makes jobs for
// them, and paramsOf gives direct connections that bypass the job, so its results can be checked
// independently. Names taken from databaseName and loginName are noted and removed by TearDown.
class PrepareDbTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (isPostgres()) {
            const auto server = mrl::dbtest::postgresTestServer();
            // Skipping here keeps the test body from running, but TearDown still runs. It finds
            // both name lists empty and so does not touch the server that is not there.
            if (!server)
                GTEST_SKIP() << "no PostgreSQL test server";
            m_server = *server;
            m_serverName = m_server.serverName();
            m_login = m_server.user;
            m_password = m_server.password;
        } else {
            ASSERT_TRUE(m_folder.isValid());
            // For SQLite the server is a folder, and each database is a file in it; a temporary
            // folder gives every test a server of its own.
            m_serverName = QStringLiteral("sqlite:") + m_folder.path();
            m_login = QStringLiteral("admin");
            // Cyrillic letters and a space, so that every SQLite test also takes such a password
            // through the job and the direct connections.
            m_password = QStringLiteral("Пароль 1");
        }
    }
    void TearDown() override
    {
        // Databases go before logins: PostgreSQL refuses to drop a role that still owns something
        // or holds rights in a database.
        for (const QString &name : m_databases) {
            // Each database has its own try, so one that cannot be dropped is reported and the
            // rest are still cleaned up.
            try {
                const ConnectionParams p = paramsOf(name);
                mrl::db::DropDatabase(p);
                // A restore works in a scratch database beside its target. One left over would not
                // be found under the target's own name.
                mrl::db::DropRestoreLeftovers(p);
            } catch (const mrl::Error &e) {
                ADD_FAILURE() << "cleanup of " << name.toStdString() << ": " << e.message().toStdString();
            }
        }
        if (isPostgres())
            for (const QString &login : m_logins) {
                Database admin = Database::open(m_server, QStringLiteral("JOB_CLEANUP"));
                // Roles belong to the whole PostgreSQL server and would outlive the databases of
                // the test. IF EXISTS covers those the test has already dropped itself.
                admin.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(login));
                admin.remove();
            }
    }

    bool isPostgres() const { return GetParam() == Engine::PostgreSQL; }
    // The job gets a login and password but no current database, and is not connected yet. Tests
    // that need another password set it before the first connection.
    std::shared_ptr<IMakeDBReady> newJob(RightsGuard guard = {})
    {
        auto job = CreateMakeDBReady(m_serverName, std::move(guard));
        job->SetLogin(m_login);
        job->SetPassword(m_password);
        return job;
    }
    // A database name of the test, dropped at the end.
    QString databaseName(const char *suffix = "")
    {
        // The name is noted before anything is created, so a test that fails halfway is still
        // cleaned up. The leading letter keeps it a plain identifier, and the suffix tells apart
        // several names of one test.
        const QString name = QStringLiteral("j") + mrl::dbtest::uniqueSuffix() + QLatin1String(suffix);
        m_databases << name;
        return name;
    }
    QString loginName()
    {
        // Also used for groups, since PostgreSQL keeps both as roles and the same cleanup removes
        // them.
        const QString name = QStringLiteral("l") + mrl::dbtest::uniqueSuffix();
        m_logins << name;
        return name;
    }
    // Without a login these are the parameters of the fixture's own login, and a password given
    // alone is ignored. On PostgreSQL the database is one of the test server's, on SQLite the file
    // name.db in the server folder.
    ConnectionParams paramsOf(const QString &name, const QString &login = QString(), const QString &password = QString()) const
    {
        ConnectionParams p;
        if (isPostgres()) {
            p = m_server.withDatabase(name);
        } else {
            p.engine = Engine::SQLite;
            p.path = QDir(m_folder.path()).filePath(name + QStringLiteral(".db"));
            p.user = m_login;
            p.password = m_password;
        }
        if (!login.isEmpty()) {
            p.user = login;
            p.password = password;
        }
        return p;
    }
    // A database made by the job with one table of rows, the job's current one.
    std::shared_ptr<IMakeDBReady> jobOnNewDatabase(QString *name = nullptr, RightsGuard guard = {})
    {
        // The guard has to be given when the job is made; there is no setting it later. Create
        // does not make the new database current, hence the separate SetDatabaseName before the
        // table is made.
        auto job = newJob(std::move(guard));
        const QString db = databaseName();
        job->Databases()->Create(db);
        job->SetDatabaseName(db);
        job->GetServerDatabase().execScript(QStringLiteral("CREATE TABLE GOODS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));"
                                                           " CREATE INDEX IX_GOODS_NAME ON GOODS (NAME);"));
        // Rows 1 to 100 give the names 'Товар 1' to 'Товар 100'. Other tests rely on this: the
        // restore counts 100 rows, and the damage test looks for 'Товар 42', which occurs in just
        // one name.
        for (int i = 1; i <= 100; ++i)
            job->GetServerDatabase().exec(QStringLiteral("INSERT INTO GOODS (ID, NAME) VALUES (:i, :n)"),
                                          {{QStringLiteral("i"), i}, {QStringLiteral("n"), QStringLiteral("Товар %1").arg(i)}});
        if (name)
            *name = db;
        return job;
    }
    // Who may do what with each table of the database (PostgreSQL's ACLs;
    // nothing on SQLite, where the catalogue keeps no grants).
    QString tableRights(Database db) const
    {
        if (!isPostgres())
            return QString();
        // A table nobody was granted anything on has a null relacl. Without COALESCE the joined
        // text would be null and string_agg would leave the table out; so it shows as name=-. The
        // fixed order makes two results comparable as text.
        return db.scalar(QStringLiteral("SELECT string_agg(relname || '=' || COALESCE(CAST(relacl AS TEXT), '-'), ';' ORDER BY relname)"
                                        " FROM pg_class WHERE relnamespace = CAST(current_schema() AS regnamespace)"
                                        " AND relkind = 'r'"))
            .toString();
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(m_files.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is closed, and so flushed, when f goes out of scope on return; the caller can
        // hand the path straight to a job.
        return path;
    }

    ConnectionParams m_server;
    QString m_serverName, m_login, m_password;
    // Two folders on purpose: m_folder is the SQLite server itself, so SQL, schema and backup
    // files go to m_files and do not mix with its databases.
    QTemporaryDir m_folder, m_files;
    QStringList m_databases, m_logins;
    // Set on SQLite alone, by the test of damaged databases, to carry the name out of the engine's
    // branch. Empty means there is no such file to drop.
    QString m_damaged;
};

TEST_P(PrepareDbTest, DatabasesAreCreatedListedAndDropped)
{
    auto job = newJob();
    const QString name = databaseName();
    job->Databases()->Create(name);

    QStringList names;
    QList<int> states;
    job->Databases()->List(names, &states);
    // The list is searched rather than compared whole, since a PostgreSQL server has other
    // databases as well. The position matters because states runs parallel to names.
    const qsizetype at = names.indexOf(name);
    ASSERT_GE(at, 0) << names.join(u' ').toStdString();
    EXPECT_EQ(states.at(at), 0);

    // Owned by the login, with the login catalogue in place.
    {
        Database db = Database::open(paramsOf(name), QStringLiteral("JOB_NEW_DB"));
        mrl::db::LoginCatalogue c(db);
        EXPECT_TRUE(c.isInstalled());
        EXPECT_EQ(c.ownerLogin(), m_login);
        // The connection must be gone before the end of the test: Drop refuses a database somebody
        // is using.
        db.remove();
    }
    if (!isPostgres()) {
        const QFileInfo file(paramsOf(name).path);
        // Only the owner of the file may read or write it, because SQLite has no server to stand
        // between the file and other users of the machine.
        EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
    }

    // A second of the same name, or a name that is no identifier, is refused.
    EXPECT_FALSE(errorOf([&] { job->Databases()->Create(name); }).isEmpty());
    // The rule is the same for both engines, although on SQLite the name only becomes part of a
    // file name.
    for (const char *bad : {"a;b", "pg_base", "x\"y", ""})
        EXPECT_FALSE(errorOf([&] { job->Databases()->Create(QString::fromLatin1(bad)); }).isEmpty()) << bad;

    // In use: refused and kept.
    {
        Database user = Database::open(paramsOf(name), QStringLiteral("JOB_DB_IN_USE"));
        // A connection alone is enough to hold a PostgreSQL database. The open write transaction
        // with a change in it makes the SQLite file busy as well.
        user.begin(mrl::db::TxMode::Write);
        user.exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
        EXPECT_FALSE(errorOf([&] { job->Databases()->Drop(name); }).isEmpty());
        EXPECT_TRUE(mrl::db::DatabaseExists(paramsOf(name)));
        user.rollback();
        user.remove();
    }
    job->Databases()->Drop(name);
    EXPECT_FALSE(mrl::db::DatabaseExists(paramsOf(name)));
    // Dropping what is not there is an error, not a silent success.
    EXPECT_FALSE(errorOf([&] { job->Databases()->Drop(name); }).isEmpty());
}

TEST_P(PrepareDbTest, ListMarksUnreadableDatabasesAndRestoreLeftovers)
{
    auto job = newJob();
    const QString sound = databaseName();
    job->Databases()->Create(sound);
    // The target itself is never created. Only its scratch database appears, as after a restore
    // that was cut off, and TearDown finds that one through the target's name.
    const QString target = databaseName("_t");
    const ConnectionParams scratch = mrl::db::RestoreScratchOf(paramsOf(target));
    // The list must show the scratch database under its own name and mark it suspect, though
    // nothing is wrong with its contents.
    QStringList expectSuspect{scratch.databaseName()};
    if (isPostgres()) {
        Database admin = Database::open(m_server, QStringLiteral("JOB_LEFTOVER"));
        admin.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(scratch.database));
        // One that takes no connections cannot be opened.
        const QString closed = databaseName("_x");
        admin.exec(QStringLiteral("CREATE DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(closed));
        expectSuspect << closed;
        admin.remove();
    } else {
        // Opening for writing creates an empty file, which is all the listing needs: the leftover
        // is known by its name.
        QFile(scratch.path).open(QIODevice::WriteOnly);
        // Not a database at all, and one with a hot journal left beside it.
        const QString damaged = databaseName("_d");
        QFile f(paramsOf(damaged).path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A SQLite database begins with a fixed signature; a file filled with one letter does not
        // have it and cannot be opened as one.
        f.write(QByteArray(8192, 'x'));
        f.close();
        expectSuspect << damaged;
        m_damaged = damaged;
        const QString journal = databaseName("_j");
        job->Databases()->Create(journal);
        // SQLite looks for a rollback journal under the database's file name with -journal added.
        // Finding one means that a transaction was cut off and has to be undone first.
        QFile j(paramsOf(journal).path + QStringLiteral("-journal"));
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        // The contents must not be zeros: a journal whose header is zeroed counts as finished, and
        // SQLite would take the database for a normal one.
        j.write(QByteArray(512, '\1'));
        j.close();
        QStringList names;
        QList<int> states;
        job->Databases()->List(names, &states);
        ASSERT_GE(names.indexOf(journal), 0);
        // States are bit flags, so the one of interest is tested with & and others may be set
        // beside it. A state of 0 means that nothing is amiss.
        EXPECT_TRUE(states.at(names.indexOf(journal)) & kDatabaseRecovering);
        // Removed before the second listing and the cleanup, so neither has to deal with a made-up
        // journal.
        QFile::remove(j.fileName());
    }
    QStringList names;
    QList<int> states;
    job->Databases()->List(names, &states);
    ASSERT_EQ(names.size(), states.size());
    EXPECT_EQ(states.at(names.indexOf(sound)), 0);
    for (const QString &name : expectSuspect) {
        ASSERT_GE(names.indexOf(name), 0) << name.toStdString() << " in " << names.join(u' ').toStdString();
        EXPECT_TRUE(states.at(names.indexOf(name)) & kDatabaseSuspect) << name.toStdString();
    }
    // A file that is no database is dropped all the same.
    if (!m_damaged.isEmpty()) {
        // The file cannot be opened to check a login or an owner, so Drop must be able to do
        // without that.
        job->Databases()->Drop(m_damaged);
        EXPECT_FALSE(QFileInfo::exists(paramsOf(m_damaged).path));
    }
}

TEST_P(PrepareDbTest, LoginInTwoDatabasesIsDroppedFromBothThenFromTheServer)
{
    if (!isPostgres())
        GTEST_SKIP() << "a SQLite login belongs to one file";
    auto job = newJob();
    const QString first = databaseName(), second = databaseName();
    job->Databases()->Create(first);
    job->Databases()->Create(second);
    const QString login = loginName();
    // Added with no current database: on PostgreSQL a login belongs to the server and needs none.
    job->Logins()->Add(login, QStringLiteral("Secret 7"));

    // A login of the server is no user of a database yet.
    job->SetDatabaseName(first);
    QStringList without;
    job->ListLoginsWithoutUser(without);
    EXPECT_TRUE(without.contains(login));
    EXPECT_EQ(job->Logins()->Get(login)->MappingCount(), 0);

    // Users works on the current database, so the same call after each SetDatabaseName makes the
    // login a user of both. The empty user name means the login's own name, as the mapping below
    // shows.
    for (const QString &db : {first, second}) {
        job->SetDatabaseName(db);
        job->Users()->Add(login, QString(), kGrantDefault, QString());
    }
    // Answers for the current database, now the second, and replaces the earlier contents of the
    // list.
    job->ListLoginsWithoutUser(without);
    EXPECT_FALSE(without.contains(login));
    QStringList users;
    job->Users()->List(users);
    EXPECT_EQ(users, QStringList{login}); // the owner is no application user
    const auto mapped = job->Logins()->Get(login);
    ASSERT_EQ(mapped->MappingCount(), 2);
    QStringList mappedTo{mapped->GetMapping(0).DatabaseName, mapped->GetMapping(1).DatabaseName};
    QStringList both{first, second};
    // Mappings come sorted by database name, while the names of the test end in suffixes whose
    // order is not known here.
    both.sort();
    EXPECT_EQ(mappedTo, both);
    EXPECT_EQ(mapped->GetMapping(0).UserName, login);
    // A login can be only one user in a database; a second name for it is refused.
    EXPECT_FALSE(errorOf([&] { job->Users()->Add(login, QStringLiteral("other"), kGrantDefault, QString()); }).isEmpty());

    // The user's table rights are the logins' role's: it reads.
    {
        // Opened as the login itself and not through the job, so it is the login's own password
        // and rights that are tried.
        Database as = Database::open(paramsOf(second, login, QStringLiteral("Secret 7")), QStringLiteral("JOB_AS_LOGIN"));
        EXPECT_TRUE(mrl::db::LoginCatalogue(as).logins().contains(login));
        as.remove();
    }

    // An owner of a database cannot be dropped.
    EXPECT_FALSE(errorOf([&] { job->Logins()->Drop(m_login); }).isEmpty());

    // Only the second database is current, yet the login must go from the first too: the drop
    // looks through the databases it is mapped to.
    job->Logins()->Drop(login);
    QStringList all;
    job->Logins()->List(all);
    EXPECT_FALSE(all.contains(login));
    for (const QString &db : {first, second}) {
        Database d = Database::open(paramsOf(db), QStringLiteral("JOB_AFTER_DROP"));
        EXPECT_FALSE(mrl::db::LoginCatalogue(d).logins().contains(login)) << db.toStdString();
        // The login's row in the users table is checked apart from the login catalogue, since
        // either could be left behind without the other.
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM MRL_USERS WHERE NAME = :n"), {{QStringLiteral("n"), login}}).toInt(), 0);
        d.remove();
    }
}

TEST_P(PrepareDbTest, ALoginIsDroppedWhileAnotherDatabaseIsBusyWithWorkOfItsOwn)
{
    if (!isPostgres())
        GTEST_SKIP() << "a SQLite login belongs to one file";
    // Ways another database is held by work the login has no part in: a
    // long transaction over its users table, and the database itself held
    // as while it is copied from or renamed (no connection gets in then).
    struct Case {
        const char *name;
        bool wholeDatabase;
    };
    for (const Case c : {Case{"its users table is held", false}, Case{"the database itself is held", true}}) {
        SCOPED_TRACE(c.name);
        auto job = newJob();
        const QString mine = databaseName(), busy = databaseName();
        job->Databases()->Create(mine);
        job->Databases()->Create(busy);
        // The login to be dropped has a user only in mine, while other has one only in busy. So
        // the drop has no reason to wait for busy, and other must still be there afterwards.
        const QString login = loginName(), other = loginName();
        job->Logins()->Add(login, QStringLiteral("Secret 7"));
        job->Logins()->Add(other, QStringLiteral("Secret 7"));
        job->SetDatabaseName(mine);
        job->Users()->Add(login, QString(), kGrantDefault, QString());
        job->SetDatabaseName(busy);
        job->Users()->Add(other, QString(), kGrantDefault, QString());
        job->SetDatabaseName(mine); // the job lets the busy database go

        // PostgreSQL cannot rename the database a session is connected to, nor one with other
        // sessions in it. So the rename runs from the server's own database, and the job had to
        // leave busy first.
        Database holder = Database::open(c.wholeDatabase ? m_server : paramsOf(busy), QStringLiteral("JOB_BUSY"));
        // Held in an optional so that reset can end the transaction at a chosen moment, before its
        // connection is removed and before the result is waited for.
        std::optional<mrl::db::Transaction> work(std::in_place, holder, mrl::db::TxMode::Write);
        if (c.wholeDatabase)
            holder.exec(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%1_held\"").arg(busy));
        else
            holder.exec(QStringLiteral("LOCK TABLE MRL_USERS IN ACCESS EXCLUSIVE MODE"));

        // The drop runs on a connection of its own; the hold is let go whatever happens.
        auto dropped = std::async(std::launch::async, [this, login] {
            try {
                // The job is made inside the thread, so its connection is opened and used there
                // alone.
                auto dropper = newJob();
                // Counting the mappings is part of the trial: it has to look at databases too and
                // must not stop at the busy one. The expected count is 1, for mine.
                const int mapped = dropper->Logins()->Get(login)->MappingCount();
                dropper->Logins()->Drop(login);
                return mapped == 1 ? QString() : QStringLiteral("mapped to %1 databases").arg(mapped);
            } catch (const mrl::Error &e) {
                // An error is returned as text, so the main thread can show it together with the
                // other outcomes.
                return e.message();
            }
        });
        // The limit turns an endless wait into a failure: without the hold the drop ends well
        // within 30 seconds.
        const bool finished = dropped.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        // Must come before dropped.get(). Were the drop waiting for the hold, get would wait for
        // the drop and the test would never end; so would the destructor of a future made by
        // std::async.
        work.reset(); // rolled back: the database keeps its name
        holder.remove();
        EXPECT_TRUE(finished) << "the drop waited on a database the login has no part in";
        EXPECT_EQ(dropped.get().toStdString(), "");
        QStringList left;
        job->Logins()->List(left);
        EXPECT_FALSE(left.contains(login));
        EXPECT_TRUE(left.contains(other));
    }
}

TEST_P(PrepareDbTest, UserDroppedFromOneDatabaseKeepsItsLogin)
{
    if (!isPostgres())
        GTEST_SKIP() << "a SQLite login belongs to one file";
    auto job = newJob();
    const QString db = databaseName();
    job->Databases()->Create(db);
    job->SetDatabaseName(db);
    const QString login = loginName();
    job->Logins()->Add(login, QStringLiteral("Secret 7"));
    const QString group = loginName(); // roles are the server's: a name of this run
    job->Groups()->Add(group);
    // The last argument puts the new user into the group in the same call, which the group list
    // and the member count confirm from both sides.
    job->Users()->Add(login, login, kGrantDefault, group);
    QStringList groups;
    job->Users()->Get(login)->ListGroups(groups);
    EXPECT_EQ(groups, QStringList{group});
    EXPECT_EQ(job->Groups()->Get(group)->MemberCount(), 1);
    EXPECT_FALSE(job->Groups()->Get(group)->IsFixedRole());
    // The built-in role public counts as fixed, unlike a group made by the job, and so cannot be
    // deleted.
    EXPECT_TRUE(job->Groups()->Get(QStringLiteral("public"))->IsFixedRole());
    EXPECT_FALSE(errorOf([&] { job->Groups()->Delete(QStringLiteral("public")); }).isEmpty());

    // A new password opens the database; the old one no longer does.
    job->Logins()->Get(login)->SetPassword(QStringLiteral("Другой 8"));
    {
        Database as = Database::open(paramsOf(db, login, QStringLiteral("Другой 8")), QStringLiteral("JOB_NEW_PASSWORD"));
        as.remove();
        EXPECT_ANY_THROW(Database::open(paramsOf(db, login, QStringLiteral("Secret 7")), QStringLiteral("JOB_OLD_PASSWORD")));
    }

    job->Users()->Drop(login);
    QStringList users, logins;
    job->Users()->List(users);
    job->Logins()->List(logins);
    EXPECT_FALSE(users.contains(login));
    EXPECT_TRUE(logins.contains(login));
    // Dropping the user also took it out of the group, while the login itself stays on the server.
    EXPECT_EQ(job->Groups()->Get(group)->MemberCount(), 0);
    job->Groups()->Delete(group);
    QStringList left;
    job->Groups()->List(left);
    EXPECT_FALSE(left.contains(group));
    job->Logins()->Drop(login);
}

TEST_P(PrepareDbTest, SqliteLoginsAreTheFilesOwnUsers)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL logins are the server's";
    auto job = newJob();
    const QString db = databaseName();
    job->Databases()->Create(db);
    job->SetDatabaseName(db);
    job->Logins()->Add(QStringLiteral("ivanov"), QStringLiteral("Secret 7"));
    QStringList users, without;
    job->Users()->List(users);
    // Adding a login to a file makes it a user of that file at once, so a login without a user
    // cannot occur here.
    EXPECT_EQ(users, QStringList{QStringLiteral("ivanov")});
    job->ListLoginsWithoutUser(without);
    EXPECT_TRUE(without.isEmpty());
    EXPECT_EQ(job->Logins()->Get(QStringLiteral("ivanov"))->MappingCount(), 1);
    // A login of no file cannot be made a user of this one.
    EXPECT_FALSE(errorOf([&] { job->Users()->Add(QStringLiteral("petrov"), QString(), kGrantDefault, QString()); }).isEmpty());
    job->Logins()->Drop(QStringLiteral("ivanov"));
    job->Users()->List(users);
    EXPECT_TRUE(users.isEmpty());

    // The files check the login: a wrong password opens nothing.
    auto wrong = newJob();
    wrong->SetPassword(QStringLiteral("wrong"));
    wrong->SetDatabaseName(db);
    // The setters only remember their values; the password is checked when the connection is made,
    // so the error is expected from this call alone.
    EXPECT_FALSE(errorOf([&] { wrong->SetConnected(true); }).isEmpty());
}

TEST_P(PrepareDbTest, GrantWithOnlyTheOwnerGrantsNothing)
{
    QString name;
    auto job = jobOnNewDatabase(&name);
    // Reads the rights from the server each time it is called, so the state before and after the
    // grant can be compared.
    const auto acl = [&] { return tableRights(job->GetServerDatabase()); };
    const QString before = acl();
    QStringList users;
    job->Users()->List(users);
    EXPECT_TRUE(users.isEmpty());
    job->GrantToAllUsers(kGrantDefault);
    EXPECT_EQ(acl(), before);
}

TEST_P(PrepareDbTest, SqlFileInOemRunsBatchByBatchAndKeepsMessagesBeforeTheFailure)
{
    QString name;
    auto job = jobOnNewDatabase(&name);
    const QString notice = isPostgres() ? QStringLiteral("DO $$ BEGIN RAISE NOTICE 'Проверка номер %', 1; END $$;\n")
                                        : QString();
    const QString warning = isPostgres() ? QStringLiteral("DO $$ BEGIN RAISE WARNING 'Внимание'; END $$;\n") : QString();
    // Three batches: the first makes the table, raises the notice and inserts a row; the second
    // raises the warning and fails on a missing table; the third would insert 'после'. The
    // separators differ in case and surrounding spaces on purpose.
    const QString text = QStringLiteral("CREATE TABLE NOTES (TXT VARCHAR(40));\n") + notice
                       + QStringLiteral("INSERT INTO NOTES (TXT) VALUES ('Привет, склад');\n go \n") + warning
                       + QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1);\nGO\nINSERT INTO NOTES (TXT) VALUES ('после');\n");
    QStringEncoder oem("IBM866");
    const QString file = writeFile(QStringLiteral("fix.sql"), oem(text));

    // The old entry shows that the list is emptied for each run and not added to.
    QStringList messages{QStringLiteral("старое")};
    EXPECT_FALSE(errorOf([&] { job->RunSqlFile(file, &messages); }).isEmpty());
    if (isPostgres()) {
        // The notice belongs to the batch that succeeded and the warning to the one that failed;
        // both must reach the caller although the run ends in an error.
        EXPECT_EQ(messages, (QStringList{QStringLiteral("Severity=10, MessageNumber=0, MessageState=1, Message=Проверка номер 1"),
                                         QStringLiteral("Severity=11, MessageNumber=1000, MessageState=1, Message=Внимание")}));
    } else {
        EXPECT_TRUE(messages.isEmpty());
    }
    // The first batch stays; the one after the failure never ran.
    Database db = job->GetServerDatabase();
    // The row was written in IBM866 and comes back as the same Cyrillic text, so the file was
    // decoded with the right code page.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TXT FROM NOTES")).toString(), QStringLiteral("Привет, склад"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM NOTES")).toInt(), 1);

    // The connection's messages are no longer collected afterwards.
    if (isPostgres()) {
        EXPECT_NO_THROW(db.execScript(QStringLiteral("DO $$ BEGIN RAISE NOTICE 'later'; END $$")));
    }
}

// Spoils the file of Name: the page Object's tree starts at overwritten
// whole, or one key of it changed in place (the tree itself intact).
void spoilSqlitePage(Database db, const QString &path, const char *object, bool wholePage)
{
    // The root page number is read from SQLite's own schema table, which lists tables and indexes
    // alike, so one query serves both kinds of damage.
    const int page = db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = :n"),
                               {{QStringLiteral("n"), QString::fromLatin1(object)}})
                         .toInt();
    const int pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    // Newer pages may still be in the write-ahead log, and SQLite would read those instead of the
    // spoilt ones in the file. The checkpoint moves them into the file and empties the log.
    db.execScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // Closed before the file is changed from outside, so no connection goes on with the old page
    // in its cache.
    db.close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page 3 with a page size of 4096 starts at byte 8192. The
    // cast comes before the multiplication to keep it in 64 bits.
    const qint64 start = qint64(page - 1) * pageSize;
    if (wholePage) {
        // The first and last 8 bytes of the page stay as they are. For page 3 of 4096 bytes the
        // bytes 8200 to 12279 are overwritten.
        ASSERT_TRUE(f.seek(start + 8));
        f.write(QByteArray(pageSize - 16, '\x5a'));
        return;
    }
    ASSERT_TRUE(f.seek(start));
    QByteArray bytes = f.read(pageSize);
    // The key is searched as UTF-8, the way the text lies in the file: five Cyrillic letters of
    // two bytes each, a space and two digits, 13 bytes in all.
    const QByteArray key = QStringLiteral("Товар 42").toUtf8();
    const qsizetype at = bytes.indexOf(key);
    ASSERT_GE(at, 0);
    // Changes the last digit, so the index says 'Товар 49' for the row the table calls 'Товар 42'.
    // The length stays the same, so nothing else on the page has to move.
    bytes[at + key.size() - 1] = '9';
    ASSERT_TRUE(f.seek(start));
    f.write(bytes);
}

TEST_P(PrepareDbTest, CheckFindsDamageAndRepairsWhatIndexesHeld)
{
    struct Case {
        const char *what;
        const char *object; // whose root page is spoilt; nullptr: none
        bool wholePage;
        bool sound;
    };
    // An index can be built again from its table, so a changed key is reported and put right and
    // the database counts as sound. Rows lost with a page of the table cannot be rebuilt from
    // anything, hence the last case stays unsound.
    const Case cases[] = {
        {"a sound database", nullptr, false, true},
        {"an index key changed", "IX_GOODS_NAME", false, true},
        {"a table page overwritten", "GOODS", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.object && isPostgres())
            continue; // the server's pages are out of the test's reach
        QString name;
        auto job = jobOnNewDatabase(&name);
        if (c.object)
            spoilSqlitePage(job->GetServerDatabase(), paramsOf(name).path, c.object, c.wholePage);
        const TCheckReport report = job->CheckDatabase();
        EXPECT_EQ(report.sound, c.sound) << report.findings.join(u'\n').toStdString();
        // Findings are expected for the repaired database too: sound tells how it ended, findings
        // what was met on the way.
        EXPECT_EQ(report.findings.isEmpty(), c.object == nullptr) << report.findings.join(u'\n').toStdString();
        if (c.object && c.sound) {
            // SQLite's own check confirms the repair, independently of what the job reported.
            EXPECT_EQ(job->GetServerDatabase().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        }
    }
    // It needs a connection and makes none.
    auto idle = newJob();
    EXPECT_FALSE(errorOf([&] { idle->CheckDatabase(); }).isEmpty());
}

TEST_P(PrepareDbTest, DefaultLanguageIsCheckedAndFixedForTheDatabase)
{
    QString name;
    auto job = jobOnNewDatabase(&name);
    EXPECT_TRUE(job->CheckDefaultLanguage(false));
    if (!isPostgres())
        return;
    // A setting made with ALTER DATABASE applies to sessions opened afterwards. The job's present
    // connection would not notice it, which is why each check below uses a fresh job.
    job->GetServerDatabase().exec(QStringLiteral("ALTER DATABASE \"%1\" SET DateStyle TO 'German'").arg(name));
    const auto fresh = [&] {
        auto j = newJob();
        j->SetDatabaseName(name);
        return j;
    };
    // With false the check only reports; with true it mends the setting and reports success. The
    // third call, again with false and in a new session, shows that the mending was stored in the
    // database.
    EXPECT_FALSE(fresh()->CheckDefaultLanguage(false));
    EXPECT_TRUE(fresh()->CheckDefaultLanguage(true));
    EXPECT_TRUE(fresh()->CheckDefaultLanguage(false));
}

TEST_P(PrepareDbTest, BackupAndRestoreJobsWorkOnTheCurrentDatabase)
{
    QString name;
    auto job = jobOnNewDatabase(&name);
    const QString file = QDir(m_files.path()).filePath(QStringLiteral("job.bak"));
    auto backup = job->GetBackup();
    backup->SetFiles(file);
    backup->SetBackupSetName(QStringLiteral("первый"));
    JobReceiver r;
    backup->Execute(&r);
    EXPECT_EQ(backup->Count(), 1);

    // The copy does not exist yet. Making it the current database is allowed, and the restore
    // creates it.
    const QString copy = databaseName("_c");
    job->SetDatabaseName(copy);
    auto restore = job->GetRestore();
    restore->SetFiles(file);
    restore->SetFileNumber(0);
    restore->Execute(&r);
    // Comparing the sums of the tables covers their contents, which a count of rows alone would
    // not.
    EXPECT_EQ(mrl::db::TableSums(paramsOf(copy)), mrl::db::TableSums(paramsOf(name)));
    EXPECT_EQ(job->GetServerDatabase().scalar(QStringLiteral("SELECT COUNT(*) FROM GOODS")).toInt(), 100);

    // A job with no current database (a server with none yet) restores
    // into the database it is told.
    auto fresh = newJob();
    auto first = fresh->GetRestore();
    first->SetFiles(file);
    // The sets of a backup file can be counted before a target database is named; only Execute
    // needs one.
    EXPECT_EQ(first->Count(), 1);
    const QString another = databaseName("_f");
    first->SetDatabase(another);
    first->Execute(&r);
    EXPECT_EQ(mrl::db::TableSums(paramsOf(another)), mrl::db::TableSums(paramsOf(name)));
}

TEST_P(PrepareDbTest, SchemaFilesAppliedAreStoredAndWrittenBack)
{
    QString name;
    auto job = jobOnNewDatabase(&name);
    // BH_CONFIG is in the schema beside the table under test, in the same shape as in the test of
    // the rights guard below.
    const QByteArray text = schemaText({tableText("PRICES",
                                                  columnsText({{"ID", "int", 4, false, true, nullptr},
                                                               {"NAME", "varchar", 40, true, false, nullptr}}),
                                                  "ID"),
                                        tableText("BH_CONFIG",
                                                  columnsText({{"CF_ID", "varchar", 38, false, false, nullptr},
                                                               {"CF_UST", "image", 16, true, false, nullptr}}),
                                                  "CF_ID")});
    const QString file = writeFile(QStringLiteral("prices.scm"), text);
    // The second argument asks for the files to be stored in the database as well as applied.
    job->ApplySchemaFiles({file}, true);
    EXPECT_TRUE(job->GetServerDatabase().catalogue().tableExists(QStringLiteral("PRICES")));
    QTemporaryDir out;
    job->RestoreSchemaFiles(out.path());
    QFile back(QDir(out.path()).filePath(QStringLiteral("prices.scm")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The file comes back byte for byte and under its own name, not as a schema written anew from
    // the tables.
    EXPECT_EQ(back.readAll(), text);

    // Without the store flag the stored files stay as they were.
    const QString other = writeFile(QStringLiteral("other.scm"), text);
    job->ApplySchemaFiles({other}, false);
    QTemporaryDir out2;
    job->RestoreSchemaFiles(out2.path());
    EXPECT_EQ(QDir(out2.path()).entryList(QDir::Files), QStringList{QStringLiteral("prices.scm")});
}

TEST_P(PrepareDbTest, FailingRightsGuardLeavesSchemaGrantsAndStoredFilesAsTheyWere)
{
    bool refuse = false;
    const QString refusal = QStringLiteral("Защита таблиц прав не установлена");
    QString name;
    // The guard sees refuse by reference, so one job can first apply a schema with the guard
    // passing, then failing, then passing again.
    auto job = jobOnNewDatabase(&name, [&](Database db) {
        if (!refuse)
            return;
        // What the guard did before failing goes back too.
        db.exec(QStringLiteral("CREATE TABLE GUARD_MARK (A INTEGER)"));
        throw mrl::Error(refusal);
    });
    const QString password = QStringLiteral("Secret 7");
    QString login;
    if (isPostgres()) {
        login = loginName();
        job->Logins()->Add(login, password);
        job->Users()->Add(login, QString(), kGrantDefault, QString());
    }
    const QString prices = tableText("PRICES", columnsText({{"ID", "int", 4, false, false, nullptr},
                                                            {"NAME", "varchar", 40, true, false, nullptr}}),
                                     "ID");
    const QString config = tableText("BH_CONFIG", columnsText({{"CF_ID", "varchar", 38, false, false, nullptr},
                                                               {"CF_UST", "image", 16, true, false, nullptr}}),
                                     "CF_ID");
    const QByteArray first = schemaText({prices, config});
    // The first application passes the guard and stores prices.scm, so there is a schema, a set of
    // grants and a stored file that a failed upgrade could spoil.
    job->ApplySchemaFiles({writeFile(QStringLiteral("prices.scm"), first)}, true);

    // The upgrade lets every login write PRICES and adds a table.
    QString pricesByLogins = prices;
    // Adds a Writers line to the text of the table, right after a line that tableText writes. The
    // search text must match that line exactly, or nothing would be inserted and no grant would
    // change.
    pricesByLogins.replace(QLatin1String("MaxColNum = 0\n"), QLatin1String("MaxColNum = 0\n      Writers = wrLogins\n"));
    const QString upgrade = writeFile(QStringLiteral("upgrade.scm"),
                                      schemaText({pricesByLogins, config,
                                                  tableText("STOCKS", columnsText({{"ID", "int", 4, false, false, nullptr}}), "ID")}));

    // Gathers all that must survive a refusal in three texts: the table names, the rights on them
    // and the stored files with their contents. GUARD_MARK or STOCKS left behind would show in the
    // first.
    const auto state = [&] {
        Database db = job->GetServerDatabase();
        QStringList tables = db.catalogue().tableNames();
        tables.sort(Qt::CaseInsensitive);
        QTemporaryDir out;
        QStringList stored;
        for (const QString &path : RestoreSchemaFiles(out.path(), db)) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            stored << QFileInfo(path).fileName() + u'=' + QString::fromLatin1(f.readAll().toHex());
        }
        return QStringList{tables.join(u','), tableRights(db), stored.join(u';')};
    };
    const QStringList before = state();
    // Makes sure that a stored file is there; otherwise the later comparison would hold without
    // proving anything about it.
    ASSERT_TRUE(before.at(2).startsWith(QLatin1String("prices.scm=")));

    refuse = true;
    // Three ways into the same work: files that are to be stored, files only applied, and a schema
    // already loaded. Each must undo everything when the guard fails.
    struct Case {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"files, stored", [&] { job->ApplySchemaFiles({upgrade}, true); }},
        {"files", [&] { job->ApplySchemaFiles({upgrade}, false); }},
        {"source", [&] { job->ApplySchema(*LoadScmFileList({upgrade}), 2); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The guard's own message reaches the caller unchanged, not wrapped in another.
        EXPECT_EQ(errorOf(c.run), refusal);
        EXPECT_EQ(state(), before);
    }

    // Once the guard passes the same upgrade goes through with its grants.
    refuse = false;
    job->ApplySchemaFiles({upgrade}, true);
    const QStringList after = state();
    // Looked for in either letter case, since the engines need not give table names back in the
    // same one.
    EXPECT_TRUE(after.at(0).contains(QLatin1String("STOCKS"), Qt::CaseInsensitive)) << after.at(0).toStdString();
    EXPECT_TRUE(after.at(2).startsWith(QLatin1String("upgrade.scm=")));
    if (isPostgres()) {
        EXPECT_NE(after.at(1), before.at(1));
        // An ordinary login, not the owner, tries the new rights: it may write PRICES because of
        // the Writers line and read STOCKS, which the upgrade has just created.
        Database plain = Database::open(paramsOf(name, login, password), QStringLiteral("JOB_GUARD_PLAIN"));
        EXPECT_EQ(plain.exec(QStringLiteral("INSERT INTO PRICES (ID, NAME) VALUES (1, 'цена')")), 1);
        EXPECT_EQ(plain.scalar(QStringLiteral("SELECT COUNT(*) FROM STOCKS")).toInt(), 0);
        plain.remove();
    }
}

TEST_P(PrepareDbTest, ServersAreTheLocalOneThenTheAliases)
{
    const QString ini = mrl::folders::windowsFolder() + QStringLiteral("servers.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each key of the section is the name of a server, and a port may be part of it. What stands
    // after the equals sign does not appear in the list.
    f.write("[ConnectTo]\r\nsklad-srv=DBMSSOCN,10.0.0.5\r\nbuh:5433=x\r\n");
    f.close();
    QStringList servers{QStringLiteral("old")};
    newJob()->ListServers(servers);
    // Removed before the check, so that a failed comparison leaves no file behind for other tests.
    QFile::remove(ini);
    EXPECT_EQ(servers, (QStringList{QStringLiteral("(local)"), QStringLiteral("sklad-srv"), QStringLiteral("buh:5433")}));
}

TEST_P(PrepareDbTest, ConnectionFollowsTheLoginAndIsKept)
{
    auto job = newJob();
    EXPECT_FALSE(job->GetConnected());
    // Connecting works without a current database, which a server that has none yet requires.
    job->SetConnected(true);
    EXPECT_TRUE(job->GetConnected());
    const QString name = databaseName();
    job->Databases()->Create(name);
    job->SetDatabaseName(name);
    Database before = job->GetServerDatabase();
    job->SetConnected(true); // alive: the same connection
    // Connecting again while the connection is alive must not open a new one: handles already
    // given out, like before, stay in use.
    EXPECT_EQ(job->GetServerDatabase(), before);
    job->SetConnected(false);
    EXPECT_FALSE(job->GetConnected());

    if (isPostgres()) {
        auto wrong = newJob();
        wrong->SetPassword(QStringLiteral("wrong password"));
        const QString message = errorOf([&] { wrong->SetConnected(true); });
        EXPECT_FALSE(message.isEmpty());
        // The message may be shown or logged, so the password must not be in it.
        EXPECT_FALSE(message.contains(QStringLiteral("wrong password")));
    } else {
        // Made directly and not with newJob, which would take the fixture's existing folder.
        auto missing = CreateMakeDBReady(QStringLiteral("sqlite:") + m_folder.path() + QStringLiteral("/no/such"));
        EXPECT_FALSE(errorOf([&] { missing->SetConnected(true); }).isEmpty());
    }
}

TEST_P(PrepareDbTest, RebuildBringsTheDatabaseToTheCompanySchemaFiles)
{
    QString name;
    auto job = jobOnNewDatabase(&name);
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(QStringLiteral("prices.scm")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(schemaText({tableText("PRICES", columnsText({{"ID", "int", 4, false, true, nullptr}}), "ID")}));
    // Closed so that the text is on disk before the job reads the folder.
    file.close();
    const QByteArray before = qgetenv("MAREL_SCHEMA_DIR");
    // The variable holds for the whole process, so the earlier value is kept and put back right
    // after the rebuild. The folder has only PRICES, while GOODS is known to the database alone.
    qputenv("MAREL_SCHEMA_DIR", folder.path().toUtf8());
    job->RebuildSchema();
    qputenv("MAREL_SCHEMA_DIR", before);
    EXPECT_TRUE(job->GetServerDatabase().catalogue().tableExists(QStringLiteral("PRICES")));
    EXPECT_TRUE(job->GetServerDatabase().catalogue().tableExists(QStringLiteral("GOODS"))); // nothing removed
}

TEST_P(PrepareDbTest, ServerFoldersAreTheSubFoldersAlone)
{
    QDir root(m_files.path());
    for (const char *folder : {"b", "A", "c"})
        root.mkdir(QString::fromLatin1(folder));
    // An ordinary file beside the folders, which the list must leave out.
    writeFile(QStringLiteral("sklad.bak"), "x");
    QStringList folders{QStringLiteral("old")};
    // The path ends in a slash here, and the earlier entry in the list has to disappear.
    newJob()->ListServerFolders(m_files.path() + u'/', folders);
    // Sorted first because the job promises no order; ignoring case puts A before b.
    folders.sort(Qt::CaseInsensitive);
    EXPECT_EQ(folders, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    // A folder that does not exist is an error and not an empty list.
    EXPECT_FALSE(errorOf([&] { newJob()->ListServerFolders(m_files.path() + QStringLiteral("/none"), folders); }).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PrepareDbTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<Engine> &info) {
                             // Puts the engine's name into the name of each test instead of a
                             // number. GoogleTest allows only letters, digits and underscores
                             // there, so engineName has to keep to them.
                             return mrl::db::engineName(info.param).toStdString();
                         });

} // namespace
} // namespace schema::test
