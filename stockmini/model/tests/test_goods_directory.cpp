// stockmini's goods directory: the group tree from the warehouse's paths,
// the list of a group and kind against an independent count, the columns a
// layout may add (only those the table has), lots without the bill's second
// lots, deletion refusals and answers, and a group renamed on its path only.

#include "stockmini/model/GoodsDirectory.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

// Writes a node as its name, followed by its children in brackets when it has some, down to the
// leaves: AB with one child gives "AB(Мелкие)". The children keep their order, so a comparison
// covers the sorting as well as the nesting.
QString treeText(const GroupNode &n)
{
    QStringList children;
    for (const GroupNode &c : n.children)
        children << treeText(c);
    return children.isEmpty() ? n.name : n.name + "(" + children.join(",") + ")";
}

class GoodsDirectoryTest : public stockmini::testing::CustodyDbTest {
protected:
    void SetUp() override
    {
        CustodyDbTest::SetUp();
        // A skip in the base SetUp ends that function but not this one, so without the check the
        // inserts would still run for a skipped test.
        if (IsSkipped())
            return;
        // Chosen to tell near misses apart: the group ABC begins with the name of AB, AB-2 lies
        // one level deeper than AB-1, and the quote in X'1 breaks any SQL that pastes a code in as
        // text.
        const struct {
            const char *code, *name, *kind, *g1, *g2, *g3;
        } goods[] = {
            {"AB-1", "Ящик", "ТОВАР", "Товары", "AB", ""},
            {"AB-2", "Мешок", "ТОВАР", "Товары", "AB", "Мелкие"},
            {"ABC-1", "Бочка", "ТОВАР", "Товары", "ABC", ""},
            {"X'1", "Прочее", "ТОВАР", "Прочее", "", ""},
        };
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NGROUP_TVR, NGROUP_TV2, NGROUP_TV3,"
                      " CENA_ARTIC) VALUES (:c, :w, :n, :k, :g1, :g2, :g3, 5)",
                      {{"c", g.code}, {"w", w}, {"n", g.name}, {"k", g.kind}, {"g1", g.g1}, {"g2", g.g2}, {"g3", g.g3}});
        // The same code in the other warehouse, under a group of its own. "Склад 2" must not turn
        // up in the tree of the first.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NGROUP_TVR) VALUES ('AB-1', :o, 'Ящик',"
                  " 'ТОВАР', 'Склад 2')",
                  {{"o", other}});
    }

    // Takes the first column of whatever query it is given: the article code for the goods lists,
    // the lot for LotsQuery.
    QStringList codes(const GoodsQuery &q)
    {
        mrl::db::Query r(db(), q.sql);
        r.bindAll(q.params);
        r.exec();
        QStringList list;
        while (r.next())
            list << r.value(0).toString();
        return list;
    }
};

TEST_P(GoodsDirectoryTest, TheTreeFollowsTheWarehousesGroupPaths)
{
    // Услуги and Хранение come from the service items that the warehouse already holds, not from
    // the goods inserted in SetUp.
    EXPECT_EQ(treeText(BuildGroupTree(db(), w)),
              "Товары всех групп(Прочее,Товары(AB(Мелкие),ABC),Услуги,Хранение)");
    // The names go in from the chosen node up to the root and come out from the top down, without
    // the root's caption. The root by itself gives an empty path, which the list query takes as
    // the whole warehouse.
    EXPECT_EQ(GroupPathOf({"Мелкие", "AB", "Товары", AllGroupsCaption()}), QStringList({"Товары", "AB", "Мелкие"}));
    EXPECT_TRUE(GroupPathOf({AllGroupsCaption()}).isEmpty());
}

TEST_P(GoodsDirectoryTest, TheListOfAGroupAndKind)
{
    // The path {"Товары", "AB"} has to find AB-1 and also AB-2 from the subgroup below, but not
    // ABC-1: two rows. The last case pairs a group of services with the kind for goods and must
    // come out empty.
    const struct {
        GroupPath path;
        GoodsKind kind;
        const char *sqlWhere; // the same rows counted independently
    } cases[] = {
        {{}, GoodsKind::All, "1 = 1"},
        {{}, GoodsKind::Services, "TIP_TOVR = 'УСЛУГА'"},
        {{"Товары"}, GoodsKind::Goods, "NGROUP_TVR = 'Товары' AND TIP_TOVR = 'ТОВАР'"},
        {{"Товары", "AB"}, GoodsKind::Goods, "NGROUP_TVR = 'Товары' AND NGROUP_TV2 = 'AB'"},
        {{"Товары", "AB", "Мелкие"}, GoodsKind::All, "COD_ARTIC = 'AB-2'"},
        {{"Услуги"}, GoodsKind::Goods, "1 = 0"},
    };
    for (const auto &c : cases) {
        const GoodsQuery q = GoodsListQuery(db(), w, c.path, c.kind, {});
        EXPECT_EQ(codes(q).size(), db().scalar(QString("SELECT COUNT(*) FROM SCL_ARTC WHERE ID_SCLAD = :w AND ") +
                                                   c.sqlWhere,
                                               {{"w", w}})
                                       .toInt())
            << qPrintable(c.path.join("/"));
    }
    // A layout's columns: what the table has, once; what it lacks, never.
    const GoodsQuery q = GoodsListQuery(db(), w, {}, GoodsKind::All, {"cena_artic", "NO_SUCH; DROP TABLE SCL_ARTC", "CENA_ARTIC", "COD_ARTIC"});
    // Six columns are always there, and the layout adds one. CENA_ARTIC is asked for twice in
    // different case and appears once, COD_ARTIC is there already, and the name that is no column
    // is dropped before it can become part of the SQL.
    EXPECT_EQ(q.columns, QStringList({"COD_ARTIC", "NAME_ARTIC", "ID_SCLAD", "TIP_TOVR", "NGROUP_TVR", "NGROUP_TV2",
                                      "CENA_ARTIC"}));
    // Ten rows: the four goods of SetUp and the six service items.
    EXPECT_EQ(codes(q).size(), 10);
    // One row, the other warehouse's AB-1; the article's row in the warehouse asked from is left
    // out.
    EXPECT_EQ(codes(OtherWarehousesQuery(db(), w, "AB-1", {"NAME_SCLAD", "KON_KOLCH"})), QStringList({"AB-1"}));
}

