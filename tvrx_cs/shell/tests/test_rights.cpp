/*
 * Checks access rights from the stored denials up to the menu and the rights editor, on each
 * database engine. The fixture builds a small function tree, four logins and four roles, and
 * TDM_SEC turns the roles into groups that carry denials. TRightsModel then answers for whichever
 * connection it is given, so most tests open one connection per user and compare the answers with
 * the Users table. The later tests change the data through TDM_SEC itself. Roles and the tree must
 * exist before Synchronise, and groups before any denial.
 */
#include "client/DM_SEC.h"
#include "tvrx_cs/shell/FormSec.h"
#include "client/RightsModel.h"
#include "tvrx_cs/shell/MenuRights.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"
#include "testing/CompanyDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/Logins.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using mrl::db::Database;
using tvrx::TDM_SEC;
using tvrx::TRightsModel;

// The function tree of the tests:
//   N1 "Ввод" > N11 "Накладные" > DELETE_NAKL "Удаление накладных"
//   N2 "Сервис" > N66 "Снять отбор по дате"
//   ExpExcel "Выгрузка в Excel"
// and the users:
//   owner    the database owner (the fixture's connection)
//   admin    role admins (IS_ADMIN), no denials
//   seller   role sales, which denies N11 (and so DELETE_NAKL under it)
//   keeper   roles stock (no denials) and limited (denies ExpExcel)
//   plain    no role
class RightsTest : public marel::testing::CompanyDbTest {
protected:
    // The base fixture may skip the test or fail, and then there is no database to fill, hence the
    // early return. After that the order matters: procedures and logins first, then roles with
    // their members, then the tree, and last the groups and denials that refer to them.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        installLogins();
        // The hashes map the short names used in the tests to the names that addLogin and addRole
        // return, so SQL and catalogue calls must go through them and not use "seller" directly.
        for (const char *name : {"admin", "seller", "keeper", "plain"})
            logins[QLatin1String(name)] = addLogin(QLatin1String(name), password);
        roles["admins"] = addRole(QStringLiteral("admins"), {logins["admin"]});
        roles["sales"] = addRole(QStringLiteral("sales"), {logins["seller"]});
        roles["stock"] = addRole(QStringLiteral("stock"), {logins["keeper"]});
        roles["limited"] = addRole(QStringLiteral("limited"), {logins["keeper"]});

        // An empty parent marks a top entry. LEAF is 1 here for entries that have children and 0
        // for those that have none.
        const struct {
            const char *code, *parent, *name;
            int leaf;
        } tree[] = {
            {"N1", "", "Ввод", 1},
            {"N11", "N1", "Накладные", 1},
            {"DELETE_NAKL", "N11", "Удаление накладных", 0},
            {"N2", "", "Сервис", 1},
            {"N66", "N2", "Снять отбор по дате", 0},
            {"ExpExcel", "", "Выгрузка в Excel", 0},
        };
        for (const auto &t : tree)
            db().exec(QStringLiteral("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES (:c, :p, :n, :l)"),
                      {{"c", QLatin1String(t.code)}, {"p", QString::fromUtf8(t.parent)}, {"n", QString::fromUtf8(t.name)}, {"l", t.leaf}});

        dm = std::make_unique<TDM_SEC>(db());
        // Makes a group for each role; until it has run, groupId finds nothing and the calls below
        // would get -1.
        dm->Synchronise();
        dm->SetGroupAdmin(groupId("admins"), true);
        dm->AddDeny(QStringLiteral("N11"), groupId("sales"), false);
        dm->AddDeny(QStringLiteral("ExpExcel"), groupId("limited"), false);
    }

    // Finds a group by the name of its role and returns -1 when there is none. The list is read
    // anew on each call, so the answer changes after Synchronise; a test that needs the id of a
    // removed group has to fetch it beforehand.
    int groupId(const char *role) const
    {
        for (const tvrx::TSecGroup &g : dm->Groups())
            if (g.code == roles.value(QLatin1String(role)))
                return g.id;
        return -1;
    }

    // The connection of a user of the table ("owner" is the fixture's own).
    Database as(const QString &user)
    {
        return user == QLatin1String("owner") ? db() : connectAs(logins.value(user), password);
    }

    const QString password = QStringLiteral("Пароль-1");
    QHash<QString, QString> logins;
    QHash<QString, QString> roles;
    // Works on the owner's connection and is made in SetUp, when that connection exists.
    std::unique_ptr<TDM_SEC> dm;
};

