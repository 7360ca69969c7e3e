#pragma once
// The server the setup tests make their databases on, as an installer
// names it: a data folder of SQLite files with the login "admin", or the
// PostgreSQL test server (MAREL_TEST_PG_*) with its superuser.

#include "platform/db/ConnectionParams.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace setup::test {

struct SetupTestServer {
    bool available = false;
    QString server;                  // "sqlite:FOLDER" or "host:port"
    mrl::db::ConnectionParams params; // login and password; no database yet
    QString folder;                  // SQLite: the data folder

    // Database Base of the test: unique on PostgreSQL, whose server the
    // tests running at once share.
    QString databaseName(const QString &base) const
    {
        return params.engine == mrl::db::Engine::PostgreSQL ? base + u'_' + mrl::dbtest::uniqueSuffix() : base;
    }
    mrl::db::ConnectionParams paramsOf(const QString &database) const
    {
        if (params.engine == mrl::db::Engine::PostgreSQL)
            return params.withDatabase(database);
        mrl::db::ConnectionParams p = params;
        p.path = QDir(folder).filePath(database + QStringLiteral(".db"));
        return p;
    }
};

// SQLite: the folder "data" of Scratch, made now.
inline SetupTestServer MakeSetupTestServer(mrl::db::Engine engine, const QString &scratch)
{
    SetupTestServer s;
    if (engine == mrl::db::Engine::PostgreSQL) {
        const auto server = mrl::dbtest::postgresTestServer();
        if (!server)
            return s;
        s.params = *server;
        s.server = QStringLiteral("%1:%2").arg(s.params.host).arg(s.params.port);
    } else {
        s.folder = QDir(scratch).filePath(QStringLiteral("data"));
        if (!QDir().mkpath(s.folder))
            return s;
        s.server = QStringLiteral("sqlite:") + s.folder;
        s.params.engine = mrl::db::Engine::SQLite;
        s.params.user = QStringLiteral("admin");
        s.params.password = QStringLiteral("Пароль-установки-7");
    }
    s.available = true;
    return s;
}

// A fixture per engine with a scratch folder and the server; skipped on
// PostgreSQL without a test server.
class SetupServerTest : public ::testing::TestWithParam<mrl::db::Engine> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_test = MakeSetupTestServer(GetParam(), m_dir.path());
        if (!m_test.available)
            GTEST_SKIP() << "needs the PostgreSQL test server (MAREL_TEST_PG_*)";
    }

    QTemporaryDir m_dir;
    SetupTestServer m_test;
};

} // namespace setup::test
