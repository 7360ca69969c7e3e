#pragma once
// Questions about the schema of the company database and about the server.

#include <QString>

namespace mrl::data {
class DataSet;
} // namespace mrl::data

namespace tvrx {

// ---- The schema and the server ---------------------------------------------
// Each on a pooled connection unless a connection is named.

// The length of a text column; 0 when the column is absent or not text.
int GetColumnMaxLength(const QString &table, const QString &column);
// Sets the size of DataSet's fields named Column (without regard to case) to
// the column's length, and returns it; 0 (nothing changed) when the column
// has no length. For data sets not yet open.
int ApplyColumnLength(mrl::data::DataSet &dataSet, const QString &table, const QString &column);
bool ColumnExists(const QString &table, const QString &column);

// "" for a blank name; the text before the first "." followed by "." when
// the name has a point; else the name followed by ".".
QString DatabasePrefix(const QString &dbName);

// Whether database DbName has Table, asked on connection DatabaseName. A
// connection sees only its own database (PostgreSQL queries no other
// database of the server; SQLite's attached files are not looked into), so
// the answer is that of the connection's database when DbName is blank or
// names it (the part before a point, without regard to case: the SQLite file
// name without extension), and false otherwise. Any error gives false.
bool TableExistsIn(const QString &databaseName, const QString &dbName, const QString &table);
// Whether the database of a pooled connection has Table.
bool TableExistsInCurrentDb(const QString &table);
bool TableExists(const QString &table);
// The current user of the connection (PostgreSQL current_user; SQLite the
// login of the connection).
QString GetDbUserName();
// PostgreSQL: the current role is a superuser. SQLite: false (its logins
// live in the company file and have no server role).
bool IsSysAdmin();

} // namespace tvrx
