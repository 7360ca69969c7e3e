/*
 * Drives the goods list's side panel, which shows either the group tree (mode 1) or the category
 * tree (mode 2), and checks filtering, panel switching, Tab order, column rights and the drawing
 * of marked groups. The fixture builds a client folder and local database, fills the goods and
 * makes one TForm202; the rights test makes its own lists instead. Tests reach both trees through
 * groupPanel() and read results from row counts, node texts and the window title. Expanding,
 * refreshing or collapsing may rebuild tree items, so item pointers are fetched again after such a
 * step. Mark settings, message hooks and startup steps are shared by the process and are put back
 * at the end.
 */
#include "tvrx_cs/catalogue/CategoryTree.h"
#include "tvrx_cs/catalogue/GoodsGroupPanel.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/ProductMarksForm.h"
#include "tvrx_cs/catalogue/model/ProductMarks.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/LocalTables.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/LocalTableCheck.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include "platform/data/DataSet.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CellPictures.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFont>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace tvrx;

namespace {

// A login refused one function.
class CategoryRightsSteps : public IStartupSteps {
public:
    explicit CategoryRightsSteps(QString denied) : m_denied(std::move(denied)) {}
    // Compares the whole name: with "ColTvr" denied, "SetColumns" is still allowed.
    bool IsFunctionAllowed(const QString &function) override { return function != m_denied; }

private:
    QString m_denied;
};

class GoodsListCategoriesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        // The stored layouts live in a client folder of the test's own.
        folder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/client-" + mrl::dbtest::uniqueSuffix();
        // The folder has to exist before the local database is opened in it.
        QDir().mkpath(folder);
        Config().clientFolder = folder;
        TSaveConfig::Create(DestWorkstation, "tblcfg").WriteBool("usesqltable", false);
        OpenLocalDatabase(folder, ClientLocalAlias);
        // Silences the local table check that follows; the previous sink is kept for TearDown.
        sink = SetLocalTableMessageSink([](int, const QString &) {});
        ASSERT_TRUE(CheckLocalTables(ClientLocalAlias, 2));
        ids = goodstest::fillGoodsFixture(db());
        Config().warehouseIds = {QString::number(ids.main), QString::number(ids.shop)};
        Config().allWarehouses = false;
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        // Taken by value, so a test may change the shared settings freely and TearDown can write
        // the old ones back.
        savedMarks = CurrentMarkSettings();
        // Emptied before the form is made, so that no request from an earlier test is pending when
        // the list is built.
        GoodsRequest() = {0, 0, {}};
        form = new TForm202(db());
        // The form frees itself when TearDown closes it. Nothing else deletes it, and a test that
        // closed it would leave form dangling.
        form->setAttribute(Qt::WA_DeleteOnClose);
        // ExplMode 0 stands for the group tree and 1 for the category tree, while SwitchTreePanel
        // and treeMode() count the same two as 1 and 2.
        form->setGoodsSetting("ExplMode", 0);
    }
    void TearDown() override
    {
        // The form is still null when SetUp was skipped or stopped at the local table check.
        if (form) {
            form->setGoodsSetting("ExplMode", 0);
            form->close();
        }
        CurrentMarkSettings() = savedMarks;
        SetMessageResponder({});
        SetLocalTableMessageSink(sink);
        // Connections go first, then the local database, and the folder last, since files still
        // open may refuse to be deleted.
        FreeDatabasePool();
        if (mrl::db::Database::contains(ClientLocalAlias))
            mrl::db::Database::find(ClientLocalAlias).remove();
        // An empty path means the working directory to QDir, so after a skipped SetUp an unguarded
        // call would delete that.
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        CompanyDbTest::TearDown();
    }

    // The child of Item whose text begins with Text.
    static QTreeWidgetItem *childOf(QTreeWidgetItem *item, const QString &text)
    {
        // A null item gives null, so calls can be nested and the caller's assert reports the miss.
        // Matching the beginning is deliberate: an expanded node gets its field appended, and
        // "Продукты" must still find it.
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->text(0).startsWith(text))
                return item->child(i);
        return nullptr;
    }
    static QStringList childTexts(QTreeWidgetItem *item)
    {
        QStringList texts;
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }

    TClientSession session;
    TCurrentSessionScope currentSession{session};
    goodstest::GoodsFixtureIds ids;
    QStringList messages;
    QString folder;
    TLocalTableMessageSink sink;
    MarkSettings savedMarks;
    TForm202 *form = nullptr;
};

