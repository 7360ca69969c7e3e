/*
 * Builds the SQL conditions for typed filter values, with the value bound as a parameter and only
 * the column, parameter name and length put into the text.
 */
#include "server/FilterText.h"

namespace srv {

using mrl::db::SqlCondition;

SqlCondition TypedTextCondition(const QString &column, const QString &value, bool exact, const QString &param)
{
    if (exact)
        return SqlCondition::text(QStringLiteral("upper(%1) = upper(:%2)").arg(column, param), {{param, value}});
    return SqlCondition::contains(column, value, param, FilterAnyChar);
}

SqlCondition TypedPrefixCondition(const QString &column, const QString &value, const QString &param)
{
    // The length comes from the value itself: three typed letters compare substr(column, 1, 3)
    // with them.
    const QString length = QString::number(value.size());
    return SqlCondition::text(QStringLiteral("upper(substr(%1, 1, %2)) = upper(:%3)").arg(column, length, param),
                              {{param, value}});
}

SqlCondition TypedMatchCondition(const QString &column, const QString &value, bool exact, bool prefix,
                                 const QString &param)
{
    // With both flags set the exact comparison wins; with neither, the value is looked for
    // anywhere.
    if (!exact && prefix)
        return TypedPrefixCondition(column, value, param);
    return TypedTextCondition(column, value, exact, param);
}

} // namespace srv
