#pragma once
// The cells of the confirmed orders' grids.

#include "platform/base/Fixed4.h"

#include <QTableWidgetItem>

namespace orders {

inline QTableWidgetItem *GridCell(const QString &text, bool editable = false)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Whole quantities without decimals.
inline QString QuantityText(mrl::Fixed4 q)
{
    return q.toString(q.units() % 10000 == 0 ? 0 : 4);
}

} // namespace orders
