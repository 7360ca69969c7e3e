#pragma once
// A refused write sorted into the kinds the windows answer in their own
// words, with the table, column and constraint the engine named:
//
//   catch (const SqlError &e) {
//       const ServerErrorClass c = ClassifyServerError(e);
//       if (c.kind == ServerErrorKind::PkViolation) ... c.table, c.constraint
//       box(ServerErrorText(c, [&](const QString &col) { return label(col); }));
//   }
//
// Both engines: PostgreSQL by SQLSTATE 23505, 23503 and 23502 with the names
// the server reports; SQLite by its extended constraint codes, the key's name
// found in the schema. A primary key is told from another unique key by the
// engine's own code (SQLite) or by the key's name (every primary key of the
// company schema is PK_<table>).

#include "platform/db/SqlError.h"

#include <QString>

#include <functional>

namespace mrl::db {

enum class ServerErrorKind : unsigned char {
    Unknown = 1,         // anything else: the server's message is shown as it is
    PkViolation = 2,     // a primary key would repeat
    UniqueViolation = 3, // another unique key would repeat
    FkViolation = 4,     // a reference to a missing row
    NullViolation = 5    // NULL into a column that needs a value
};

struct ServerErrorClass {
    ServerErrorKind kind = ServerErrorKind::Unknown;
    QString table;
    QString column;
    QString constraint;
    QString serverMessage; // the engine's own text
};

ServerErrorClass ClassifyServerError(const SqlError &error);

// The Russian text a user sees: the kind's text, then a tab and the table, a
// tab and the constraint, a tab and the column. A duplicate key of either
// sort reads "С этим кодом уже добавлено ранее!"; an unknown error is the
// server's message alone. ColumnLabel gives the display label of a column
// (an empty one gives "Поле  должно быть заполнено").
QString ServerErrorText(const ServerErrorClass &error,
                        const std::function<QString(const QString &column)> &columnLabel = {});

} // namespace mrl::db
