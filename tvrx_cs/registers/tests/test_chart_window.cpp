// The chart window offscreen: a list without a text column gets the
// no-data message and no window; the point limit draws the largest values;
// the saved setup comes back for the same list only.

#include "tvrx_cs/registers/ChartWindow.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>

using namespace tvrx;
using mrl::data::FieldType;

namespace {

// Runs the chart window without a screen: messages land in `messages`, and each modal run adds to
// `shown` and returns Accepted instead of blocking.
class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        SetModalRunner([this](QDialog &) {
            ++shown;
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        // Both hooks hold `this`, so they are emptied before the fixture goes away.
        SetMessageResponder({});
        SetModalRunner({});
    }
    void fill(mrl::data::DataSet &ds, int rows, bool withText = true)
    {
        if (withText)
            ds.addField(QStringLiteral("ORG"), FieldType::String, 40);
        ds.addField(QStringLiteral("SUM_POR"), FieldType::Float).setDisplayLabel(QStringLiteral("Сумма"));
        ds.open();
        // The sums are a shuffled 0..rows-1 as long as rows is no multiple of 7: for 3 rows 0, 1,
        // 2, for 100 rows 0, 7, 14 and so on. Drawing the largest therefore needs a real sort.
        for (int i = 0; i < rows; ++i) {
            ds.append();
            if (withText)
                ds.fieldByName(QStringLiteral("ORG")).setValue(QStringLiteral("org%1").arg(i));
            ds.fieldByName(QStringLiteral("SUM_POR")).setValue(double((i * 7) % rows));
            ds.post();
        }
    }
    QStringList messages;
    int shown = 0;
};

TEST_F(ChartWindowTest, NoTextColumnNoChart)
{
    mrl::data::DataSet ds;
    fill(ds, 3, false);
    ShowGraph(ds, QStringLiteral("Реестр"), QStringLiteral("QueryKass"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Для построения графика отсутствуют данные")});
    EXPECT_EQ(shown, 0);
    // The same call with a text column does reach the modal runner, so the zero above comes from
    // the missing column.
    mrl::data::DataSet rows;
    fill(rows, 3);
    ShowGraph(rows, QStringLiteral("Реестр"), QStringLiteral("QueryKass"));
    EXPECT_EQ(shown, 1);
}

TEST_F(ChartWindowTest, LimitDrawsTheLargestAndTheSetupIsKeptPerList)
{
    mrl::data::DataSet ds;
    fill(ds, 100);
    {
        // The block destroys this form before the next one is built, so the limit can come back
        // only through what SaveSetup stored.
        TGraphForm form(ds, QStringLiteral("Реестр"), QStringLiteral("QueryKass"));
        EXPECT_EQ(form.drawn().size(), 100);
        form.SetPointLimit(10);
        ASSERT_EQ(form.drawn().size(), 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_FLOAT_EQ(form.drawn()[i].values[0], float(99 - i));
        auto *bars = qobject_cast<QBarSeries *>(form.chartView()->chart()->series().value(0));
        ASSERT_NE(bars, nullptr);
        ASSERT_EQ(bars->count(), 1);
        EXPECT_EQ(bars->barSets().at(0)->count(), 10);
        EXPECT_EQ(bars->barSets().at(0)->label(), QStringLiteral("Сумма"));
        form.SaveSetup();
    }
    TGraphForm again(ds, QStringLiteral("Реестр"), QStringLiteral("QueryKass"));
    EXPECT_EQ(again.pointLimit(), 10);
    // Another title and query name find no stored setup and start at 0, the state in which the
    // first form drew its 100 points.
    TGraphForm other(ds, QStringLiteral("Журнал"), QStringLiteral("QueryJournal"));
    EXPECT_EQ(other.pointLimit(), 0);
}

} // namespace