// The order is shared with UserCase::allowed: position 1 is N11 in both. A new code needs a new
// column in each row of Users and a higher bound in the loops that count to 5. N66 is left out
// because the menu test checks it separately.
const char *const Codes[] = {"N1", "N11", "DELETE_NAKL", "N2", "ExpExcel"};

// The seller's role denies only N11, yet DELETE_NAKL is false too, because a denial covers what
// lies under it. The keeper shows that one denying role is enough, even when another role denies
// nothing, and plain shows that a user without roles is denied nothing.
const struct UserCase {
    const char *user;
    bool allowed[5]; // by Codes
} Users[] = {
    {"owner", {true, true, true, true, true}},
    {"admin", {true, true, true, true, true}},
    {"seller", {true, false, false, true, true}},
    {"keeper", {true, true, true, true, false}},
    {"plain", {true, true, true, true, true}},
};

// Each right is asked in two ways that must agree: by the user over his own connection, and by the
// owner for that user's login.
TEST_P(RightsTest, ChecksAskTheRolesOfEveryUserButTheOwner)
{
    const TRightsModel ownerModel(db());
    for (const UserCase &u : Users) {
        const TRightsModel model(as(QLatin1String(u.user)));
        // The owner is not in the logins hash, as the fixture did not create him, so his name
        // comes from the server.
        const QString login = QLatin1String(u.user) == QLatin1String("owner") ? mrl::db::LoginCatalogue(db()).currentLogin()
                                                                            : logins.value(QLatin1String(u.user));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(model.IsFunctionAllowed(QLatin1String(Codes[i])), u.allowed[i]) << u.user << " " << Codes[i];
            EXPECT_EQ(ownerModel.IsFunctionAllowedForLogin(login, QLatin1String(Codes[i])), u.allowed[i])
                << "for login " << u.user << " " << Codes[i];
        }
    }
    // An unknown login must raise an error, since an answer of "allowed" could not be told from
    // that of a user without denials.
    EXPECT_THROW(ownerModel.IsFunctionAllowedForLogin(QStringLiteral("nobody_at_all"), QStringLiteral("N1")), mrl::Error);
}

// One model object is asked before and after a denial is added over another connection; a kept
// answer would still say true.
TEST_P(RightsTest, RightsAreNotCached)
{
    const TRightsModel seller(as(QStringLiteral("seller")));
    EXPECT_TRUE(seller.IsFunctionAllowed(QStringLiteral("N2")));
    dm->AddDeny(QStringLiteral("N2"), groupId("sales"), false);
    EXPECT_FALSE(seller.IsFunctionAllowed(QStringLiteral("N2")));
    EXPECT_EQ(seller.RefusalText(QStringLiteral("N2")), QStringLiteral("Выполнение операции:\r\n\"Сервис\"\r\n Вам недоступно!"));
    // A code missing from the tree still gives the full text, with an empty name between the
    // quotes.
    EXPECT_EQ(seller.RefusalText(QStringLiteral("NO_SUCH")), QStringLiteral("Выполнение операции:\r\n\"\"\r\n Вам недоступно!"));
}

