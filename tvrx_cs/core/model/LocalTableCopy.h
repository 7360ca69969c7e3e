#pragma once
// Copying the rows of a query into a table of a local database.

#include <QString>

namespace mrl::db {
class Database;
class Query;
} // namespace mrl::db

namespace mrl::data {
class DataSet;
} // namespace mrl::data

namespace tvrx {

// ---- Copying into a local table ----------------------------------------------

// Appends to Table a record made from Query's current row: every field of
// Table named like a column of Query takes its value (memo and BLOB fields
// the text; read-only fields, such as a counter the table fills itself, are
// left alone; a value that does not convert leaves the field NULL). A row
// that a unique key refuses is cancelled and false returned; other errors
// propagate with the record cancelled.
bool AppendRecordFromQuery(const mrl::db::Query &query, mrl::data::DataSet &table);
// Runs Query (when it holds no result yet), opens Table and copies every
// row; returns the number of rows processed. Rows a unique key refuses are
// skipped. A missing table ends the copy (0 when it is missing at the
// start); other errors propagate.
int CopyQueryToTable(mrl::db::Query &query, mrl::data::DataSet &table);
// The same into table Table of the local database Local; the table's single
// integer primary key, filled by the table itself, is not copied.
int CopyQueryToTable(mrl::db::Query &query, const mrl::db::Database &local, const QString &table);

} // namespace tvrx
