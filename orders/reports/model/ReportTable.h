#pragma once
// The rows of a read-only orders report as the windows, the workbook and
// the golden files take them: typed columns with their captions, cells as
// values (text, whole numbers, dates, Fixed4 quantities and sums).
//
//   TReportTable t = ReadProductReport(db, TProductReportTab::Requests, productId, filters);
//   t.columns[2].caption;       // "Дата заявки"
//   CellText(t.rows[0][2]);     // "01.12.2026"

#include "platform/base/Fixed4.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

Q_DECLARE_METATYPE(mrl::Fixed4)

namespace orders {

enum class TCellKind { Text, Number, Date, Amount };

struct TReportColumn {
    QString field, caption;
    TCellKind kind = TCellKind::Text;
    bool hidden = false; // kept for the program, not shown
};

struct TReportTable {
    QList<TReportColumn> columns;
    QList<QVariantList> rows;
    int column(const QString &field) const;
};

TReportColumn ReportColumn(const char *field, const char *caption, TCellKind kind = TCellKind::Text);

// The Fixed4 of a BIGINT column in ten-thousandths; null gives 0.
inline mrl::Fixed4 UnitsOf(const QVariant &v)
{
    return mrl::Fixed4::fromUnits(v.toLongLong());
}

// A Fixed4 cell; a null QVariant for an empty one.
QVariant AmountCell(mrl::Fixed4 value);
QVariant AmountCell(const QVariant &units); // units of a BIGINT column, null stays empty
// "dd.MM.yyyy" for dates, quantities without trailing zeros of whole
// values ("10", "2.5000"), everything else as text; empty for null.
QString CellText(const QVariant &cell);
// Captions, then one line per row, cells joined by " | ": the golden files.
QString ReportTableText(const TReportTable &table);

} // namespace orders