// Builds a menu whose object names are the function codes and applies each user's rights to it in
// both modes. Denied entries are disabled in one mode and hidden in the other.
TEST_P(RightsTest, MenuShowsTheRightsOfEachUser)
{
    QMenuBar bar;
    QHash<QString, QAction *> items;
    const auto add = [&](QWidget *where, const char *name, bool submenu) {
        QAction *a = nullptr;
        if (submenu) {
            auto *m = new QMenu(QLatin1String(name), where);
            a = m->menuAction();
        } else {
            a = new QAction(QLatin1String(name), where);
        }
        // For a submenu it is the action of the menu that carries the code, because that is what
        // gets shown, hidden or disabled.
        a->setObjectName(QLatin1String(name));
        where->addAction(a);
        items[QLatin1String(name)] = a;
        return a;
    };
    add(&bar, "N1", true);
    add(items["N1"]->menu(), "N11", true);
    add(items["N11"]->menu(), "DELETE_NAKL", false);
    add(&bar, "N2", true);
    add(items["N2"]->menu(), "N66", false);
    add(items["N2"]->menu(), "SetHidden", false);
    add(&bar, "ExpExcel", false);
    const QStringList hidden{QStringLiteral("SetHidden")};

    for (const bool hideDenied : {false, true}) {
        for (const UserCase &u : Users) {
            // The same menu serves all users, so what the previous round hid has to be shown
            // again. N66 starts disabled and SetHidden invisible, both for reasons other than
            // rights.
            items["N66"]->setEnabled(false); // as the date filter leaves it
            items["SetHidden"]->setVisible(false);
            for (QAction *a : std::as_const(items))
                if (a != items["SetHidden"])
                    a->setVisible(true);
            TRightsModel(as(QLatin1String(u.user))).ApplyMenuRights(&bar, hidden, hideDenied);
            for (int i = 0; i < 5; ++i) {
                QAction *a = items[QLatin1String(Codes[i])];
                // For the seller, N11 is visible but disabled when hideDenied is false, and
                // invisible when it is true. The enabled state is compared only for visible items.
                EXPECT_EQ(a->isVisible(), !hideDenied || u.allowed[i]) << u.user << " " << Codes[i];
                if (a->isVisible()) {
                    EXPECT_EQ(a->isEnabled(), u.allowed[i]) << u.user << " " << Codes[i];
                }
            }
            // Rights may only take away: N66 is denied to nobody and still must not be enabled,
            // nor may the item in the hidden list reappear.
            EXPECT_FALSE(items["N66"]->isEnabled()) << u.user;
            EXPECT_FALSE(items["SetHidden"]->isVisible()) << u.user;
        }
    }
}

