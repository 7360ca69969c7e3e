#pragma once
// A fresh company database for every test, on SQLite and on PostgreSQL.
//
//   class DocsTest : public marel::testing::CompanyDbTest {};
//   TEST_P(DocsTest, Saves) { db().exec("INSERT INTO SCL_CONFIG ..."); ... }
//   MAREL_DB_ENGINES(DocsTest);
//
// The company schema (the schema files of server/<family>, or of the folder
// MAREL_SCHEMA_DIR names) is created once per test executable and engine in
// a template: a SQLite file (in the system's temporary folder), copied for
// each test, and a PostgreSQL template database, from which each test's
// database is made with CREATE DATABASE ... TEMPLATE. As ctest runs each
// test in a process of its own, the processes of one executable share the
// templates; a rebuild of the executable or a changed schema file makes new
// ones and removes the old.
//
// PostgreSQL runs when MAREL_TEST_PG_HOST, MAREL_TEST_PG_PORT,
// MAREL_TEST_PG_USER and MAREL_TEST_PG_PASSWORD name a test server and a
// superuser (scripts/test.sh starts one); otherwise its tests are skipped.
// Each test's PostgreSQL database has a random name and is dropped after it.

#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <QList>
#include <QThread>
#include <QString>

namespace marel::testing {

// The folder of the company schema files the fixture uses: MAREL_SCHEMA_DIR
// when set, else server/<family> of the source tree.
QString CompanySchemaDir();
// The company schema files of an earlier build (testing/schema-earlier,
// its README names the commit): a database made from them is one to upgrade.
QString EarlierSchemaDir();

// CompanyDbTest::rowsOf() on any connection (a second database's).
QString RowsOf(mrl::db::Database db, const QString &sql, const mrl::db::Params &params = {});
// Every row of Table an update writes (not one it leaves) gets its Columns
// (name and type) into a table WRITES of Db's database, whichever
// connection or procedure server writes it.
void NoteWrites(mrl::db::Database db, const QString &table, const QStringList &columns);

class CompanyDbTest : public ::testing::TestWithParam<mrl::db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    mrl::db::Engine engine() const { return GetParam(); }
    bool isPostgres() const { return GetParam() == mrl::db::Engine::PostgreSQL; }
    // The test's connection to its company database (open).
    mrl::db::Database db() const { return m_db; }
    // Another open connection to the same database (another "user").
    mrl::db::Database otherConnection();
    // Runs Work on a connection of its own in another thread and returns
    // once that thread waits for a lock (PostgreSQL) or after a moment
    // (SQLite, whose busy wait shows no lock); Done is set when Work has
    // returned. Release the lock, then join the thread. An exception of
    // Work fails the test.
    std::thread startConcurrentWork(std::function<void(mrl::db::Database &)> work, std::atomic<bool> &done);
    // The rows of Sql on the test's connection as text: cells joined by a
    // blank, rows by " | " (compact expectations of what a table holds).
    QString rowsOf(const QString &sql, const mrl::db::Params &params = {});
    // Adds a warehouse of that name to SCLAD_R and gives its id.
    int insertWarehouse(const QString &name);
    // A real database error "injected" for each row Event ("INSERT",
    // "UPDATE") writes into Table where Condition (on NEW) holds, whichever
    // connection or procedure server writes it; the trigger is named Name.
    void injectWriteFailure(const QString &name, const QString &event, const QString &table, const QString &condition);
    void removeWriteFailure(const QString &name, const QString &table);
    // How to reach the test's database (the SQLite login is "tester").
    const mrl::db::ConnectionParams &params() const { return m_params; }
    // A second fresh company database beside the first (a SQLite file in
    // the same folder), removed after the test.
    mrl::db::ConnectionParams anotherCompanyDatabase();

    // --- logins and roles ---------------------------------------------------
    // Installs the login catalogue (platform/db/Logins.h). SQLite: "tester"
    // becomes the database owner with ownerPassword(), and params() carry
    // it; PostgreSQL: the owner stays the test server's superuser.
    void installLogins();
    static QString ownerPassword() { return QStringLiteral("Владелец-1"); }
    // A new login with Password, named Base plus a suffix unique on the
    // server (roles of PostgreSQL are shared by the tests running at once);
    // it is dropped after the test.
    QString addLogin(const QString &base, const QString &password);
    // A name for a login or role made by the test otherwise, unique as
    // addLogin's; a PostgreSQL role of that name is dropped after the test.
    QString newRoleName(const QString &base);
    // A new role, named as addLogin names, with Members.
    QString addRole(const QString &base, const QStringList &members = {});
    // params() with another login and password.
    mrl::db::ConnectionParams paramsAs(const QString &login, const QString &password) const;
    // An open connection as Login, removed after the test (SqlError LoginFailed when refused).
    mrl::db::Database connectAs(const QString &login, const QString &password);
    // A connection as a login of its own whose role is refused the program
    // function Code (a row of SECURITY added for it); the login catalogue
    // is installed at the first call of a test.
    mrl::db::Database connectDenied(const QString &code);

private:
    mrl::db::ConnectionParams createDatabase(QString &file, QString &database);

    mrl::db::ConnectionParams m_params;
    mrl::db::Database m_db;
    QList<mrl::db::Database> m_connections;
    QString m_createdFile;     // the test's SQLite file, removed after it
    QString m_createdDatabase; // the test's PostgreSQL database, dropped after it
    QStringList m_createdRoles; // PostgreSQL roles made by the test, dropped after it
    int m_deniedLogins = 0;     // of connectDenied()
    QStringList m_extraFiles;     // of anotherCompanyDatabase()
    QStringList m_extraDatabases;
};

// Sql's rows as the engine's own shell prints them (sqlite3, psql) on the
// database of Params: what is stored, not what our driver makes of it.
// Cells by "|", rows by newline; "(no shell)" when the shell is missing.
QString OutsideRows(const mrl::db::ConnectionParams &params, const QString &sql);

} // namespace marel::testing
