#include "testing/CompanyDb.h"
#include "testing/BuildTree.h"

#include "Schema/SchemaCreate.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace marel::testing {

using mrl::db::ConnectionParams;
using mrl::db::Database;
using mrl::db::Engine;

namespace {

QString sandboxTempFolder()
{
    QString dir = qEnvironmentVariable("MAREL_TEMP_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

// Removes a database file this fixture made, with its journal files; only
// ever an absolute path of a file, never a folder.
void removeSqliteFile(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return;
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

QString hashHex(const QByteArray &bytes, int digits)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(digits));
}

// ctest runs every test in a process of its own, so a template made once
// per process would be made once per test. The templates are shared by the
// processes of one test executable instead: their names carry a key of the
// executable (its path) and of its build and schema files (modification
// time, file names and contents), so a rebuild or a changed schema file
// makes a new one, and the older ones of the same executable are removed.
struct TemplateKey {
    QString program; // 8 hex digits: which executable
    QString content; // 12 hex digits: which build and schema

    static TemplateKey make(const QString &schemaDir)
    {
        const QString exe = QCoreApplication::applicationFilePath();
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(QByteArray::number(QFileInfo(exe).lastModified().toMSecsSinceEpoch()));
        for (const QString &file : schema::CompanySchemaFiles(schemaDir)) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                throw mrl::Error(QStringLiteral("Не удалось прочитать файл схемы %1").arg(file));
            h.addData(QFileInfo(file).fileName().toUtf8());
            h.addData(f.readAll());
        }
        return {hashHex(exe.toUtf8(), 8), QString::fromLatin1(h.result().toHex().left(12))};
    }
};

// Made with the login "tester"; the fixture's connections use it too.
Database openSqlite(const QString &path, bool create)
{
    ConnectionParams p;
    p.engine = Engine::SQLite;
    p.path = path;
    p.createIfMissing = create;
    p.user = QStringLiteral("tester");
    return Database::open(p, QStringLiteral("marel_company_") + mrl::dbtest::uniqueSuffix());
}

// Fills Db with the company schema; the connection is removed either way.
void fillAndRemove(Database db, bool sqlite)
{
    try {
        schema::CreateCompanyDatabase(db, CompanySchemaDir());
        // One self-contained file to copy: no WAL beside it.
        if (sqlite)
            db.scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    } catch (...) {
        db.remove();
        throw;
    }
    db.remove();
}

// The templates this process uses, found or made on first use. A gtest
// environment, so that its connection goes while the application and the
// database drivers still exist.
class Templates final : public ::testing::Environment {
public:
    static Templates &instance()
    {
        static Templates *templates = [] {
            auto *t = new Templates;
            ::testing::AddGlobalTestEnvironment(t); // gtest owns it
            return t;
        }();
        return *templates;
    }

    // The SQLite template file.
    QString sqliteTemplate()
    {
        if (!m_sqliteError.isEmpty())
            throw mrl::Error(m_sqliteError);
        if (m_sqlitePath.isEmpty()) {
            try {
                m_sqlitePath = findOrMakeSqliteTemplate();
            } catch (const mrl::Error &e) {
                m_sqliteError = e.message();
                throw;
            }
        }
        return m_sqlitePath;
    }

    // The name of the PostgreSQL template database on Server.
    QString postgresTemplate(const ConnectionParams &server)
    {
        if (!m_postgresError.isEmpty())
            throw mrl::Error(m_postgresError);
        if (m_postgresName.isEmpty()) {
            try {
                m_postgresName = findOrMakePostgresTemplate(server);
            } catch (const mrl::Error &e) {
                m_postgresError = e.message();
                throw;
            }
        }
        return m_postgresName;
    }

    // A connection to the server's maintenance database for CREATE and DROP
    // DATABASE, kept for the whole run.
    Database admin(const ConnectionParams &server)
    {
        if (m_admin.isNull()) {
            ConnectionParams p = server;
            p.database = QStringLiteral("postgres");
            m_admin = Database::open(p, QStringLiteral("marel_company_admin_") + mrl::dbtest::uniqueSuffix());
        }
        return m_admin;
    }

    void TearDown() override
    {
        if (!m_admin.isNull())
            m_admin.remove();
        m_admin = Database();
    }

private:
    Templates() = default;

    QString findOrMakeSqliteTemplate()
    {
        const TemplateKey key = TemplateKey::make(CompanySchemaDir());
        const QString folder = QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("marel-company-templates"));
        if (!QDir().mkpath(folder))
            throw mrl::Error(QStringLiteral("Не удалось создать папку %1").arg(folder));
        const QString path = QDir(folder).filePath(key.program + u'-' + key.content + QStringLiteral(".db"));