TEST_P(RightsTest, OnlyAnAdministratorOpensTheEditor)
{
    QStringList messages;
    tvrx::SetRightsMessageHook([&](const QString &text) { messages << text; });
    for (const char *user : {"owner", "admin", "seller", "plain"}) {
        const bool administrator = qstrcmp(user, "owner") == 0 || qstrcmp(user, "admin") == 0;
        EXPECT_EQ(TRightsModel(as(QLatin1String(user))).IsAdministrator(), administrator) << user;

        // ShowRightsEditor takes no connection, so the user under test is set by what is open
        // under this name. It is removed in each round so that the next user can take the name.
        Database main = Database::open(qstrcmp(user, "owner") == 0 ? params() : paramsAs(logins.value(QLatin1String(user)), password),
                                       QStringLiteral("MARELMAIN"));
        messages.clear();
        // The editor is modal and would block the test. The timer is set before the call and fires
        // in the dialog's own event loop, where it closes the window; for a refused user there may
        // be no modal window, hence the null check.
        QTimer::singleShot(0, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        bool shown = false;
        EXPECT_NO_THROW(shown = tvrx::ShowRightsEditor());
        main.remove();
        EXPECT_EQ(shown, administrator) << user;
        EXPECT_EQ(messages.isEmpty(), administrator) << user;
        if (!administrator && !messages.isEmpty()) {
            EXPECT_EQ(messages.first(), QStringLiteral(" Только системный администратор имеет права на настройку уровней доступа !!!"));
        }
    }
    // The hook refers to the local messages list, so it must be cleared before the list goes away.
    tvrx::SetRightsMessageHook({});
}

// What a login can do with psql, bypassing the program: on the server only
// the owner and the administrators write the rights tables; everyone reads
// them, and nobody makes himself administrator. (On SQLite whoever reads the
// file bypasses all rights, as the README says.)
TEST_P(RightsTest, OnlyAdministratorsWriteTheRightsTables)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite keeps no rights of its own";
    const mrl::db::LoginCatalogue owner(db());
    // The name is put into the GRANT statement below, so an empty one would make that case fail
    // for the wrong reason.
    const QString admins = owner.administratorsRole();
    ASSERT_FALSE(admins.isEmpty());
    const struct {
        const char *what;
        QString sql;
    } writes[] = {
        {"denials", QStringLiteral("DELETE FROM SEC_ITEMS")},
        {"administrators' mark", QStringLiteral("UPDATE SEC_GROUP SET IS_ADMIN = TRUE")},
        {"function tree", QStringLiteral("DELETE FROM SECURITY WHERE COD_ID = 'N11'")},
        {"warehouses of users", QStringLiteral("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (99, NULL)")},
        {"groups of the catalogue", QStringLiteral("UPDATE MRL_ROLES SET ADMINS = TRUE")},
        {"who writes which table", QStringLiteral("DELETE FROM MRL_TABLE_ACCESS")},
        {"membership", QStringLiteral("GRANT \"%1\" TO \"%2\"").arg(admins, logins["seller"])},
    };
    Database seller = as(QStringLiteral("seller"));
    for (const auto &w : writes) {
        // Two things fail a case: a statement that succeeds, and one that fails for a reason other
        // than refused access, such as a misspelt table.
        try {
            seller.exec(w.sql);
            ADD_FAILURE() << "a plain login wrote the " << w.what;
        } catch (const mrl::db::SqlError &e) {
            EXPECT_EQ(e.kind(), mrl::db::SqlError::Kind::AccessDenied) << w.what << ": " << e.engineMessage().toStdString();
        }
    }
    // Reading has to stay possible for a plain login, because its own rights check depends on
    // these rows. The count above 0 also shows that the DELETE left the denials in place.
    EXPECT_GT(seller.scalar(QStringLiteral("SELECT COUNT(*) FROM SEC_ITEMS")).toInt(), 0);
    EXPECT_FALSE(TRightsModel(seller).IsAdministrator());
    EXPECT_FALSE(TRightsModel(seller).IsFunctionAllowed(QStringLiteral("N11")));

    // A login made after the protection is just as plain.
    const QString late = addLogin(QStringLiteral("late"), password);
    EXPECT_THROW(connectAs(late, password).exec(QStringLiteral("DELETE FROM SEC_ITEMS")), mrl::db::SqlError);

    // The administrator (his group is a member of the administrators' role)
    // edits the rights; the mark of SEC_GROUP does not decide it.
    Database admin = as(QStringLiteral("admin"));
    EXPECT_TRUE(TRightsModel(admin).IsAdministrator());
    TDM_SEC editor(admin);
    EXPECT_NO_THROW(editor.AddDeny(QStringLiteral("ExpExcel"), groupId("sales"), false));
    EXPECT_FALSE(TRightsModel(seller).IsFunctionAllowed(QStringLiteral("ExpExcel")));
    // Marks all the groups, the seller's included, and he still is no administrator: on this
    // engine membership in the server's role decides.
    db().exec(QStringLiteral("UPDATE SEC_GROUP SET IS_ADMIN = TRUE"));
    EXPECT_FALSE(TRightsModel(seller).IsAdministrator());
    // He may not hand his powers on: only the owner grants the role.
    EXPECT_THROW(editor.SetGroupAdmin(groupId("sales"), true), mrl::db::SqlError);
    EXPECT_FALSE(TRightsModel(seller).IsAdministrator());
}

