// The main window's menu tree: its menus, a sample of its items, the radio
// group of organisation types and the names the menu dump lists.

#include "tvrx_cs/shell/MenuTree.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// Builds the menu tree on a bare menu bar, with no main window, and compares it with expected
// names, captions, shortcuts and flags. Each test gets a fresh tree from SetUp and looks items and
// menus up by object name. The later tests also read the definition table and the caption walk,
// and check that both agree with the built tree. Order counts in several comparisons, so moving an
// item in the definition can fail a test as well as renaming it.
class MainMenuTree : public ::testing::Test {
protected:
    void SetUp() override { tree.Build(&bar, &owner); }

    // Destroyed in reverse order: the tree goes first, while the menu bar and the owner it was
    // built on still exist.
    QWidget owner;
    QMenuBar bar;
    TMenuTree tree;
};

// Walks depth first: an item's name, then the names in its submenu, then the next item. The
// caption walk is compared with this order. Names are appended, so several menus can be gathered
// into one list.
void collectNames(const QList<QAction *> &actions, QStringList &names)
{
    for (QAction *action : actions) {
        names << action->objectName();
        if (QMenu *sub = action->menu())
            collectNames(sub->actions(), names);
    }
}

TEST_F(MainMenuTree, TopLevelMenusInOrder)
{
    QStringList names;
    for (QAction *item : tree.topLevelItems())
        names << item->objectName();
    EXPECT_EQ(names, (QStringList{"N4", "N1", "N3", "N13", "N2", "MyReports", "N142", "NCHRAN", "NFiscal",
                                  "Menu2000", "pb1", "N64", "File1", "Menu1001"}));
    // These menus hang under no top-level item and are reached by name alone.
    for (const char *popup : {"m_SetupMenu", "PopupMenuSearch", "PopupMenuSpeed", "PpDebug"})
        EXPECT_TRUE(tree.menu(popup)) << popup;
}

TEST_F(MainMenuTree, SampleOfItemsAcrossTheMenus)
{
    // An empty parent stands for an item of the menu bar itself, and empty keys for an item
    // without a shortcut. Captions are compared exactly, so the trailing and double blanks in the
    // table matter.
    struct Case {
        const char *name;
        const char *parent;
        const char *caption;
        const char *keys;
        int tag;
        bool visible;
        bool enabled;
    };
    const Case cases[] = {
        {"NZapros", "N4", "&Запрос", "", 4, false, true},
        {"N102", "N4", "Приходный &банковский документ", "Ctrl+Shift+F2", 2, true, true},
        {"N22", "N1", "&Счета ", "Ctrl+A", 0, true, true},
        {"N113", "N1", "Журнал движения товаров", "Ctrl+F11", 0, true, true},
        {"calc_dop", "N101", "Сделать пересчет доп.цен по текущему  курсу  ", "", 1, true, true},
        {"cotir_get", "N101", "Валютный калькулятор", "Ctrl+W", 0, false, true},
        {"NVeronda4", "NVeronda_All", "Ответственные по смене", "", 7, true, true},
        {"N38", "N13", "Организация", "Ctrl+R", 0, true, true},
        {"NPartPost", "N13", "Партии поставщика", "", 2, false, true},
        {"N26", "N2", "Карточка складского учета товара", "Ctrl+Shift+0", 0, true, true},
        {"NDOOD", "N2", "8.0.Ведомость задолженности покупателей по документам", "", 0, false, false},
        {"NNoReports", "NMskRep", "Отсутствуют настроенные отчеты", "", 0, true, false},
        {"N129", "N124", "По оплате", "", 1, true, true},
        {"NMINI9", "N149", "Поставщики наиболее выгодно реализованных  товаров", "Ctrl+Shift+Y", 0, true, true},
        {"NFrTakeMoney", "NFrBox", "Инкассация", "", 0, true, true},
        {"N132", "NTOIN", "Передача справочника товаров в РМК \"Ортан-кассир\"", "", 0, true, true},
        {"N137", "NTOIN", "Клиент-Банк \"Новый Символ\"", "Ctrl+Alt+C", 0, true, true},
        {"Ndp", "Menu2000", "dp", "Ctrl+Shift+Del", 0, false, true},
        {"N15", "NNastroika", "Настройка нумерации", "", 1, true, true},
        {"NJournal", "N64", "Отчеты и журнал движения товаров ", "F11", 0, true, true},
        {"N6", "File1", "Оглавление помощи", "Shift+F1", 0, true, true},
        {"Menu1001", "", "В&ыход ", "", 0, true, true},
        {"MSExcel1", "m_SetupMenu", "Просмотр в MS Excel", "", 9, true, true},
        {"hidespeed", "PopupMenuSpeed", "Спрятать панель быстрого доступа ", "", 0, true, true},
        {"N157", "PpDebug", "выполнить", "Ctrl+E", 0, true, true},
        {"NEmptyCellRep", "NCHRAN", "Отчет по ячейкам с нулевым/ненулевым запасом", "", 0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAction *item = tree.item(c.name);
        // ASSERT, because a missing item would be dereferenced on the next line.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
        // Portable text reads "Ctrl" and "Shift" the same way on each platform and in each
        // language.
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(c.keys), QKeySequence::PortableText));
        // toInt() gives 0 for an item without data as well, so a tag of 0 does not tell the two
        // apart.
        EXPECT_EQ(item->data().toInt(), c.tag);
        EXPECT_EQ(item->isVisible(), c.visible);
        // NZapros, for example, is hidden but expected to be enabled; isEnabled() would return
        // false for it, so its flag cannot be checked here.
        if (c.visible) { // Qt reports a hidden item as disabled
            EXPECT_EQ(item->isEnabled(), c.enabled);
        }
        if (*c.parent) {
            QMenu *parent = tree.menu(c.parent);
            ASSERT_TRUE(parent);
            // Looks at the menu's direct entries, so an item that slipped into a submenu of the
            // right menu fails.
            EXPECT_TRUE(parent->actions().contains(item));
        } else {
            EXPECT_TRUE(tree.topLevelItems().contains(item));
        }
    }
    EXPECT_EQ(tree.item("NRecount")->statusTip(),
              "Перерасчет необходим только при обнаружении ошибочных значений конечных количеств");
}

