/*
 * Makes and removes the databases that tests run on. EngineTest builds a ScratchDatabase for each
 * test: on SQLite with a new file, on PostgreSQL over one database that the first test creates and
 * the later ones share after resetSchema. Databases are created and dropped over a short-lived
 * connection to the server's "postgres" database. A ScratchDatabase removes the connections it
 * opened before it deletes the file or database it made, and the shared database goes in
 * TearDownTestSuite.
 */
#include "platform/db/testing/TestDatabases.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace mrl::dbtest {

using db::ConnectionParams;
using db::Database;
using db::Engine;

namespace {

// The suite's PostgreSQL database, made by the first test that needs it.
QString g_suiteDatabase;

Database openConnection(const ConnectionParams &p, const QString &prefix)
{
    return Database::open(p, prefix + QStringLiteral("_") + uniqueSuffix());
}

// Without a configured server this does nothing and reports nothing, so callers check
// postgresTestServer first when they need the result.
void runOnServer(const QString &sql)
{
    const auto server = postgresTestServer();
    if (!server)
        return;
    Database admin = openConnection(*server, QStringLiteral("dbtest_admin"));
    // Removes the connection also when exec throws.
    struct Remover {
        Database &db;
        ~Remover() { db.remove(); }
    } remover{admin};
    admin.exec(sql);
}

QString createDatabase()
{
    const QString name = QStringLiteral("marel_test_") + uniqueSuffix();
    // Cyrillic must fold in ILIKE and upper() whatever the server's default.
    runOnServer(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'"
                               " TEMPLATE template0")
                    .arg(name));
    return name;
}

// The name goes into the SQL unquoted, hence the identifier check. FORCE ends sessions still
// connected, which would otherwise make the server refuse the drop.
void dropDatabase(const QString &name)
{
    if (name.isEmpty() || !db::Dialect::isValidIdentifier(name))
        return;
    // The ScratchDatabase destructor calls this, and an exception leaving a destructor would end
    // the whole test program; a warning is left instead.
    try {
        runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const std::exception &e) {
        qWarning("test database %s not dropped: %s", qPrintable(name), e.what());
    }
}

} // namespace

// Host and user decide whether there is a server; the rest may be absent. A port that is unset or
// not a number reads as 0 and becomes the default.
std::optional<ConnectionParams> postgresTestServer()
{
    const QString host = qEnvironmentVariable("MAREL_TEST_PG_HOST");
    const QString user = qEnvironmentVariable("MAREL_TEST_PG_USER");
    if (host.isEmpty() || user.isEmpty())
        return std::nullopt;
    ConnectionParams p;
    p.engine = Engine::PostgreSQL;
    p.host = host;
    p.port = qEnvironmentVariableIntValue("MAREL_TEST_PG_PORT");
    if (p.port <= 0)
        p.port = ConnectionParams::DefaultPostgresPort;
    p.user = user;
    p.password = qEnvironmentVariable("MAREL_TEST_PG_PASSWORD");
    p.database = QStringLiteral("postgres");
    // The procedure server the test command started beside it: the
    // procedures run there, as on a company server.
    p.procedureServer = qEnvironmentVariable("MAREL_TEST_PROCD");
    return p;
}

QString uniqueSuffix()
{
    // Id128 gives 32 hex digits without braces or dashes, of which 16 are kept. "marel_test_" plus
    // these is 27 characters, within PostgreSQL's limit of 63 bytes for a name.
    return QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
}

// --- ScratchDatabase -------------------------------------------------------------------

ScratchDatabase::ScratchDatabase(Engine engine)
{
    m_params.engine = engine;
    if (engine == Engine::SQLite) {
        const QString folder = qEnvironmentVariable("MAREL_TEMP_DIR");
        // The destructor deletes files by this path, so a missing or relative folder is refused
        // rather than resolved against the current directory.
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
            throw InternalError(QStringLiteral("Тестам не задана временная папка (MAREL_TEMP_DIR)"));
        m_params.path = QDir(folder).filePath(QStringLiteral("scratch_") + uniqueSuffix() + QStringLiteral(".db"));
        m_params.createIfMissing = true;
        m_params.user = QStringLiteral("tester");
        m_createdFile = m_params.path;
    } else {
        const auto server = postgresTestServer();
        // Not an error: the object stays without a database, isAvailable() is false and connect()
        // throws.
        if (!server)
            return;
        m_params = *server;
        // Remembering the name is what makes the destructor drop the database; the other
        // constructor leaves it empty.
        m_createdDatabase = createDatabase();
        m_params.database = m_createdDatabase;
    }
    m_db = openConnection(m_params, QStringLiteral("scratch"));
    m_available = true;
}

