#pragma once
// Whole-number ids of a list and the condition on the chosen warehouses.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace mrl::db {
class Dialect;
} // namespace mrl::db

namespace tvrx {

// The ids as whole numbers; raises mrl::Error for one that is not.
QVariantList integerIds(const QStringList &ids);
// "\r\n and ID_SCLAD IN (...)" for the chosen warehouses; empty for all of them.
QString warehouseClause(const QString &column, bool all, const QStringList &ids, const mrl::db::Dialect &dialect,
                        QVariantMap &params);

} // namespace tvrx
