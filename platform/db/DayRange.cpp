/*
 * Builds a condition on a column from two dates, only their values being bound.
 */
#include "platform/db/DayRange.h"

namespace mrl::db {

QVariant StartOfDay(const QDate &date)
{
    return QVariant(date);
}

SqlCondition DayRangeCondition(const QString &column, const QDate &from, const QDate &to, const QString &paramFrom,
                               const QString &paramTo)
{
    // Column enters the text unescaped; To 2026-12-31 binds 2027-01-01, and From after To matches
    // nothing.
    return SqlCondition::text(QStringLiteral("%1 >= :%2 AND %1 < :%3").arg(column, paramFrom, paramTo),
                              {{paramFrom, StartOfDay(from)}, {paramTo, StartOfDay(to.addDays(1))}});
}

} // namespace mrl::db