// Walks one category path down, filters by nodes on it, then tries the ways back to the full list
// of 6 goods: the root node, the clear command and removing the last mark.
TEST_P(GoodsListCategoriesTest, CategoryPathFiltersTheListAndClearingRestoresIt)
{
    form->show();
    auto &ds = form->table().dataSet();
    TGoodsGroupPanel *panel = form->groupPanel();
    ASSERT_EQ(panel->treeMode(), 1);
    ASSERT_EQ(ds.rowCount(), 6);

    form->SwitchTreePanel(2);
    ASSERT_EQ(panel->treeMode(), 2);
    // The switch is also written to the form's settings: tree mode 2 is stored as 1.
    EXPECT_EQ(form->goodsSetting("ExplMode"), 1);
    EXPECT_TRUE(form->command("NUnfilterCategories")->isVisible());
    QTreeWidget *view = panel->categoryView();
    TCategoryTree *tree = panel->categoryTree();
    ASSERT_TRUE(tree);
    QTreeWidgetItem *root = view->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "Категории");

    // The root takes over the group field and lists the groups.
    tree->ExpandCategoryNode(childOf(root, "Группа"));
    root = view->topLevelItem(0);
    EXPECT_EQ(childTexts(root), QStringList({"Канцтовары", "Продукты", "Услуги"}));
    // Below a group the supplier field lists that group's suppliers only.
    QTreeWidgetItem *food = childOf(root, "Продукты");
    // Expanding a node that holds a group value offers the remaining fields below it; expanding
    // one of those fields then replaces the fields with values.
    tree->ExpandCategoryNode(food);
    ASSERT_TRUE(childOf(food, "Поставщик"));
    EXPECT_FALSE(childOf(food, "Группа")) << "a field used on the path is not offered again";
    tree->ExpandCategoryNode(childOf(food, "Поставщик"));
    // Fetched again from the root, because the expansion may have replaced the item food pointed
    // to.
    food = childOf(view->topLevelItem(0), "Продукты");
    // The chosen field is joined to the node's own text by a no-break space and a slash.
    EXPECT_EQ(food->text(0), QString("Продукты") + QChar(160) + "/Поставщик");
    EXPECT_EQ(childTexts(food), QStringList({"АГРОТОРГ", "агроторг-юг"}));

    struct Case {
        const char *what;
        QTreeWidgetItem *node;
        int rows;
        const char *caption; // part of the window title
    };
    // Each level of the path adds ",field=value" to the title, so a supplier below a group gives
    // two parts. The items are looked up once, before any filtering, so filtering must leave the
    // tree standing.
    const Case cases[] = {
        {"a group", food, 3, ",Группа=Продукты"},
        {"group and supplier", childOf(food, "агроторг-юг"), 1, ",Группа=Продукты,Поставщик=агроторг-юг"},
        {"another group", childOf(view->topLevelItem(0), "Канцтовары"), 2, ",Группа=Канцтовары"},
        {"the root: every goods", view->topLevelItem(0), 6, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.node);
        view->setCurrentItem(c.node);
        panel->FilterByCategory();
        EXPECT_EQ(ds.rowCount(), c.rows);
        // A null caption marks the root case, where no group condition may remain in the title.
        if (c.caption)
            EXPECT_TRUE(form->windowTitle().endsWith(QString::fromUtf8(c.caption))) << form->windowTitle().toStdString();
        else
            EXPECT_FALSE(form->windowTitle().contains("Группа="));
    }

    view->setCurrentItem(childOf(view->topLevelItem(0), "Продукты"));
    panel->FilterByCategory();
    ASSERT_EQ(ds.rowCount(), 3);
    form->marks().add("C2");
    form->command("NUnfilterCategories")->trigger();
    EXPECT_EQ(ds.rowCount(), 6);
    EXPECT_EQ(form->marks().text(), "") << "clearing the categories forgets the marks";

    // The last mark hidden by the category filter: every filter goes off.
    panel->FilterByCategory();
    // The clear command left the food node current, so filtering again narrows to the same 3 rows
    // without a new selection.
    ASSERT_EQ(ds.rowCount(), 3);
    form->marks().add("C1");
    // C1 is not among the 3 rows shown, so the list can only move to it by dropping the filter:
    // all 6 rows return with the cursor on C1.
    form->command("NUnmarkLast")->trigger();
    EXPECT_EQ(ds.rowCount(), 6);
    EXPECT_EQ(ds.fieldByName("COD_ARTIC").asString(), "C1");
    EXPECT_EQ(form->marks().text(), "");

    // Enter on a node filters by it; collapsing the first node rebuilds the tree.
    view->setCurrentItem(childOf(view->topLevelItem(0), "Канцтовары"));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(ds.rowCount(), 2);
    view->topLevelItem(0)->setExpanded(false);
    // Lets the rebuild caused by the collapse finish. Items fetched earlier must not be used from
    // here on.
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->topLevelItem(0));
    EXPECT_EQ(view->topLevelItem(0)->text(0), "Категории");
    EXPECT_TRUE(view->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(GoodsListCategoriesTest, PanelSwitchFollowsTheRequestedMode)
{
    form->show();
    TGoodsGroupPanel *panel = form->groupPanel();
    ASSERT_FALSE(panel->isHidden());
    struct Step {
        const char *what;
        int mode;
        bool shown;
        int treeMode;
    };
    // The steps build on each other. Asking for the mode already on screen hides the panel; asking
    // for the other mode, or for any mode while hidden, shows it. Step four hides the panel but
    // keeps tree mode 2, so step five has to rebuild the groups as well as show them.
    const Step steps[] = {
        {"groups shown: hidden", 1, false, 1},
        {"groups again: shown", 1, true, 1},
        {"categories: the tree turns", 2, true, 2},
        {"categories shown: hidden", 2, false, 2},
        {"groups: rebuilt and shown", 1, true, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        form->SwitchTreePanel(s.mode);
        EXPECT_EQ(!panel->isHidden(), s.shown);
        EXPECT_EQ(panel->treeMode(), s.treeMode);
        EXPECT_EQ(panel->tree()->isHidden(), s.treeMode == 2);
        // The command follows the tree mode and not the panel: it stays visible in step four, with
        // the panel hidden.
        EXPECT_EQ(form->command("NUnfilterCategories")->isVisible(), s.treeMode == 2);
    }
    EXPECT_EQ(form->goodsSetting("ExplMode"), 0);

    // "X" turns the group tree into the category tree.
    auto *hide = panel->findChild<QToolButton *>("ButtonHide");
    ASSERT_TRUE(hide);
    hide->click();
    ASSERT_FALSE(panel->isHidden());
    ASSERT_EQ(panel->treeMode(), 2);

    // The categories offered are the visible fields of the stored layout.
    QTreeWidgetItem *root = panel->categoryView()->topLevelItem(0);
    ASSERT_TRUE(childOf(root, "Поставщик"));
    // The field is hidden only while the layout is saved and shown again at once. If the supplier
    // then disappears from the tree, the answer came from the stored layout and not from the live
    // table.
    panel->categoryTable()->fieldByName("DOP2_ARTIC").setVisible(false);
    form->SaveTableLayouts();
    panel->categoryTable()->fieldByName("DOP2_ARTIC").setVisible(true);
    panel->RefreshTree();
    root = panel->categoryView()->topLevelItem(0);
    EXPECT_FALSE(childOf(root, "Поставщик"));
    EXPECT_TRUE(childOf(root, "Группа"));
    // The same button now acts differently, because its first click left the panel in category
    // mode.
    hide->click();
    EXPECT_TRUE(panel->isHidden()) << "\"X\" hides a category tree";
}

// The widgets Tab walks through, in order: those shown that take Tab focus.
QStringList tabOrder(QWidget *window)
{
    QStringList names;
    // The focus chain is a ring, so the walk ends on coming back to the window, which is not
    // listed itself. A widget that takes focus by click alone fails the mask test.
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window))
            names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return names;
}

