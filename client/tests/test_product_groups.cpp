// The product-group tree: CRM_GROUPSREL follows every change of a group's
// parent on both engines, a move under itself is refused by the database,
// and the tree's edits keep to their rules.

#include "client/ProductGroups.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Compares two separately obtained sets of (group, ancestor) pairs: those stored in CRM_GROUPSREL
// and those found by walking pg_parent in memory. The tests change the tree through
// TProductGroups, or by direct SQL where another user's change is imitated, and then expect both
// sets to agree. Group ids come back from AddGroup, so the tests keep them in variables or in a
// map by name. Refused edits are checked twice, by the exception and by the table being unchanged.
class ProductGroupsTest : public marel::testing::CompanyDbTest {
protected:
    // Every pair (group, group above it or itself) that pg_parent gives.
    QSet<std::pair<int, int>> closureOfParents()
    {
        // The whole parent table is read first, so the walk below needs no further queries. A NULL
        // pg_parent becomes 0, the value that ends the walk.
        QMap<int, int> parent;
        mrl::db::Query q(db(), "SELECT pg_groupid, pg_parent FROM crm_productgroups");
        q.exec();
        while (q.next())
            parent.insert(q.value(0).toInt(), q.value(1).isNull() ? 0 : q.value(1).toInt());
        QSet<std::pair<int, int>> pairs;
        // The walk starts at the group itself, so C in A/B/C gives (C,C), (C,B) and (C,A). It ends
        // only when the parents form no cycle, which is the rule the refused moves protect.
        for (auto it = parent.cbegin(); it != parent.cend(); ++it)
            for (int up = it.key(); up != 0; up = parent.value(up))
                pairs.insert({it.key(), up});
        return pairs;
    }
    QSet<std::pair<int, int>> kept()
    {
        QSet<std::pair<int, int>> pairs;
        mrl::db::Query q(db(), "SELECT GROUPID, ANCESTOR FROM CRM_GROUPSREL");
        q.exec();
        while (q.next())
            pairs.insert({q.value(0).toInt(), q.value(1).toInt()});
        return pairs;
    }
    // Inserts past TProductGroups, as that class is used here for groups and moves. The article
    // doubles as the name, one bound :a serving both columns. The id column is named before exec
    // so that lastInsertId has something to return.
    int product(const QString &article, const QVariant &group)
    {
        mrl::db::Query q(db(), "INSERT INTO crm_product (pr_articul, pr_name, PR_GROUPID) VALUES (:a, :a, :g)");
        q.returnId("pr_id");
        q.bind("a", article);
        q.bind("g", group);
        q.exec();
        return q.lastInsertId().toInt();
    }
};

