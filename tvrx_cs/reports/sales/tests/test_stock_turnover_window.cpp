// The stock analysis window on the demo company: articles with sales by
// goods group, the stale mark after a changed choice, and its export read
// back by xlrd, groups collapsed (the groups alone) and expanded.

#include "tvrx_cs/reports/sales/StockTurnoverWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "clientui/GroupingGrid.h"
#include "platform/office/testing/OutsideReader.h"

#include <QAction>
#include <QLabel>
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