TEST_P(GoodsDirectoryTest, LotsLeaveOutTheBillsSecondLots)
{
    // What marks a second lot is a slash somewhere after the "#". "AB/2" has a slash but no "#"
    // and stays, while "AB/2#/0" has one on either side and goes, as do "AB#12/Д" and "AB#/3".
    for (const char *lot : {"AB#12", "AB#12/Д", "AB", "AB/2", "AB#/3", "AB/2#/0"})
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK) VALUES ('AB-1', :w, :p, :d, 1)",
                  {{"w", w}, {"p", lot}, {"d", QDate(2024, 3, 1)}});
    const GoodsQuery q = LotsQuery(w, "AB-1");
    QStringList lots = codes(q);
    // Sorted here because this test makes no claim about the order of the query.
    lots.sort();
    EXPECT_EQ(lots, QStringList({"AB", "AB#12", "AB/2"}));
}

TEST_P(GoodsDirectoryTest, DeletingAnArticle)
{
    // The same letter case rule as for the fixed codes of the card: "единхранения" may be deleted,
    // "обмотка" may not.
    const struct {
        const char *code;
        bool refused;
    } refusals[] = {{"ЕДИНХРАНЕНИЯ", true}, {"единхранения", false}, {"обмотка", true}, {"СР_ПЕРЕСТ", true}, {"AB-1", false}};
    for (const auto &r : refusals)
        EXPECT_EQ(DeleteRefusal(QString::fromUtf8(r.code)).isEmpty(), !r.refused) << r.code;

    const int doc = 1;
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD) VALUES (:u, 'П', :w)", {{"u", doc}, {"w", w}});
    // One movement line is enough to keep AB-2 from being deleted.
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM) VALUES (:u, 'AB-2', :w, 1)",
              {{"u", doc}, {"w", w}});
    const DeleteOutcome used = DeleteArticle(db(), "AB-2", w);
    EXPECT_FALSE(used.deleted);
    // The space at the start is part of the answer and is compared with it.
    EXPECT_EQ(used.message, " Удаление позиции невозможно, пока по ней имеются записи.");
    const DeleteOutcome gone = DeleteArticle(db(), "ABC-1", w);
    EXPECT_TRUE(gone.deleted);
    EXPECT_EQ(gone.message, "Товар успешно удален!");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = 'ABC-1'"), "0");
}

TEST_P(GoodsDirectoryTest, AGroupIsRenamedOnItsPathInItsWarehouseOnly)
{
    // An AB under another parent. Together with the other warehouse's AB it catches a rename that
    // goes by the group's name alone.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NGROUP_TVR, NGROUP_TV2) VALUES"
              " ('Z-1', :w, 'Другой путь', 'ТОВАР', 'Прочее', 'AB')",
              {{"w", w}});
    db().exec("UPDATE SCL_ARTC SET NGROUP_TV2 = 'AB' WHERE ID_SCLAD = :o", {{"o", other}});
    RenameGroup(db(), w, {"Товары", "AB"}, "AB (Иванов)");
    // The pattern takes in ABC as well, to show that a group whose name merely begins the same
    // keeps it. AB-2 must change although it sits in a subgroup of AB.
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, CASE WHEN ID_SCLAD = :w THEN 'наш' ELSE 'другой' END, NGROUP_TV2 FROM SCL_ARTC"
                     " WHERE NGROUP_TV2 LIKE 'AB%' ORDER BY COD_ARTIC, ID_SCLAD",
                     {{"w", w}}),
              "AB-1 наш AB (Иванов) | AB-1 другой AB | AB-2 наш AB (Иванов) | ABC-1 наш ABC | Z-1 наш AB");
    // An empty path is the root, which is no stored group and so cannot be renamed.
    EXPECT_THROW(RenameGroup(db(), w, {}, "x"), mrl::Error);
}

MAREL_DB_ENGINES(GoodsDirectoryTest);

} // namespace
