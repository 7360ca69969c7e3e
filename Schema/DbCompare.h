#pragma once
// Bringing an existing database to a wanted schema: table by table what has
// to change is recorded as alteration actions (Alter.h) and run in three
// passes: tables, then foreign keys, then the schema's commands. Columns and
// tables are never removed.
//
//   schema::CompareOptions o;  o.dryRun = true;
//   const auto r = schema::CompareSchema(*wanted, db, o);   // r.actions: what an upgrade would do
//
// All three passes run in one transaction: any error rolls everything back
// and the database stays as it was; success is reported after the commit.
// On PostgreSQL the transaction waits at most LockTimeoutMs for a table
// another session holds, and then fails with a clear message instead of
// stalling everyone queued behind it. On SQLite foreign keys are off while
// tables are rebuilt and checked before the commit.
//
// Kind 1 tolerates more; kind 2 is strict and refuses, with its messages,
// a table without primary key, a key of another name or fields, a new
// unique index, a changed type and a new NOT NULL column without default.
// Kind 2 also names and numbers the accounting-object tables (OUCompare.h):
// entries pointing at a number the run does not assign stop it before
// anything changes; each OU table gets its delete trigger, and the last
// command registers the list (both only when the database lacks them).
// A column compares in the engine's terms (DbLive.h). Procedures (ours are
// C++) and the schema's triggers (SQL Server text) are counted as skipped.
// A command runs when every table it names was created in this run (one
// naming none runs every time), "GO" lines separating its batches; an error
// of it rolls back the run. A dry run records and lists the actions and runs
// nothing. On SQLite an upgrade also stores every midnight of the schema's
// date and datetime columns as the bare date, the binding's one form of a
// day (rewrittenDates; a second run finds none).

#include "Schema/Idb.h"
#include "platform/db/Database.h"

#include <QStringList>

#include <functional>

class QIODevice;

namespace schema {

struct CompareOptions {
    int kind = 1;               // 1 or 2
    bool dryRun = false;
    QIODevice *trace = nullptr; // "class - text\r\n" per action
    int lockTimeoutMs = 5000;   // PostgreSQL
    // After the passes, in their transaction: the grants of the schema's
    // declarations of who writes each table (GrantTableAccess), then the
    // caller's own step (the rights tables' protection, which lives above
    // this library). Neither in a dry run.
    bool tableAccess = false;
    std::function<void(mrl::db::Database)> beforeCommit;
};

struct CompareReport {
    QStringList actions;        // the trace lines, in the order run
    QStringList statements;     // the DDL and commands run
    QStringList createdTables;
    int skippedProcedures = 0;
    int skippedTriggers = 0;
    int rewrittenDates = 0;     // SQLite: rows whose midnights became bare dates
};

CompareReport CompareSchema(const IDatabaseInfo &wanted, mrl::db::Database db, const CompareOptions &options = {});

// SQLite compares dates as text and the binding stores a moment at midnight
// as the bare date: every "yyyy-MM-dd 00:00:00" of Wanted's date and
// datetime columns becomes "yyyy-MM-dd", in the caller's transaction, so a
// filter counts a day whichever way it was written. The rows changed (none
// on a second run, none on PostgreSQL, whose dates are typed); a line per
// table that changed into Actions.
int StoreMidnightsAsDates(const IDatabaseInfo &wanted, mrl::db::Database db, QStringList *actions = nullptr);

} // namespace schema
