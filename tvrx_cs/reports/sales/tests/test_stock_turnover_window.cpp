// The stock analysis window on the demo company: articles with sales by
// goods group, the stale mark after a changed choice, and its export read
// back by xlrd, groups collapsed (the groups alone) and expanded.

#include "tvrx_cs/reports/sales/StockTurnoverWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "clientui/GroupingGrid.h"
#include "clientui/Routines.h"
#include "platform/office/testing/OutsideReader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>

namespace tvrx::test {

namespace {

// The text cells of an .xls file; empty without python3-xlrd.
QStringList stockTurnoverXlsTexts(const QString &file)
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xlrd")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {};
    QStringList texts;
    const QJsonObject out = mrl::officetest::runPython(mrl::officetest::ReadXlsScript, {file}).object();
    for (const QJsonValue &v : out[QStringLiteral("cells")].toArray())
        if (v.toArray()[2].toInt() == 1)
            texts << v.toArray()[3].toString();
    return texts;
}

} // namespace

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

    t.first();
    const QString name = t.fieldByName(QStringLiteral("name_artic")).asString();
    w->grid()->collapseAll();
    const QStringList collapsed = stockTurnoverXlsTexts(w->ExportReport(false));
    if (collapsed.isEmpty()) {
        SetOpenDocumentHook({});
        GTEST_SKIP() << "python3-xlrd is not installed";
    }
    EXPECT_FALSE(collapsed.contains(name));
    EXPECT_TRUE(stockTurnoverXlsTexts(w->ExportReport(true)).contains(name));
    EXPECT_EQ(opened.size(), 2);
    SetOpenDocumentHook({});
}

} // namespace tvrx::test
