/*
 * Makes the demo company with a login and a password given by the caller, then connects as that
 * login to see what it owns and which password opens the database. A second case passes a
 * malformed login and looks for rows left behind.
 */
#include "server/DemoCompany.h"

#include "platform/db/Db.h"
#include "platform/db/Logins.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

using mrl::db::LoginCatalogue;
using mrl::db::SqlError;

class DemoOwnerTest : public marel::testing::CompanyDbTest {};

// The demo company's first login owns the database and opens it only with
// the password chosen at creation.
TEST_P(DemoOwnerTest, FirstLoginOwnsTheDatabase)
{
    // PostgreSQL keeps roles for the whole server, not for one database, so the login needs a name
    // no other test has taken.
    const QString owner = newRoleName(QStringLiteral("admin"));
    const QString password = QStringLiteral("Выбранный-при-создании");
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, owner, password);

    const LoginCatalogue self(connectAs(owner, password));
    EXPECT_EQ(self.currentLogin(), owner);
    EXPECT_TRUE(self.isOwner());
    EXPECT_EQ(self.userId(owner), LoginCatalogue::OwnerUserId);
    EXPECT_GT(connectAs(owner, password).scalar(QStringLiteral("SELECT COUNT(*) FROM SCLAD_R")).toInt(), 0);
    try {
        connectAs(owner, QStringLiteral("admin"));
        ADD_FAILURE() << "connected with a password that was not chosen";
    } catch (const SqlError &e) {
        // Another kind of error, such as a lost connection, would not show that the password was
        // refused.
        EXPECT_EQ(e.kind(), SqlError::Kind::LoginFailed);
    }
}

TEST_P(DemoOwnerTest, RefusesAnInvalidLoginBeforeWriting)
{
    mrl::db::Database database = db();
    EXPECT_THROW(srv::FillDemoCompany(database, QStringLiteral("ad min"), QStringLiteral("x")), mrl::Error);
    // The space makes the login invalid. A warehouse row here would mean that filling had begun
    // before the login was checked.
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT COUNT(*) FROM SCLAD_R")).toInt(), 0);
}

MAREL_DB_ENGINES(DemoOwnerTest);

} // namespace
