/*
 * Turns data set rows into chart points and picks which of them to draw. LoadChartData splits the
 * visible columns by type into series and label columns, then reads the rows, dropping those
 * recognised as totals by their kind or label text. ChartPointsToDraw works on that result alone.
 */
#include "tvrx_cs/registers/model/ChartData.h"
#include "tvrx_cs/registers/model/MiniReport.h"

#include "platform/data/DataSet.h"

#include <algorithm>

namespace tvrx {

using mrl::data::FieldType;

namespace {

// Whole numbers are not series: Integer and Int64 columns go into the label text instead.
bool isValueType(FieldType t)
{
    return t == FieldType::Float || t == FieldType::Currency;
}

bool isLabelType(FieldType t)
{
    return t == FieldType::String || t == FieldType::Integer || t == FieldType::Int64 || t == FieldType::Bool
        || t == FieldType::Date || t == FieldType::DateTime;
}

} // namespace

QString ChartNoDataText()
{
    return QStringLiteral("Для построения графика отсутствуют данные");
}

bool IsChartTotalsText(const QString &text)
{
    if (text.left(5).toUpper() == QStringLiteral("ИТОГО"))
        return true;
    // Positions count from 0, so 198 is the 199th character; a shorter text yields an empty piece
    // and does not match.
    if (text.mid(198, 2) == QLatin1String("!_"))
        return true;
    if (text.size() >= 20 && text.left(20) == QString(20, QLatin1Char('_')))
        return true;
    return text.mid(199, 1) == QLatin1String("@");
}

TSortGRList LoadChartData(const mrl::data::DataSet &data)
{
    TSortGRList list;
    QList<const mrl::data::Field *> values, labels;
    for (const mrl::data::Field *f : data.fields()) {
        if (!f->isVisible())
            continue;
        if (isValueType(f->type())) {
            // The cap keeps the index into TGREntry::values in range; number columns past the 20th
            // are dropped, not turned into labels.
            if (values.size() < MaxChartSeries)
                values << f;
        } else if (isLabelType(f->type())) {
            labels << f;
        }
    }
    if (values.isEmpty() || labels.isEmpty())
        return list;
    for (const mrl::data::Field *f : values)
        list.seriesNames << f->displayLabel();
    for (const mrl::data::Field *f : labels)
        list.axisCaption += QLatin1Char(' ') + f->displayLabel();
    // A mini-report's separator and totals rows carry their own kind.
    const mrl::data::Field *kind = data.findField(QStringLiteral("TYPDOCM_PR"));
    // The limit counts kept points, not rows read: 300 rows with 60 totals among them give 240
    // points.
    for (int row = 0; row < data.rowCount() && list.points.size() < MaxChartPoints; ++row) {
        const mrl::data::RowView view = data.rowView(row);
        TGREntry point;
        point.position = row;
        bool totals = kind && IsMiniReportTotalsRow(view.value(*kind).toString());
        for (const mrl::data::Field *f : labels) {
            const QString text = f->formatValue(view.value(*f));
            totals = totals || IsChartTotalsText(text);
            point.label += QLatin1Char(' ') + text;
        }
        if (totals)
            continue;
        for (int i = 0; i < values.size(); ++i)
            point.values[i] = view.value(*values[i]).toFloat();
        list.points << point;
    }
    return list;
}

QList<TGREntry> ChartPointsToDraw(const TSortGRList &list, int limit)
{
    if (limit <= 0)
        return list.points;
    QList<TGREntry> points = list.points;
    // Sorts a copy, so the list itself stays in row order. Stability keeps ties in row order:
    // first values 5, 9, 9 with limit 2 give both nines, the earlier row first.
    std::stable_sort(points.begin(), points.end(),
                     [](const TGREntry &a, const TGREntry &b) { return a.values[0] > b.values[0]; });
    return points.mid(0, limit);
}

} // namespace tvrx
