#pragma once
// stockmini's small editable directories, each a table edited row by row:
// the units of measure (EDIN_IZM, keyed by its short name), the drivers
// (BIL_VOD) and the directions (BIL_NAPR), keyed by the ID the database
// gives.
//
//   QString key = SaveBookRow(db, DriversBook(), {}, {"Петров П.П.", "КАМАЗ", ...});

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace stockmini {

struct BookColumn {
    const char *field, *title;
    int width;
};

struct BookSpec {
    QString caption;
    const char *table;
    const char *key;        // the key column
    bool generatedKey;      // the database gives it (else it is the first column)
    QList<BookColumn> columns;
    const char *required;   // the message for an empty first column, or nullptr
};

const BookSpec &UnitsBook();
const BookSpec &DriversBook();
const BookSpec &DirectionsBook();

struct BookRow {
    QString key;          // empty for a row not stored yet
    QStringList values;   // by the spec's columns
    bool operator==(const BookRow &) const = default;
};

// Every row, by key.
QList<BookRow> ReadBook(mrl::db::Database db, const BookSpec &spec);
// Writes Values over the row Key (empty: a new row) and gives its key. Values
// are trimmed, empty ones stored as NULL; a row whose key is gone is an error.
QString SaveBookRow(mrl::db::Database db, const BookSpec &spec, const QString &key, const QStringList &values);
void DeleteBookRow(mrl::db::Database db, const BookSpec &spec, const QString &key);

} // namespace stockmini
