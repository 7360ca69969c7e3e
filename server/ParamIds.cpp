/*
 * Turns a list parameter into ids, throwing at the first bad item, so a caller gets either the
 * complete list or none.
 */
#include "server/ParamIds.h"

#include "platform/base/Errors.h"

#include <algorithm>

namespace srv {

QList<int> IdsOfValue(const QVariant &list, const QString &what)
{
    QList<int> ids;
    for (const QVariant &v : list.toList()) {
        bool ok = false;
        const int id = v.toInt(&ok);
        if (!ok || id <= 0)
            throw mrl::Error(QStringLiteral("Неверный номер %1: «%2»").arg(what, v.toString()));
        ids << id;
    }
    return ids;
}

QList<int> SortedIdsOfValue(const QVariant &list, const QString &what)
{
    QList<int> ids = IdsOfValue(list, what);
    std::sort(ids.begin(), ids.end());
    // std::unique drops only neighbouring repeats, so the sort must come first: 7, 3, 7 becomes 3,
    // 7, 7 and then 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace srv
