#pragma once
// The ids of a list parameter (documents, payments, warehouses): each a
// whole number above 0, in the order given; anything else raises
// "Неверный номер <What>: «value»".

#include <QList>
#include <QString>
#include <QVariant>

#include <concepts>
#include <ranges>

namespace srv {

QList<int> IdsOfValue(const QVariant &list, const QString &what);
// The same ascending and without repeats: the lock order of their rows.
QList<int> SortedIdsOfValue(const QVariant &list, const QString &what);

// Ids joined by commas ("3,1,2"), as a list parameter, an IN (...) of a
// statement and the log take them. Whole numbers only, so no text from
// outside reaches a statement through it.
template <std::ranges::input_range Ids>
    requires std::integral<std::ranges::range_value_t<Ids>>
QString IdsText(const Ids &ids)
{
    QString text;
    for (const auto id : ids) {
        if (!text.isEmpty())
            text += u',';
        text += QString::number(id);
    }
    return text;
}

} // namespace srv
