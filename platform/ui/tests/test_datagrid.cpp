/*
 * Drives a DataGrid over a DataSet with five in-memory rows and checks what passes between them in
 * both directions: column order, labels and widths, the current row, marks, edits and sorting.
 * Most tests share a fixture whose grid is already shown and filled. They act through key and
 * mouse events, header signals or direct calls, and then read the result from the data set or from
 * the grid's model. The layout test builds its own window, because there the order of showing and
 * filling is what matters.
 */
#include "platform/ui/DataGrid.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/ui/PickListDelegate.h"
#include "platform/ui/tests/Fixtures.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace mrl::ui;
using mrl::data::DataSet;
using mrl::data::Field;

namespace {

// The data set is declared before the grid, so the grid is destroyed first and never outlives the
// rows it shows.
class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::openOver(ds, fixtures::fiveRows());
        grid.resize(600, 300);
        grid.setDataSet(&ds);
        grid.show();
    }
    QStringList headers() const
    {
        QStringList h;
        // Reads the columns in model order, not in the visual order of the header.
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            h << grid.model()->headerData(c, Qt::Horizontal).toString();
        return h;
    }
    // An open cell editor is a line edit that is a child of the viewport.
    bool editorOpen() const { return grid.viewport()->findChild<QLineEdit *>() != nullptr; }
    // Looks the column up by field each time, so it stays right after columns have been moved or
    // hidden.
    QModelIndex cell(int row, const char *field) const
    {
        return grid.model()->index(row, grid.dataModel()->columnOf(ds.findField(field)));
    }

    DataSet ds;
    DataGrid grid;
};

TEST_F(DataGridTest, ColumnsAreTheVisibleFieldsInFieldOrderWithTheirLabelsAndWidths)
{
    ds.fieldByName("ID").setVisible(false);
    // PRICE moves to the front of all fields, hidden ones included: PRICE, ID, NAME, FLAG. Without
    // ID that gives the three headers expected below.
    ds.fieldByName("PRICE").setIndex(0);
    ds.fieldByName("PRICE").setDisplayLabel("Цена");
    ds.fieldByName("NAME").setDisplayWidth(30);
    EXPECT_EQ(headers(), QStringList({"Цена", "NAME", "FLAG"}));
    const int cw = grid.characterWidth();
    // A column is as wide as its display width in characters plus 8 pixels. FLAG has a size of 1
    // and no width set here, so it gets one character.
    EXPECT_EQ(grid.columnWidth(1), 30 * cw + 8);
    EXPECT_EQ(grid.columnWidth(2), 1 * cw + 8);
}

TEST_F(DataGridTest, UserColumnChangesGoBackIntoTheFields)
{
    // Dragging NAME (visual 1) to the end puts it behind PRICE among the fields.
    grid.horizontalHeader()->moveSection(1, 3);
    EXPECT_EQ(headers(), QStringList({"ID", "FLAG", "PRICE", "NAME"}));
    EXPECT_EQ(ds.fieldByName("NAME").index(), 3);
    // The move has gone into the field order and the model follows it, so the header's own order
    // is plain again. If the header kept its move as well, NAME would be shifted twice.
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(3), 3);
    // ... and back to the front.
    grid.horizontalHeader()->moveSection(3, 0);
    EXPECT_EQ(headers(), QStringList({"NAME", "ID", "FLAG", "PRICE"}));

    const int cw = grid.characterWidth();
    // Storing turns the formula round: (12 * cw + 8 - 8) / cw = 12 characters, so the width stays
    // the same when it is set from the field again.
    grid.setColumnWidth(0, 12 * cw + 8);
    grid.storeColumnWidths();
    EXPECT_EQ(ds.fieldByName("NAME").displayWidth(), 12);
    EXPECT_EQ(grid.columnWidth(0), 12 * cw + 8);
}

TEST_F(DataGridTest, CurrentRowFollowsTheDataSetBothWays)
{
    ds.setCurrentRow(3);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    grid.setCurrentIndex(grid.model()->index(1, 2));
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(grid.selectedField()->name(), "FLAG");
    ds.setSort({{"ID", true}});
    // Sorting keeps the record and not the row number: ID 2 is still current, and the grid has to
    // move to the row where it now stands.
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(grid.currentIndex().row(), ds.currentRow());
}

