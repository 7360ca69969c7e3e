/*
 * Builds the columns and cells of report tables and turns them into text; a null variant stands
 * for an empty cell throughout.
 */
#include "orders/reports/model/ReportTable.h"

namespace orders {

// Returns the first column whose name matches in any letter case, or -1, so check the result
// before using it as an index.
int TReportTable::column(const QString &field) const
{
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

TReportColumn ReportColumn(const char *field, const char *caption, TCellKind kind)
{
    // Field names are plain Latin-1, but captions hold Cyrillic and must be read as UTF-8.
    return TReportColumn{QString::fromLatin1(field), QString::fromUtf8(caption), kind};
}

QVariant AmountCell(mrl::Fixed4 value)
{
    return QVariant::fromValue(value);
}

QVariant AmountCell(const QVariant &units)
{
    return units.isNull() ? QVariant() : AmountCell(mrl::Fixed4::fromUnits(units.toLongLong()));
}

QString CellText(const QVariant &cell)
{
    if (cell.isNull() || !cell.isValid())
        return {};
    if (cell.metaType() == QMetaType::fromType<mrl::Fixed4>()) {
        const mrl::Fixed4 q = cell.value<mrl::Fixed4>();
        // Units are ten-thousandths: 100000 leaves no remainder and prints as "10", while 25000
        // leaves 5000 and prints as "2.5000".
        return q.toString(q.units() % 10000 == 0 ? 0 : 4);
    }
    if (cell.metaType().id() == QMetaType::QDate)
        return cell.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (cell.metaType().id() == QMetaType::QDateTime)
        return cell.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    return cell.toString();
}

QString ReportTableText(const TReportTable &table)
{
    QStringList lines;
    QStringList captions;
    for (const TReportColumn &c : table.columns)
        captions << c.caption;
    lines << captions.join(QStringLiteral(" | "));
    for (const QVariantList &row : table.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << CellText(v);
        lines << cells.join(QStringLiteral(" | "));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace orders
