// Customer groups: the editor's tree as it is placed and saved, the deletion
// of whole branches, the group filter's answer and the links of
// counterparties to groups.

#include "client/CustomerGroups.h"
#include "tvrx_cs/counterparties/model/PartnerList.h"

#include "server/partners/CrmPartnerLinks.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Checks customer groups from the editor's tree down to the table rows. The fixture writes
// CRM_GROUPS directly, a TCustomerGroupTree loads those rows, edits stay in memory until save, and
// plain SQL then shows what was stored. Rows changed between load and save play the part of
// another workstation. The later tests leave the tree and check the group filter's answer and the
// links that tie counterparties to groups, up to the counterparty list filtered by group.
TEST(CustomerGroupsText, CommaTextQuotesItemsWithBlanksCommasOrQuotes)
{
    EXPECT_EQ(CommaText({"12", "7"}), QStringLiteral("12,7"));
    // An item is quoted only when it needs it, and a quote inside is doubled: the three characters
    // "В" become one enclosing quote and two inner ones on each side, while Опт stays bare.
    EXPECT_EQ(CommaText({QStringLiteral("Опт"), QStringLiteral("Мелкий опт"), QStringLiteral("А,Б"), QStringLiteral("\"В\"")}),
              QStringLiteral("Опт,\"Мелкий опт\",\"А,Б\",\"\"\"В\"\"\""));
}

// The helpers go straight to the tables, past the tree, so a test can prepare rows the tree has
// not seen and check the result without relying on the tree's own view.
class CustomerGroupsTest : public marel::testing::CompanyDbTest {
protected:
    // Returns the generated GR_ID. The parent is written as given: -1 makes a top group, and an id
    // that no row has makes an orphan.
    int group(const char *name, int parent)
    {
        mrl::db::Query q(db(), QStringLiteral("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (:p, :d)"));
        q.returnId(QStringLiteral("GR_ID"));
        q.bind(QStringLiteral("p"), parent);
        q.bind(QStringLiteral("d"), QString::fromUtf8(name));
        q.exec();
        return q.lastInsertId().toInt();
    }
    void partner(const char *code)
    {
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)"), {{"c", QString::fromUtf8(code)}});
    }
    // Inserts the counterparty before linking it, so it is meant for a code that is not in
    // _PARTNER yet; for one that is, call AddPartnerToCrmGroup alone.
    void link(const char *code, int grp)
    {
        partner(code);
        srv::AddPartnerToCrmGroup(db(), QString::fromUtf8(code), grp);
    }
    // The join needs a parent row, so it finds nothing for a top group, whose parent is -1.
    QString parentName(const char *name)
    {
        return db().scalar(QStringLiteral("SELECT P.GR_DESCR FROM CRM_GROUPS G JOIN CRM_GROUPS P ON P.GR_ID = G.GR_PARENT_ID"
                                          " WHERE G.GR_DESCR = :d"),
                           {{"d", QString::fromUtf8(name)}})
            .toString();
    }
    // Sorted by the database, so expected lists are written in alphabetical order, not in the
    // order of insertion.
    QStringList names()
    {
        mrl::db::Query q(db(), QStringLiteral("SELECT GR_DESCR FROM CRM_GROUPS ORDER BY GR_DESCR"));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Counts groups whose parent is neither -1 nor the id of an existing row. Such groups get no
    // place in the tree on load, so a save that left them behind would hide them from the user.
    int orphans()
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_GROUPS G WHERE G.GR_PARENT_ID <> -1 AND NOT EXISTS"
                                          " (SELECT 1 FROM CRM_GROUPS P WHERE P.GR_ID = G.GR_PARENT_ID)"))
            .toInt();
    }
    // Keeps the order of topLevel(), so a comparison checks the order of the groups as well as
    // their names.
    static QStringList topNames(const TCustomerGroupTree &tree)
    {
        QStringList out;
        for (const TFolder *f : tree.topLevel())
            out << f->name;
        return out;
    }
};

