// The goods list's group tree from the server's rows (letter-case variants
// of a group under one node, empty levels, the warehouses chosen), the
// group filter that follows the tree, and the server searches of the
// search line with their patterns bound.

#include "tvrx_cs/catalogue/model/GoodsListGroups.h"
#include "tvrx_cs/catalogue/model/GoodsTable.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class GoodsListGroupsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        ids = goodstest::fillGoodsFixture(db());
        // Case variants of "Продукты/Бакалея" and a path with an empty level.
        addGoods("D1", ids.main, "ПРОДУКТЫ", "бакалея ", "", 2, 1);
        addGoods("D2", ids.shop, "продукты", "", "Соль", 1, 1);
        state.warehouses = {ids.main, ids.shop};
        state.visibleColumns = table.visibleColumns();
    }

    void addGoods(const char *code, int warehouse, const char *g1, const char *g2, const char *g3, double fact,
                  double free)
    {
        goodstest::insertInto(db(), "SCL_ARTC",
                              {{"COD_ARTIC", QString::fromLatin1(code)}, {"ID_SCLAD", warehouse},
                               {"NAME_ARTIC", QString::fromLatin1(code)}, {"NGROUP_TVR", QString::fromUtf8(g1)},
                               {"NGROUP_TV2", QString::fromUtf8(g2)}, {"NGROUP_TV3", QString::fromUtf8(g3)},
                               {"KON_KOLCH", fact}, {"REZ_KOLCH", free}, {"PRIZN_VALT", false}});
    }

    // One line per node: its level in dots, then its text with the marker as "|".
    QString tree(const GoodsQueryState &s, int flags)
    {
        const QVector<GoodsGroupNode> nodes =
            ReadGoodsGroupTree(db(), s, flags, [](double v) { return QString::number(v); });
        QStringList lines;
        for (const GoodsGroupNode &n : nodes)
            lines << QString(n.level, '.') + QString(n.text).replace(GroupNodeMarker(), "|");
        return lines.join(' ');
    }

    QStringList found(const GoodsServerSearch &search)
    {
        mrl::db::Query q(db(), search.sql);
        q.bindAll(search.params);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + (q.value(1).toInt() == ids.main ? "/1" : "/2");
        return out;
    }

    goodstest::GoodsFixtureIds ids;
    GoodsQueryState state;
    GoodsTable table;
};