// Dropping a new record makes the grid move its current cell off the row
// that goes away; that move must not post the record being dropped.
TEST_F(DataGridTest, CancellingANewRecordDoesNotPostIt)
{
    int posted = 0;
    // Counts each attempt to post, including one that would fail later.
    ds.hooks.beforePost = [&](DataSet &) { ++posted; };
    ds.setCurrentRow(2);
    grid.setCurrentIndex(cell(2, "ID"));
    ds.insert();
    ds.fieldByName("ID").setValue(99);
    // The new record has to be on the grid's current row, or cancel() would not force the grid off
    // a row that disappears.
    ASSERT_EQ(grid.currentIndex().row(), 2);
    ds.cancel();
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(ds.rowCount(), 5);
    EXPECT_FALSE(ds.locate("ID", 99));
    EXPECT_EQ(grid.currentIndex().row(), ds.currentRow());
}

TEST_F(DataGridTest, MarksComeInListOrderAsBookmarks)
{
    grid.setMultiSelect(true);
    // Selects through the selection model, as a whole row, without moving the current cell.
    auto mark = [&](int row) {
        grid.selectionModel()->select(grid.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Marked out of order on purpose; rows 0, 2 and 4 come back in list order and hold the IDs 1,
    // 3 and 5.
    mark(4);
    mark(0);
    mark(2);
    EXPECT_EQ(grid.selectedRowNumbers(), QList<int>({0, 2, 4}));
    QList<int> ids;
    for (const mrl::data::Bookmark &b : grid.selectedBookmarks()) {
        ASSERT_TRUE(ds.gotoBookmark(b));
        ids << ds.fieldByName("ID").asInteger();
    }
    EXPECT_EQ(ids, QList<int>({1, 3, 5}));
    grid.clearMarks();
    EXPECT_TRUE(grid.selectedBookmarks().isEmpty());
}

TEST_F(DataGridTest, CheckBoxColumnToggles)
{
    grid.setColumnOptions("FLAG", {.CheckBox = true, .ValueChecked = "Y", .ValueUnchecked = "N"});
    // The comparison is exact: "y" and "" are unchecked and become "Y".
    struct Case {
        int row;
        const char *after;
    } cases[] = {{0, "N"}, {1, "Y"}, {2, "Y"}, {3, "Y"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        grid.setCurrentIndex(cell(c.row, "FLAG"));
        QTest::keyClick(&grid, Qt::Key_Space);
        EXPECT_EQ(ds.fieldByName("FLAG").asString(), c.after);
        // A toggle posts at once, so no record is left in edit mode.
        EXPECT_EQ(ds.state(), mrl::data::DataSetState::Browse);
    }
    // Typed characters and F2 never open an editor on a check-box column.
    QTest::keyClick(&grid, Qt::Key_A);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_FALSE(editorOpen());
    EXPECT_EQ(ds.fieldByName("FLAG").asString(), "Y");
}

TEST_F(DataGridTest, CheckBoxRefusesWhereChangesAreNotAllowed)
{
    struct Case {
        const char *what;
        std::function<void()> lock;
    } cases[] = {
        {"field", [&] { ds.fieldByName("FLAG").setReadOnly(true); }},
        {"column", [&] { grid.setColumnOptions("FLAG", {.CheckBox = true, .ValueChecked = "Y", .ValueUnchecked = "N", .ReadOnly = true}); }},
        {"grid", [&] { grid.setReadOnly(true); }},
        {"data set", [&] { ds.setReadOnly(true); }},
    };
    // The previous lock is lifted first, so each round shows that its one lock is enough to refuse
    // the toggle.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        grid.setReadOnly(false);
        ds.setReadOnly(false);
        ds.fieldByName("FLAG").setReadOnly(false);
        grid.setColumnOptions("FLAG", {.CheckBox = true, .ValueChecked = "Y", .ValueUnchecked = "N"});
        c.lock();
        EXPECT_FALSE(grid.toggleCheckBox(cell(0, "FLAG")));
        EXPECT_EQ(ds.fieldByName("FLAG").asString(), "Y");
    }
}

TEST_F(DataGridTest, ClickOrDoubleClickTogglesAsTheColumnSays)
{
    for (TCheckMode mode : {TCheckMode::cmClick, TCheckMode::cmDblClick}) {
        const bool click = mode == TCheckMode::cmClick;
        SCOPED_TRACE(click ? "click" : "double click");
        grid.setColumnOptions("FLAG", {.CheckBox = true, .ValueChecked = "Y", .ValueUnchecked = "N", .CheckMode = mode});
        const QPoint at = grid.visualRect(cell(1, "FLAG")).center();
        // The row is made current beforehand, so the click has nothing to do but act on the cell.
        ds.setCurrentRow(1);
        const QString before = ds.fieldByName("FLAG").asString();
        // Row 1 holds "N" in the first round. A single click changes it only in click mode.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(ds.fieldByName("FLAG").asString() != before, click);
        const QString afterClick = ds.fieldByName("FLAG").asString();
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
        // In click mode the double click must not undo what the click did; in double-click mode it
        // is what toggles.
        EXPECT_EQ(ds.fieldByName("FLAG").asString() != afterClick, !click);
        EXPECT_FALSE(editorOpen());
    }
}

TEST_F(DataGridTest, CtrlDClearsOnlyWhereTheColumnAllowsIt)
{
    grid.setCurrentIndex(cell(0, "NAME"));
    QTest::keyClick(&grid, Qt::Key_D, Qt::ControlModifier);
    // Clearing is off unless the column options allow it, so the key does nothing here.
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "ABC");
    grid.setColumnOptions("NAME", {.AllowClear = true});
    QTest::keyClick(&grid, Qt::Key_D, Qt::ControlModifier);
    // The value becomes null, not an empty text.
    EXPECT_TRUE(ds.fieldByName("NAME").isNull());
}

TEST_F(DataGridTest, TitleClickSortsOnlyWhenAsked)
{
    const int name = grid.dataModel()->columnOf(ds.findField("NAME"));
    // The signal is emitted directly, so the test needs no mouse position in the header.
    emit grid.horizontalHeader()->sectionClicked(name);
    EXPECT_TRUE(ds.sort().isEmpty());
    grid.setSortOnTitleClick(true);
    emit grid.horizontalHeader()->sectionClicked(name);
    ASSERT_EQ(ds.sort().size(), 1);
    EXPECT_FALSE(ds.sort()[0].descending);
    EXPECT_EQ(grid.model()->index(0, name).data().toString(), "AB");
    // A second click on the same title reverses the direction. The Cyrillic name sorts after the
    // Latin ones, so it now comes first.
    emit grid.horizontalHeader()->sectionClicked(name);
    EXPECT_TRUE(ds.sort()[0].descending);
    EXPECT_EQ(grid.model()->index(0, name).data().toString(), "Б");
}

TEST_F(DataGridTest, ContextMenuHasTheGridActionsThenTheHooks)
{
    auto *own = new QAction("Своё", &grid);
    grid.addAction(own);
    // This hook is set on the class and not on one grid, so it has to cope with a grid that has no
    // data set.
    DataGrid::addGlobalContextMenuHook([](DataGrid &g, QMenu &menu) {
        if (g.dataSet())
            menu.addAction("Печать");
    });
    grid.addContextMenuHook([](DataGrid &, QMenu &menu) { menu.addAction("Экспорт"); });
    // The caller owns the menu it gets and has to delete it.
    std::unique_ptr<QMenu> menu(grid.buildContextMenu());
    QStringList texts;
    for (const QAction *a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({"Своё", "Печать", "Экспорт"}));
}

TEST_F(DataGridTest, ReadOnlyGridRefusesBooleanCheckBoxesToo)
{
    mrl::data::DataSet flags;
    // A boolean field gets its check box from its type, without any column options, so read-only
    // has to hold on this path too.
    flags.addField("ON", mrl::data::FieldType::Bool);
    flags.open();
    flags.append();
    flags.fieldByName("ON").setValue(false);
    flags.post();
    DataGrid g;
    g.resize(200, 100);
    g.setDataSet(&flags);
    g.show();
    const QModelIndex on = g.model()->index(0, 0);
    // The check indicator stands at the left of the cell.
    const QPoint at(g.visualRect(on).left() + 8, g.visualRect(on).center().y());
    g.setReadOnly(true);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(flags.fieldByName("ON").asBoolean());
    g.setReadOnly(false);
    // The same point toggles once the grid is writable, which shows that the refused click did hit
    // the check indicator.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(flags.fieldByName("ON").asBoolean());
}

TEST_F(DataGridTest, SaveOnExitPostsWhenTheGridLosesTheFocus)
{
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        grid.setSaveOnExit(save);
        ds.edit();
        ds.fieldByName("NAME").setValue(save ? "Saved" : "Kept");
        // The event is sent directly, so the result does not depend on whether the test window
        // really had the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&grid, &out);
        EXPECT_EQ(ds.isEditing(), !save);
        // The round without saving leaves the record in edit mode; cancelling it drops "Kept"
        // before the next round.
        if (!save)
            ds.cancel();
    }
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "Saved");
}

