// The server job's grants with the rights tables' protection: whatever the
// access list says, a plain login reads the rights tables and writes none of
// them, while it writes the tables the list gives it.

#include "Schema/PrepareDb.h"
#include "server/security/RightsTables.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Logins.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

namespace {

using mrl::db::Database;

TEST(JobRightsTest, PlainLoginStillCannotWriteTheRightsTablesAfterAGrant)
{
    const auto server = mrl::dbtest::postgresTestServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL test server";
    // One suffix serves both names: a login belongs to the whole PostgreSQL server, not to one
    // database, so fixed names would collide with another run on the same server.
    const QString suffix = mrl::dbtest::uniqueSuffix();
    const QString name = QStringLiteral("jr") + suffix, login = QStringLiteral("lr") + suffix;
    const QString password = QStringLiteral("Secret 7");

    // The protection enters only through this callback. The test never calls SecureRightsTables
    // itself, so the refusals below depend on the job running it.
    auto job = schema::CreateMakeDBReady(server->serverName(), [](Database db) { srv::SecureRightsTables(db); });
    job->SetLogin(server->user);
    job->SetPassword(server->password);
    job->Databases()->Create(name);
    job->SetDatabaseName(name);
    Database owner = job->GetServerDatabase();
    owner.execScript(QStringLiteral("CREATE TABLE SECURITY (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));"
                                    " CREATE TABLE GOODS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40));"
                                    " GRANT INSERT, UPDATE, DELETE ON SECURITY TO PUBLIC;"));
    // A list that would let every login write the rights table too.
    mrl::db::LoginCatalogue(owner).setTableAccess({{QStringLiteral("GOODS"), true, {}, {}},
                                                   {QStringLiteral("SECURITY"), true, {}, {}}});
    // The login and its user come before GrantToAllUsers, so the grant under test already has this
    // user to reach.
    job->Logins()->Add(login, password);
    job->Users()->Add(login, QString(), schema::kGrantDefault, QString());
    job->GrantToAllUsers(schema::kGrantDefault);

    {
        mrl::db::ConnectionParams p = server->withDatabase(name);
        p.user = login;
        p.password = password;
        Database plain = Database::open(p, QStringLiteral("JOB_RIGHTS_PLAIN"));
        // GOODS got no grant in the script, so this write has to come from the access list. It
        // also shows that the refusals below are not those of a login without any rights.
        EXPECT_EQ(plain.exec(QStringLiteral("INSERT INTO GOODS (ID, NAME) VALUES (1, 'товар')")), 1);
        EXPECT_EQ(plain.scalar(QStringLiteral("SELECT COUNT(*) FROM SECURITY")).toInt(), 0);
        for (const char *write : {"INSERT INTO SECURITY (ID, NAME) VALUES (1, 'admin')", "UPDATE SECURITY SET NAME = 'x'",
                                  "DELETE FROM SECURITY", "INSERT INTO MRL_USERS (NAME) VALUES ('intruder')"}) {
            // The error is caught rather than just expected, because a missing table or a syntax
            // error would raise SqlError as well; only AccessDenied counts as a refusal.
            try {
                plain.exec(QString::fromLatin1(write));
                ADD_FAILURE() << "a plain login wrote: " << write;
            } catch (const mrl::db::SqlError &e) {
                EXPECT_EQ(e.kind(), mrl::db::SqlError::Kind::AccessDenied) << write << ": " << e.message().toStdString();
            }
        }
        // PostgreSQL will not drop a database that still has sessions, so the plain connection
        // goes before the Drop below.
        plain.remove();
    }

    job->Logins()->Drop(login);
    job->SetDatabaseName(QString());
    job->Databases()->Drop(name);
}

} // namespace
