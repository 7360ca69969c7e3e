/*
 * Writes one SELECT per grouping level and joins them with UNION ALL, with the level columns that
 * RollupOrderBy then sorts by. Both functions must get the same query, since the ORDER BY names
 * columns the union creates.
 */
#include "platform/db/Rollup.h"

#include "platform/base/Errors.h"

namespace mrl::db {

QString RollupLevelColumn(int key)
{
    return QStringLiteral("ROLLUP_L%1").arg(key + 1);
}

QString RollupUnion(const RollupQuery &query)
{
    if (query.keys.isEmpty() || query.keys.size() != query.names.size() || !query.source)
        throw InternalError(QStringLiteral("RollupUnion: keys and names do not match"));
    QStringList branches;
    for (int level = int(query.keys.size()); level >= 0; --level) {
        QStringList columns;
        // With two keys at level 1, the first column is the key itself and the second NULL, so the
        // branches agree in column count and order, as UNION ALL requires.
        for (int k = 0; k < query.keys.size(); ++k)
            columns << (k < level ? query.keys.at(k) : QStringLiteral("NULL")) + QStringLiteral(" AS ") + query.names.at(k);
        for (int k = 0; k < query.keys.size(); ++k)
            columns << (k < level ? QStringLiteral("CASE WHEN %1 IS NULL THEN 1 ELSE 2 END").arg(query.keys.at(k))
                                  : QStringLiteral("0"))
                           + QStringLiteral(" AS ") + RollupLevelColumn(k);
        columns << query.measures;
        QString branch = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + query.source(level);
        // Level 0 has no GROUP BY, so its aggregates give one row even over no data.
        if (level > 0)
            branch += QStringLiteral(" GROUP BY ") + query.keys.mid(0, level).join(QStringLiteral(", "));
        branches << branch;
    }
    return branches.join(QStringLiteral("\r\nUNION ALL\r\n"));
}

QString RollupOrderBy(const RollupQuery &query)
{
    QStringList order;
    for (int k = 0; k < query.names.size(); ++k)
        order << RollupLevelColumn(k) << query.names.at(k);
    return QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

} // namespace mrl::db