ScratchDatabase::ScratchDatabase(Engine engine, const QString &databaseName)
{
    m_params.engine = engine;
    if (engine == Engine::SQLite)
        throw InternalError(QStringLiteral("ScratchDatabase: an existing database is for PostgreSQL only"));
    const auto server = postgresTestServer();
    if (!server)
        return;
    m_params = *server;
    m_params.database = databaseName;
    m_db = openConnection(m_params, QStringLiteral("scratch"));
    m_available = true;
}

ScratchDatabase::~ScratchDatabase()
{
    // Connections go first, since the file and the database below should no longer be in use when
    // they are deleted.
    for (Database &d : m_others)
        d.remove();
    m_db.remove();
    // The empty suffix is the database itself, the others are the files SQLite may keep beside it.
    if (!m_createdFile.isEmpty() && QFileInfo(m_createdFile).isAbsolute())
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(m_createdFile + QLatin1String(suffix));
    if (!m_createdDatabase.isEmpty())
        dropDatabase(m_createdDatabase);
}

Database ScratchDatabase::connect()
{
    if (!m_available)
        throw InternalError(QStringLiteral("ScratchDatabase: no database"));
    Database d = openConnection(m_params, QStringLiteral("scratch_other"));
    // Kept so that the destructor can remove the connection; the caller need not.
    m_others << d;
    return d;
}

void ScratchDatabase::resetSchema()
{
    if (!m_available || m_params.engine != Engine::PostgreSQL)
        return;
    // CASCADE takes along all that the last test left in the schema, whatever depends on what.
    m_db.exec(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
    m_db.exec(QStringLiteral("CREATE SCHEMA public"));
}

// --- EngineTest ------------------------------------------------------------------------

void EngineTest::SetUp()
{
    if (GetParam() == Engine::SQLite) {
        m_scratch = std::make_unique<ScratchDatabase>(Engine::SQLite);
    } else {
        // GTEST_SKIP returns from SetUp here, so m_scratch stays null. TearDown still runs and
        // copes with that.
        if (!postgresTestServer())
            GTEST_SKIP() << "PostgreSQL tests need MAREL_TEST_PG_HOST, MAREL_TEST_PG_PORT, "
                            "MAREL_TEST_PG_USER and MAREL_TEST_PG_PASSWORD";
        // Created once and reused: a new database for each test would cost far more than emptying
        // a schema.
        if (g_suiteDatabase.isEmpty())
            g_suiteDatabase = createDatabase();
        m_scratch = std::make_unique<ScratchDatabase>(Engine::PostgreSQL, g_suiteDatabase);
        m_scratch->resetSchema();
    }
    m_db = m_scratch->db();
}

void EngineTest::TearDown()
{
    // The fixture lets go of its own handles before the scratch database removes the connections
    // behind them.
    m_other = Database();
    m_db = Database();
    m_scratch.reset();
}

void EngineTest::TearDownTestSuite()
{
    if (!g_suiteDatabase.isEmpty()) {
        dropDatabase(g_suiteDatabase);
        // Cleared so that the next suite in the same executable creates its own database instead
        // of opening the dropped one.
        g_suiteDatabase.clear();
    }
}

const ConnectionParams &EngineTest::params() const
{
    if (!m_scratch)
        throw InternalError(QStringLiteral("EngineTest: no database"));
    return m_scratch->params();
}

Database EngineTest::otherConnection()
{
    // Opened on the first call and the same one afterwards within a test; newConnection opens
    // another each time.
    if (m_other.isNull())
        m_other = m_scratch->connect();
    return m_other;
}

Database EngineTest::newConnection()
{
    return m_scratch->connect();
}

// Rows keep the order the server gives, so a test that compares the list needs an ORDER BY; no
// rows give an empty list.
QStringList rowTexts(const db::Database &db, const QString &sql)
{
    db::Query q(db, sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.fieldCount(); ++i)
            values << q.value(i).toString();
        out << values.join(u':');
    }
    return out;
}

} // namespace mrl::dbtest