TEST_F(MainMenuTree, OrganisationTypesAreOneRadioGroupWithItsSeparators)
{
    const QList<QAction *> items = tree.menu("NTipOrg")->actions();
    QStringList names;
    for (QAction *item : items) {
        // Recorded before separators are skipped, so their names and places are part of the
        // comparison at the end.
        names << item->objectName();
        if (item->isSeparator())
            continue;
        EXPECT_TRUE(item->isCheckable()) << item->objectName().toStdString();
        // The shared group number marks the items as one radio group.
        EXPECT_EQ(item->property("groupIndex").toInt(), 10) << item->objectName().toStdString();
        // Exactly one item starts checked, NNotTypeorg; the comparison also demands that the
        // others are not.
        EXPECT_EQ(item->isChecked(), item->objectName() == "NNotTypeorg") << item->objectName().toStdString();
    }
    EXPECT_EQ(names, (QStringList{"NNotTypeorg", "N127", "NTIP_PARTNER", "NTIP_diler", "NTip_Postav", "NTIP_POKUP",
                                  "NTIP_MOI", "N135"}));
}

// Two visible items with one shortcut would both go deaf.
TEST_F(MainMenuTree, NoTwoVisibleItemsShareAShortcut)
{
    // Maps a shortcut to the item that took it first, so a clash can name both.
    QHash<QKeySequence, QString> seen;
    for (const TMenuItemDef &def : MainMenuDefinition()) {
        // Hidden items may repeat a shortcut. The flag is the item's own and says nothing about
        // the menu it sits in.
        if (!*def.shortcut || !def.visible)
            continue;
        const QKeySequence keys(QString::fromLatin1(def.shortcut), QKeySequence::PortableText);
        // The text is known to be non-empty here, so an empty sequence means that Qt could not
        // read it as keys. Without this check, two unreadable shortcuts would be reported as a
        // clash.
        ASSERT_FALSE(keys.isEmpty()) << def.name;
        EXPECT_FALSE(seen.contains(keys)) << def.name << " and " << seen.value(keys).toStdString();
        seen.insert(keys, QString::fromLatin1(def.name));
    }
}

// The menu dump and the language files name every item of the window.
TEST_F(MainMenuTree, DesignedCaptionsNameEveryItemOfTheTree)
{
    QStringList built;
    collectNames(tree.topLevelItems(), built);
    // The popups follow the menu bar, in the order the caption walk is expected to visit them;
    // another order would fail the list comparison below.
    for (const char *popup : {"m_SetupMenu", "PopupMenuSearch", "PopupMenuSpeed", "PpDebug"})
        collectNames(tree.menu(popup)->actions(), built);

    QStringList walked;
    WalkFormResourceCaptions([&walked, this](const QString &name, const QString &caption) {
        walked << name;
        const QAction *item = tree.item(name);
        // Inside the lambda ASSERT leaves just this call, so the walk goes on and the remaining
        // names are still gathered.
        ASSERT_TRUE(item) << name.toStdString();
        // A separator is listed with the caption "-", whatever text its action holds.
        EXPECT_EQ(item->isSeparator() ? QStringLiteral("-") : item->text(), caption) << name.toStdString();
    });
    // Compares the lists in order, so a missing, extra or moved name fails.
    EXPECT_EQ(walked, built);
    // A repeated name would shrink the set below the length of the list. Names have to be unique
    // because items are looked up by them.
    EXPECT_EQ(QSet<QString>(walked.begin(), walked.end()).size(), walked.size());
}

} // namespace
} // namespace tvrx::test
