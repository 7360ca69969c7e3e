#pragma once
// Creating a database from a schema source: every table the source has and
// the database lacks is created with its columns, keys, indexes and foreign
// keys, on SQLite and on PostgreSQL alike. An existing table gets the columns
// it lacks (added as they are declared) and the secondary keys it lacks; a
// key whose columns or uniqueness changed in the schema is made again.
// Nothing else of an existing table changes (its other columns and keys are
// the comparison's work).
//
//   auto source = schema::LoadScmFiles(files.join('\n'));
//   schema::CreateReport r = schema::CreateMissingObjects(*source, db);
//
// or, for the company database from the schema files of a folder:
//
//   schema::CreateCompanyDatabase(db, schema::CompanySchemaFolder());
//
// All of it runs in one transaction (both engines take DDL in a transaction):
// when anything fails, nothing of the run stays and the error names the
// table, and the column where there is one. The last statement of a run that
// created something adds a row to MRL_SCHEMA_LOG (created with it), so a
// database that has that row was created completely.
//
// Names. Tables, columns, keys and indexes are created under the schema's
// names, which must be plain identifiers: Latin letters, digits and "_", not
// starting with a digit, at most 63 characters ("_PARTNER" is fine, a blank
// or a Cyrillic letter is not; such a schema is refused). They are created
// as the unquoted name would be (PostgreSQL folds it to lower case), so any
// later query may write them in any letter case, as on SQL Server.
// Index names are per database on both engines (PostgreSQL: per schema, and
// shared with tables), while SQL Server kept them per table: an index gets
// the first name of IndexNameCandidates() that no table or index of the
// database holds yet.
//
// Types: SQL Server types through Dialect::columnType, the length of
// char/varchar/binary types from the column's DataLength (-1 for "max").
// Identity: the engine's identity column (Dialect::identityColumn). On
// SQLite the identity column is always the table's row id key, so a table
// whose primary key is not the identity column alone gets that key as a
// UNIQUE constraint there. Primary-key columns are NOT NULL on both engines.
//
// Defaults, by the column's kind:
//   numbers and strings      the constant ('' and N'...' included); a number
//                            for a text column becomes its text, a number for
//                            a bit column the engine's boolean, a string for
//                            a date column must be a date
//   getdate(),               the local date and time (Dialect::currentDateTime;
//   current_timestamp        today for a date column)
//   suser_sname()            the connection's login: session_user on
//                            PostgreSQL; on SQLite the function suser_sname()
//                            that RegisterSqlFunctions() installs on a
//                            connection (an INSERT that needs the default on a
//                            connection without it fails with "no such
//                            function"; it never writes a wrong value)
//   newid()                  a new random UUID, upper case, 36 characters
//   NULL                     NULL
// Anything else raises an error naming the table and the column.
// SQLite cannot add a column with an expression default to an existing
// table (ALTER TABLE ADD COLUMN takes constants only); CREATE TABLE can.
//
// Unique keys are unique indexes. Unlike SQL Server, both engines let
// several rows hold NULL in a unique index.
//
// Procedures and triggers of a schema are not created (the procedures are
// ours, in C++ in server/), nor are its commands (SQL Server text); the report
// counts them.

#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>

