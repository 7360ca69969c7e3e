#pragma once
// The column list of a report dialog's data grid: entries separated by
// ";", each a field name, optionally ":" and a width in characters, then
// optionally "," and a title ("NAME:20,Наименование;PRICE:10").

#include <QList>
#include <QString>

namespace tvrx {

struct TGridColumnSpec {
    QString fieldName;
    int widthChars = 0; // 0: the grid's default width
    QString title;      // empty: the field's display label
    bool operator==(const TGridColumnSpec &) const = default;
};

// A trailing ";" adds no entry, an empty text none, two ";" in a row an
// empty entry; a width that is missing, not a number or not positive is 0.
QList<TGridColumnSpec> ParseGridColumns(const QString &columns);

} // namespace tvrx
