#pragma once
// A date from a procedure's parameter or a read column: a date or date-time,
// or a text "dd.mm.yyyy" or ISO ("yyyy-mm-dd", with or without a time, as
// SQLite gives it back). Invalid for NULL or anything else.

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace srv {

QDate DateOfValue(const QVariant &value);

// A date parameter that may be left out: invalid for NULL or a blank text;
// anything else that is not a date raises Message followed by the value in
// quotes, never reads as no date.
QDate OptionalDateOfValue(const QVariant &value, const QString &message);

// The same with its time of day: also "dd.mm.yyyy hh:mm[:ss]" and ISO
// date-times; a date alone at midnight.
QDateTime DateTimeOfValue(const QVariant &value);

// A date parameter as a column takes it: midnight of the date, NULL when left
// out (OptionalDateOfValue's refusal otherwise).
QVariant OptionalDateColumn(const QVariant &value, const QString &message);
// A text parameter as a column takes it: trimmed, NULL when blank.
QVariant OptionalTextColumn(const QVariant &value);

} // namespace srv
