// The window of the reports on the payment of documents on the demo company
// of 17 December 2026, offscreen: each tab builds real rows on request and
// keeps them while another tab is shown, the refusal without a currency,
// a failed build keeping the rows shown, the print read back from its PDF
// and the export cell by cell.

#include "tvrx_cs/reports/debts/DocumentPaymentsWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTabBar>

using namespace tvrx;

namespace {

class DocumentPaymentsWindowTest : public tvrx::test::ReportWindowsTest {
protected:
    static QStringList column(mrl::data::DataSet &t, const char *name)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName(QLatin1String(name)).asString();
        return out;
    }
    static double last(mrl::data::DataSet &t, const char *name)
    {
        t.last();
        return t.fieldByName(QLatin1String(name)).asFloat();
    }
    void showTab(TAGENTOPL &w, int tab)
    {
        w.tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
    }
};

TEST_P(DocumentPaymentsWindowTest, EachTabBuildsOnRequestAndKeepsItsRows)
{
    auto w = open<TAGENTOPL>();
    EXPECT_EQ(w->currency(), QStringLiteral("USD"));
    EXPECT_TRUE(w->grid()->isHidden()); // nothing is built before "Отчет"

    // By week: the demo's dollar sales of December, each week clipped to the
    // period (the date text joins the caption from the main window's filter).
    ASSERT_TRUE(w->ReadTovarOtchet()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &weeks = w->table(0);
    EXPECT_EQ(column(weeks, "date"), (QStringList{"01.12-06.12.2026", "07.12-13.12.2026", "14.12-17.12.2026", "Итого"}));
    for (const char *paid : {"OtgrSum", "VSROK", "BeforeSrok", "week1", "week2"}) {
        SCOPED_TRACE(paid);
        EXPECT_GT(last(weeks, paid), 0);
    }
    const QString weeklyCaption = w->windowTitle();
    EXPECT_EQ(weeklyCaption, QStringLiteral("Товародвижение и оплата покупателями в валюте USD"));
    shot(*w, "document-payments");

    // By agent: the firm rows, each agent's total and the grand total; one
    // sale below its cost.
    showTab(*w, 1);
    EXPECT_TRUE(w->grid()->isHidden());
    EXPECT_TRUE(w->delayEdit()->isVisible());
    ASSERT_TRUE(w->ReadTovarOtchet());
    mrl::data::DataSet &agents = w->table(1);
    const QStringList names = column(agents, "AGENT");
    EXPECT_TRUE(names.contains(QStringLiteral("Всего по Белова")));
    EXPECT_TRUE(names.contains(QStringLiteral("Всего по Орлов")));
    EXPECT_EQ(names.last(), QStringLiteral("Общий итог"));
    EXPECT_LT(last(agents, "OTRNADB"), 0);
    EXPECT_GT(last(agents, "POSLESROK"), 0);
    EXPECT_NEAR(last(agents, "VSEGO"), last(agents, "VSROK") + last(agents, "POSLESROK") + last(agents, "OTRNADB"), 1e-6);
    EXPECT_FALSE(agents.fieldByName(QStringLiteral("NumAgent")).isVisible());

    // The unpaid documents in roubles: the demo's overdue buyer and the total.
    showTab(*w, 2);
    EXPECT_FALSE(w->currencyCombo()->isVisible());
    EXPECT_TRUE(w->outgoingBox()->isVisible());
    ASSERT_TRUE(w->ReadTovarOtchet());
    mrl::data::DataSet &unpaid = w->table(2);
    EXPECT_TRUE(column(unpaid, "ORGANIZ").contains(QStringLiteral("ПРОСРОЧ")));
    EXPECT_EQ(column(unpaid, "N_NAKL").last(), QStringLiteral("Итого не оплачено"));
    EXPECT_GT(last(unpaid, "DOLG_DOC"), 0);
    // One kind is always ticked.
    w->outgoingBox()->click();
    EXPECT_TRUE(w->incomingBox()->isChecked());

    // Back on the first tab its rows and caption are as they were.
    showTab(*w, 0);
    EXPECT_FALSE(w->grid()->isHidden());
    EXPECT_EQ(w->windowTitle(), weeklyCaption);
    EXPECT_EQ(weeks.recordCount(), 4);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();

    if (const QString missing = marel::testing::MissingPopplerTool(); missing.isEmpty()) {
        const QByteArray text = printed([&w] { w->PrintReport(); });
        EXPECT_TRUE(text.contains("Даты отгрузки")) << text.toStdString();
        EXPECT_TRUE(text.contains("14.12-17.12.2026")) << text.toStdString();
    }
    const QString file = m_folder.filePath(QStringLiteral("report.xlsx"));
    WriteDataSetWorkbook(file, w->windowTitle(), {}, ExportSource(agents), false);
    mrl::officetest::ExpectWorkbookHoldsDataSet(file, agents);
}

TEST_P(DocumentPaymentsWindowTest, RefusalsAndAFailedBuildKeepTheRowsShown)
{
    auto w = open<TAGENTOPL>();
    ASSERT_TRUE(w->ReadTovarOtchet());
    const int rows = w->table(0).recordCount();

    w->currencyCombo()->setEditText(QString());
    EXPECT_FALSE(w->ReadTovarOtchet());
    EXPECT_EQ(messages, QStringList{"Введите код валюты, а затем нажмите на кнопку отчет"});
    EXPECT_TRUE(w->grid()->isHidden());
    messages.clear();

    // A warehouse id that is no number fails the build with its message.
    w->currencyCombo()->setEditText(QStringLiteral("USD"));
    const QStringList chosen = std::exchange(Config().warehouseIds, {QStringLiteral("1'; --")});
    const bool all = std::exchange(Config().allWarehouses, false);
    EXPECT_FALSE(w->ReadTovarOtchet());
    Config().warehouseIds = chosen;
    Config().allWarehouses = all;
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(w->table(0).recordCount(), rows);

    // The tab's settings outlive the window.
    w->delayEdit()->setValue(3);
    w->fromRoublesBox()->setChecked(true);
    w->close();
    w.reset();
    auto again = open<TAGENTOPL>();
    EXPECT_EQ(again->delayEdit()->value(), 3);
    EXPECT_TRUE(again->fromRoublesBox()->isChecked());
    EXPECT_EQ(again->currency(), QStringLiteral("USD"));
}

MAREL_DB_ENGINES(DocumentPaymentsWindowTest);

} // namespace