// A cell may show a text made of its whole row (another row than the
// current one): the grid's hook answers, the model keeps the field's text.
TEST_F(DataGridTest, ACellShowsTheHooksTextOfItsOwnRow)
{
    grid.setCellTextHook([](const DataSet &d, int row, const Field &f) -> std::optional<QString> {
        // An empty answer means the model's text is shown. The hook reads the values of the row it
        // is given, because the fields themselves speak for the current record.
        if (f.name() != "NAME" || d.rowValue(row, d.fieldByName("ID").slot()).toInt() % 2 == 0)
            return std::nullopt;
        return QStringLiteral("%1 за %2").arg(d.rowValue(row, f.slot()).toString(),
                                               d.rowValue(row, d.fieldByName("PRICE").slot()).toString());
    });
    // The current record has the even ID 2. A hook that was asked about this row instead of its
    // own would leave every cell unchanged and fail on the odd IDs, where row 0 should read "ABC
    // за 1.5".
    ds.setCurrentRow(1);
    for (int row = 0; row < ds.rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QString own = cell(row, "NAME").data().toString();
        const bool odd = ds.rowValue(row, ds.fieldByName("ID").slot()).toInt() % 2 != 0;
        EXPECT_EQ(grid.cellText(cell(row, "NAME")),
                  odd ? own + " за " + ds.rowValue(row, ds.fieldByName("PRICE").slot()).toString() : own);
        EXPECT_EQ(grid.cellText(cell(row, "PRICE")), cell(row, "PRICE").data().toString());
    }
    // What is painted is the hook's text: a longer text needs a wider cell.
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    int odd = 0;
    // Finds a row the hook answers for, whatever the order of the rows.
    while (ds.rowValue(odd, ds.fieldByName("ID").slot()).toInt() % 2 == 0)
        ++odd;
    const int hooked = grid.itemDelegate()->sizeHint(option, cell(odd, "NAME")).width();
    // An empty function takes the hook away, so the second width is that of the field's own text.
    grid.setCellTextHook({});
    EXPECT_GT(hooked, grid.itemDelegate()->sizeHint(option, cell(odd, "NAME")).width());
}