TEST_P(CustomerGroupsTest, LoadPlacesChildrenReadBeforeTheirParentAndLeavesOutOrphans)
{
    // The child gets the smaller id, so it is read before its parent.
    const int child = group("Дочерняя", -1);
    const int parent = group("Родитель", -1);
    // The parent's id is known only after its insert, so the child starts at the top and is moved
    // here.
    db().exec(QStringLiteral("UPDATE CRM_GROUPS SET GR_PARENT_ID = :p WHERE GR_ID = :c"), {{"p", parent}, {"c", child}});
    group("Сирота", 9999);
    TCustomerGroupTree tree;
    tree.load(db());
    EXPECT_EQ(topNames(tree), QStringList{QStringLiteral("Родитель")});
    ASSERT_EQ(tree.topLevel().front()->children.size(), 1u);
    EXPECT_EQ(tree.topLevel().front()->children.front()->name, QStringLiteral("Дочерняя"));
    EXPECT_EQ(tree.find(child)->parent, tree.find(parent));
    EXPECT_EQ(tree.records().size(), 3u);
    // The orphan stays among the records, last of the three, but marked as having no place.
    // Leaving it out of the tree is not an edit, so modified() stays false.
    EXPECT_EQ(tree.records().back()->state, TFolder::NotPlaced);
    EXPECT_FALSE(tree.modified());
}

TEST_P(CustomerGroupsTest, EditsAreSavedWithNewParentsWrittenFirst)
{
    const int wholesale = group("Опт", -1);
    const int retail = group("Розница", -1);
    TCustomerGroupTree tree;
    tree.load(db());
    // Names are trimmed before they are judged: three blanks are no name and add nothing, and "
    // Розница " equals the present name, so neither call marks the tree as modified.
    EXPECT_EQ(tree.add(nullptr, QStringLiteral("   ")), nullptr);
    EXPECT_FALSE(tree.rename(tree.find(retail), QStringLiteral(" Розница ")));
    EXPECT_FALSE(tree.modified());
    TFolder *north = tree.add(nullptr, QStringLiteral(" Север "));
    TFolder *towns = tree.add(nullptr, QStringLiteral("Города"));
    // A new group moved under another new one; an existing group moved under a new one.
    ASSERT_TRUE(tree.move(towns, north));
    // The branch is now Север > Города > Опт. The first two have no row yet, so save must write
    // Север, then Города, then Опт, each needing the id of the one before it as GR_PARENT_ID.
    ASSERT_TRUE(tree.move(tree.find(wholesale), towns));
    EXPECT_TRUE(tree.rename(tree.find(retail), QStringLiteral("Розничные")));
    // Dropping a group into its own branch changes nothing.
    EXPECT_FALSE(tree.move(north, towns));
    EXPECT_FALSE(tree.move(north, north));
    EXPECT_EQ(topNames(tree), (QStringList{QStringLiteral("Розничные"), QStringLiteral("Север")}));
    const TCustomerGroupTree::SaveResult result = tree.save(db());
    EXPECT_TRUE(result.saved);
    EXPECT_TRUE(result.keptWithLinks.isEmpty());
    EXPECT_FALSE(tree.modified());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Города"), QStringLiteral("Опт"), QStringLiteral("Розничные"),
                                    QStringLiteral("Север")}));
    EXPECT_EQ(parentName("Города"), QStringLiteral("Север"));
    EXPECT_EQ(parentName("Опт"), QStringLiteral("Города"));
    // The pointer taken before the save still names the same group, which now carries the id of
    // its row.
    EXPECT_GT(north->id, 0);
    // The window's ids are the rows' own: a second save updates, adds nothing.
    tree.rename(north, QStringLiteral("Северо-запад"));
    tree.save(db());
    // Still Опт, Розничные, Север and Города; an insert instead of an update would make five.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_GROUPS").toInt(), 4);
    EXPECT_EQ(parentName("Города"), QStringLiteral("Северо-запад"));
}