        QLockFile lock(QDir(folder).filePath(key.program + QStringLiteral(".lock")));
        lock.setStaleLockTime(5 * 60 * 1000);
        if (!lock.lock())
            throw mrl::Error(QStringLiteral("Не удалось занять %1").arg(folder));
        if (QFile::exists(path))
            return path;

        // Made under another name and renamed when complete, so that a
        // process that dies halfway never leaves a template that looks whole.
        const QString building = path + QStringLiteral(".build");
        removeSqliteFile(building);
        try {
            fillAndRemove(openSqlite(building, true), true);
        } catch (...) {
            removeSqliteFile(building);
            throw;
        }
        if (!QFile::rename(building, path)) {
            removeSqliteFile(building);
            throw mrl::Error(QStringLiteral("Не удалось сохранить шаблон базы данных %1").arg(path));
        }
        // Templates of this executable's earlier builds.
        const QStringList stale = QDir(folder).entryList({key.program + QStringLiteral("-*.db")}, QDir::Files);
        for (const QString &name : stale)
            if (name != QFileInfo(path).fileName())
                removeSqliteFile(QDir(folder).filePath(name));
        return path;
    }

    QString findOrMakePostgresTemplate(const ConnectionParams &server)
    {
        const TemplateKey key = TemplateKey::make(CompanySchemaDir());
        const QString prefix = QStringLiteral("marel_tmpl_") + key.program;
        const QString name = prefix + u'_' + key.content;
        Database a = admin(server);

        // One builder at a time among the processes; the lock is the
        // session's and goes with it at the latest.
        const qint64 lockKey = hashHex(name.toUtf8(), 15).toLongLong(nullptr, 16);
        a.scalar(QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_lock(CAST(:k AS BIGINT))) l"), {{"k", lockKey}});
        struct Unlock {
            Database db;
            qint64 key;
            ~Unlock()
            {
                try {
                    db.scalar(QStringLiteral("SELECT pg_advisory_unlock(CAST(:k AS BIGINT))"), {{"k", key}});
                } catch (const std::exception &) {
                    // The lock goes with the session.
                }
            }
        } unlock{a, lockKey};

        const auto exists = [&](const QString &db) {
            return a.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :n"), {{"n", db}}).toInt()
                > 0;
        };
        if (exists(name))
            return name;

        // Made under another name and renamed when complete (see SQLite).
        const QString building = name + QStringLiteral("_build");
        a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
        // UTF-8 with a Unicode-aware character class (upper() and ILIKE must
        // know Cyrillic), as the other test databases.
        try {
            a.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'"
                                  " TEMPLATE template0")
                       .arg(building));
        } catch (const mrl::db::SqlError &) {
            a.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(building));
        }
        try {
            ConnectionParams p = server;
            p.database = building;
            fillAndRemove(Database::open(p, QStringLiteral("marel_company_") + mrl::dbtest::uniqueSuffix()), false);
            a.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
        } catch (...) {
            try {
                a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
            } catch (const std::exception &) {
            }
            throw;
        }
        // Templates of this executable's earlier builds.
        mrl::db::Query q(a, QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE :p"));
        q.bind(QStringLiteral("p"), prefix + QStringLiteral("\\_%"));
        q.exec();
        QStringList stale;
        while (q.next())
            if (q.value(0).toString() != name)
                stale << q.value(0).toString();
        for (const QString &db : stale) {
            try {
                a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db));
            } catch (const mrl::db::SqlError &) {
                // Still being copied by a test of the older build.
            }
        }
        return name;
    }

    QString m_sqlitePath, m_sqliteError;
    QString m_postgresName, m_postgresError;
    Database m_admin;
};

} // namespace

QString CompanySchemaDir()
{
    const QString env = qEnvironmentVariable("MAREL_SCHEMA_DIR");
    if (!env.isEmpty())
        return env;
    return BuildTreePath(QStringLiteral(MAREL_SOURCE_SCHEMA_DIR));
}

QString EarlierSchemaDir()
{
    return BuildTreePath(QStringLiteral(MAREL_EARLIER_SCHEMA_DIR));
}

ConnectionParams CompanyDbTest::createDatabase(QString &file, QString &database)
{
    Templates &templates = Templates::instance();
    ConnectionParams params;
    if (engine() == Engine::SQLite) {
        const QString source = templates.sqliteTemplate();
        const QString path =
            QDir(sandboxTempFolder()).filePath(QStringLiteral("company_%1.db").arg(mrl::dbtest::uniqueSuffix()));
        if (!QFile::copy(source, path))
            throw mrl::Error(QStringLiteral("cannot copy the company database template to %1").arg(path));
        file = path;
        params.engine = Engine::SQLite;
        params.path = path;
        params.user = QStringLiteral("tester");
    } else {
        const std::optional<ConnectionParams> server = mrl::dbtest::postgresTestServer();
        const QString source = templates.postgresTemplate(*server);
        const QString name = QStringLiteral("marel_company_") + mrl::dbtest::uniqueSuffix();
        templates.admin(*server).exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, source));
        database = name;
        params = *server;
        params.database = name;
    }
    return params;
}

