#pragma once
// The open company database as a schema source: the comparison reads the
// live side through the same views as a schema file.
//
//   auto live = schema::ReadLiveSchema(db);
//   if (auto t = live->FindTable("SCL_MOVE")) ... t->GetPrimaryKey() ...
//
// Read from the engine's catalogue, in the connection's current schema:
// SQLite's sqlite_schema and its table pragmas, PostgreSQL's pg_catalog.
// Only the indexes made by CREATE INDEX count as secondary keys (not those
// the engine makes for a primary key or a UNIQUE constraint). SQLite keeps
// no constraint names in its catalogue, so they are read from the CREATE
// TABLE text; a key written there without a name reads as "PK_" + table.
// On SQLite a primary key kept as a UNIQUE constraint beside the row id (see
// DdlWriter) reads as the primary key, and the row id column as an identity.
// The engine's own tables (MRL_*) are not counted, though FindTable finds them. Procedures are ours in
// C++: the live database lists none. GetIID is not supported (a live table
// has no iid; mrl::InternalError).
//
// A table is read once, when it is first asked for; the source stays
// valid as long as it is kept, on the connection it was made with.

#include "Schema/Idb.h"
#include "platform/db/Database.h"

#include <memory>

namespace schema {

std::shared_ptr<const IDatabaseInfo> ReadLiveSchema(mrl::db::Database db);

// What of Wanted the live database Db lacks or holds otherwise, compared in
// the engine's terms: a wanted column as DdlWriter renders it (the dialect's
// type, a primary-key column NOT NULL, the engine's identity) against its
// live declaration, defaults without casts and outer parentheses, keys and
// indexes found under IndexNameCandidates. One line per difference ("SC_ITEM:
// поле CODE: тип VARCHAR(20), в базе VARCHAR(10)"); empty when the database
// is as wanted. Live objects the schema does not name are not listed, nor
// are triggers (the schema's are SQL Server text) and procedures.
QStringList LiveDifferences(const IDatabaseInfo &wanted, mrl::db::Database db);

// A column in the engine's terms, for comparing a wanted column with a live
// one: the type in one spelling ("varchar(40)", "integer", "timestamp(3)"),
// its name without arguments, nullability, identity and the normalised
// default.
struct EngineColumn {
    QString type;
    QString baseType;
    int length = 0;
    bool allowNull = true;
    bool identity = false;
    QString def;
    bool isVarchar() const { return baseType.contains(QLatin1String("varchar")); }
};
class DdlWriter;
// Wanted: as DdlWriter creates it (a primary-key column NOT NULL).
EngineColumn WantedInEngine(DdlWriter &writer, const QString &table, const IColumnInfo &column, bool primaryKeyColumn);
EngineColumn LiveInEngine(const IColumnInfo &column);
// A decimal or floating column that the schema now wants as BIGINT: the
// amounts of the SCM_ tables became value x 10000 (mrl::Fixed4), so the
// upgrade scales its rows once while it changes the type.
bool ScalesToFixed4(const EngineColumn &wanted, const EngineColumn &live);
// The live value Column as whole ten-thousandths, nearest.
QString Fixed4ScaledSql(const QString &column);

// A default's SQL text as both engines may give it back, for comparing:
// without casts ("'A'::character varying"), outer parentheses and quotes
// around a number, blanks collapsed.
QString NormalisedDefault(const QString &sql);

// The constraint names a CREATE TABLE text gives (SQLite keeps them only
// there). Columns of a key are as written, without quotes.
struct DeclaredConstraint {
    enum Kind { PrimaryKey, Unique, ForeignKey, Check } kind = PrimaryKey;
    QString name;          // empty when written without CONSTRAINT name
    QStringList fields;    // the key's columns (a column's own key: that column)
    QString masterTable;   // ForeignKey
    QStringList masterFields;
};
QList<DeclaredConstraint> ParseTableConstraints(const QString &createTableSql);

} // namespace schema
