// MarelOrder's login and the registration of its items: each user connects
// as his own login of the company database; the person at the workstation
// is a script of answers.

#include "orders/frame/model/OrderLogin.h"

#include "server/orders/OrderSecurity.h"
#include "server/DemoCompany.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "testing/ScriptedLoginUi.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using tvrx::TLoginValues;

using Attempt = marel::testing::LoginAttempt;
using ScriptedUi = marel::testing::ScriptedLoginUi;

// Drives OrderLogin with queued dialog answers and compares the login it yields, the messages told
// and the number of dialogs shown. SetUp registers the order items and creates four logins that
// differ in one condition of entry each, and loginWith turns every attempt into one comparable
// string. The later tests change rights rows through db(), the fixture's own connection, and then
// log in again or read the grants back, so they see what is stored at that moment. Grants of the
// order program are recognised by item ids from 100000 up.
const QString kWrongPassword = QStringLiteral("Неправильный пароль");
const QString kNoUser = QStringLiteral("Неправильное имя пользователя");
const QString kNoAccess = QStringLiteral("У Вас нет доступа к цепочке поставок");

class OrderLoginTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the lines below would run in a skipped test.
        if (IsSkipped())
            return;
        installLogins();
        srv::RegisterSecurityItems(db(), srv::OrderSecurityItems());
        // Buyer meets every condition. Gone holds the entry item but is inactive, outsider is
        // active but holds another item, and stranger can connect to the database but has no
        // CRM_USERS row.
        buyer = addOrderUser("buyer", true, {srv::orderitem::Entry});
        gone = addOrderUser("gone", false, {srv::orderitem::Entry});
        outsider = addOrderUser("outsider", true, {srv::orderitem::ViewOthers});
        stranger = addLogin(QStringLiteral("stranger"), QStringLiteral("pw-stranger"));
    }
    // A login with the password "pw-" + Base, and its CRM user holding Items.
    QString addOrderUser(const char *base, bool active, const QList<int> &items)
    {
        // Callers must use the login returned here, not Base, because addLogin decides the final
        // name. The password and US_NAME are built from Base itself: "buyer" gives "pw-buyer" and
        // "Имя buyer".
        const QString login = addLogin(QString::fromLatin1(base), QStringLiteral("pw-") + QLatin1String(base));
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_DEP, US_ACTIVE) VALUES (:l, :n, 'Закупки', :a)",
                  {{"l", login}, {"n", QStringLiteral("Имя ") + QLatin1String(base)}, {"a", active}});
        const int id = userId(login);
        // An empty list leaves an active user without a single right, which is how the clerk below
        // is made.
        for (int i : items)
            db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)", {{"i", i}, {"u", id}});
        return login;
    }
    int userId(const QString &login)
    {
        // The insert into CRM_USERS names no id, so the row's id is looked up by its login
        // afterwards.
        return db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", login}}).toInt();
    }
    // The values the dialog starts from: the test database's own server and name, the given login
    // and an empty password.
    TLoginValues start(const QString &login) const { return {params().serverName(), params().database, login, {}}; }
    // The login's result: the user's login, or "cancelled".
    QString loginWith(ScriptedUi &ui, const TLoginValues &values)
    {
        try {
            TOrderUser u = OrderLogin(values, ui, QStringLiteral("ORDERTEST"));
            // Each call passes the same name, ORDERTEST, so the connection is removed before the
            // next case logs in.
            u.db.remove();
            // Only mrl::Abort becomes "cancelled"; an exception of another type leaves this method
            // and fails the test instead of passing for a refusal.
            return u.userLogin;
        } catch (const mrl::Abort &) {
            return QStringLiteral("cancelled");
        }
    }
    QString buyer, gone, outsider, stranger;
};