namespace schema {

class IDatabaseInfo;
class IColumnInfo;
class IIndexInfo;
class IFKeyInfo;
class ITableInfo;

// The table that records each run that created something: SL_ID, SL_APPLIED
// (local date and time), SL_SOURCE (what was applied), SL_TABLES (tables
// created).
inline constexpr char kSchemaLogTable[] = "MRL_SCHEMA_LOG";

struct CreateOptions {
    // What was applied, for the log row ("config.scm, goods.scm").
    QString sourceName;
    // Called with each table's name before it is created.
    std::function<void(const QString &table)> progress;
    // Also records who writes each table of the source, in the same
    // transaction (mrl::db::LoginCatalogue::setTableAccess: on PostgreSQL
    // the grants follow the schema whenever it is applied; nothing on
    // SQLite). A LoginColumns or LoginRows naming no column of its table
    // fails the run.
    bool tableAccess = false;
};

struct CreateReport {
    QStringList createdTables;   // in the source's spelling, in creation order
    QStringList changedTables;   // existing tables given columns or keys
    int createdIndexes = 0;      // secondary keys (primary keys not counted)
    int createdForeignKeys = 0;
    int skippedProcedures = 0;
    int skippedTriggers = 0;
    int skippedCommands = 0;
    QStringList statements;      // the DDL run, in order
};

// Creates every table of Source missing in Db (compared without regard to
// case), in one transaction; see above. Raises mrl::Error naming the table
// (and column) on failure, after rolling everything back. Two tables of one
// name in Source, or a table without a name (an accounting-object table not
// yet named), are refused.
CreateReport CreateMissingObjects(const IDatabaseInfo &source, mrl::db::Database db,
                                  const CreateOptions &options = {});

// Grants by Source's declarations of who writes each table
// (CreateOptions::tableAccess), in the caller's transaction when there is one.
void GrantTableAccess(const IDatabaseInfo &source, mrl::db::Database db);

// Tells the engine of each existing index of Source read for the distinct
// values of its first fields (IIndexInfo::GetDistinctFields) that those
// repeat, unless it keeps statistics of the index already; the statements
// run. Creating and upgrading a database do it after their changes.
QStringList HintRepeatedKeys(const IDatabaseInfo &source, mrl::db::Database db);

// The company schema files: the ".scm" files of Folder and of its
// subfolders, by file name. Raises mrl::Error when there are none, and
// naming the entry when one named *.scm is no regular file (a named pipe, a
// socket, a device, a link to one or a link to nothing).
QStringList CompanySchemaFiles(const QString &folder);

// The folder of the company schema files of the installed program: the
// environment variable MAREL_SCHEMA_DIR when set, else "schema" beside the
// executable.
QString CompanySchemaFolder();

// The company schema read from its files, and their names for the log row.
struct CompanySchema {
    std::shared_ptr<const IDatabaseInfo> source;
    QString sourceName;   // "config.scm, goods.scm"
};

// Reads the schema files of SchemaFolder. A file that cannot be read raises
// mrl::Error naming it.
CompanySchema LoadCompanySchema(const QString &schemaFolder);

// Creates what Db lacks of a loaded company schema, and grants by its
// declarations of who writes each table (CreateOptions::tableAccess), so a
// database made or upgraded has the rights of the schema in force.
CreateReport CreateCompanyDatabase(mrl::db::Database db, const CompanySchema &schema);
// Both at once: a file that cannot be read fails before anything is created.
CreateReport CreateCompanyDatabase(mrl::db::Database db, const QString &schemaFolder);

// SQLite: installs on Db's connection (opening it) the functions that the
// created defaults call: suser_sname(), the connection's login. Needed on
// every connection that inserts rows relying on such a default; a reconnect
// needs it again. Does nothing on PostgreSQL.
void RegisterSqlFunctions(mrl::db::Database db);

// The physical names an index or key Name of Table may get, in order of
// preference: Name itself, then Table_Name, then Table_Name_2 ... _9, each
// cut to 63 characters. The live side of a comparison matches an index of
// Table to a wanted index by these names.
QStringList IndexNameCandidates(const QString &table, const QString &name);

// True for a column type that holds a day or a moment (date, datetime,
// smalldatetime, datetime2).
bool IsDateColumnType(const QString &physicalType);

// True for a name this module creates: [A-Za-z_][A-Za-z0-9_]*, at most 63
// characters (Dialect::isValidIdentifier).
bool IsPlainName(const QString &name);

// The DDL of one engine, shared with the comparison's actions. Every method
// raises mrl::Error naming the table (and column) for what the engine cannot
// be given.
class DdlWriter {
public:
    explicit DdlWriter(mrl::db::Database db);

    const mrl::db::Dialect &dialect() const { return *m_dialect; }

    // The engine's column type of Column.
    QString columnType(const QString &table, const IColumnInfo &column) const;
    // "DEFAULT ..." for Column, or empty when it has none.
    QString defaultClause(const QString &table, const IColumnInfo &column) const;
    // Name, type, NOT NULL and default of an ordinary column; the identity
    // column as the engine's identity column.
    QString columnDefinition(const QString &table, const IColumnInfo &column, bool primaryKeyColumn) const;

    // CREATE TABLE for Table with its columns and primary key; on SQLite
    // with its foreign keys too (SQLite cannot add them later; PostgreSQL
    // gets them from addForeignKey() once all tables exist). Checks that
    // every key names columns of the table.
    QString createTableStatement(const ITableInfo &table);
    // CREATE [UNIQUE] INDEX for each secondary key of Table (a secondary
    // key that repeats the primary key is skipped).
    QStringList createIndexStatements(const ITableInfo &table);
    QString createIndex(const QString &table, const IIndexInfo &index);
    // ALTER TABLE ... ADD CONSTRAINT ... FOREIGN KEY.
    QString addForeignKey(const QString &table, const IFKeyInfo &key) const;
    // Whether foreign keys go inside CREATE TABLE (SQLite).
    bool foreignKeysInline() const;

    // Names the run is about to create as tables: no index may take them.
    void reserveNames(const QStringList &names);

    // The index of an existing Table that stands for the schema's key Name
    // (under one of its IndexNameCandidates): its name (empty when the table
    // has none), its columns in order (lower case) and whether it is unique.
    struct LiveIndex {
        QString name;
        QStringList fields;
        bool unique = false;
    };
    LiveIndex liveIndex(const QString &table, const QString &name);
    // The statements that tell the engine the first DistinctFields of the
    // existing index Live (of Table) repeat over many rows; none when it
    // keeps statistics of the index already.
    QStringList repeatedKeysHint(const QString &table, const QString &live, const IIndexInfo &index);

private:
    QString foreignKeyClause(const QString &table, const IFKeyInfo &key) const;
    QString freeName(const QString &table, const QString &name);
    bool nameInUse(const QString &name);

    mrl::db::Database m_db;
    const mrl::db::Dialect *m_dialect;
    std::set<QString> m_reserved; // lower case: handed out, or tables to come
    mutable QHash<QString, QString> m_types; // the engine's type of each SQL Server type
};

} // namespace schema
