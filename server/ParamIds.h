#pragma once
// The ids of a list parameter (documents, payments, warehouses): each a
// whole number above 0, in the order given; anything else raises
// "Неверный номер <What>: «value»".

#include "platform/base/IdsText.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace srv {

QList<int> IdsOfValue(const QVariant &list, const QString &what);
// The same ascending and without repeats: the lock order of their rows.
QList<int> SortedIdsOfValue(const QVariant &list, const QString &what);

// Ids joined by commas, as the programs join them (platform/base/IdsText.h).
using mrl::IdsText;

} // namespace srv
