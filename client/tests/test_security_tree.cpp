// The rights setup without its window: how a grant spreads through the tree
// of security items, the allowed tabs of item 11, and the writes of one
// employee's grants and of a copy to his department, each all or nothing.

#include "client/SecurityTree.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <utility>

namespace crm {
namespace {

// 1 ─┬─ 2        (three children of 1)
//    ├─ 3 ── 5   (3 has one child)
//    └─ 4
// 6             (alone); 9 lists parent 8, which is never there
// 7 lists its parent 6 before 6 comes.
QList<TRecSecurity> sample()
{
    // Every description is "п" followed by the id, so item 7 is "п7". A parent of -1 puts an item
    // directly under the root.
    auto item = [](int id, int parent) {
        TRecSecurity r;
        r.id = id;
        r.parentId = parent;
        r.descr = QStringLiteral("п%1").arg(id);
        return r;
    };
    // The order is part of the test data. 7 comes before its parent 6, so a build that looks for
    // parents only among the rows already read would lose it. 9 has no parent at all and has to be
    // dropped.
    return {item(7, 6), item(1, -1), item(2, 1), item(3, 1), item(4, 1), item(5, 3), item(6, -1), item(9, 8)};
}

// The states of the nodes as letters in item order: g granted, r refused,
// m mixed; the root first.
QString states(const TSecurityTree &t)
{
    // A state that is neither Granted nor Refused becomes m.
    auto letter = [](TRightState s) { return s == TRightState::Granted ? 'g' : s == TRightState::Refused ? 'r' : 'm'; };
    QString out(QLatin1Char(letter(t.State(0))));
    out += ' ';
    // The second group has one letter for each of the items 1 to 7, so its position is the item
    // id: in "m mgrrrgg" the root and 1 are mixed, 2, 6 and 7 are granted, and 3, 4 and 5 are
    // refused.
    for (int item : {1, 2, 3, 4, 5, 6, 7})
        out += QLatin1Char(letter(t.State(t.NodeOfItem(item))));
    return out;
}

// Joins the granted item ids in the order Grants() gives them, without sorting, so the expected
// texts also fix that order: each item is followed by its own subtree, which is why 5, the child
// of 3, stands before 4 in "1,2,3,5,4".
QString granted(const TSecurityTree &t)
{
    QStringList ids;
    for (const auto &g : t.Grants())
        ids << QString::number(g.first);
    return ids.join(',');
}

TEST(CrmRightsTree, BuildPlacesChildrenAfterParentsAndDropsOrphans)
{
    TSecurityTree t;
    t.Build(sample());
    EXPECT_EQ(t.NodeCount(), 8) << "root and seven items; 9 is not shown";
    EXPECT_EQ(t.NodeOfItem(9), -1);
    // Nodes are looked up by item id, and the parent is compared by its record, so the test does
    // not depend on the node numbers the build hands out.
    EXPECT_EQ(t.Record(t.Parent(t.NodeOfItem(7))).id, 6);
    EXPECT_EQ(t.Parent(t.NodeOfItem(1)), 0);
    EXPECT_EQ(t.Children(t.NodeOfItem(1)).size(), 3);
}

TEST(CrmRightsTree, ChangesSpreadAsATable)
{
    // The states and the grants are compared separately because a mixed node may or may not be
    // granted itself. With only 2 stored under it, 1 is mixed and absent from the grants. After 2
    // is granted by a step, 1 is just as mixed but is now among them.
    const struct Case {
        const char *name;
        QHash<int, QString> stored;
        QList<std::pair<int, int>> steps; // item (0 the root), 1 grant / 0 refuse / 2 toggle
        QString states;
        QString grants;
    } cases[] = {
        {"loaded as stored", {{2, {}}, {6, {}}, {7, {}}}, {}, "m mgrrrgg", "2,6,7"},
        {"one child of three makes the parent mixed and granted", {}, {{2, 1}}, "m mgrrrrr", "1,2"},
        {"refusing the last granted child refuses the parent", {}, {{2, 1}, {2, 0}}, "r rrrrrrr", ""},
        {"a parent's grant reaches its whole subtree", {}, {{1, 1}}, "m gggggrr", "1,2,3,5,4"},
        {"a grandchild: its only parent granted, the next one mixed", {}, {{5, 1}}, "m mrgrgrr", "1,3,5"},
        {"toggle of a granted node refuses its subtree", {{1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}}, {{3, 2}},
         "m mgrgrrr", "1,2,4"},
        {"the root grants everything", {}, {{0, 1}}, "g ggggggg", "1,2,3,5,4,6,7"},
        {"a mixed root toggled grants, toggled again refuses everything", {{1, {}}, {6, {}}}, {{0, 2}, {0, 2}}, "r rrrrrrr", ""},
    };
    for (const Case &c : cases) {
        TSecurityTree t;
        t.Build(sample());
        t.LoadGrants(c.stored);
        // Loading stored grants does not count as a change, even when it leaves parents mixed.
        EXPECT_FALSE(t.Changed());
        for (const auto &[item, what] : c.steps) {
            // The root is no item, so 0 in a step is turned into node 0 directly and the other ids
            // go through the lookup.
            const int node = item == 0 ? 0 : t.NodeOfItem(item);
            if (what == 2)
                t.Toggle(node);
            else
                t.SetGranted(node, what == 1);
        }
        EXPECT_EQ(states(t), c.states) << c.name;
        EXPECT_EQ(granted(t), c.grants) << c.name;
        // Changed() tells that a step was made, not that the result differs: granting 2 and
        // refusing it again ends with the empty list it began with and still counts as changed.
        EXPECT_EQ(t.Changed(), !c.steps.isEmpty()) << c.name;
    }
}

TEST(CrmRightsTree, AllowedTabsFollowTheParameter)
{
    // One extra tab, with the letter 1, is added to the choice. Each character of the parameter
    // stands for one allowed tab, so "ПК" allows two of the six and leaves four available.
    TTabChoice choice({{QStringLiteral("Оптовики"), QChar(u'1')}});
    choice.SetParam(QStringLiteral("ПК"));
    ASSERT_EQ(choice.Allowed().size(), 2);
    EXPECT_EQ(choice.Allowed()[0].caption, "Партнёры");
    EXPECT_EQ(choice.Allowed()[1].caption, "Покупатели");
    EXPECT_EQ(choice.Available().size(), 4);
    choice.Disallow(0);
    EXPECT_EQ(choice.Param(), "К");
    // Disallow has just raised the available tabs to five, so the index is 3.
    choice.Allow(int(choice.Available().size()) - 2); // "Оптовики", then "Партнёры" at the end
    EXPECT_EQ(choice.Param(), "К1");
    choice.SetParam({});
    EXPECT_TRUE(choice.Allowed().isEmpty());
    EXPECT_EQ(choice.Available().size(), 6);
}

class CrmRightsDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base step has to run first, as the lines after it already use db().
        CompanyDbTest::SetUp();
        for (const auto &r : sample())
            db().exec("INSERT INTO CRM_SECURITY (SC_ID, SC_DESCR, SC_PARENT_ID, SC_ALLOWED) VALUES (:i, :d, :p, 1)",
                      {{"i", r.id}, {"d", r.descr}, {"p", r.parentId}});
        db().exec("INSERT INTO CRM_SECURITY (SC_ID, SC_DESCR, SC_PARENT_ID, SC_ALLOWED) VALUES (100012, 'заказы', -1, 1)");
        source = addUser("src", "Склад");
        // The source employee gets one plain item, one with a parameter and one of MarelOrder's,
        // so a save or a copy that loses any of these kinds shows up in grantsOf.
        for (int item : {2, 11, 100012})
            grant(source, item, item == 11 ? QStringLiteral("ПК") : QString());
    }
    // Everybody gets the same position, so a copy by position reaches all added users while a copy
    // by department does not.
    int addUser(const QString &login, const QString &dep)
    {
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_DEP, US_POSITION) VALUES (:l, :d, 'Кладовщик')", {{"l", login}, {"d", dep}});
        return db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", login}}).toInt();
    }
    void grant(int user, int item, const QString &param = {})
    {
        // Creates the item when it is missing, as with 11, which sample() does not contain.
        if (!db().scalar("SELECT COUNT(*) FROM CRM_SECURITY WHERE SC_ID = :i", {{"i", item}}).toInt())
            db().exec("INSERT INTO CRM_SECURITY (SC_ID, SC_DESCR, SC_PARENT_ID, SC_ALLOWED, SC_PARAM_TYPE) VALUES (:i, 'вкладки', -1, 1, 2)",
                      {{"i", item}});
        // A null QString is stored as NULL, while an empty one that is not null stays an empty
        // text. The tests tell the two apart.
        db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID, USC_PARAM) VALUES (:i, :u, :p)",
                  {{"i", item}, {"u", user}, {"p", param.isNull() ? QVariant() : QVariant(param)}});
    }
    // NULL is shown as "-" and an empty parameter as nothing, so "2 -" and "2 " are different
    // results.
    QString grantsOf(int user)
    {
        return rowsOf("SELECT USC_SC_ID, COALESCE(USC_PARAM, '-') FROM CRM_USERS_SECURITY WHERE USC_US_ID = :u ORDER BY USC_SC_ID",
                      {{"u", user}});
    }
    int source = 0;
};