TEST_P(GoodsListCategoriesTest, TheCategoryTreeTakesTheGroupTreesPlaceInTheTabOrder)
{
    form->show();
    const QStringList groups = tabOrder(form);
    ASSERT_EQ(groups.mid(0, 2), QStringList({"TreeView1", "ButtonNGrpFilter"}));
    // ButtonHide and the grid must be neighbours here, because the expected category order is
    // derived from this list.
    ASSERT_EQ(groups.mid(groups.indexOf("ButtonHide"), 2), QStringList({"ButtonHide", "DBGrid1"}));
    // In category mode the group tree and its rename button give way; the
    // category tree comes after the panel's buttons, before the goods.
    QStringList categories = groups;
    categories.removeAll("TreeView1");
    categories.removeAll("ButtonNGrpRename");
    // Inserting before the grid puts the tree right after ButtonHide.
    categories.insert(categories.indexOf("DBGrid1"), "TreeExpl");
    const struct {
        int mode;
        // Refers to the two lists above, which outlive the steps. Going 2, 1, 2 shows that
        // repeated switching doesn't disturb the order.
        const QStringList &order;
    } steps[] = {{2, categories}, {1, groups}, {2, categories}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.mode);
        form->SwitchTreePanel(step.mode);
        EXPECT_EQ(tabOrder(form), step.order);
    }
}

