/*
 * Parses the ids of the chosen warehouses into whole numbers and hands them to SqlCondition, so an
 * id that is no number is refused before a condition is built.
 */
#include "tvrx_cs/core/model/WarehouseCondition.h"

#include "client/SqlCondition.h"

#include "platform/base/Errors.h"

namespace tvrx {

QVariantList integerIds(const QStringList &ids)
{
    QVariantList list;
    for (const QString &id : ids) {
        bool ok = false;
        const int n = id.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный код: \"%1\"").arg(id));
        list << n;
    }
    return list;
}

// "\r\n and ID_SCLAD IN (...)" for the chosen warehouses; empty for all of them.
QString warehouseClause(const QString &column, bool all, const QStringList &ids, const mrl::db::Dialect &dialect,
                        QVariantMap &params)
{
    // An empty list means no restriction, the same as all, not a condition that matches nothing;
    // params then stays untouched.
    if (all || ids.isEmpty())
        return {};
    return SqlCondition::in(column, integerIds(ids), QStringLiteral("sclad")).andClause(dialect, params);
}

} // namespace tvrx