TEST_P(OrderLoginTest, AttemptsAsATable)
{
    // Each attempt is accepted or not, then login and password; {false, {}, {}} is a cancelled
    // dialog. A login that does not exist is told the same message as a wrong password, while the
    // CRM messages come only after a password that was right.
    const struct Case {
        const char *name;
        std::deque<Attempt> dialogs;
        QString result;
        QStringList told;
    } cases[] = {
        {"right password", {{true, buyer, "pw-buyer"}}, buyer, {}},
        {"wrong, then right", {{true, buyer, "x"}, {true, buyer, "pw-buyer"}}, buyer, {kWrongPassword}},
        {"wrong twice, then cancel", {{true, buyer, "x"}, {true, buyer, "y"}, {false, {}, {}}}, "cancelled",
         {kWrongPassword, kWrongPassword}},
        {"no such login", {{true, "nobody-here", "x"}, {false, {}, {}}}, "cancelled", {kWrongPassword}},
        {"no CRM user", {{true, stranger, "pw-stranger"}, {true, buyer, "pw-buyer"}}, buyer, {kNoUser}},
        {"inactive", {{true, gone, "pw-gone"}, {false, {}, {}}}, "cancelled", {kNoAccess}},
        {"no entry item", {{true, outsider, "pw-outsider"}, {false, {}, {}}}, "cancelled", {kNoAccess}},
        {"cancel", {{false, {}, {}}}, "cancelled", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        ui.dialogs = c.dialogs;
        // Every case starts from the buyer's login, so in the cases of stranger, gone and outsider
        // it is the login typed in the dialog that counts.
        EXPECT_EQ(loginWith(ui, start(buyer)), c.result);
        EXPECT_EQ(ui.told, c.told);
        // Each queued answer is used and no further dialog opens: "wrong twice, then cancel" must
        // show exactly 3.
        EXPECT_EQ(ui.shown, int(c.dialogs.size()));
        for (const QString &t : ui.told) {
            for (const Attempt &a : c.dialogs) {
                // Every string contains the empty one, so the cancelled attempts, which carry no
                // password, have to be left out of this check.
                if (!a.password.isEmpty()) {
                    EXPECT_FALSE(t.contains(a.password)) << t.toStdString();
                }
            }
        }
    }
}

TEST_P(OrderLoginTest, TheUserIsKnownByHisRowAndAFailedAttemptKeepsWhatWasTyped)
{
    ScriptedUi ui;
    ui.dialogs = {{true, buyer, "wrong-1"}, {true, buyer, "pw-buyer"}};
    TOrderUser u = OrderLogin(start(buyer), ui, QStringLiteral("ORDERUSER"));
    EXPECT_EQ(u.userId, userId(buyer));
    EXPECT_EQ(u.userName, "Имя buyer");
    EXPECT_EQ(u.userDepartment, "Закупки");
    // The connection is the user's own login.
    EXPECT_EQ(u.db.params().user, buyer);
    u.db.remove();
    // The first dialog opens with the empty password from start(), the second with the rejected
    // "wrong-1" still filled in, so that a typing slip can be corrected.
    EXPECT_EQ(ui.passwordsShown, (QStringList{QString(), "wrong-1"}));
}

TEST_P(OrderLoginTest, ARightRevokedAfterTheStartIsMissedAtTheNextLogin)
{
    ScriptedUi first;
    first.dialogs = {{true, buyer, "pw-buyer"}};
    ASSERT_EQ(loginWith(first, start(buyer)), buyer);
    // Entry is the buyer's only item and his row stays active, so the refusal below can come only
    // from the missing right.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = :i AND USC_US_ID = :u",
              {{"i", srv::orderitem::Entry}, {"u", userId(buyer)}});
    ScriptedUi again;
    again.dialogs = {{true, buyer, "pw-buyer"}};
    EXPECT_EQ(loginWith(again, start(buyer)), "cancelled");
    EXPECT_EQ(again.told, QStringList{kNoAccess});
}

TEST_P(OrderLoginTest, AServerThatCannotServeIsToldOnceAndEndsTheStart)
{
    const TLoginValues cases[] = {
        {QString(), params().database, buyer, {}},
        {QStringLiteral("127.0.0.1:1"), QStringLiteral("nothing"), buyer, {}},
    };
    for (const TLoginValues &v : cases) {
        SCOPED_TRACE(v.server.toStdString());
        ScriptedUi ui;
        // Two good answers are queued although one dialog is expected: if the failure led to a
        // retry as a wrong password does, shown would be 2.
        ui.dialogs = {{true, buyer, "pw-buyer"}, {true, buyer, "pw-buyer"}};
        EXPECT_EQ(loginWith(ui, v), "cancelled");
        // This has to be an ASSERT, since first() on an empty list is not allowed.
        ASSERT_EQ(ui.told.size(), 1);
        EXPECT_FALSE(ui.told.first().contains("pw-buyer"));
        EXPECT_EQ(ui.shown, 1);
    }
}