TEST_P(GoodsListGroupsTest, TreeByWarehousesAndSums)
{
    struct Case {
        const char *what;
        bool all;
        bool mainOnly;
        int flags;
        QString nodes;
    };
    const Case cases[] = {
        {"all warehouses, fact/free/reserve", true, false, 7,
         "Товары всех групп|121/108/13 .Канцтовары|105/95/10 ..Письмо|105/95/10 .продукты|16/13/3"
         " ..бакалея|15/12/3 .Услуги|0/0/0"},
        {"one warehouse, fact", false, true, 1,
         "Товары всех групп|115 .Канцтовары|100 ..Письмо|100 .ПРОДУКТЫ|15 ..бакалея|15 .Услуги|0"},
        {"no sums: names end with the marker, the root has none", false, false, 0,
         "Товары всех групп .Канцтовары| ..Письмо| .продукты| ..бакалея| .Услуги|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GoodsQueryState s = state;
        s.allWarehouses = c.all;
        if (c.mainOnly)
            s.warehouses = {ids.main};
        EXPECT_EQ(tree(s, c.flags), c.nodes);
    }
}

TEST(GoodsListGroupsModel, WarehouseParamsAndHints)
{
    GoodsQueryState s;
    s.allWarehouses = true;
    s.warehouses = {3, 7};
    EXPECT_TRUE(GroupWarehouseParams(s).value("@S_ID").isNull());
    EXPECT_TRUE(GroupWarehouseParams(s).value("@str_id").isNull());
    s.allWarehouses = false;
    EXPECT_EQ(GroupWarehouseParams(s).value("@str_id").toString(), ",3,7,");
    s.warehouses = {7};
    EXPECT_EQ(GroupWarehouseParams(s).value("@S_ID").toInt(), 7);
    EXPECT_TRUE(GroupWarehouseParams(s).value("@str_id").isNull());

    const struct {
        int flags;
        const char *hint;
    } hints[] = {{0, ""}, {8, ""}, {1, "Группа/Факт.ост."}, {7, "Группа/Факт.ост./Cвоб.ост./Резерв"},
                 {2 | 8, "Группа/Cвоб.фас."}};
    for (const auto &h : hints)
        EXPECT_EQ(GoodsGroupTreeHint(h.flags), QString::fromUtf8(h.hint)) << h.flags;
}

TEST_P(GoodsListGroupsTest, NodeFilterTakesEveryCaseVariant)
{
    const QVector<GoodsGroupNode> nodes = ReadGoodsGroupTree(db(), state, 0, [](double) { return QString(); });
    int child = -1;
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i].level == 2 && nodes[i].name == "бакалея")
            child = i;
    ASSERT_GE(child, 0);
    EXPECT_EQ(GoodsGroupNodeName(nodes[child].text), "бакалея");
    const GoodsGroupPath path = GoodsGroupNodePath(nodes, child);
    EXPECT_EQ(path[0], "продукты");
    GoodsQueryState s = state;
    s.groupFilter = path;
    table.open(db(), BuildGoodsQuery(db().dialect(), s));
    QStringList codes;
    auto &ds = table.dataSet();
    for (ds.first(); !ds.eof(); ds.next())
        codes << ds.fieldByName("COD_ARTIC").asString();
    codes.sort();
    EXPECT_EQ(codes, QStringList({"A1", "A1", "A2", "D1"}));
}

TEST_P(GoodsListGroupsTest, ServerSearchesBindTheirPatterns)
{
    goodstest::insertInto(db(), "SCL_SROK", {{"ARTICUL", "A1"}, {"ID_SCLAD", ids.main}, {"PARTIA", "L1"},
                                             {"N10", 12.5}, {"OSTATOK", 0.0}});
    goodstest::insertInto(db(), "SCL_SROK", {{"ARTICUL", "C1"}, {"ID_SCLAD", ids.main}, {"PARTIA", "L2"},
                                             {"N10", 12.5}, {"OSTATOK", 4.0}});
    struct Case {
        const char *what;
        int field, mode;
        const char *text;
        bool zeroHidden;
        int limit;
        const char *group;
        QStringList rows;
    };
    const Case cases[] = {
        {"bar code begins with", 7, 0, "46000000000", false, 0, "", {"A1/1", "A1/1", "A1/2", "A1/2", "C1/1"}},
        {"bar code equals", 7, 2, "4600000000035", false, 0, "", {"C1/1"}},
        {"\"%\" is a letter of the pattern", 7, 1, "%", false, 0, "", {}},
        {"a limit of rows", 7, 0, "4600", false, 1, "", {"A1/1"}},
        {"lot price", 4, 0, "12.50", false, 0, "", {"A1/1", "C1/1"}},
        {"lot price, zero lots hidden", 4, 0, "12,5", true, 0, "", {"C1/1"}},
        {"lot price in a group of other case", 4, 0, "12.5", false, 0, "канцтовары", {"C1/1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GoodsQueryState s = state;
        s.groupFilter[0] = QString::fromUtf8(c.group);
        EXPECT_EQ(found(BuildGoodsServerSearch(db().dialect(), s, c.field, c.mode, QString::fromUtf8(c.text),
                                               c.zeroHidden, c.limit, 2)),
                  c.rows);
    }
    EXPECT_THROW(BuildGoodsServerSearch(db().dialect(), state, 4, 0, "abc", false, 0, 2), mrl::Error);
    EXPECT_THROW(BuildGoodsServerSearch(db().dialect(), state, 0, 0, "abc", false, 0, 2), mrl::Error);
}

MAREL_DB_ENGINES(GoodsListGroupsTest);

} // namespace