// LoadSecurVisibleMode(true) stores the mode and (false) reads it back. In between the variable is
// set to the opposite, so with mode true it goes true, stored, false, read, true; without the flip
// a read that did nothing would pass.
TEST_P(RightsTest, HideDeniedModeIsKeptInTheDatabase)
{
    Database main = Database::open(params(), QStringLiteral("MARELMAIN"));
    for (const bool mode : {true, false}) {
        tvrx::ModeSecurVisible() = mode;
        tvrx::LoadSecurVisibleMode(true);
        tvrx::ModeSecurVisible() = !mode;
        tvrx::LoadSecurVisibleMode(false);
        EXPECT_EQ(tvrx::ModeSecurVisible(), mode);
    }
    main.remove();
}

TEST_P(RightsTest, EditorPagesShowTheRights)
{
    QStringList messages;
    tvrx::SetRightsMessageHook([&](const QString &text) { messages << text; });
    {
        // The inner block destroys the form before the message hook is cleared, so messages from
        // its closing still reach the list.
        tvrx::TFormSec form(db());
        ASSERT_TRUE(form.Prepare());
        // Visits each page in turn, so that a page which cannot show its data reports it through
        // the hook and fails the check below.
        for (int page = 0; page < form.PageControlSec()->count(); ++page)
            form.PageControlSec()->setCurrentIndex(page);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

        // The role tree of the first role shows the three top entries under the root.
        QTreeWidgetItem *root = form.TreeViewRasr()->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0), QStringLiteral("Все права на функции"));
        // The three are N1, N2 and ExpExcel; the other entries of the tree belong deeper.
        EXPECT_EQ(root->childCount(), 3);
    }
    tvrx::SetRightsMessageHook({});
}

// Tests of this suite that are defined further down run on the engines as well, since GoogleTest
// expands a suite when the program starts and not at this point.
MAREL_DB_ENGINES(RightsTest);

// --- the data of the editor ------------------------------------------------------------

TEST_P(RightsTest, SynchronisingFollowsRolesAndNeverWidensWarehouseAccess)
{
    mrl::db::LoginCatalogue catalogue(db());
    // The ids are taken while both logins exist; after dropLogin the catalogue could no longer
    // give that of plain, which the check of leftover rows needs.
    const int seller = catalogue.userId(logins["seller"]);
    const int plain = catalogue.userId(logins["plain"]);
    mrl::db::Query ins(db(), QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)"));
    // Has to be named before exec, so that lastInsertId has the key of the new warehouse.
    ins.returnId(QStringLiteral("ID_SCLAD"));
    ins.bind(QStringLiteral("n"), QStringLiteral("Главный"));
    ins.exec();
    const int warehouse = ins.lastInsertId().toInt();
    dm->AddUserWarehouse(seller, warehouse);
    dm->AddUserWarehouse(plain, warehouse);
    catalogue.dropLogin(logins["plain"]);
    catalogue.dropRole(roles["limited"]);
    // Kept from before Synchronise, which removes the group; its denials can then be looked up
    // only by this old id.
    const int limitedGroup = groupId("limited");

    dm->Synchronise();
    EXPECT_EQ(dm->UserWarehouses(seller).size(), 1); // a user keeps his warehouses
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SEC_SCLAD WHERE ptrUSER_ID = :u"), {{"u", plain}}).toInt(), 0);
    EXPECT_EQ(groupId("limited"), -1);
    EXPECT_TRUE(dm->DeniesOfGroup(limitedGroup).isEmpty());
    EXPECT_NE(groupId("sales"), -1);
    EXPECT_EQ(dm->RefreshUserWarehouses(seller, false) + 1, dm->RefreshUserWarehouses(seller, true));
}

