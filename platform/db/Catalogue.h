#pragma once
// Questions about the schema of a connection: which tables and columns
// exist, their types and lengths, who and where we are. Names compare
// without regard to case on both engines (PostgreSQL keeps the unquoted
// names in lower case).
//
//   if (!db.catalogue().columnExists("SCL_CONFIG", "CF_USERNAME")) ...

#include "platform/db/Database.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace mrl::db {

struct ColumnInfo {
    QString name;         // as the engine keeps it (lower case on PostgreSQL)
    QString declaredType; // upper case: "VARCHAR(40)", "INTEGER", "CHARACTER VARYING", ...
    QMetaType::Type type = QMetaType::QString; // what Query reads it as
    int length = -1;      // characters of VARCHAR(n); -1 unknown or unlimited
    int precision = -1;
    int scale = -1;
    bool notNull = false;
    bool primaryKey = false;
    QString defaultValue; // the default's SQL text, empty when none
};

class Catalogue {
public:
    explicit Catalogue(Database db);

    // Tables and views of the connection's schema (temporary tables too).
    bool tableExists(const QString &table) const;
    // The names of the tables of the connection's schema (no views, no
    // temporary tables), as the engine keeps them.
    QStringList tableNames() const;
    bool columnExists(const QString &table, const QString &column) const;
    // In the table's order; empty when the table does not exist.
    QList<ColumnInfo> columns(const QString &table) const;
    // The declared length of a character column; -1 for another type or an
    // unknown column.
    int columnMaxLength(const QString &table, const QString &column) const;

    // The single-column foreign keys of every table that point at Table.
    struct ForeignKeyRef {
        QString name; // the constraint's own name
        QString table;
        QString column;
    };
    QList<ForeignKeyRef> foreignKeysTo(const QString &table) const;

    // The trigger Name of Table (Dialect::guardTrigger) as the engine keeps
    // it: SQLite the CREATE TRIGGER text of Name, or of Name_I, Name_U and
    // Name_D, in that order; PostgreSQL the source of the function the
    // trigger runs. Empty when there is none.
    QStringList guardTriggerSource(const QString &table, const QString &name) const;

    // PostgreSQL: the database name; SQLite: the file.
    QString currentDatabase() const;
    // The databases of the connection's server, sorted, by the names that
    // ConnectionParams::withDatabase takes: the database files (*.db,
    // *.sqlite) of the SQLite file's folder, or the PostgreSQL databases that
    // take connections, templates and the maintenance database left out.
    QStringList serverDatabases() const;
    // PostgreSQL: the login of the session; SQLite: the login of the params.
    QString currentUser() const;
    QString serverVersion() const;

private:
    mutable Database m_db;
};

// While it lives, tableExists on Db answers the names of Tables from one
// statement asked when it is made; other names are asked as usual. For the
// checks a window makes while it is built: the answers are those of that
// moment and are not kept past the scope (another program may create a
// table at any time). Scopes nest; the innermost that lists a name answers.
class TableExistenceScope {
public:
    TableExistenceScope(Database db, const QStringList &tables);
    ~TableExistenceScope();
    TableExistenceScope(const TableExistenceScope &) = delete;
    TableExistenceScope &operator=(const TableExistenceScope &) = delete;
};

// The same for Catalogue::columns: while it lives, the columns of Tables
// on Db are those one statement read when it was made (on PostgreSQL; on
// SQLite each is read then from the file). For a run that checks and
// copies many tables of a connection whose schema it does not change.
class TableColumnsScope {
public:
    TableColumnsScope(Database db, const QStringList &tables);
    ~TableColumnsScope();
    TableColumnsScope(const TableColumnsScope &) = delete;
    TableColumnsScope &operator=(const TableColumnsScope &) = delete;
};

} // namespace mrl::db
