#pragma once
// Scratch databases for tests, on either engine.
//
//   class GoodsTest : public mrl::dbtest::EngineTest { ... db().exec(...) ... };
//   TEST_P(GoodsTest, Something) { ... }
//   MAREL_DB_ENGINES(GoodsTest);
//
// SQLite: a fresh file of the sandbox for every test. PostgreSQL: one
// database per test suite with a random name, created UTF-8 with LC_CTYPE
// C.UTF-8 on the test server named by MAREL_TEST_PG_HOST, _PORT, _USER and
// _PASSWORD, every test starting on an empty public schema; the database is
// dropped when the suite ends. Without those variables the PostgreSQL tests
// are skipped. MAREL_TEST_PROCD names the procedure server ("unix:" +
// socket) that runs the procedures of every PostgreSQL connection.

#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <QString>

#include <optional>
#include <ostream>

namespace mrl::db {
// Test output names the engine instead of dumping its bytes.
inline void PrintTo(Engine engine, std::ostream *os)
{
    *os << engineName(engine).toStdString();
}
} // namespace mrl::db

namespace mrl::dbtest {

// The test server from the environment, database "postgres"; nullopt when
// the variables are absent.
std::optional<db::ConnectionParams> postgresTestServer();

// A unique lower-case suffix for names of files, connections and databases.
QString uniqueSuffix();

// The rows of a select, each as its values joined by ':' ("КОФЕ:5").
QStringList rowTexts(const db::Database &db, const QString &sql);

// A scratch database that exists for the object's life.
class ScratchDatabase {
public:
    // SQLite: a new file in MAREL_TEMP_DIR. PostgreSQL: a new database on
    // the test server (isAvailable() false when none is configured).
    explicit ScratchDatabase(db::Engine engine);
    // PostgreSQL: uses the existing database DatabaseName (not dropped here).
    ScratchDatabase(db::Engine engine, const QString &databaseName);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    bool isAvailable() const { return m_available; }
    db::Engine engine() const { return m_params.engine; }
    const db::ConnectionParams &params() const { return m_params; }
    // The main connection (opened at construction).
    db::Database db() const { return m_db; }
    // One more open connection to the same database, removed with the object.
    db::Database connect();

    // PostgreSQL: empties the public schema (drops and creates it).
    void resetSchema();

private:
    db::ConnectionParams m_params;
    db::Database m_db;
    QList<db::Database> m_others;
    QString m_createdFile;     // SQLite file made here, removed at the end
    QString m_createdDatabase; // PostgreSQL database made here, dropped at the end
    bool m_available = false;
};

// A test fixture parametrised by the engine.
class EngineTest : public ::testing::TestWithParam<db::Engine> {
public:
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    db::Engine engine() const { return GetParam(); }
    bool isPostgres() const { return GetParam() == db::Engine::PostgreSQL; }
    db::Database db() const { return m_db; }
    const db::ConnectionParams &params() const;
    // A second connection to the same database (another user's session).
    db::Database otherConnection();
    // A further new connection each call.
    db::Database newConnection();

private:
    std::unique_ptr<ScratchDatabase> m_scratch;
    db::Database m_db;
    db::Database m_other;
};

} // namespace mrl::dbtest

// Instantiates the EngineTest-derived Suite for SQLite and PostgreSQL.
#define MAREL_DB_ENGINES(Suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                       \
                             ::testing::Values(::mrl::db::Engine::SQLite,                          \
                                               ::mrl::db::Engine::PostgreSQL),                     \
                             [](const ::testing::TestParamInfo<::mrl::db::Engine> &info) {         \
                                 return ::mrl::db::engineName(info.param).toStdString();           \
                             })
