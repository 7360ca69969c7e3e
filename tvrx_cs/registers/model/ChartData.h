#pragma once
// The points of a chart drawn from the rows of a data set: every visible
// number column a series, every row a point labelled by its text columns.
// Totals and separator rows are left out.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

constexpr int MaxChartSeries = 20;
constexpr int MaxChartPoints = 255;

struct TGREntry {
    int position = 0; // the row in the data set
    QString label;
    std::array<float, MaxChartSeries> values{};
};

struct TSortGRList {
    QList<TGREntry> points;
    QStringList seriesNames;
    QString axisCaption;
    int seriesCount() const { return int(seriesNames.size()); }
    bool isEmpty() const { return seriesNames.isEmpty() || axisCaption.isEmpty(); }
};

// The points of Data from its first row (at most MaxChartPoints); empty
// (no series or no label column) when there is nothing to chart. The data
// set keeps its current row.
TSortGRList LoadChartData(const mrl::data::DataSet &data);

// Whether a label text marks a totals or separator row: "ИТОГО" first (any
// case), "!_" at the 199th character, 20 underscores first, "@" at the 200th.
bool IsChartTotalsText(const QString &text);

// The points drawn for Limit: 0 all in row order; else the Limit largest by
// the first value, largest first.
QList<TGREntry> ChartPointsToDraw(const TSortGRList &list, int limit);

QString ChartNoDataText(); // "Для построения графика отсутствуют данные"

} // namespace tvrx
