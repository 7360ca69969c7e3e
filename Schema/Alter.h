#pragma once
// Alteration actions and their recorder. The comparison records what it
// would change, nested in table groups, and then runs it: each action writes
// the dialect's DDL. PostgreSQL: the column changes of one table go out in
// one ALTER TABLE. SQLite: ADD COLUMN where SQLite takes it (a nullable
// column, or NOT NULL with a constant default); any other change of an
// existing table (a changed column, a key, a foreign key) rebuilds the table
// as SQLite documents: a new table made from the wanted one, the rows
// copied, the old table dropped, the new one renamed, its indexes and
// triggers made again. The caller runs the actions inside its transaction
// with foreign keys off on SQLite, and checks them before it commits.
//
// Every action may write a trace line "class - text\r\n" to a stream; a dry
// run lists those lines instead of running anything.

#include "Schema/Idb.h"
#include "platform/db/Database.h"

#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;

namespace schema {

class DdlWriter;

struct AlterContext {
    mrl::db::Database db;
    DdlWriter *writer = nullptr;
    QIODevice *trace = nullptr;   // nothing traced when null
    bool dryRun = false;
    QStringList listed;           // the trace lines, also when not traced
    QStringList statements;       // the DDL run
    QStringList rebuilt;          // SQLite: the tables made again
};

class TRootAction;

class TAction {
public:
    virtual ~TAction() = default;
    virtual const char *className() const = 0;
    // The trace line's text; empty for a group that writes none.
    virtual QString traceText() const = 0;
    virtual void Execute(AlterContext &ctx) = 0;
    virtual bool NeedsAlterMode() const { return false; }
    TRootAction *parent() const { return m_parent; }

protected:
    void traceLine(AlterContext &ctx) const;
    // Runs Sql (or, in a dry run, nothing); an engine error becomes the
    // message of the table (and column) with the engine's text.
    void run(AlterContext &ctx, const QString &sql, const QString &table, const QString &column = {},
             const mrl::db::Params &params = {}) const;

private:
    friend class TRootAction;
    friend class TActionRecorder;
    TRootAction *m_parent = nullptr;
};

using TActionPtr = std::unique_ptr<TAction>;

class TRootAction : public TAction {
public:
    void Execute(AlterContext &ctx) override;
    void AddChild(TActionPtr action);
    bool empty() const { return m_children.empty(); }
    virtual void Start(AlterContext &) {}
    virtual void Finish(AlterContext &) {}
    virtual void SetAlterMode(AlterContext &, bool) {}

private:
    std::vector<TActionPtr> m_children;
};

class TActionRecorder {
public:
    // Into the current group, or at the top level.
    void Add(TActionPtr action);
    // Adds Group and makes it the current group.
    void OpenGroup(std::unique_ptr<TRootAction> group);
    // Closes the current group; one that received nothing is removed.
    void CloseGroup();
    // Executes every top-level action in order, then empties the list.
    void Run(AlterContext &ctx);
    void Clear();
    bool empty() const { return m_actions.empty(); }

private:
    std::vector<TActionPtr> m_actions;
    TRootAction *m_current = nullptr;
};

// --- the actions -------------------------------------------------------------

// A new table with its columns, primary key and indexes (SQLite: its
// foreign keys too).
TActionPtr NewCreateTable(ITableInfoPtr wanted);
// The group of the changes of an existing table. Wanted is what the table
// becomes when SQLite has to rebuild it; Live is the table as it is.
std::unique_ptr<TRootAction> NewAlterTable(ITableInfoPtr live, ITableInfoPtr wanted);
TActionPtr NewCreateColumn(IColumnInfoPtr wanted, bool primaryKeyColumn);
TActionPtr NewAlterColumn(IColumnInfoPtr wanted, IColumnInfoPtr live, bool primaryKeyColumn);
TActionPtr NewCreateIndex(IIndexInfoPtr wanted);
TActionPtr NewDropIndex(IIndexInfoPtr live);
TActionPtr NewCreateKey(IIndexInfoPtr wanted);
TActionPtr NewDropKey(const QString &constraintName);
TActionPtr NewCreateFK(IFKeyInfoPtr wanted);
TActionPtr NewExecSQL(const QString &text);

} // namespace schema
