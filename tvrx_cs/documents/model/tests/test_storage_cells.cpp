// Storage cells: the path of a warehouse branch (also over a broken tree
// that leads back to itself), withdrawing a cell from an article, and the
// group levels of a node of the goods-group tree.

#include "tvrx_cs/documents/model/StorageCells.h"

#include "server/ProcedureRegistry.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

class StorageCellsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        // 1 A (top) <- 2 B <- 3 C;  4 X <-> 5 Y a cycle;  6 Z its own owner;  7 under the cycle.
        const struct {
            int id, owner;
            const char *text;
        } ways[] = {{1, 0, "A"}, {2, 1, "B"}, {3, 2, "C"}, {4, 5, "X"}, {5, 4, "Y"}, {6, 6, "Z"}, {7, 4, "W"}};
        for (const auto &w : ways)
            db().exec("INSERT INTO CellWays (ID, OwnerID, Description) VALUES (:i, :o, :d)",
                      {{"i", w.id}, {"o", w.owner}, {"d", QString::fromLatin1(w.text)}});
    }
};

TEST_P(StorageCellsTest, PathOfABranch)
{
    const struct {
        int id;
        const char *path;
    } cases[] = {
        {1, "A"}, {2, "A->B"}, {3, "A->B->C"}, {99, "<корень>"}, {0, "<корень>"},
        // A chain that comes back ends at the branch met again.
        {4, "Y->X"}, {5, "X->Y"}, {6, "Z"}, {7, "Y->X->W"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetCellPath(db(), c.id), QString::fromUtf8(c.path)) << c.id;
}

TEST_P(StorageCellsTest, WithdrawingACellFromAnArticle)
{
    db().exec("INSERT INTO Cells (CellID, CellWayID, CellName) VALUES (11, 3, 'C-11')");
    db().exec("INSERT INTO Artc2Cell (COD_ARTIC, ID_SCLAD, CellID) VALUES ('A1', 1, 11), ('A2', 1, 11)");
    EXPECT_EQ(ManageArtcToCell(db(), 0, 11, {}, -1, "A1", 1, -1), 0);
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC FROM Artc2Cell"), "A2");
}

// The list of an article's cells is the article's in that warehouse alone,
// by cell name; withdrawing one leaves the other articles' and warehouses' rows.
TEST_P(StorageCellsTest, TheCellsOfAnArticleInAWarehouse)
{
    db().exec("INSERT INTO Cells (CellID, CellWayID, CellName) VALUES (11, 3, 'C-11'), (12, 2, 'B-12'), (13, 1, 'A-13')");
    db().exec("INSERT INTO Artc2Cell (COD_ARTIC, ID_SCLAD, CellID) VALUES"
              " ('A1', 1, 11), ('A1', 1, 12), ('A1', 2, 13), ('A2', 1, 13)");
    const auto names = [this](const char *article, int warehouse) {
        QStringList list;
        for (const TPermittedCell &c : PermittedCells(db(), QString::fromLatin1(article), warehouse))
            list << QStringLiteral("%1:%2").arg(c.name).arg(c.cellWayId);
        return list.join(u' ');
    };
    EXPECT_EQ(names("A1", 1), "B-12:2 C-11:3");
    EXPECT_EQ(names("A1", 2), "A-13:1");
    EXPECT_EQ(names("A3", 1), "");
    EXPECT_TRUE(WithdrawCellPermission(db(), "A1", 1, 12));
    EXPECT_EQ(names("A1", 1), "C-11:3");
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, ID_SCLAD, CellID FROM Artc2Cell ORDER BY COD_ARTIC, ID_SCLAD, CellID"),
              "A1 1 11 | A1 2 13 | A2 1 13");
}

MAREL_DB_ENGINES(StorageCellsTest);

TEST(GoodsGroupLevels, OfTheSelectedNode)
{
    const QString nbsp(QChar(0xA0));
    // Root "Товары всех групп" > Краски > Масляные > Белые (with a count after the name).
    TGoodsGroupNode root{QStringLiteral("Товары всех групп"), nullptr, {}};
    TGoodsGroupNode paints{QStringLiteral("Краски   ") + nbsp + QStringLiteral("12"), &root, {}};
    TGoodsGroupNode oil{QStringLiteral("Масляные"), &paints, {}};
    TGoodsGroupNode white{QStringLiteral("Белые   ") + nbsp + QStringLiteral("3 шт."), &oil, {}};
    // The same tree without the root: the top node is the first level.
    TGoodsGroupNode top{QStringLiteral("Краски"), nullptr, {}};
    TGoodsGroupNode topOil{QStringLiteral("Масляные"), &top, {}};

    const struct {
        const char *what;
        const TGoodsGroupNode *first, *selected;
        TGoodsGroupPath path;
    } cases[] = {
        {"top group under the root", &root, &paints, {"Краски", "", "", "", "", ""}},
        {"third level under the root", &root, &white, {"Краски", "Масляные", "Белые", "", "", ""}},
        {"the root itself", &root, &root, {}},
        {"no root: top node", &top, &top, {"Краски", "", "", "", "", ""}},
        {"no root: second level", &top, &topOil, {"Краски", "Масляные", "", "", "", ""}},
        {"nothing selected", &root, nullptr, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetTreeGroupPath(c.first, c.selected), c.path) << c.what;
}

TEST(GoodsGroupLevels, DeeperThanSixLevelsKeepsTheTopSix)
{
    std::vector<std::unique_ptr<TGoodsGroupNode>> chain;
    const TGoodsGroupNode *parent = nullptr;
    for (int i = 1; i <= 8; ++i) {
        chain.push_back(std::make_unique<TGoodsGroupNode>(
            TGoodsGroupNode{QStringLiteral("G%1").arg(i), const_cast<TGoodsGroupNode *>(parent), {}}));
        parent = chain.back().get();
    }
    const TGoodsGroupPath path = GetTreeGroupPath(chain.front().get(), chain.back().get());
    EXPECT_EQ(path, (TGoodsGroupPath{"G1", "G2", "G3", "G4", "G5", "G6"}));
}

} // namespace
