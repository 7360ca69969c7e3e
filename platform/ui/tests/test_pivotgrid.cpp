// The pivot grid: headers as spanned cells, collapsing by a click, the
// drill-through and the toolbar's menus.

#include "platform/ui/PivotGrid.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QDate>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace mrl::pivot;
using mrl::ui::PivotGrid;
using mrl::ui::PivotToolBar;

mrl::db::ResultTable sales()
{
    mrl::db::ResultTable t;
    t.fields = {"ORG", "KIND", "DAY", "SUM"};
    t.rows = {
        {"А", "Приход", QDate(2025, 1, 5), 10.0},
        {"А", "Расход", QDate(2025, 4, 5), 20.0},
        {"Б", "Приход", QDate(2025, 4, 6), 5.0},
    };
    return t;
}

struct PivotGridTest : ::testing::Test {
    PivotCube cube{sales()};
    PivotGrid grid;
    void SetUp() override
    {
        grid.slice().setRowLevels({"ORG", "KIND"});
        grid.slice().setColumnLevels({quarterDimension("DAY")});
        grid.slice().setMeasures({{"SUM", "Сумма", true}});
        grid.setCube(&cube);
    }
    QString text(int r, int c) const { return grid.model()->index(r, c).data().toString(); }
};

TEST_F(PivotGridTest, HeadersAreSpannedCellsAndAClickCollapsesANode)
{
    // Two header lines (quarter, measure) and two header columns.
    ASSERT_EQ(grid.headerRowCount(), 2);
    ASSERT_EQ(grid.headerColumnCount(), 2);
    EXPECT_EQ(text(0, 2), "1 квартал");
    EXPECT_EQ(text(1, 2), "Сумма");
    EXPECT_EQ(text(2, 0), "− А");
    // "А" covers its two kinds and its total.
    EXPECT_EQ(grid.view()->rowSpan(2, 0), 3);
    EXPECT_EQ(text(4, 1), "Итого");
    EXPECT_EQ(text(4, 4), "30.00");
    // The grand total spans both header columns.
    const int last = grid.model()->rowCount() - 1;
    EXPECT_EQ(text(last, 0), "Итого");
    EXPECT_EQ(grid.view()->columnSpan(last, 0), 2);
    EXPECT_EQ(text(last, 4), "35.00");

    EXPECT_FALSE(grid.toggleAt(2, 1)); // the last level
    EXPECT_FALSE(grid.toggleAt(2, 2)); // a value
    ASSERT_TRUE(grid.toggleAt(2, 0));
    EXPECT_EQ(text(2, 0), "+ А");
    EXPECT_EQ(grid.view()->columnSpan(2, 0), 2);
    EXPECT_EQ(text(2, 4), "30.00");
    EXPECT_EQ(text(3, 0), "− Б");
    // A reload of the cube keeps the node collapsed.
    cube.setRows(sales());
    EXPECT_EQ(text(2, 0), "+ А");
}

TEST_F(PivotGridTest, DrillThroughListsTheCellsRowsAndARightClickSelects)
{
    grid.resize(600, 300);
    grid.show();
    QApplication::processEvents();
    const QModelIndex cell = grid.model()->index(4, 3);
    emit grid.view()->customContextMenuRequested(grid.view()->visualRect(cell).center());
    EXPECT_EQ(grid.view()->currentIndex(), cell);
    EXPECT_EQ(grid.view()->selectionModel()->selectedIndexes(), QModelIndexList{cell});

    EXPECT_EQ(grid.drillRowsAt(2, 3), std::vector<int>()); // А/Приход in the 2nd quarter
    EXPECT_EQ(grid.drillRowsAt(4, 3), std::vector<int>({1}));
    EXPECT_EQ(grid.openDrillThrough(0, 0), nullptr);
    QDialog *d = grid.openDrillThrough(grid.model()->rowCount() - 1, 4);
    ASSERT_NE(d, nullptr);
    auto *view = d->findChild<QTableView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(view->model()->index(2, 2).data().toString(), "06.04.2025");
    delete d;
}

TEST_F(PivotGridTest, ToolbarMovesFieldsAndHidesMeasuresUnlessTheLayoutIsFixed)
{
    PivotToolBar bar(&grid);
    bar.rebuildMenus();
    auto action = [&](const QString &field, const QString &caption) -> QAction * {
        for (QAction *f : bar.fieldsMenu()->actions())
            if (f->menu() && f->text() == field)
                for (QAction *a : f->menu()->actions())
                    if (a->text() == caption)
                        return a;
        return nullptr;
    };
    QAction *kindOff = action("KIND", "Не показывать");
    ASSERT_NE(kindOff, nullptr);
    EXPECT_NE(action("Месяц (DAY)", "В столбцах"), nullptr);
    kindOff->trigger();
    EXPECT_EQ(grid.slice().rowLevels(), QStringList{"ORG"});
    EXPECT_EQ(text(2, 0), "А");
    bar.rebuildMenus();
    action("KIND", "В столбцах")->trigger();
    EXPECT_EQ(grid.slice().columnLevels(), QStringList({"#Quarter_DAY", "KIND"}));

    ASSERT_EQ(bar.measuresMenu()->actions().size(), 1);
    bar.measuresMenu()->actions().at(0)->trigger();
    EXPECT_FALSE(grid.slice().measures().at(0).visible);
    EXPECT_TRUE(grid.result().measures.isEmpty());

    grid.setLayoutFixed(true);
    bar.rebuildMenus();
    EXPECT_FALSE(action("ORG", "В столбцах")->isEnabled());
    EXPECT_TRUE(action("ORG", "Отбор значений...")->isEnabled());
    EXPECT_FALSE(bar.measuresMenu()->actions().at(0)->isEnabled());
}