// The moves run in order on one tree, each starting from the shape the row before left. Rows can't
// be reordered or dropped without working out the later ones again.
TEST_P(ProductGroupsTest, TheClosureFollowsEveryMoveAndAGroupNeverGoesUnderItself)
{
    TProductGroups tree(db());
    // A five-level chain A/B/C/D/E beside F.
    QMap<QString, int> g;
    // Each new group becomes the parent of the next, which builds the chain. kProductsWithGroup as
    // parent means the top level.
    int parent = kProductsWithGroup;
    for (const char *name : {"A", "B", "C", "D", "E"})
        parent = g[name] = tree.AddGroup(parent, name);
    g["F"] = tree.AddGroup(kProductsWithGroup, "F");
    EXPECT_EQ(kept(), closureOfParents());
    // A group at depth n has n pairs: E 5, D 4, C 3, B 2, A 1, and F 1 more, 16 in all. The fixed
    // number catches the case where both sets are equal but incomplete.
    EXPECT_EQ(kept().size(), 5 + 4 + 3 + 2 + 1 + 1);

    struct Move {
        const char *group;
        const char *target; // nullptr: to the top
        bool refused;
    };
    const Move moves[] = {
        {"C", "F", false},     // a subtree to another branch: A/B, F/C/D/E
        {"F", "E", true},      // into its own subgroup, three levels down
        {"C", "D", true},      // into its direct subgroup
        {"B", nullptr, false}, // to the top
        {"E", "E", true},      // under itself
        {"D", "A", false},     // A/D/E, F/C
        {"A", "E", true},      // the new subgroup is known too
        {"F", "B", false},     // B/F/C
        {"B", "E", false},     // a six-level chain A/D/E/B/F/C
        {"A", "C", true},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(std::string(m.group) + " -> " + (m.target ? m.target : "top"));
        const QVariant before = db().scalar("SELECT pg_parent FROM crm_productgroups WHERE pg_groupid = :g", {{"g", g[m.group]}});
        const int target = m.target ? g[m.target] : kProductsWithGroup;
        if (m.refused) {
            // Asking first and moving anyway are both tested: MoveGroup has to refuse by itself,
            // for a caller whose view of the tree is out of date.
            EXPECT_FALSE(tree.CanAcceptGroup(target, g[m.group]));
            try {
                tree.MoveGroup(target, g[m.group]);
                // ADD_FAILURE records the missing exception without leaving the loop, so the
                // remaining rows still run.
                ADD_FAILURE() << "moved";
            } catch (const mrl::Error &e) {
                EXPECT_EQ(e.message(), "Нельзя переместить узел.\n\rВозможно уже изменилась структура групп, обновите дерево.");
            }
            EXPECT_EQ(db().scalar("SELECT pg_parent FROM crm_productgroups WHERE pg_groupid = :g", {{"g", g[m.group]}}), before);
        } else {
            EXPECT_TRUE(tree.CanAcceptGroup(target, g[m.group]));
            tree.MoveGroup(target, g[m.group]);
            EXPECT_FALSE(tree.CanAcceptGroup(target, g[m.group])); // it is there now
        }
        EXPECT_EQ(kept(), closureOfParents());
    }
    // The fixed nodes have limits of their own: kAllProducts takes no group, and
    // kProductsWithGroup can't itself be moved under one.
    EXPECT_FALSE(tree.CanAcceptGroup(kAllProducts, g["A"]));
    EXPECT_FALSE(tree.CanAcceptGroup(g["A"], kProductsWithGroup));

    // The tree as read.
    QStringList top;
    // After the accepted moves the tree is the single chain A/D/E/B/F/C, so A alone is at the top
    // and C is the leaf.
    for (const TProductGroups::TGroup &c : tree.Children(kProductsWithGroup))
        top << c.name;
    EXPECT_EQ(top, QStringList({"A"}));
    EXPECT_TRUE(tree.HasChildren(g["A"]));
    EXPECT_FALSE(tree.HasChildren(g["C"]));
    EXPECT_TRUE(tree.Children(kAllProducts).isEmpty());

    // A removed leaf leaves the closure too.
    tree.DeleteGroup(g["C"]);
    EXPECT_EQ(kept(), closureOfParents());

    // A closure made beside an existing tree is filled from it.
    const mrl::db::Dialect::ClosureTree kept{"TRG_CRM_GROUPSREL", "crm_productgroups", "pg_groupid", "pg_parent",
                                             "CRM_GROUPSREL", "GROUPID", "ANCESTOR"};
    // Emptied first, so that the pairs compared below can come only from the fill statement.
    db().exec("DELETE FROM CRM_GROUPSREL");
    db().exec(db().dialect().closureFill(kept));
    // The local variable kept hides the fixture's method of that name, hence this->.
    EXPECT_EQ(this->kept(), closureOfParents());
}

TEST_P(ProductGroupsTest, ALoginMovesGroupsButWritesNoClosureItself)
{
    if (!isPostgres())
        GTEST_SKIP() << "an embedded database has one writer";
    installLogins();
    const QString seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
    TProductGroups tree(connectAs(seller, QStringLiteral("pw-seller")));
    const int top = tree.AddGroup(kProductsWithGroup, "А");
    const int sub = tree.AddGroup(top, "Б");
    tree.MoveGroup(kProductsWithGroup, sub);
    // Read through the fixture's connection while the edits went through the seller's. The pairs
    // follow the seller's moves although the next check shows that the same login may not delete
    // from the table directly.
    EXPECT_EQ(kept(), closureOfParents());
    EXPECT_THROW(connectAs(seller, QStringLiteral("pw-seller")).exec("DELETE FROM CRM_GROUPSREL"), mrl::db::SqlError);
}