// Registration: the default items to the users new items reach, the users'
// and rights' windows only to those who may set up rights, administrative
// register editing to nobody; a plain login's start writes nothing.
TEST_P(OrderLoginTest, NewItemsGoToTheirUsersAndAPlainLoginRegistersNothing)
{
    // SetUp has already registered the order items, so they are taken out again to make them new.
    // The grants go before the items they refer to.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID >= 100000");
    db().exec("DELETE FROM CRM_SECURITY WHERE SC_ID >= 100000");
    srv::RegisterSecurityItems(db(), srv::CrmSecurityItems());
    // Boss and clerk differ only in the CRM right to set up rights, and that decides which of the
    // new order items reach them.
    const QString boss = addOrderUser("boss", true, {srv::crmitem::RightsSetup});
    const QString clerk = addOrderUser("clerk", true, {});
    // Only these two take new items.
    db().exec("UPDATE CRM_USERS SET US_NEW_SECUR_ACTIVE = :n WHERE US_LOGIN NOT IN (:a, :b)", {{"n", false}, {"a", boss}, {"b", clerk}});

    // The buyer's start: his login may not write the items, so none is there
    // and he does not get in.
    ScriptedUi plain;
    plain.dialogs = {{true, buyer, "pw-buyer"}};
    EXPECT_EQ(loginWith(plain, start(buyer)), "cancelled");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_SECURITY WHERE SC_ID >= 100000"), "0");

    // Through db(), which may write them, all 15 items are added; the result counts the items
    // registered by this call, hence the 0 at the end of the test.
    EXPECT_EQ(srv::RegisterSecurityItemsIfAllowed(db(), srv::OrderSecurityItems()), 15);
    const auto holders = [&](int item) {
        return rowsOf("SELECT U.US_NAME FROM CRM_USERS_SECURITY S JOIN CRM_USERS U ON U.US_ID = S.USC_US_ID"
                      " WHERE S.USC_SC_ID = :i ORDER BY U.US_NAME",
                      {{"i", item}});
    };
    using namespace srv::orderitem;
    // Items given by default reach both users, those tied to setting up rights reach boss alone,
    // and AdminRegisterEdit has an empty list of holders.
    const struct {
        int item;
        const char *holders;
    } expected[] = {
        {Entry, "Имя boss | Имя clerk"},       {ViewOthers, "Имя boss | Имя clerk"},
        {DeleteRequest, "Имя boss | Имя clerk"}, {ViewOtherDepartments, "Имя boss | Имя clerk"},
        {RightsSetup, "Имя boss"},             {Users, "Имя boss"},
        {AdminRegisterEdit, ""},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.item);
        EXPECT_EQ(holders(e.item), e.holders);
    }
    EXPECT_EQ(rowsOf("SELECT SC_ALLOWED FROM CRM_SECURITY WHERE SC_ID = 100013"), "0");
    // Registered once: the next start writes nothing.
    EXPECT_EQ(srv::RegisterSecurityItemsIfAllowed(db(), srv::OrderSecurityItems()), 0);
}

// The demo's users: the owner every item, zakup the working ones, manager2
// only his own documents; both log in with the passwords given back.
TEST_P(OrderLoginTest, TheDemoUsersHoldTheirItemsAndLogIn)
{
    // Numbers the generated passwords, "demo-pw-1" being the first, so that two users never get
    // the same one.
    int serial = 0;
    const QString zakup = newRoleName(QStringLiteral("zakup"));
    const QString manager2 = newRoleName(QStringLiteral("manager2"));
    const QList<srv::DemoStaffLogin> staff = srv::AddDemoOrderUsers(
        db(), buyer, [&] { return QStringLiteral("demo-pw-%1").arg(++serial); }, zakup, manager2);
    ASSERT_EQ(staff.size(), 2);
    const auto items = [&](const QString &login) {
        return rowsOf("SELECT S.USC_SC_ID FROM CRM_USERS_SECURITY S JOIN CRM_USERS U ON U.US_ID = S.USC_US_ID"
                      " WHERE U.US_LOGIN = :l AND S.USC_SC_ID >= 100000 ORDER BY S.USC_SC_ID",
                      {{"l", login}});
    };
    // The buyer already held Entry from SetUp, yet no id appears twice in his list: granting the
    // owner everything must cope with rights he has.
    EXPECT_EQ(items(buyer), "100000 | 100001 | 100002 | 100003 | 100004 | 100005 | 100006 | 100007 | 100008 | 100009 | "
                            "100010 | 100011 | 100012 | 100013 | 100014");
    // Zakup lacks 100002, 100003 and 100013; manager2 lacks these and 100001 as well.
    EXPECT_EQ(items(zakup), "100000 | 100001 | 100004 | 100005 | 100006 | 100007 | 100008 | 100009 | 100010 | 100011 | "
                              "100012 | 100014");
    EXPECT_EQ(items(manager2), "100000 | 100004 | 100005 | 100006 | 100007 | 100008 | 100009 | 100010 | 100011 | "
                                 "100012 | 100014");
    for (const srv::DemoStaffLogin &s : staff) {
        SCOPED_TRACE(s.login.toStdString());
        ScriptedUi ui;
        ui.dialogs = {{true, s.login, s.password}};
        EXPECT_EQ(loginWith(ui, start(s.login)), s.login);
        EXPECT_TRUE(ui.told.isEmpty());
    }
}

MAREL_DB_ENGINES(OrderLoginTest);

} // namespace
} // namespace orders
