// Warehouse groups stored as the group editor stores them: whole or not at
// all, and never at the cost of other groups.

#include "tvrx_cs/shell/model/WarehouseGroups.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// Each test gets a new fixture, so w starts empty and keeps insertion order: w[0] Основной, w[1]
// Розница, w[2] Опт, w[3] Склад сырья. The strings expected from state() depend on that order.
class WarehouseGroupsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A return in the base SetUp leaves only that function, so a skip or fatal failure has to
        // be checked again here before the inserts.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *name : {"Основной", "Розница", "Опт", "Склад сырья"})
            w << insertWarehouse(QString::fromUtf8(name));
    }
    // "warehouse:group" of every warehouse, "-" for none; then "links G>I".
    QString state()
    {
        // Only group names are written; the position tells the warehouse. "Все - - Склады 2" means
        // w[0] in Все, w[1] and w[2] ungrouped, w[3] in Склады, no link shown, two groups.
        QStringList parts;
        for (int id : w) {
            const QVariant g = db().scalar("SELECT ptrScladGroup FROM SCLAD_R WHERE ID_SCLAD = :id", {{"id", id}});
            parts << (g.isNull() ? QStringLiteral("-") : db().scalar("SELECT grpDescr FROM SCLADGROUP WHERE grpID = :g",
                                                                       {{"g", g}}).toString());
        }
        // The inner joins drop a link whose group row is gone, so such a link can only be seen by
        // counting SCLAD_GRLINK directly.
        mrl::db::Query l(db(), "SELECT G.grpDescr, I.grpDescr FROM SCLAD_GRLINK L JOIN SCLADGROUP G ON G.grpID = L.GRPID"
                               " JOIN SCLADGROUP I ON I.grpID = L.GRPID_IN ORDER BY 1, 2");
        l.exec();
        while (l.next())
            parts << l.value(0).toString() + u'>' + l.value(1).toString();
        // The total reveals groups with neither warehouse nor link, which appear nowhere else in
        // the string.
        parts << QString::number(db().scalar("SELECT COUNT(*) FROM SCLADGROUP").toInt());
        return parts.join(u' ');
    }

    QList<int> w;
};

TEST_P(WarehouseGroupsTest, GroupsAreStoredWholeOrNotAtAll)
{
    TDM_grpcorr corr(db());
    const int shops = corr.AddGroup("Магазины", {w[1], w[2]}, {});
    const int all = corr.AddGroup("Все", {w[0]}, {shops});
    EXPECT_EQ(state(), "Все Магазины Магазины - Все>Магазины 2");

    // A new group with included groups but no warehouse stores nothing.
    EXPECT_EQ(corr.AddGroup("Пустая", {}, {shops}), -1);
    EXPECT_EQ(state(), "Все Магазины Магазины - Все>Магазины 2");

    // The list replaces the old members: w[1] loses its group, w[2] stays, w[3] joins. The link
    // survives because it belongs to the including group Все.
    corr.CorrectGroup(shops, {w[2], w[3]}, {});
    EXPECT_EQ(state(), "Все - Магазины Магазины Все>Магазины 2");

    // A failure part way (the same link twice) leaves everything as it was,
    // and an empty group of another workstation stays.
    db().exec("INSERT INTO SCLADGROUP (grpDescr) VALUES (:n)", {{"n", QStringLiteral("Чужая")}});
    // Had the warehouse part been kept, w[1] would now show "Все". Only the total changes, from 2
    // to 3, through the group inserted above.
    EXPECT_THROW(corr.CorrectGroup(all, {w[1]}, {shops, shops}), mrl::Error);
    EXPECT_EQ(state(), "Все - Магазины Магазины Все>Магазины 3");

    // The editor's lists.
    EXPECT_EQ(corr.UngroupedWarehouses(), QList<TNamedId>({{w[1], "Розница"}}));
    EXPECT_EQ(corr.IncludedGroups(all), QList<TNamedId>({{shops, "Магазины"}}));
    QStringList others;
    for (const TNamedId &g : corr.OtherGroups(all))
        others << g.name;
    EXPECT_EQ(others, QStringList({"Чужая"}));
}

TEST_P(WarehouseGroupsTest, DeletingAGroupFreesItsWarehousesAndChoosingTakesIncludedGroups)
{
    TDM_grpcorr corr(db());
    const int shops = corr.AddGroup("Магазины", {w[1], w[2]}, {});
    const int stock = corr.AddGroup("Склады", {w[3]}, {});
    const int all = corr.AddGroup("Все", {w[0]}, {shops});
    TDM_grp list(db());
    // Included groups follow the chosen ones; a group already chosen is not repeated, and the
    // order of choice is kept.
    struct Case {
        QStringList chosen, expected;
    } cases[] = {
        {{QString::number(all)}, {QString::number(all), QString::number(shops)}},
        {{QString::number(shops), QString::number(all)}, {QString::number(shops), QString::number(all)}},
        {{QString::number(stock)}, {QString::number(stock)}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list.WithIncludedGroups(c.chosen), c.expected) << c.chosen.join(',').toStdString();

    list.DeleteGroup(shops);
    EXPECT_EQ(state(), "Все - - Склады 2");
    // The link row from Все outlives the deleted group, although state() no longer shows it.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCLAD_GRLINK WHERE GRPID_IN = :g", {{"g", shops}}).toInt(), 1);
    EXPECT_EQ(corr.UngroupedWarehouses().size(), 2);
    EXPECT_EQ(list.Count(), 2);
}

MAREL_DB_ENGINES(WarehouseGroupsTest);

} // namespace
} // namespace tvrx::test