void CompanyDbTest::SetUp()
{
    if (engine() == Engine::PostgreSQL && !mrl::dbtest::postgresTestServer())
        GTEST_SKIP() << "PostgreSQL tests need MAREL_TEST_PG_HOST, MAREL_TEST_PG_PORT, "
                        "MAREL_TEST_PG_USER and MAREL_TEST_PG_PASSWORD";
    try {
        m_params = createDatabase(m_createdFile, m_createdDatabase);
        m_db = otherConnection();
    } catch (const mrl::Error &e) {
        FAIL() << "no company database: " << e.message().toStdString();
    }
}

ConnectionParams CompanyDbTest::anotherCompanyDatabase()
{
    QString file;
    QString database;
    ConnectionParams params = createDatabase(file, database);
    if (!file.isEmpty())
        m_extraFiles << file;
    if (!database.isEmpty())
        m_extraDatabases << database;
    return params;
}

void CompanyDbTest::TearDown()
{
    // The database's roles, made with its login catalogue, go with it.
    if (isPostgres() && !m_db.isNull()) {
        try {
            const mrl::db::LoginCatalogue logins(m_db);
            for (const QString &role : {logins.administratorsRole(), logins.loginsRole()})
                if (!role.isEmpty())
                    m_createdRoles << role;
        } catch (const std::exception &) {
            // A database without the catalogue has no such role.
        }
    }
    m_db = Database();
    for (Database &c : m_connections)
        c.remove();
    m_connections.clear();
    try {
        if (!m_createdFile.isEmpty())
            m_extraFiles << m_createdFile;
        for (const QString &file : std::as_const(m_extraFiles))
            removeSqliteFile(file);
        if (!m_createdDatabase.isEmpty())
            m_extraDatabases << m_createdDatabase;
        if (!m_extraDatabases.isEmpty())
            if (const auto server = mrl::dbtest::postgresTestServer())
                for (const QString &name : std::as_const(m_extraDatabases))
                    Templates::instance().admin(*server).exec(
                        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        // Roles are the server's: they go once the database that granted them rights is gone.
        if (!m_createdRoles.isEmpty())
            if (const auto server = mrl::dbtest::postgresTestServer())
                for (const QString &role : std::as_const(m_createdRoles))
                    Templates::instance().admin(*server).exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    } catch (const std::exception &e) {
        ADD_FAILURE() << "test database not dropped: " << e.what();
    }
    m_createdFile.clear();
    m_createdDatabase.clear();
    m_extraFiles.clear();
    m_extraDatabases.clear();
    m_createdRoles.clear();
}

void CompanyDbTest::installLogins()
{
    if (engine() == Engine::SQLite) {
        mrl::db::LoginCatalogue::initialize(m_db, m_params.user, ownerPassword());
        m_params.password = ownerPassword();
    } else {
        mrl::db::LoginCatalogue::initialize(m_db, QString(), QString());
    }
}

mrl::db::Database CompanyDbTest::connectDenied(const QString &code)
{
    if (m_deniedLogins++ == 0)
        installLogins();
    const QString password = QStringLiteral("Пароль-1");
    const QString login = addLogin(QStringLiteral("denied%1").arg(m_deniedLogins), password);
    const QString role = addRole(QStringLiteral("denied%1r").arg(m_deniedLogins), {login});
    // A second login denied the same function shares its row.
    if (!m_db.scalar(QStringLiteral("SELECT 1 FROM SECURITY WHERE COD_ID = :c"), {{"c", code}}).isValid())
        m_db.exec(QStringLiteral("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES (:c, '', :c, 1)"), {{"c", code}});
    m_db.exec(QStringLiteral("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)"), {{"g", role}});
    const int group =
        m_db.scalar(QStringLiteral("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g"), {{"g", role}}).toInt();
    m_db.exec(QStringLiteral("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)"), {{"c", code}, {"g", group}});
    return connectAs(login, password);
}

QString CompanyDbTest::newRoleName(const QString &base)
{
    const QString name = base + u'_' + mrl::dbtest::uniqueSuffix().left(12);
    if (isPostgres())
        m_createdRoles << name;
    return name;
}

QString CompanyDbTest::addLogin(const QString &base, const QString &password)
{
    const QString name = newRoleName(base);
    mrl::db::LoginCatalogue(m_db).createLogin(name, password);
    return name;
}

QString CompanyDbTest::addRole(const QString &base, const QStringList &members)
{
    const QString name = newRoleName(base);
    mrl::db::LoginCatalogue logins(m_db);
    logins.createRole(name);
    for (const QString &login : members)
        logins.addMember(name, login);
    return name;
}

ConnectionParams CompanyDbTest::paramsAs(const QString &login, const QString &password) const
{
    ConnectionParams p = m_params;
    p.user = login;
    p.password = password;
    return p;
}

Database CompanyDbTest::connectAs(const QString &login, const QString &password)
{
    Database db = Database::open(paramsAs(login, password), QStringLiteral("marel_company_") + mrl::dbtest::uniqueSuffix());
    m_connections << db;
    schema::RegisterSqlFunctions(db);
    return db;
}

int CompanyDbTest::insertWarehouse(const QString &name)
{
    mrl::db::Query q(m_db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)"));
    q.returnId(QStringLiteral("ID_SCLAD"));
    q.bind(QStringLiteral("n"), name);
    q.exec();
    return q.lastInsertId().toInt();
}

void CompanyDbTest::injectWriteFailure(const QString &name, const QString &event, const QString &table,
                                       const QString &condition)
{
    if (isPostgres()) {
        m_db.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected'; END $$"
                                 " LANGUAGE plpgsql")
                      .arg(name));
        m_db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION %1()")
                      .arg(name, event, table, condition));
    } else {
        m_db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                      .arg(name, event, table, condition));
    }
}

