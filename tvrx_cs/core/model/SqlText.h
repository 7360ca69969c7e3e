#pragma once
// What the query routines share: connections by name, and how a text names
// a table or a column (checked first, see SqlQueries.h).

#include <QString>

namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

namespace tvrx {

// The line break of the texts the routines build.
inline const QString LineBreak = QStringLiteral("\r\n");

// The registered connection Name; raises mrl::InternalError when none has it.
mrl::db::Database databaseByName(const QString &name);
// A "#" name: a temporary table of the connection.
bool isTempTable(const QString &table);
// How a text names Table: a temporary table of the connection qualified by
// the engine's temporary schema (so a permanent table of the same name is
// never meant), a permanent one quoted. Both checked as identifiers.
QString tableRef(const mrl::db::Database &db, const QString &table);
// Column names that also serve as :name parameters.
QString checkedColumn(const mrl::db::Dialect &d, const QString &name);

} // namespace tvrx