TEST_P(CustomerGroupsTest, DeletingABranchLeavesNoGroupWithoutItsParent)
{
    // Top > Middle > Bottom, plus a group added under Bottom by another
    // workstation after the window loaded.
    const struct {
        const char *what;
        const char *linkedGroup; // "" none
        QStringList left;
        bool reported;
    } cases[] = {
        {"no links", "", {"Другая"}, false},
        {"links on the bottom", "Низ", {"Верх", "Другая", "Низ", "Середина"}, true},
        {"links on the middle", "Середина", {"Верх", "Другая", "Середина"}, true},
        {"links on the late group", "Поздняя", {"Верх", "Другая", "Низ", "Поздняя", "Середина"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so each starts by emptying the groups and links left by
        // the one before.
        db().exec("DELETE FROM CRM_GROUP_LINKS");
        db().exec("DELETE FROM CRM_GROUPS");
        const int top = group("Верх", -1);
        const int middle = group("Середина", top);
        const int bottom = group("Низ", middle);
        group("Другая", -1);
        TCustomerGroupTree tree;
        tree.load(db());
        // Inserted after load, so the tree does not know this group; save has to find it in the
        // database to delete it or to keep its parents.
        const int late = group("Поздняя", bottom);
        const QMap<QString, int> ids{{"Середина", middle}, {"Низ", bottom}, {"Поздняя", late}};
        db().exec("DELETE FROM CRM_PARTNER_LINKS");
        db().exec("DELETE FROM _PARTNER");
        if (*c.linkedGroup)
            link("ЧЛЕН", ids.value(QString::fromUtf8(c.linkedGroup)));
        // The whole branch leaves the window at once, links or not; which rows really go is
        // settled in save.
        tree.remove(tree.find(top));
        EXPECT_EQ(topNames(tree), QStringList{QStringLiteral("Другая")});
        const TCustomerGroupTree::SaveResult result = tree.save(db());
        // A linked group stays together with its ancestors, and unlinked groups below it go. With
        // the link on Середина, Верх stays as its parent while Низ and Поздняя are deleted; with
        // the link on Поздняя the whole branch stays.
        EXPECT_EQ(names(), c.left);
        EXPECT_EQ(orphans(), 0);
        EXPECT_EQ(result.keptWithLinks.isEmpty(), !c.reported);
    }
}

TEST_P(CustomerGroupsTest, AFailedSaveWritesNothing)
{
    const int wholesale = group("Опт", -1);
    TCustomerGroupTree tree;
    tree.load(db());
    tree.add(nullptr, QStringLiteral("Новая"));
    tree.rename(tree.find(wholesale), QStringLiteral("Оптовики"));
    // The row went away on another workstation and its id now names nothing:
    // the update becomes an insert; a trigger refuses that insert.
    if (isPostgres()) {
        // Only Оптовики is refused, so the insert of Новая may succeed first and must then be
        // undone by save.
        db().exec("CREATE FUNCTION refuse_group() RETURNS trigger AS $$ BEGIN IF NEW.GR_DESCR = 'Оптовики' THEN "
                  "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        db().exec("CREATE TRIGGER refuse_group BEFORE INSERT ON CRM_GROUPS FOR EACH ROW EXECUTE FUNCTION refuse_group()");
    } else {
        // ABORT undoes just the failing statement and leaves the transaction open, so the empty
        // table below depends on save rolling back.
        db().exec("CREATE TRIGGER refuse_group BEFORE INSERT ON CRM_GROUPS WHEN NEW.GR_DESCR = 'Оптовики' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    db().exec("DELETE FROM CRM_GROUPS");
    EXPECT_THROW(tree.save(db()), mrl::Error);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_GROUPS").toInt(), 0);
    // The edits are still marked as unsaved, so the user can try again after a failure.
    EXPECT_TRUE(tree.modified());
}

TEST_P(CustomerGroupsTest, GroupFilterAnswers)
{
    const int top = group("Опт", -1);
    const int first = group("Мелкий опт", top);
    const int deep = group("Юг", first);
    const int second = group("Крупный", top);
    // A negative result keeps group 77 and gives no ids or names, even when chosen holds a group,
    // as in the first case. With result 0 the chosen value is taken; -2 and -3 stand for choices
    // that are not groups, so they have a name but no ids.
    const struct {
        const char *what;
        int result, chosen;
        const char *name;
        int groupId;
        QString ids;
        const char *names;
    } cases[] = {
        {"cancel keeps the group", -1, top, "Опт", 77, QString(), ""},
        {"stop filter", -2, 77, "", 77, QString(), ""},
        {"all without groups", 0, -2, "", -2, QString(), "Все без групп"},
        {"all in groups", 0, -3, "", -3, QString(), "Все в группах"},
        {"a group, depth first", 0, top, "Опт", top,
         QStringLiteral("%1,%2,%3,%4").arg(top).arg(first).arg(deep).arg(second), "Опт,\"Мелкий опт\",Юг,Крупный"},
        {"a leaf", 0, second, "Крупный", second, QString::number(second), "Крупный"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Ids and names run in the same depth-first order: Юг, below Мелкий опт, comes before
        // Крупный, the next child of Опт.
        const TGroupFilterChoice a = GroupFilterAnswer(db(), c.result, c.chosen, QString::fromUtf8(c.name), 77);
        EXPECT_EQ(a.resultCode, c.result);
        EXPECT_EQ(a.groupId, c.groupId);
        EXPECT_EQ(a.ids, c.ids);
        EXPECT_EQ(a.names, QString::fromUtf8(c.names));
    }
}

TEST_P(CustomerGroupsTest, AttachingAndDetachingCounterparties)
{
    const int wholesale = group("Опт", -1);
    const int south = group("Юг", wholesale);
    const int retail = group("Розница", -1);
    partner("АЛЬФА");
    partner("БЕТА");
    // Attaching twice keeps one link; the CRM link is made on the way.
    srv::AddPartnerToCrmGroup(db(), QStringLiteral("АЛЬФА"), wholesale);
    srv::AddPartnerToCrmGroup(db(), QStringLiteral("АЛЬФА"), wholesale);
    srv::AddPartnerToCrmGroup(db(), QStringLiteral("АЛЬФА"), retail);
    srv::AddPartnerToCrmGroup(db(), QStringLiteral("БЕТА"), south);
    // One row for each counterparty, although АЛЬФА is attached to two groups.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_PARTNER_LINKS").toInt(), 2);
    EXPECT_EQ(CountPartnerGroupLinks(db(), QStringLiteral("АЛЬФА")), 2);
    EXPECT_EQ(PartnerGroupNames(db(), QStringLiteral("АЛЬФА")), QStringLiteral("Розница,Опт"));
    EXPECT_EQ(AllPartnerGroupNames(db()), (QHash<QString, QString>{{"АЛЬФА", "Розница,Опт"}, {"БЕТА", "Юг"}}));

    // The list of a group with its subgroups, and of the group alone.
    const TPartnerTypes types = TPartnerTypes::fromSettings({}, {}, {});
    // Runs the query the list is built from and returns the codes in its first column. They are
    // sorted here so that the result does not depend on the query's own order.
    auto listed = [&](int grp, QList<int> ids) {
        TPartnerListRequest request;
        request.group = grp;
        request.groupIds = ids;
        const TPartnerListQuery q = BuildPartnerListQuery(types, request, [](const QString &) { return true; }, db().dialect());
        mrl::db::Query query(db(), q.sql);
        query.bindAll(q.params);
        query.exec();
        QStringList codes;
        while (query.next())
            codes << query.value(0).toString();
        codes.sort();
        return codes;
    };
    // БЕТА is linked only to Юг, so it shows up under Опт only when the subgroup ids are passed;
    // an empty list means the group alone.
    EXPECT_EQ(listed(wholesale, GroupWithSubgroups(db(), wholesale)), (QStringList{"АЛЬФА", "БЕТА"}));
    EXPECT_EQ(listed(wholesale, {}), QStringList{"АЛЬФА"});

    DetachPartnerFromGroup(db(), QStringLiteral("АЛЬФА"), retail);
    EXPECT_EQ(PartnerGroupNames(db(), QStringLiteral("АЛЬФА")), QStringLiteral("Опт"));
    // No group is given here: БЕТА loses its link to Юг, and the links of АЛЬФА are not touched.
    DetachPartnerFromGroup(db(), QStringLiteral("БЕТА"));
    EXPECT_EQ(CountPartnerGroupLinks(db(), QStringLiteral("БЕТА")), 0);
    EXPECT_EQ(CountPartnerGroupLinks(db(), QStringLiteral("АЛЬФА")), 1);
}

MAREL_DB_ENGINES(CustomerGroupsTest);

} // namespace