TEST_P(RightsTest, DenialsOfATreeAndTheirResolutionToUsers)
{
    const int sales = groupId("sales");
    // Allowing a child under a denied parent is refused with the full switch.
    EXPECT_THROW(dm->AllowFunction(QStringLiteral("DELETE_NAKL"), sales, true), mrl::Error);
    dm->AllowFunction(QStringLiteral("N11"), sales, true);
    EXPECT_TRUE(dm->DeniesOfGroup(sales).isEmpty());
    // With the full switch the denial is written for the whole branch, so DeniedCodes lists three
    // codes and not just N1.
    dm->AddDeny(QStringLiteral("N1"), sales, true);
    EXPECT_EQ(dm->DeniedCodes(sales), (QStringList{"N1", "N11", "DELETE_NAKL"}));
    EXPECT_EQ(dm->FullPath(QStringLiteral("DELETE_NAKL")), QStringLiteral("Ввод\\Накладные\\Удаление накладных"));

    // Every denial of a group shows for each of its members; deleting one removes it for the group.
    const auto rowsOf = [&](const QString &user) {
        // Calls dm->Result() anew each time, so a second call shows what a deletion has changed.
        QList<tvrx::TSecResultRow> out;
        for (const tvrx::TSecResultRow &r : dm->Result())
            if (r.userName == user)
                out << r;
        return out;
    };
    const QList<tvrx::TSecResultRow> seller = rowsOf(logins["seller"]);
    // Three denials of sales for its one member, and for the keeper the single denial that comes
    // from limited.
    ASSERT_EQ(seller.size(), 3);
    ASSERT_EQ(rowsOf(logins["keeper"]).size(), 1);
    // Walks a copy of the rows, so deleting through dm does not disturb the loop.
    for (const tvrx::TSecResultRow &r : seller)
        if (r.code == QLatin1String("DELETE_NAKL"))
            dm->DeleteResultRow(r);
    EXPECT_EQ(rowsOf(logins["seller"]).size(), 2);
    EXPECT_EQ(dm->DeniedCodes(sales), (QStringList{"N1", "N11"}));

    // Copying onto itself keeps the rows; onto another group with deletion replaces its own.
    dm->CopyGroup(sales, sales, true);
    // Deleting the target's rows first would empty the source when both are the same group; two
    // rows must remain, N1 and N11.
    EXPECT_EQ(dm->DeniesOfGroup(sales).size(), 2);
    dm->CopyGroup(sales, groupId("limited"), true);
    // The target had only ExpExcel; after the copy it has the two codes of sales and nothing of
    // its own.
    EXPECT_EQ(dm->DeniedCodes(groupId("limited")).size(), 2);
    EXPECT_FALSE(dm->DeniedCodes(groupId("limited")).contains(QStringLiteral("ExpExcel")));
}

// Image 1 stands for allowed, 0 for denied and 2 for an entry that is itself allowed but has a
// denied one beneath it.
TEST(RightsImages, DeniedAndPartlyDeniedEntries)
{
    const QList<tvrx::TSecFunction> f{{"A", "", "a", true},   {"A1", "A", "a1", false}, {"A2", "A", "a2", false},
                                      {"B", "", "b", true},   {"B1", "B", "b1", false}, {"C", "", "c", false}};
    struct Case {
        QStringList denied;
        QHash<QString, int> images;
    };
    // Denying "A" gives 0 to A1 and A2 as well. Denying only "A1" turns its parent to 2 and leaves
    // the sibling A2 at 1. The last case writes "b1" in lower case and must still hit B1, so codes
    // are compared without regard to case.
    const Case cases[] = {
        {{}, {{"A", 1}, {"A1", 1}, {"A2", 1}, {"B", 1}, {"B1", 1}, {"C", 1}}},
        {{"A"}, {{"A", 0}, {"A1", 0}, {"A2", 0}, {"B", 1}, {"B1", 1}, {"C", 1}}},
        {{"A1"}, {{"A", 2}, {"A1", 0}, {"A2", 1}, {"B", 1}, {"B1", 1}, {"C", 1}}},
        {{"b1"}, {{"A", 1}, {"A1", 1}, {"A2", 1}, {"B", 2}, {"B1", 0}, {"C", 1}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tvrx::ComputeRightsImages(f, c.denied), c.images) << c.denied.join(u',').toStdString();
}

} // namespace