TEST(FitProportionalWidths, DistributesByProportionWithAFloorOfFive)
{
    // Each width is its share of the space: with 8 pixels, 100 * 8 / 400 = 2 is raised to 5 and
    // 300 * 8 / 400 gives 6, so the sum of 11 may exceed the space. Shares that add up to zero
    // stay zero instead of being divided by.
    struct Case {
        std::vector<int> proportional;
        int available;
        std::vector<int> widths;
    } cases[] = {
        {{100, 300}, 400, {100, 300}},
        {{100, 300}, 8, {5, 6}},
        {{100, 300}, 800, {200, 600}},
        {{0, 0}, 500, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitProportionalWidths(c.proportional, c.available), c.widths) << c.available;
}

TEST_F(DataGridTest, AutoSizeFitsTheColumnsToTheViewport)
{
    grid.setAutoSize(true);
    int total = 0;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        total += grid.columnWidth(c);
    EXPECT_LE(total, grid.viewport()->width());
    // Rounding each width down loses less than a pixel per column, so the gap at the right is at
    // most the number of columns.
    EXPECT_GE(total, grid.viewport()->width() - grid.model()->columnCount());
}

// A grid given its data set while hidden (a pane not yet shown in a shown
// window) lays out its title row and scroll bars at its show, as one given
// it while shown, and still brings its current row into view.
TEST(DataGridLayout, AGridFilledWhileHiddenIsLaidOutAtItsShow)
{
    DataSet ds;
    fixtures::openOver(ds, fixtures::fiveRows());
    QWidget window;
    window.resize(300, 200);
    auto *shown = new DataGrid(&window);
    shown->setGeometry(0, 0, 300, 90);
    auto *hidden = new DataGrid(&window);
    hidden->setGeometry(0, 100, 300, 90);
    hidden->hide();
    window.show();
    // This grid is filled while visible and is the measure for the other one, which has the same
    // size.
    shown->setDataSet(&ds);
    ds.last();

    hidden->setDataSet(&ds);
    // Sets the last row as current while the grid is hidden; at this height it has to be scrolled
    // to, which can only happen at the show.
    hidden->setCurrentIndex(hidden->model()->index(4, 0));
    QApplication::processEvents(); // the view's own delayed layout runs while hidden
    hidden->show();

    // Makes sure the comparison below is not between two header rows of no height.
    EXPECT_GT(shown->horizontalHeader()->height(), 0);
    EXPECT_EQ(hidden->horizontalHeader()->geometry(), shown->horizontalHeader()->geometry());
    EXPECT_EQ(hidden->viewport()->geometry(), shown->viewport()->geometry());
    // The grid is too low for five rows, so the equal maximums below are those of a scroll bar in
    // use.
    EXPECT_GT(shown->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(hidden->verticalScrollBar()->maximum(), shown->verticalScrollBar()->maximum());
    EXPECT_EQ(hidden->horizontalScrollBar()->maximum(), shown->horizontalScrollBar()->maximum());
    EXPECT_TRUE(hidden->viewport()->rect().contains(hidden->visualRect(hidden->model()->index(4, 0))));
}

} // namespace

namespace {

TEST_F(DataGridTest, APickListKeepsTheCaseOfTheValueLeftAndOfTheItemPicked)
{
    // The items differ only in case, so any lookup that ignores case would find the first one,
    // "ABC".
    SetFieldPickList(&grid, "NAME", {"ABC", "abc", "Abc"});
    const struct {
        const char *stored;
        int picked; // -1: opened and left as it was
        const char *written;
    } cases[] = {{"abc", -1, "abc"}, {"Abc", -1, "Abc"}, {"ABC", 1, "abc"}, {"abc", 2, "Abc"}, {"ab", -1, "ab"}};
    // The value "ab" is not in the list and has to come back as it is, neither completed to an
    // item nor cleared.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.picked));
        ds.first();
        ds.edit();
        ds.fieldByName("NAME").setValue(QString::fromUtf8(c.stored));
        // The value is posted before the editor opens, so the editor starts from a stored value
        // and not from a pending edit.
        ds.post();
        const QModelIndex at = cell(0, "NAME");
        QAbstractItemDelegate *d = grid.itemDelegate();
        // The delegate is called directly for each step of an edit, without the grid opening the
        // editor. The test therefore owns the widget and deletes it at the end of each round.
        std::unique_ptr<QWidget> editor(d->createEditor(grid.viewport(), QStyleOptionViewItem(), at));
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        ASSERT_NE(combo, nullptr);
        d->setEditorData(combo, at);
        if (c.picked >= 0)
            combo->setCurrentIndex(c.picked);
        // Return finishes the text in the combo box before it is written back. Matching without
        // regard to case at this step would turn a stored "abc" into "ABC".
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        d->setModelData(combo, grid.model(), at);
        EXPECT_EQ(ds.fieldByName("NAME").asString().toStdString(), c.written);
    }
}

} // namespace
