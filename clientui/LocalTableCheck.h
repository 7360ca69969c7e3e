#pragma once
// The check of the local tables: whenever a set is checked, each of its
// tables is created when missing, given the fields of its definition that it
// lacks (ALTER TABLE ADD COLUMN, one statement a field), and its indexes are
// verified and rebuilt when damaged or different, while a small window shows
// which table is being checked.
//
// SQLite form of the rules (one file holds all tables of a folder, see
// LocalTables.h):
// - Each table is checked inside a write transaction of its own: a failure
//   rolls its changes back. A file another program keeps locked beyond the
//   busy timeout ends the check quietly; the rest of the set stays
//   unchecked too, as the lock covers the whole file.
// - The primary index is a UNIQUE index "<TABLE>_PK" (SQLite gives a table
//   no primary key after its creation); a secondary index is
//   "<TABLE>_<NAME>", as index names are unique per file. A secondary index
//   is case-insensitive (COLLATE NOCASE) unless its flags say otherwise.
//   Only indexes made by CREATE INDEX are ever dropped.
// - Indexes are verified by name, fields (letter case aside), uniqueness,
//   direction and collation, then by PRAGMA integrity_check of the table;
//   a difference or a damaged index rebuilds them all (drop, create).
// - A file that is not a database, a damaged table and any other
//   unexpected error show message 4408 and propagate; the file is never
//   deleted or renamed.

#include "platform/db/Database.h"
#include "client/LocalTables.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;

namespace tvrx {

// ---- Messages ---------------------------------------------------------------------

inline constexpr int IDS_TABLE_DESCRIPTION_MISSING = 4385; // "Table description %d is not located"
inline constexpr int IDS_CHECKING_FILE = 4406;             // "Проверяется файл %s"
inline constexpr int IDS_RESTART_AFTER_ERROR = 4408;       // "Произошла ошибка\n..."

// Registers the check's texts in the program's string table (ids not yet
// registered only). The check calls it itself.
void RegisterLocalTableStrings();

// Where the check's messages go: message boxes by default; a sink set here
// receives the message id and its finished text instead (tests, batch runs).
// Returns the sink set before.
using TLocalTableMessageSink = std::function<void(int textId, const QString &text)>;
TLocalTableMessageSink SetLocalTableMessageSink(TLocalTableMessageSink sink);

// ---- One table ------------------------------------------------------------------------

enum class TLocalTableOutcome {
    Intact,         // nothing to do
    Created,        // the table was missing
    FieldsAdded,    // fields added, indexes rebuilt
    IndexesRebuilt, // indexes missing, different or damaged
    Busy,           // the file is locked by another program; left untouched
    NoDefinition,   // the definition is missing or has no fields
};

// An index as the table must have it.
struct TExpectedIndex {
    QString name; // SQLite name: "<TABLE>_PK" or "<TABLE>_<NAME>"
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool descending = false;
    bool caseSensitive = false;
};

// The repair rules of one table of a local database, without a window.
// The table and field names must be identifiers (mrl::Error otherwise).
class TLocalTableRepair {
public:
    TLocalTableRepair(mrl::db::Database database, const QString &table, const TLocalTableDef &definition,
                      bool allIndexes);

    const QString &table() const { return m_table; }
    // The primary index, and the secondary ones with the all-indexes switch.
    const QList<TExpectedIndex> &expectedIndexes() const { return m_indexes; }

    // The whole check of the table in a write transaction of its own.
    // Advance is called once after the table is opened and once for each
    // expected index verified.
    TLocalTableOutcome Check(const std::function<void()> &advance = {});

    bool TableExists();
    // CREATE TABLE with every expected field; the first AUTOINC field
    // becomes the table's INTEGER PRIMARY KEY AUTOINCREMENT.
    void CreateTable();
    // Expected fields that no column of the table matches, in definition order.
    QList<TLocalFieldDef> MissingFields();
    void AddFields(const QList<TLocalFieldDef> &fields);
    bool IndexesMatch();
    // The complaints of PRAGMA integrity_check about the table and its
    // indexes; empty when it is sound.
    QStringList IntegrityProblems();
    // Drops every index of the table made by CREATE INDEX and creates the
    // expected ones.
    void RebuildIndexes();