void CompanyDbTest::removeWriteFailure(const QString &name, const QString &table)
{
    m_db.exec(isPostgres() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)
                           : QStringLiteral("DROP TRIGGER %1").arg(name));
}

QString CompanyDbTest::rowsOf(const QString &sql, const mrl::db::Params &params)
{
    return RowsOf(m_db, sql, params);
}

void NoteWrites(mrl::db::Database db, const QString &table, const QStringList &columns)
{
    db.exec(QStringLiteral("CREATE TABLE WRITES (%1)").arg(columns.join(QStringLiteral(", "))));
    QStringList values;
    for (const QString &c : columns)
        values << QStringLiteral("NEW.") + c.section(u' ', 0, 0);
    const QString note = QStringLiteral("INSERT INTO WRITES VALUES (%1);").arg(values.join(QStringLiteral(", ")));
    if (db.dialect().engine() == mrl::db::Engine::PostgreSQL) {
        db.exec(QStringLiteral("CREATE FUNCTION row_written() RETURNS trigger AS $$ BEGIN %1 RETURN NEW; END $$ LANGUAGE plpgsql")
                    .arg(note));
        db.exec(QStringLiteral("CREATE TRIGGER row_written AFTER UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION row_written()").arg(table));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER row_written AFTER UPDATE ON %1 BEGIN %2 END").arg(table, note));
    }
}

QString RowsOf(mrl::db::Database db, const QString &sql, const mrl::db::Params &params)
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QStringLiteral(" | "));
}

std::thread CompanyDbTest::startConcurrentWork(std::function<void(mrl::db::Database &)> work, std::atomic<bool> &done)
{
    done = false;
    const mrl::db::ConnectionParams where = m_params;
    std::thread thread([where, work = std::move(work), &done] {
        Database conn;
        try {
            conn = Database::open(where, QStringLiteral("marel_concurrent_") + mrl::dbtest::uniqueSuffix());
            work(conn);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        if (!conn.isNull())
            conn.remove();
        done = true;
    });
    if (isPostgres()) {
        Database watcher = otherConnection();
        while (!done && watcher.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname ="
                                                      " current_database() AND wait_event_type = 'Lock'"))
                                .toInt() == 0)
            QThread::msleep(5);
    } else {
        QThread::msleep(200);
    }
    return thread;
}

Database CompanyDbTest::otherConnection()
{
    Database db = Database::open(m_params, QStringLiteral("marel_company_") + mrl::dbtest::uniqueSuffix());
    m_connections << db;
    schema::RegisterSqlFunctions(db);
    return db;
}

QString OutsideRows(const mrl::db::ConnectionParams &params, const QString &sql)
{
    const bool postgres = params.engine == mrl::db::Engine::PostgreSQL;
    const QString program = QStandardPaths::findExecutable(postgres ? QStringLiteral("psql") : QStringLiteral("sqlite3"));
    if (program.isEmpty())
        return QStringLiteral("(no shell)");
    QProcess shell;
    QStringList args;
    if (postgres) {
        // The password in the shell's environment, never on its command line.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), params.password);
        shell.setProcessEnvironment(env);
        args << QStringLiteral("-h") << params.host << QStringLiteral("-p") << QString::number(params.port)
             << QStringLiteral("-U") << params.user << QStringLiteral("-d") << params.database << QStringLiteral("-A")
             << QStringLiteral("-t") << QStringLiteral("-c") << sql;
    } else {
        args << params.path << sql;
    }
    shell.start(program, args);
    EXPECT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

} // namespace marel::testing
