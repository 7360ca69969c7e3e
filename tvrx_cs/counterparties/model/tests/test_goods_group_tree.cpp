// The goods group tree of the (sub)group chooser: shared nodes, the letter
// case of the first row, empty levels, and the path handed back.

#include "tvrx_cs/counterparties/model/GoodsGroupTree.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// "name(child,child)" of a node and its branch.
QString shape(const TGoodsGroupNode &node)
{
    QStringList children;
    for (const auto &c : node.children)
        children << shape(*c);
    return children.isEmpty() ? node.text : node.text + "(" + children.join(",") + ")";
}

// Levels not listed stay empty, and an empty level ends a path, so row({"Лаки"}) is a path one
// level deep.
TGoodsGroupPath row(std::initializer_list<const char *> levels)
{
    TGoodsGroupPath path;
    int i = 0;
    for (const char *l : levels)
        path[std::size_t(i++)] = QString::fromUtf8(l);
    return path;
}

TEST(GoodsGroupTree, PathsShareTheirNodesDownToTheFirstDifference)
{
    // In the letter case example the first row creates "Крепёж" and "болты"; the second goes down
    // through both despite its other spelling and adds just "М6". The root is there even when no
    // goods are.
    const struct {
        const char *what;
        QList<TGoodsGroupPath> paths;
        const char *tree;
    } cases[] = {
        {"siblings under one parent", {row({"Крепёж", "Болты"}), row({"Крепёж", "Гайки"})},
         "Товары всех групп(Крепёж(Болты,Гайки))"},
        {"case differences share a node spelt as first read", {row({"Крепёж", "болты"}), row({"КРЕПЁЖ", "Болты", "М6"})},
         "Товары всех групп(Крепёж(болты(М6)))"},
        {"an empty level ends the path", {row({"Краски", "", "Белая"}), row({"Лаки"})},
         "Товары всех групп(Краски,Лаки)"},
        {"a parent's own row before its children", {row({"Инструмент"}), row({"Инструмент", "Ручной"})},
         "Товары всех групп(Инструмент(Ручной))"},
        {"the same name under another parent is its own node",
         {row({"Краски", "Импорт"}), row({"Лаки", "Импорт"})}, "Товары всех групп(Краски(Импорт),Лаки(Импорт))"},
        {"values are trimmed", {row({" Краски  "})}, "Товары всех групп(Краски)"},
        {"no goods", {}, "Товары всех групп"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shape(*BuildGoodsGroupTree(c.paths)), QString::fromUtf8(c.tree));
    }
}

TEST(GoodsGroupTree, ThePathOfANodeFromTheTopDown)
{
    const QString longName = QString(40, QChar(u'Ж'));
    // Six levels fill a path completely, which checks that the deepest level is neither lost nor
    // shifted on the way back up.
    const auto root = BuildGoodsGroupTree({row({"1", "2", "3", "4", "5", "6"}), row({"Краски"})});
    const TGoodsGroupNode *deepest = root.get();
    // The numbered row was read first, so following the first child at every level ends at "6".
    while (!deepest->children.empty())
        deepest = deepest->children.front().get();
    EXPECT_EQ(GoodsGroupPathOf(deepest), row({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(GoodsGroupPathOf(root->children.back().get()), row({"Краски"}));
    // All groups come back as a single space in the first level, not as an empty string, so
    // callers can tell this choice from an empty path.
    EXPECT_EQ(GoodsGroupPathOf(root.get()), row({" "})) << "the root stands for all groups";

    // Built by hand with the root as parent but not added to the root's children: the path is
    // found by going up the parent links. The note begins at the spaces followed by a no-break
    // space, and the 40 letters left are cut to 30.
    TGoodsGroupNode named{longName + QStringLiteral("   ") + QChar(0x00A0) + QStringLiteral("12 шт."), root.get(), {}};
    EXPECT_EQ(GoodsGroupPathOf(&named)[0], longName.left(30)) << "the note is dropped and the name cut";
    // Three ordinary spaces alone do not start a note; without the no-break space they belong to
    // the name.
    EXPECT_EQ(GroupNodeName(QStringLiteral("Краски   и лаки")), QStringLiteral("Краски   и лаки"));
}

} // namespace