    static QString IndexName(const QString &table, const TLocalIndexDef &index);

private:
    TLocalTableOutcome checkInTransaction(const std::function<void()> &advance);
    void requireIntact();
    QString quotedTable() const;

    mrl::db::Database m_db;
    QString m_table;
    TLocalTableDef m_definition;
    QList<TExpectedIndex> m_indexes;
};

// ---- The check window ----------------------------------------------------------------

class TCH_FileTable;

// "Проверка сохранности данных": a fixed 274 by 78 dialog, visible from its
// creation, with the table being checked and a progress gauge.
class TCheckDataBase : public QDialog {
    Q_OBJECT
public:
    explicit TCheckDataBase(bool allIndexes, QWidget *parent = nullptr);
    ~TCheckDataBase() override;

    // Checks every table of SetTable whose records carry Key, in resource
    // order, in the local database registered as DatabaseName. Returns true.
    bool CheckSet(const QString &databaseName, int key, TCH_FileTable &setTable);
    // Checks the current table against definition DefinitionId; a missing
    // definition is reported by message 4385.
    TLocalTableOutcome CheckTable(int definitionId);

    void SetDatabase(const mrl::db::Database &database) { m_database = database; }
    void SetTableName(const QString &table) { m_tableName = table; }
    const QString &TableName() const { return m_tableName; }
    bool AllIndexes() const { return m_allIndexes; }
    int ProgressStep() const { return m_progressStep; }

    // Horizontally centred on the screen; vertically one window height
    // below the centred position.
    void PlaceOnScreen();

    QProgressBar *Gauge() const { return m_gauge; }
    QLabel *Label() const { return m_label; }

signals:
    // The label has just been set to a new table.
    void tableChecking(const QString &tableName);

private:
    void advanceProgress();

    QProgressBar *m_gauge = nullptr;
    QLabel *m_label = nullptr;
    bool m_allIndexes = false;
    int m_progressStep = 0;
    mrl::db::Database m_database;
    QString m_tableName;
};

// ---- The check -----------------------------------------------------------------------

// Checks the tables of set SetId whose records carry Key in the local
// database registered as DatabaseName (OpenLocalDatabase), under the
// hourglass and with the check window on screen. False when the set does not
// exist. Any error shows message 4408 and propagates.
bool CheckLocalTableSet(const QString &databaseName, int key, int setId, bool allIndexes);
// Set 1 with all indexes: the client folder's tables (key 2, database MarelPdx).
bool CheckLocalTables(const QString &databaseName, int key);
// Set 2, all indexes only with key 1: the exchange packet's tables (key 1,
// then key 3 for the current packet format or key 2 for the older one).
bool CheckLocalTables2(const QString &databaseName, int key);

// Paradox tables were brought up to table level 7 here; a SQLite table has
// no levels, so there is nothing to do. Returns 0, success.
int SetParadoxLevel7(mrl::db::Database &database, const QString &table);

// Copies table Table of FromFolder's local database into Database (the
// local database of ToFolder), creating it there from its definition in
// set 1 when missing. Nothing happens when the folders are the same, when
// FromFolder has no local database or no such table, or when the table in
// Database has rows already: newer rows are never overwritten or mixed.
// The columns both tables have are copied, all rows in one transaction.
void UpgradeAndCopyTable(mrl::db::Database &database, const QString &table, const QString &fromFolder,
                         const QString &toFolder);
// Brings REP_TBL, SCL_GRPH and TABSCL from OldFolder's local database into
// NewFolder's (created when missing), through a temporary connection named
// "dbRepair". The callback of ProcessMovedClientFolder.
void MoveLocalTables(const QString &oldFolder, const QString &newFolder);

} // namespace tvrx
