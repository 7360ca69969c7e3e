// The stock analysis window on the demo company: articles with sales by
// goods group, the stale mark after a changed choice, and its export read
// back by xlrd, groups collapsed (the groups alone) and expanded.

#include "tvrx_cs/reports/sales/StockTurnoverWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "clientui/GridGroupPanel.h"
#include "clientui/GroupingGrid.h"
#include "platform/office/testing/OutsideReader.h"

#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>

namespace tvrx::test {

TEST_P(ReportWindowsTest, StockTurnoverGroupsTheSoldGoodsAndExportsCollapsedAndExpanded)
{
    QStringList opened;
    SetOpenDocumentHook([&opened](const QString &path) {
        opened << path;
        return true;
    });
    auto w = open<TManageZapasRep>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    ASSERT_GT(t.rowCount(), 0);
    for (t.first(); !t.eof(); t.next())
        EXPECT_NE(t.fieldByName(QStringLiteral("Sum_Prodag")).asFloat(), 0.0)
            << t.fieldByName(QStringLiteral("name_predm")).asString().toStdString();
    EXPECT_FALSE(w->staleLabel()->isVisibleTo(w.get()));
    w->byPaymentButton()->setChecked(true);
    EXPECT_TRUE(w->staleLabel()->isVisibleTo(w.get()));
    w->BuildReport();
    EXPECT_FALSE(w->staleLabel()->isVisibleTo(w.get()));

    // The grouping column cannot be hidden; a sub-group column can.
    EXPECT_EQ(w->groupColumns(), QStringList{"ngroup_tvr"});
    EXPECT_FALSE(w->groupItem(0)->isEnabled());
    w->groupItem(1)->setChecked(false);
    EXPECT_FALSE(t.fieldByName(QStringLiteral("ngroup_tv2")).isVisible());
    w->BuildReport();
    EXPECT_FALSE(t.fieldByName(QStringLiteral("ngroup_tv2")).isVisible());
    EXPECT_TRUE(t.fieldByName(QStringLiteral("ngroup_tvr")).isVisible());

    t.first();
    const QString name = t.fieldByName(QStringLiteral("name_artic")).asString();
    w->grid()->collapseAll();
    const QStringList collapsed = mrl::officetest::readXlsTexts(w->ExportReport(false));
    if (collapsed.isEmpty()) {
        SetOpenDocumentHook({});
        GTEST_SKIP() << "python3-xlrd is not installed";
    }
    EXPECT_FALSE(collapsed.contains(name));
    EXPECT_TRUE(mrl::officetest::readXlsTexts(w->ExportReport(true)).contains(name));
    EXPECT_EQ(opened.size(), 2);
    SetOpenDocumentHook({});
}

} // namespace tvrx::test

namespace tvrx::test {

TEST_P(ReportWindowsTest, StockTurnoverRegroupsByADraggedHeader)
{
    auto w = open<TManageZapasRep>();
    ASSERT_GT(w->table().rowCount(), 0);
    GridGroupingModel *model = w->grid()->groupingModel();
    TGridGroupPanel *panel = w->groupPanel();
    // The drop as the drag manager hands it over: to the panel itself, or
    // through the panel's filter of the grid's header.
    const auto drop = [panel](QWidget *on, const QString &field, const QPoint &at) {
        QMimeData *mime = TGridGroupPanel::columnMime(field);
        QDropEvent e(QPointF(at), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QObject *target = panel;
        if (on == panel)
            target->event(&e);
        else
            target->eventFilter(on, &e);
        delete mime;
    };
    const QPoint end(panel->width() - 2, panel->height() / 2);
    // A sub-group dragged after the group: two levels, and it can no
    // longer be hidden.
    drop(panel, QStringLiteral("ngroup_tv2"), end);
    EXPECT_EQ(w->groupColumns(), (QStringList{"ngroup_tvr", "ngroup_tv2"}));
    EXPECT_EQ(model->groupCount(), 2);
    EXPECT_FALSE(w->groupItem(1)->isEnabled());
    // The name dropped before both: it groups first.
    drop(panel, QStringLiteral("name_artic"), QPoint(1, panel->height() / 2));
    EXPECT_EQ(w->groupColumns(), (QStringList{"name_artic", "ngroup_tvr", "ngroup_tv2"}));
    EXPECT_EQ(model->groupCount(), 3);
    // A summed column never groups.
    drop(panel, QStringLiteral("Sum_Prodag"), end);
    EXPECT_EQ(model->groupCount(), 3);
    // Dropped back onto the header, a column no longer groups.
    drop(w->grid()->header()->viewport(), QStringLiteral("name_artic"), QPoint(5, 5));
    drop(w->grid()->header()->viewport(), QStringLiteral("ngroup_tvr"), QPoint(5, 5));
    EXPECT_EQ(w->groupColumns(), QStringList{"ngroup_tv2"});
    EXPECT_EQ(model->groupCount(), 1);
    EXPECT_TRUE(w->groupItem(0)->isEnabled());
    // The rebuild keeps the grouping, and so does the next window.
    w->BuildReport();
    EXPECT_EQ(model->groupCount(), 1);
    EXPECT_EQ(model->groupColumn(0).field->name().toLower(), QStringLiteral("ngroup_tv2"));
    w->close();
    w.reset();
    auto again = open<TManageZapasRep>();
    EXPECT_EQ(again->groupColumns(), QStringList{"ngroup_tv2"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

} // namespace tvrx::test
