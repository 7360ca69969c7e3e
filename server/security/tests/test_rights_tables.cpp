// No plain login writes the rights tables or the login lists, whatever the
// schema's declarations or earlier grants gave it.

#include "server/security/RightsTables.h"

#include "platform/db/Db.h"
#include "platform/db/Logins.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

using mrl::db::LoginCatalogue;

class RightsTablesTest : public marel::testing::CompanyDbTest {};

TEST_P(RightsTablesTest, APlainLoginNeverWritesThemAndAnAdministratorStill)
{
    installLogins();
    const QString clerk = addLogin(QStringLiteral("clerk"), QStringLiteral("p-1"));
    const QString chief = addLogin(QStringLiteral("chief"), QStringLiteral("p-2"));
    // The chief gets his rights through a role marked as administrator, not by a grant to his own
    // name, so his writes at the end prove that path.
    LoginCatalogue(db()).setRoleAdministrators(addRole(QStringLiteral("chiefs"), {chief}), true);
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES ('kassa', 'Касса')");
    db().exec("INSERT INTO SECURITY (COD_ID, NAME, LEAF) VALUES ('A', 'a', 1)");
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT 'A', GROUP_ID FROM SEC_GROUP");
    if (!isPostgres()) {
        // The file's readers write it anyway: nothing to take.
        EXPECT_NO_THROW(srv::SecureRightsTables(db()));
        return;
    }
    // A schema that wrongly lets logins write them, and grants made by hand.
    LoginCatalogue(db()).setTableAccess({{QStringLiteral("SECURITY"), true, {}, {}},
                                         {QStringLiteral("SEC_GROUP"), false, {QStringLiteral("NAME_GRP")}, {}},
                                         {QStringLiteral("SEC_SCLAD"), true, {}, {}}});
    db().exec("GRANT INSERT, UPDATE, DELETE ON MRL_USERS, MRL_ROLES TO PUBLIC");
    // Rights now come from three sources: the access list, a grant to PUBLIC and this one to the
    // clerk by name. The refused statements below touch each of them.
    db().exec(QStringLiteral("GRANT DELETE ON SEC_ITEMS TO \"%1\"").arg(clerk));
    // This session is opened before the protection and used after it, so the test also shows that
    // a login already connected loses its rights.
    mrl::db::Database plain = connectAs(clerk, QStringLiteral("p-1"));
    plain.exec("UPDATE SEC_GROUP SET NAME_GRP = 'было'"); // what the fault allowed

    {
        // The clerk works on another connection, which sees the revoked rights only once this
        // transaction is committed.
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        srv::SecureRightsTables(db());
        tx.commit();
    }
    // PostgreSQL checks the privilege before it looks for rows, so a DELETE on an empty table or
    // an UPDATE that changes no value is refused too.
    const char *refused[] = {
        "INSERT INTO SECURITY (COD_ID, NAME, LEAF) VALUES ('Z', 'z', 1)",
        "UPDATE SEC_GROUP SET NAME_GRP = 'моя'",
        "INSERT INTO SEC_GROUP (COD_GROUP, IS_ADMIN) VALUES ('mine', 1)",
        "DELETE FROM SEC_ITEMS",
        "DELETE FROM SEC_SCLAD",
        "DELETE FROM MRL_ROLES",
        "UPDATE MRL_USERS SET NAME = NAME",
        "DELETE FROM MRL_TABLE_ACCESS",
    };
    for (const char *sql : refused)
        EXPECT_THROW(plain.exec(QString::fromUtf8(sql)), mrl::db::SqlError) << sql;
    // Reading must survive the protection. The count of 1 also shows that the refused DELETE left
    // the denial in place.
    EXPECT_EQ(plain.scalar("SELECT COUNT(*) FROM SEC_ITEMS").toInt(), 1);
    EXPECT_EQ(plain.scalar("SELECT COUNT(*) FROM MRL_USERS").toInt(), db().scalar("SELECT COUNT(*) FROM MRL_USERS").toInt());

    mrl::db::Database admin = connectAs(chief, QStringLiteral("p-2"));
    // The clerk's earlier update left 'было' here, so reading 'Касса' back proves that the chief's
    // write took effect.
    admin.exec("UPDATE SEC_GROUP SET NAME_GRP = 'Касса'");
    admin.exec("INSERT INTO SECURITY (COD_ID, NAME, LEAF) VALUES ('B', 'b', 1)");
    EXPECT_EQ(rowsOf("SELECT NAME_GRP FROM SEC_GROUP"), QStringLiteral("Касса"));
    EXPECT_EQ(rowsOf("SELECT COD_ID FROM SECURITY ORDER BY COD_ID"), QStringLiteral("A | B"));
}

MAREL_DB_ENGINES(RightsTablesTest);

} // namespace
