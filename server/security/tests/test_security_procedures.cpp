/*
 * Calls B_LoginToUser, B_PARENT and B_SEC_GROUP by name through a ProcedureRegistry and checks
 * what they answer. The fixture fills the registry and installs the logins before each test, and
 * the tests then add the logins, groups and tree rows they need. The suite is instantiated through
 * MAREL_DB_ENGINES.
 */
#include "server/MainProcedures.h"
#include "server/ProcedureRegistry.h"

#include "platform/db/Db.h"
#include "platform/db/Logins.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

using mrl::db::LoginCatalogue;

class SecurityProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp leaves only that function, so without this
        // check the setup would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::RegisterMainProcedures(registry);
        installLogins();
    }

    srv::ProcedureRegistry registry;
};

TEST_P(SecurityProceduresTest, LoginToUserAnswersFromTheLoginCatalogue)
{
    const QString clerk = addLogin(QStringLiteral("clerk"), QStringLiteral("p-1"));
    const LoginCatalogue logins(db());
    struct Case {
        QString login;
        QString user;
        int uid;
    };
    for (const Case &c : {Case{clerk, clerk, logins.userId(clerk)}, Case{logins.ownerLogin(), logins.ownerLogin(), 1},
                          Case{QStringLiteral("nobody_here"), QString(), -1}}) {
        // The name carries the dbo. prefix here and none in the next test, so both forms must find
        // their procedure.
        const mrl::db::ProcResult r = registry.call(db(), "dbo.B_LoginToUser", {{"Loginname", c.login}});
        EXPECT_EQ(r.output("USERNAME").toString(), c.user) << c.login.toStdString();
        EXPECT_EQ(r.output("UId").toInt(), c.uid) << c.login.toStdString();
        EXPECT_EQ(r.output("SUId").toInt(), c.uid < 0 ? -1 : logins.loginId(c.login)) << c.login.toStdString();
        EXPECT_EQ(r.output("GROUP").toString(), QStringLiteral("public"));
    }
    // The expected ids above come from the same catalogue, so this checks separately that a plain
    // user does not get the owner's id, 1.
    EXPECT_GT(logins.userId(clerk), 1);
}

// A function is denied with its ancestors' denials; a cycle in the tree ends the walk.
TEST_P(SecurityProceduresTest, ParentDenialsReachDescendants)
{
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP) VALUES ('kassa')");
    const int g = db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = 'kassa'").toInt();
    // The rows form a chain, A over B over C, and a loop in which X and Y name each other as
    // parent.
    for (const char *row : {"('A', NULL, 'a', 1)", "('B', 'A', 'b', 1)", "('C', 'B', 'c', 0)", "('X', 'Y', 'x', 0)",
                            "('Y', 'X', 'y', 0)"})
        db().exec(QStringLiteral("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES %1").arg(QLatin1String(row)));
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES ('B', :g)", {{"g", g}});

    const auto allowed = [&](const char *code, const char *role) {
        return registry.call(db(), "B_PARENT", {{"cod", code}, {"group", role}}).returnValue;
    };
    EXPECT_EQ(allowed("A", "kassa"), 1);
    EXPECT_EQ(allowed("B", "kassa"), 0);
    // C has no denial of its own and gets B's, while A, above the denial, stays allowed.
    EXPECT_EQ(allowed("C", "kassa"), 0);
    EXPECT_EQ(allowed("X", "kassa"), 1);
    // A role without a SEC_GROUP row denies nothing, so even C is allowed.
    EXPECT_EQ(allowed("C", "no_such_role"), 1);

    const mrl::db::ProcResult denied = registry.call(db(), "B_SEC_GROUP", {{"GROUP", "kassa"}});
    EXPECT_EQ(denied.returnValue, 0);
    // Only the stored denial is listed: C, denied through B, is not in the result, so a caller
    // must apply the tree himself.
    ASSERT_EQ(denied.resultSet().rowCount(), 1);
    EXPECT_EQ(denied.resultSet().value(0, "item").toString(), QStringLiteral("B"));
}

MAREL_DB_ENGINES(SecurityProceduresTest);

} // namespace
