// The menus built from their table and the lookups by name.

#include "platform/base/Errors.h"
#include "tvrx_cs/shell/MenuTree.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// Checks the menu table and the tree built from it. The built-in table is first walked row by row
// and then built, since a row may name only a parent that stands above it. Further tests query the
// built tree by name, and small tables written in place drive the collection of hidden items and
// the rejection of bad parents. The last test needs no tree: it applies the enabling rule to bare
// actions.
TEST(MainMenuTable, NamesAreUniqueAndParentsComeFirst)
{
    QSet<QString> seen;
    for (const TMenuItemDef &def : MainMenuDefinition()) {
        const QString name = QString::fromUtf8(def.name).toUpper();
        EXPECT_FALSE(seen.contains(name)) << def.name;
        if (*def.parent) {
            // The row's own name is inserted only after this check, so a row naming itself as
            // parent fails as well.
            EXPECT_TRUE(seen.contains(QString::fromUtf8(def.parent).toUpper())) << def.name;
        }
        seen.insert(name);
    }
    QWidget owner;
    QMenuBar bar;
    TMenuTree tree;
    EXPECT_NO_THROW(tree.Build(&bar, &owner));
}

TEST(MenuTree, FindsItemsByNameInAnyCase)
{
    QWidget owner;
    QMenuBar bar;
    TMenuTree tree;
    tree.Build(&bar, &owner);

    // The lookup ignores case, but the action keeps the table's spelling as its object name.
    QAction *goods = tree.item("n24");
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->objectName(), "N24");
    EXPECT_EQ(goods->text(), "&Товары");
    EXPECT_EQ(goods->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(tree.item("N120")->data().toInt(), 3);
    EXPECT_FALSE(tree.item("N66")->isEnabled());
    EXPECT_TRUE(tree.item("N131")->isSeparator());

    ASSERT_TRUE(tree.menu("N53"));
    EXPECT_EQ(tree.menu("N53")->actions().size(), 4);
    ASSERT_TRUE(tree.menu("m_SetupMenu"));
    EXPECT_EQ(tree.item("saveitem")->data().toInt(), 8);
    EXPECT_EQ(tree.item("nosuchitem"), nullptr);

    // Items added at run time are found as well.
    tree.menu("MyReports")->addAction("Отчет")->setObjectName("MyRep1");
    EXPECT_TRUE(tree.item("MYREP1"));
}

TEST(MenuTree, CollectsHiddenItemsDepthFirstIncludingThoseOfHiddenMenus)
{
    const TMenuItemDef defs[] = {
        {.name = "A", .caption = "A", .visible = false, .kind = TMenuKind::Submenu},
        {.name = "A1", .caption = "A1", .parent = "A"},
        {.name = "A2", .caption = "A2", .parent = "A", .visible = false},
        {.name = "B", .caption = "B", .visible = false},
        {.name = "C", .caption = "C", .kind = TMenuKind::Submenu},
        {.name = "C1", .caption = "-", .parent = "C", .visible = false},
    };
    QWidget owner;
    QMenuBar bar;
    TMenuTree tree;
    tree.Build(&bar, &owner, defs);
    // The old entry must be gone afterwards: the list is replaced, not extended. A1 is left out
    // although its menu is hidden, because its own flag is visible; C1 is found inside the visible
    // menu C.
    QStringList hidden{"stale"};
    tree.CollectHidden(hidden);
    EXPECT_EQ(hidden, (QStringList{"A", "A2", "B", "C1"}));
}

TEST(MenuTree, TableWithAMissingOrWrongParentIsRejected)
{
    const TMenuItemDef orphan[] = {{.name = "X", .caption = "X", .parent = "Y"}};
    const TMenuItemDef commandAsParent[] = {
        {.name = "Y", .caption = "Y"},
        {.name = "X", .caption = "X", .parent = "Y"},
    };
    // In the first table Y has no row at all; in the second it stands above X but is a command,
    // not a submenu.
    for (std::span<const TMenuItemDef> defs : {std::span<const TMenuItemDef>(orphan),
                                               std::span<const TMenuItemDef>(commandAsParent)}) {
        QWidget owner;
        QMenuBar bar;
        TMenuTree tree;
        EXPECT_THROW(tree.Build(&bar, &owner, defs), mrl::InternalError);
    }
}

TEST(EnableIfAnyCheckedTest, EnablesOnlyWhenOneIsChecked)
{
    struct Case {
        bool itemEnabled;
        bool firstChecked, secondChecked;
        bool expected;
    };
    const Case cases[] = {
        {false, false, false, false},
        {false, false, true, true},
        {true, false, false, true}, // left as it is, never disabled
    };
    for (const Case &c : cases) {
        QAction item, first, second;
        // An action that is not checkable never reports itself as checked, so this must be set for
        // the cases to mean anything.
        first.setCheckable(true);
        second.setCheckable(true);
        item.setEnabled(c.itemEnabled);
        first.setChecked(c.firstChecked);
        second.setChecked(c.secondChecked);
        // The null entry stands between the two actions on purpose: it must be skipped without
        // ending the search.
        EnableIfAnyChecked(&item, {&first, nullptr, &second});
        EXPECT_EQ(item.isEnabled(), c.expected);
    }
}

} // namespace
} // namespace tvrx::test
