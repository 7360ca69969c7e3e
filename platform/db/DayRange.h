#pragma once
// Whole days as half-open ranges of bound values, on every engine alike.

#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace mrl::db {

// The day's first moment as a bound value: the date itself. Every engine
// compares a date with a date-time as that day's midnight, and on SQLite a
// line saved with a bare date ("2026-12-10") stays on its day instead of
// sorting before "2026-12-10 00:00:00".
QVariant StartOfDay(const QDate &date);

// From <= Column < the day after To: the whole last day, and nothing of the
// next one, whatever the clock's precision.
SqlCondition DayRangeCondition(const QString &column, const QDate &from, const QDate &to, const QString &paramFrom,
                               const QString &paramTo);

} // namespace mrl::db