// Without a stored layout the categories take the goods grid's captions,
// and a login that may not choose columns sees only the grid's visible ones.
TEST_P(GoodsListCategoriesTest, CategoriesFollowTheGoodsGridWithoutAStoredLayout)
{
    struct Case {
        const char *what;
        const char *denied; // right refused, or null
        bool supplierOffered;
    };
    const Case cases[] = {
        {"every right", nullptr, true},
        {"ColTvr refused", "ColTvr", false},
        {"SetColumns refused", "SetColumns", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString denied = c.denied ? QString::fromLatin1(c.denied) : QString();
        // Installed before the list is made, so the form meets the refused right from its
        // construction on.
        SetStartupSteps(std::make_unique<CategoryRightsSteps>(denied));
        TForm202 list(db());
        list.show();
        auto &goods = list.table().dataSet();
        // Hidden in the grid, the supplier may be offered only to a login allowed to choose
        // columns, which makes it the field that tells the cases apart.
        goods.fieldByName("DOP2_ARTIC").setVisible(false);
        // A caption different from the usual "Группа" proves that the category takes its name from
        // the grid.
        goods.fieldByName("NGROUP_TVR").setDisplayLabel("Гр.");
        goods.fieldByName("NGROUP_TVR").setVisible(true);
        list.SwitchTreePanel(2);
        QTreeWidgetItem *root = list.groupPanel()->categoryView()->topLevelItem(0);
        ASSERT_TRUE(root);
        EXPECT_TRUE(childOf(root, "Гр."));
        EXPECT_EQ(childOf(root, "Поставщик") != nullptr, c.supplierOffered);
        // The switch above stored the category mode; it is put back before the next case makes its
        // list.
        list.setGoodsSetting("ExplMode", 0);
    }
    SetStartupSteps(nullptr);
}

TEST_P(GoodsListCategoriesTest, GroupsWithAttentionGoodsAreDrawnMarked)
{
    SetAttentionMark(db(), {"A1"}, true, "Петров");
    form->resize(600, 400);
    form->show();
    TGoodsGroupPanel *panel = form->groupPanel();
    MarkSettings &s = CurrentMarkSettings();
    s.markGroups = true;
    s.style[0] = 1 | 2; // highlighted bold
    s.specialFont = true;
    s.fontColor = 0x0000FF; // red as Windows writes it
    // The settings have to be in place first, because this call decides whether groupMarks()
    // exists at all.
    panel->BuildGroupTree();
    ASSERT_TRUE(panel->groupMarks());
    // Gives the index that selectNode and DrawGroupMark expect, or -1 for an unknown name.
    auto nodeOf = [panel](const QString &name) {
        for (int i = 0; i < panel->nodes().size(); ++i)
            if (panel->nodes()[i].name == name)
                return i;
        return -1;
    };

    // Painting asks each shown group once, and never below an unmarked one.
    panel->tree()->grab();
    // grab() paints at once, without waiting for the event loop. The three top groups cost one
    // query each, and the second grab adds none because the answers are kept. After ExpandAll only
    // "Бакалея" is new, giving 4; "Письмо" lies below an unmarked group and is not asked.
    EXPECT_EQ(panel->groupMarks()->queries(), 3);
    panel->tree()->grab();
    EXPECT_EQ(panel->groupMarks()->queries(), 3);
    panel->ExpandAll();
    panel->tree()->grab();
    EXPECT_EQ(panel->groupMarks()->queries(), 4);
    // Marked, selected and plain nodes look as the style draws them.
    panel->selectNode(nodeOf("Продукты"));
    // An empty string means that no cell differs.
    EXPECT_EQ(marel::testing::DifferenceFromStyleDrawnCells(*panel->tree()), "");
    panel->tree()->setFixedWidth(70); // the names elided
    EXPECT_EQ(marel::testing::DifferenceFromStyleDrawnCells(*panel->tree()), "");
    // A fixed width sets both the minimum and the maximum, so both limits have to be lifted again.
    panel->tree()->setMinimumWidth(0);
    panel->tree()->setMaximumWidth(QWIDGETSIZE_MAX);

    struct Case {
        const char *group;
        bool selected;
        bool marked;
        QColor color;
    };
    // "Бакалея" is marked but selected: it turns bold, yet gets no colour of its own, so the
    // selection's text colour can apply.
    const Case cases[] = {
        {"Продукты", false, true, QColor(255, 0, 0)},
        {"Бакалея", true, true, QColor()},
        {"Канцтовары", false, false, QColor()},
        {"Письмо", false, false, QColor()},
        {"Товары всех групп", false, false, QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        // Fresh for each case, since DrawGroupMark writes into them and is expected to leave them
        // untouched for an unmarked group.
        QFont font;
        QColor color;
        EXPECT_EQ(panel->DrawGroupMark(nodeOf(c.group), c.selected, font, color), c.marked);
        EXPECT_EQ(font.bold(), c.marked);
        EXPECT_EQ(color, c.color);
    }

    // The special colour is a Windows value: blue, green, red from the top byte down.
    const struct {
        // In 0xFF0000 the top byte is blue, which gives QColor(0, 0, 255). For the last two values
        // the group still counts as marked, but the colour stays invalid.
        int value;
        QColor color;
    } colours[] = {{0xFF0000, QColor(0, 0, 255)}, {0x00FF00, QColor(0, 255, 0)}, {0, QColor()},
                   {-2147483640, QColor()}}; // a system colour: the tree's own
    for (const auto &c : colours) {
        SCOPED_TRACE(c.value);
        // s refers to the live settings, so the new colour takes effect on the next call without
        // rebuilding the tree.
        s.fontColor = c.value;
        QFont font;
        QColor color;
        EXPECT_TRUE(panel->DrawGroupMark(nodeOf("Продукты"), false, font, color));
        EXPECT_EQ(color, c.color);
    }

    // Marking off: the tree is drawn plain.
    s.markGroups = false;
    // The rebuild drops the marks object, and DrawGroupMark must then answer false even for a
    // group that holds an attention item.
    panel->BuildGroupTree();
    EXPECT_FALSE(panel->groupMarks());
    QFont font;
    QColor color;
    EXPECT_FALSE(panel->DrawGroupMark(nodeOf("Продукты"), false, font, color));
}

MAREL_DB_ENGINES(GoodsListCategoriesTest);

} // namespace
