#pragma once
// The configured supplier price imports: for each the supplier, the reader
// module and the file with its column layout, kept as one component stream
// (platform/print/FormStream.h) of a host component whose collection
// "Prices" holds them.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tvrx {

// A configured import: the supplier's organisation code, the reader module
// and the file with its column layout (column number from 0, value name).
struct TFPPrice {
    QString supplierName;
    QString libName;
    QByteArray initData;
    QString prgName;
    QString sourceName;
    QList<QPair<int, QString>> columns;
    bool operator==(const TFPPrice &) const = default;
};

// The value names of a layout, sorted; each is mapped once per import.
const QStringList &PriceColumnNames();

QByteArray WritePriceImports(const QList<TFPPrice> &prices);
// Raises mrl::Error for a damaged stream; an empty one holds no import.
QList<TFPPrice> ReadPriceImports(const QByteArray &stream);

} // namespace tvrx