TEST_P(ProductGroupsTest, AGroupWithSubgroupsOrProductsStays)
{
    TProductGroups tree(db());
    const int top = tree.AddGroup(kProductsWithGroup, "Бытовая химия");
    const int sub = tree.AddGroup(top, "Порошки");
    const int item = product("П-1", sub);
    // Each group has one reason to be refused: top holds a subgroup but no product, sub holds a
    // product but no subgroup. So each message is tied to its own check.
    const struct {
        int group;
        const char *refusal;
    } cases[] = {{top, "Нельзя удалять группу в которой есть подгруппы."}, {sub, "Нельзя удалять группу в которой есть товары."}};
    for (const auto &c : cases) {
        try {
            tree.DeleteGroup(c.group);
            ADD_FAILURE() << "deleted " << c.refusal;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM crm_productgroups").toInt(), 2);
    EXPECT_TRUE(tree.Rename(sub, "Стиральные порошки"));
    // For a fixed node Rename answers false and doesn't throw.
    EXPECT_FALSE(tree.Rename(kProductsWithGroup, "Все"));
    EXPECT_EQ(tree.Children(top).value(0).name, "Стиральные порошки");

    // The order matters: the product has to leave sub before sub can go, and sub has to go before
    // top can.
    tree.MoveProducts(kProductsWithoutGroup, {item});
    tree.DeleteGroup(sub);
    tree.DeleteGroup(top);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM crm_productgroups").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_GROUPSREL").toInt(), 0);
}

TEST_P(ProductGroupsTest, ProductsMoveBetweenGroupsAllOrNone)
{
    struct Drop {
        int source, target;
        bool accepted;
    };
    // CanAcceptProducts is static and needs no database, so 5 and 6 are just two different
    // ordinary groups. Source and target must differ, and neither may be kAllProducts or
    // kProductsWithGroup; kProductsWithoutGroup is valid at either end.
    for (const Drop &d : {Drop{5, 6, true}, Drop{5, kProductsWithoutGroup, true}, Drop{kProductsWithoutGroup, 5, true},
                          Drop{5, 5, false}, Drop{kAllProducts, 5, false}, Drop{kProductsWithGroup, 5, false},
                          Drop{5, kAllProducts, false}, Drop{5, kProductsWithGroup, false}}) {
        SCOPED_TRACE(testing::Message() << d.source << " -> " << d.target);
        EXPECT_EQ(TProductGroups::CanAcceptProducts(d.source, d.target), d.accepted);
    }

    TProductGroups tree(db());
    const int a = tree.AddGroup(kProductsWithGroup, "А"), b = tree.AddGroup(kProductsWithGroup, "Б");
    const int first = product("1", a), second = product("2", a);
    tree.MoveProducts(b, {first, second});
    // rowsOf puts a space between columns and " | " between rows. arg replaces both %1 marks, so
    // both products are expected in b.
    EXPECT_EQ(rowsOf("SELECT pr_articul, PR_GROUPID FROM crm_product ORDER BY pr_articul"),
              QStringLiteral("1 %1 | 2 %1").arg(b));
    // A group gone meanwhile: none of the products moves.
    db().exec("DELETE FROM crm_productgroups WHERE pg_groupid = :g", {{"g", a}});
    // Both products are in b by now, so a was empty when it was deleted. The type of the exception
    // is left open; what counts is that neither product has left b.
    EXPECT_ANY_THROW(tree.MoveProducts(a, {first, second}));
    EXPECT_EQ(rowsOf("SELECT pr_articul, PR_GROUPID FROM crm_product ORDER BY pr_articul"),
              QStringLiteral("1 %1 | 2 %1").arg(b));
}

MAREL_DB_ENGINES(ProductGroupsTest);

} // namespace
} // namespace tvrx
