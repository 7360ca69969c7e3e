#pragma once
// Parameter values in the forms SQLite stores, for the connection layer and
// the data sets' direct reader alike. SQLite compares dates as text, so a
// day is one text however it comes: a date-time at midnight is bound as
// the bare date ("2025-01-01", never "2025-01-01 00:00:00"). A typed empty
// value (a null int, date, string ...) is NULL; an empty string or byte
// array is the empty value itself. Internal to the platform layers.

class QVariant;
struct sqlite3_stmt;

namespace mrl::db::detail {

// sqlite3_bind_* of V at I; SQLite's result code.
int sqliteBind(sqlite3_stmt *st, int i, const QVariant &v);

} // namespace mrl::db::detail
