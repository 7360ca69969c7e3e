#pragma once
// A grid's rows as text for compact expectations: cells joined by " ",
// rows by " | ".

#include <QStringList>
#include <QTableWidget>

namespace orders {

inline QString GridRows(const QTableWidget &grid)
{
    QStringList rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
        rows << cells.join(u' ');
    }
    return rows.join(QStringLiteral(" | "));
}

} // namespace orders
