// The points a chart takes from a data set: series from the visible number
// columns, labels from the text columns, totals rows left out, and the
// point limit keeping the largest first values.

#include "tvrx_cs/registers/model/ChartData.h"

#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

using namespace tvrx;
using mrl::data::FieldType;

namespace {

struct ChartRow {
    QString org;
    double sum;
};

// HIDDEN gets no value in the rows; it exists only to show that an invisible number column gives
// no series. Without withText no ORG field is declared either, so the set has numbers but nothing
// to label them with.
void fill(mrl::data::DataSet &ds, const QList<ChartRow> &rows, bool withText = true)
{
    if (withText)
        ds.addField(QStringLiteral("ORG"), FieldType::String, 250).setDisplayLabel(QStringLiteral("Организация"));
    ds.addField(QStringLiteral("SUM_POR"), FieldType::Float).setDisplayLabel(QStringLiteral("Сумма"));
    ds.addField(QStringLiteral("HIDDEN"), FieldType::Float).setVisible(false);
    ds.open();
    for (const ChartRow &r : rows) {
        ds.append();
        if (withText)
            ds.fieldByName(QStringLiteral("ORG")).setValue(r.org);
        ds.fieldByName(QStringLiteral("SUM_POR")).setValue(r.sum);
        ds.post();
    }
}

TEST(ChartData, SeriesLabelsAndTotalsRows)
{
    mrl::data::DataSet ds;
    // Of these six rows only the first and the last may become points. The two padded strings are
    // 200 characters long, which is why ORG is declared with 250.
    fill(ds, {{QStringLiteral("Альфа"), 10},
              {QStringLiteral("итого по дню"), 99},
              {QString(20, QLatin1Char('_')), 5},
              {QString(198, QLatin1Char(' ')) + QStringLiteral("!_"), 7},
              {QString(199, QLatin1Char(' ')) + QStringLiteral("@"), 8},
              {QStringLiteral("Бета"), 30}});
    const TSortGRList list = LoadChartData(ds);
    EXPECT_EQ(list.seriesNames, QStringList{QStringLiteral("Сумма")});
    EXPECT_EQ(list.axisCaption, QStringLiteral(" Организация"));
    ASSERT_EQ(list.points.size(), 2);
    EXPECT_EQ(list.points[0].label, QStringLiteral(" Альфа"));
    // The position is the row's place in the data set, not in the points: Бета is the second point
    // but sits in row 5, as the four rows left out still count.
    EXPECT_EQ(list.points[1].position, 5);
    EXPECT_FLOAT_EQ(list.points[1].values[0], 30);
}

TEST(ChartData, AMiniReportsSeparatorAndTotalsRowsAreLeftOut)
{
    // The kind column is hidden; its " " and "S" rows are the report's own.
    mrl::data::DataSet ds;
    // Invisible columns give no series or labels, yet this one still has to be read to recognise
    // the report's own rows. The "S" row carries 30, the sum of 10 and 20, and would otherwise be
    // drawn as a third point.
    ds.addField(QStringLiteral("TYPDOCM_PR"), FieldType::String, 1).setVisible(false);
    ds.addField(QStringLiteral("ORG"), FieldType::String, 50);
    ds.addField(QStringLiteral("SUM_POR"), FieldType::Float);
    ds.open();
    const struct {
        const char *kind, *org;
        double sum;
    } rows[] = {{"Р", "Альфа", 10}, {"П", "Бета", 20}, {" ", "", 0}, {"S", "", 30}};
    for (const auto &r : rows) {
        ds.append();
        ds.fieldByName(QStringLiteral("TYPDOCM_PR")).setValue(QString::fromUtf8(r.kind));
        ds.fieldByName(QStringLiteral("ORG")).setValue(QString::fromUtf8(r.org));
        ds.fieldByName(QStringLiteral("SUM_POR")).setValue(r.sum);
        ds.post();
    }
    const TSortGRList list = LoadChartData(ds);
    ASSERT_EQ(list.points.size(), 2);
    EXPECT_EQ(list.points[1].label, QStringLiteral(" Бета"));
}

TEST(ChartData, NothingToChartWithoutATextColumn)
{
    mrl::data::DataSet ds;
    // The one row has a visible sum, so the empty result comes from the lack of a text column and
    // not from a lack of rows.
    fill(ds, {{QString(), 1}}, false);
    EXPECT_TRUE(LoadChartData(ds).isEmpty());
    EXPECT_EQ(ChartNoDataText(), QStringLiteral("Для построения графика отсутствуют данные"));
}

TEST(ChartData, LimitKeepsTheLargestFirstValues)
{
    QList<ChartRow> rows;
    // 37 and 300 share no factor, so the sums are 0 to 299, each once and out of order: row 1 has
    // 37, row 8 has 296, row 227 has 299. With no ties the ten largest are unambiguous.
    for (int i = 0; i < 300; ++i)
        rows << ChartRow{QStringLiteral("r%1").arg(i), double((i * 37) % 300)};
    mrl::data::DataSet ds;
    fill(ds, rows);
    const TSortGRList list = LoadChartData(ds);
    EXPECT_EQ(list.points.size(), MaxChartPoints); // the first 255 rows only
    const QList<TGREntry> top = ChartPointsToDraw(list, 10);
    ASSERT_EQ(top.size(), 10);
    QList<float> taken;
    for (const TGREntry &p : list.points)
        taken << p.values[0];
    std::sort(taken.begin(), taken.end(), std::greater<float>());
    // Comparing index by index also fixes the order: a limited result comes largest first, here
    // 299 down to 290.
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(top[i].values[0], taken[i]) << i;
    // A limit of 0 means no limit, and then the points keep the order of their rows instead of
    // being sorted by value.
    const QList<TGREntry> all = ChartPointsToDraw(list, 0);
    ASSERT_EQ(all.size(), list.points.size());
    EXPECT_EQ(all[3].position, 3); // row order
}

} // namespace
