#pragma once
// Typed filter values compared as the main window's filter compares them,
// on every engine the same: without regard to letter case (Cyrillic
// included), a quote of the value standing for any one character. The
// workstation's filters and the procedures that read under a filter's
// plain values build their conditions here.

#include "platform/db/SqlCondition.h"

#include <QChar>
#include <QString>

namespace srv {

// A quote typed into a filter value stands for any one character; the
// value's own "%" and "_" match only themselves (SqlCondition::contains).
inline constexpr QChar FilterAnyChar = u'"';

// The goods groups item: up to this many groups of one level, or a group
// path (level GroupPathLevel) of up to six levels.
constexpr int MaxFilterGroups = 31;
constexpr int GroupPathLevel = 1000;

// Column equal to the typed value (Exact) or holding it.
mrl::db::SqlCondition TypedTextCondition(const QString &column, const QString &value, bool exact, const QString &param);

// The first characters of Column, as many as the value has, equal the value.
mrl::db::SqlCondition TypedPrefixCondition(const QString &column, const QString &value, const QString &param);

// Exact, prefix or anywhere, as a filter item's flags choose (exact first).
mrl::db::SqlCondition TypedMatchCondition(const QString &column, const QString &value, bool exact, bool prefix,
                                          const QString &param);

} // namespace srv