TEST_P(CrmRightsDbTest, ASaveReplacesTheItemsItShowsAndKeepsMarelOrders)
{
    TSecurityTree t;
    t.Build(LoadSecurityItems(db()));
    EXPECT_EQ(t.NodeOfItem(100012), -1) << "MarelOrder's items are not shown";
    t.LoadGrants(LoadUserGrants(db(), source));
    EXPECT_EQ(t.Record(t.NodeOfItem(11)).param, "ПК");
    // Granting 5 also grants its parents 3 and 1, which is where those rows in the expected result
    // come from.
    t.SetGranted(t.NodeOfItem(5), true);
    // The blanks around the letter must be gone in the stored parameter.
    t.SetParam(t.NodeOfItem(11), QStringLiteral(" К "));
    SaveUserGrants(db(), source, t.Grants());
    // A grant without a parameter is stored with an empty one; MarelOrder's keeps its null.
    EXPECT_EQ(grantsOf(source), "1  | 2  | 3  | 5  | 11 К | 100012 -");
}

// MarelOrder's setup shows its own items and writes only what its user
// changed, so two administrators editing one employee keep each other's changes.
TEST_P(CrmRightsDbTest, MarelOrdersSetupWritesOnlyTheChangesOfItsOwnItems)
{
    for (const auto &[id, parent] : {std::pair{100004, -1}, {100005, 100004}, {100006, 100004}, {100010, -1}})
        db().exec("INSERT INTO CRM_SECURITY (SC_ID, SC_DESCR, SC_PARENT_ID, SC_ALLOWED) VALUES (:i, 'заказы', :p, 1)",
                  {{"i", id}, {"p", parent}});
    grant(source, 100005);
    TSecurityTree t;
    t.Build(LoadSecurityItems(db(), TSecurityRange::Orders));
    EXPECT_EQ(t.NodeOfItem(2), -1) << "MarelCRM's items are not shown";
    t.LoadGrants(LoadUserGrants(db(), source));
    // The employee also holds 2 and 11, but grants outside the tree's range do not appear in
    // Grants().
    EXPECT_EQ(granted(t), "100005,100012");
    // The ids as they were when the tree was loaded. The save compares the new grants with this
    // list, not with what the table holds by then.
    const QList<int> loaded{100005, 100012};

    // Meanwhile another administrator takes 100012 away and grants 100010.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = 100012 AND USC_US_ID = :u", {{"u", source}});
    grant(source, 100010);

    t.SetGranted(t.NodeOfItem(100004), true); // the group and both its items
    t.SetGranted(t.NodeOfItem(100005), false);
    // Against the loaded list 100005 is gone and 100004 and 100006 are new, so only these three
    // are written. 100012 is in both lists and is not put back after the other administrator's
    // delete; 100010 is in neither and stays.
    SaveUserGrantChanges(db(), source, loaded, t.Grants());
    EXPECT_EQ(grantsOf(source), "2 - | 11 ПК | 100004 - | 100006 - | 100010 -");
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(CrmRightsDbTest, ACopyReachesEveryTargetOrNone)
{
    const int a = addUser("a_dep", "Склад");
    const int b = addUser("b_dep", "Склад");
    const int c = addUser("c_dep", "Склад");
    const int office = addUser("office", "Офис");
    // This grant is not among the source's, so the later comparison also proves that a copy
    // replaces what a target had.
    grant(c, 1);
    grant(office, 6);
    // False picks the targets by department and true by position. The source is left out of his
    // own list.
    EXPECT_EQ(CopyTargets(db(), source, false, "Склад"), QList<int>({a, b, c}));
    EXPECT_EQ(CopyTargets(db(), source, true, "Кладовщик").size(), 4);
    EXPECT_TRUE(CopyTargets(db(), office, false, "Офис").isEmpty()) << "only the source in his department";

    // The third target is no employee: the reference refuses it after two were copied.
    const QString before = rowsOf("SELECT USC_US_ID, USC_SC_ID FROM CRM_USERS_SECURITY ORDER BY USC_US_ID, USC_SC_ID");
    // The bad id stands third, so a and b are already written when it fails and have to be undone,
    // and c is never reached.
    EXPECT_THROW(CopyUserRights(db(), source, {a, b, 99999, c}), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT USC_US_ID, USC_SC_ID FROM CRM_USERS_SECURITY ORDER BY USC_US_ID, USC_SC_ID"), before);
    EXPECT_FALSE(db().inTransaction());

    CopyUserRights(db(), source, {a, b, c});
    for (int target : {a, b, c})
        EXPECT_EQ(grantsOf(target), grantsOf(source)) << target;
    EXPECT_EQ(grantsOf(office), "6 -");
}

TEST_P(CrmRightsDbTest, ALoginThatDoesNotAdministerTheDatabaseIsRefusedByTheServer)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite keeps no table rights: whoever writes the file writes them";
    installLogins();
    const QString login = addLogin("holder", "holder-pw");
    const int holder = addUser(login, "Склад");
    grant(holder, 10);
    mrl::db::Database plain = connectAs(login, "holder-pw");
    const QString before = grantsOf(source);
    // A try block instead of EXPECT_THROW, because the kind and the text of the error are checked
    // too.
    try {
        SaveUserGrants(plain, source, {{1, {}}});
        ADD_FAILURE() << "saved without administering the database";
    } catch (const mrl::db::SqlError &e) {
        EXPECT_EQ(e.kind(), mrl::db::SqlError::Kind::AccessDenied);
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_THROW(CopyUserRights(plain, source, {holder}), mrl::db::SqlError);
    // Read through the fixture's own connection, not the refused one, so it shows what the
    // database really holds.
    EXPECT_EQ(grantsOf(source), before);
    EXPECT_EQ(grantsOf(holder), "10 -");
}

// Parameterised tests run only for the engines they are instantiated with, so a new fixture needs
// such a line of its own.
MAREL_DB_ENGINES(CrmRightsDbTest);

} // namespace
} // namespace crm