// Organisations on the rows, kinds and the sum on the columns, shown.
void showOrgsByKind(PivotGrid &grid, PivotCube &cube)
{
    grid.slice().setRowLevels({"ORG"});
    grid.slice().setColumnLevels({"KIND", MeasuresLevel});
    grid.slice().setMeasures({{"SUM", "Сумма", true}});
    grid.setCube(&cube);
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
}

// 200 organisations of 20 kinds: more than a viewport holds either way.
mrl::db::ResultTable manyOrgs()
{
    mrl::db::ResultTable t;
    t.fields = {"ORG", "KIND", "SUM"};
    for (int i = 0; i < 200; ++i)
        t.rows.push_back({QStringLiteral("ОРГ%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Вид %1").arg(i % 20), 1.0});
    return t;
}

TEST(PivotGridScroll, HeadersStayInPlaceWhileValuesScroll)
{
    PivotCube cube(manyOrgs());
    PivotGrid grid;
    showOrgsByKind(grid, cube);
    QTableView *view = grid.view();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const QList<QTableView *> overlays = view->findChildren<QTableView *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(overlays.size(), 3);
    const QSize port = view->viewport()->size();
    int seen = 0;
    for (QTableView *o : overlays) {
        const QModelIndex at = o->indexAt(QPoint(2, 2));
        const bool wide = o->width() == port.width(), tall = o->height() == port.height();
        if (wide && !tall) { // the column headers: scrolled sideways only
            EXPECT_EQ(at.row(), 0);
            EXPECT_GT(at.column(), grid.headerColumnCount());
            ++seen;
        } else if (tall && !wide) { // the row headers: scrolled down only
            EXPECT_GT(at.row(), 100);
            EXPECT_EQ(at.column(), 0);
            ++seen;
        } else {
            EXPECT_EQ(at, grid.model()->index(0, 0));
            ++seen;
        }
    }
    EXPECT_EQ(seen, 3);
}

// A click of either button on a value makes it the current cell of the
// views that share the selection; the header views must not scroll to it.
TEST(PivotGridScroll, AClickOnAValueLeavesTheHeadersInPlace)
{
    PivotCube cube(manyOrgs());
    PivotGrid grid;
    showOrgsByKind(grid, cube);
    QTableView *view = grid.view();
    const QList<QTableView *> overlays = view->findChildren<QTableView *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(overlays.size(), 3);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        SCOPED_TRACE(int(button));
        // A value well inside the viewport, away from the header lines.
        const QModelIndex cell = view->indexAt(QPoint(view->viewport()->width() * 3 / 4, view->viewport()->height() * 3 / 4));
        ASSERT_TRUE(cell.isValid());
        ASSERT_GE(cell.row(), grid.headerRowCount() + 2);
        ASSERT_GE(cell.column(), grid.headerColumnCount() + 1);
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), button, {}, at);
        if (button == Qt::RightButton)
            emit view->customContextMenuRequested(at);
        QApplication::processEvents();
        EXPECT_EQ(view->currentIndex(), cell);
        // Nothing scrolled: every header view still starts at the top left.
        for (QTableView *o : overlays)
            EXPECT_EQ(o->indexAt(QPoint(2, 2)), grid.model()->index(0, 0)) << o->width() << "x" << o->height();
    }
}

// Rows are as tall as their contents, after every change, and the frozen
// header views keep the values' row heights.
TEST(PivotGridRows, RowsFitTheirContentsAndTheHeaderViewsFollow)
{
    mrl::db::ResultTable t;
    t.fields = {"ORG", "KIND", "SUM"};
    t.rows = {{"А", "Приход", 1.0}, {"Б\nфилиал\nцентр", "Приход", 2.0}, {"В", "Расход", 3.0}};
    PivotCube cube(t);
    PivotGrid grid;
    showOrgsByKind(grid, cube);
    const QList<QTableView *> overlays = grid.view()->findChildren<QTableView *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(overlays.size(), 3);
    auto rowOf = [&](const QString &org) {
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            if (grid.model()->index(r, 0).data().toString() == org)
                return r;
        return -1;
    };
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        const int one = rowOf("А"), three = rowOf("Б\nфилиал\nцентр");
        ASSERT_GE(one, 0);
        ASSERT_GE(three, 0);
        EXPECT_GT(grid.view()->rowHeight(three), 2 * grid.view()->rowHeight(one));
        for (QTableView *o : overlays)
            for (int r = 0; r < grid.model()->rowCount(); ++r)
                EXPECT_EQ(o->rowHeight(r), grid.view()->rowHeight(r)) << r;
        // A new result: the kinds go, the rows are measured again.
        grid.slice().moveField("KIND", PivotAxis::None);
        grid.refresh();
        QApplication::processEvents();
    }
}

TEST(PivotFilterDialog, UntickedValuesAreExcluded)
{
    mrl::ui::PivotFilterDialog d({"", "А", "Б"}, {"Б"}, "ORG");
    EXPECT_EQ(d.excluded(), QSet<QString>{"Б"});
    d.setAllChecked(false);
    EXPECT_EQ(d.excluded(), QSet<QString>({"", "А", "Б"}));
    d.setAllChecked(true);
    EXPECT_TRUE(d.excluded().isEmpty());
}

} // namespace
