/*
 * Carries out a recorded list of schema changes against a live PostgreSQL or SQLite database.
 * Callers build actions through the New... functions and hand them to TActionRecorder, which nests
 * them in the open group; Run then executes them in recorded order. Inside a table group, column
 * actions mostly leave clauses or a rebuild request with their TAlterTable, which turns them into
 * SQL when alter mode ends or the group finishes, while index actions run their SQL at once.
 * AlterContext is shared by all of them: it carries the connection, the SQL writer, the dry-run
 * flag and the lists of what was traced, run and rebuilt.
 */
#include "Schema/Alter.h"

#include "Schema/DbLive.h"
#include "Schema/SchemaCreate.h"
#include "Schema/SqlScript.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QIODevice>

#include <algorithm>

namespace schema {

using mrl::db::Engine;

// Adds the line to ctx.listed whether or not a trace device is set, and in a dry run too, so the
// list shows the plan even when nothing is executed.
void TAction::traceLine(AlterContext &ctx) const
{
    const QString line = QStringLiteral("%1 - %2").arg(QLatin1String(className()), traceText());
    ctx.listed << line;
    if (ctx.trace)
        ctx.trace->write((line + QStringLiteral("\r\n")).toUtf8());
}

// Single statements of the actions go through here. Parameters are bound by name, and column is
// used only to word the error, so it may be left empty for changes that concern the whole table.
void TAction::run(AlterContext &ctx, const QString &sql, const QString &table, const QString &column,
                  const mrl::db::Params &params) const
{
    // A dry run stops before the statement is recorded as well as before it is executed:
    // ctx.statements holds what really ran, ctx.listed what was planned.
    if (ctx.dryRun)
        return;
    try {
        ctx.db.exec(sql, params);
    } catch (const mrl::db::SqlError &e) {
        // The engine's error is rethrown as mrl::Error with the table, and the column if given, so
        // the user sees which object failed.
        throw mrl::Error((column.isEmpty() ? QStringLiteral("Таблица %1: %2").arg(table, e.engineMessage())
                                           : QStringLiteral("Таблица %1, поле %2: %3").arg(table, column, e.engineMessage())));
    }
    ctx.statements << sql;
}

// The child is owned by this group; its parent pointer is a plain back reference, which the child
// later uses to find the table it belongs to.
void TRootAction::AddChild(TActionPtr action)
{
    action->m_parent = this;
    m_children.push_back(std::move(action));
}

// Walks the children in order and calls SetAlterMode at each change between those that need alter
// mode and those that don't. For index, column, column, index it is switched on before the first
// column and off before the last index, so the collected column clauses reach the database before
// that index is made.
void TRootAction::Execute(AlterContext &ctx)
{
    Start(ctx);
    bool alter = false, flipped = false;
    for (const TActionPtr &child : m_children) {
        if (child->NeedsAlterMode() != alter) {
            alter = !alter;
            flipped = true;
            SetAlterMode(ctx, alter);
        }
        child->Execute(ctx);
    }
    // When the last child left alter mode on, it is closed here, so Finish always starts with the
    // mode off.
    if (flipped && alter)
        SetAlterMode(ctx, false);
    Finish(ctx);
}

// Ownership passes to the open group, or to the top-level list when no group is open.
void TActionRecorder::Add(TActionPtr action)
{
    if (m_current)
        m_current->AddChild(std::move(action));
    else
        m_actions.push_back(std::move(action));
}

void TActionRecorder::OpenGroup(std::unique_ptr<TRootAction> group)
{
    // The raw pointer is taken before the move; moving the unique_ptr doesn't move the object, so
    // the pointer stays good while the recorder owns the group.
    TRootAction *g = group.get();
    Add(std::move(group));
    m_current = g;
}

// Steps back to the enclosing group first, then drops the closed one if it got no children.
// Calling it with no group open does nothing. An empty group can be dropped only at top level; an
// empty nested one is an internal error.
void TActionRecorder::CloseGroup()
{
    if (!m_current)
        return;
    TRootAction *closed = m_current;
    m_current = closed->parent();
    if (!closed->empty())
        return;
    // A group that received nothing neither starts nor grants.
    auto &list = m_actions;
    if (!m_current && !list.empty() && list.back().get() == closed)
        list.pop_back();
    else if (m_current)
        throw mrl::InternalError(QStringLiteral("Пустая вложенная группа действий"));
}

// The list is cleared only after every action succeeded. An exception leaves the actions recorded,
// and statements that already ran are not undone here.
void TActionRecorder::Run(AlterContext &ctx)
{
    for (const TActionPtr &a : m_actions)
        a->Execute(ctx);
    Clear();
}

void TActionRecorder::Clear()
{
    // m_current points into the tree owned by m_actions, so both must be reset together.
    m_actions.clear();
    m_current = nullptr;
}

namespace {


// Whether Table has Column (a schema file's table finds no column by name).
bool hasColumn(const ITableInfo &table, const QString &column)
{
    // Names are compared without regard to case, so "Name" and "NAME" count as one column.
    for (int i = 0; i < table.ColumnCount(); ++i)
        if (table.GetColumn(i)->GetName().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool sqliteOf(const AlterContext &ctx)
{
    return ctx.db.engine() == Engine::SQLite;
}

// Same case-blind scan as hasColumn, but returns the column, or null when there is none. It works
// for tables from either source, where FindColumn doesn't.
IColumnInfoPtr columnOf(const ITableInfo &table, const QString &column)
{
    for (int i = 0; i < table.ColumnCount(); ++i)
        if (table.GetColumn(i)->GetName().compare(column, Qt::CaseInsensitive) == 0)
            return table.GetColumn(i);
    return nullptr;
}

// The first identity column's name, or an empty string when the table has none; callers test for
// the empty result.
QString identityOf(const ITableInfo &table)
{
    for (int i = 0; i < table.ColumnCount(); ++i)
        if (table.GetColumn(i)->GetIdentity())
            return table.GetColumn(i)->GetName();
    return {};
}

// A table under another name: SQLite's rebuild creates the new table so.
class AlterRenamedTable final : public ITableInfo {
public:
    // Columns, primary key and foreign keys are forwarded to the wrapped table, so the CREATE
    // TABLE text can be built from them. Indexes and triggers are reported as absent, because the
    // rebuild restores the live ones itself from their stored SQL.
    AlterRenamedTable(ITableInfoPtr table, QString name) : m_t(std::move(table)), m_name(std::move(name)) {}
    QString GetName() const override { return m_name; }
    int ColumnCount() const override { return m_t->ColumnCount(); }
    IColumnInfoPtr GetColumn(int i) const override { return m_t->GetColumn(i); }
    IColumnInfoPtr FindColumn(const QString &) const override { return nullptr; }
    QUuid GetIID() const override { return {}; }
    IIndexInfoPtr GetPrimaryKey() const override { return m_t->GetPrimaryKey(); }
    int IndexCount() const override { return 0; }
    IIndexInfoPtr GetIndex(int) const override { return nullptr; }
    IIndexInfoPtr FindIndex(const QString &) const override { return nullptr; }
    int TriggerCount() const override { return 0; }
    ITriggerInfoPtr GetTrigger(int) const override { return nullptr; }
    ITriggerInfoPtr FindTrigger(const QString &) const override { return nullptr; }
    int FKeyCount() const override { return m_t->FKeyCount(); }
    IFKeyInfoPtr GetFKey(int i) const override { return m_t->GetFKey(i); }
    IFKeyInfoPtr FindFKey(const QString &) const override { return nullptr; }

private:
    ITableInfoPtr m_t;
    QString m_name;
};

// Does its work in Start: the table first, then its indexes, which need the table to exist. An
// error in an index statement is reported under the table's name.
class TCreateTable final : public TRootAction {
public:
    explicit TCreateTable(ITableInfoPtr wanted) : m_wanted(std::move(wanted)) {}
    const char *className() const override { return "TCreateTable"; }
    QString traceText() const override { return m_wanted->GetName(); }
    void Start(AlterContext &ctx) override
    {
        traceLine(ctx);
        const QString name = m_wanted->GetName();
        run(ctx, ctx.writer->createTableStatement(*m_wanted), name);
        for (const QString &sql : ctx.writer->createIndexStatements(*m_wanted))
            run(ctx, sql, name);
    }

private:
    ITableInfoPtr m_wanted;
};

// Collects what its column, key and foreign key children ask for and applies it in flush. The
// wanted description may be null, for a group that only needs the live table; name() then falls
// back to the live name, no identity is moved, and a rebuild is refused.
class TAlterTable final : public TRootAction {
public:
    TAlterTable(ITableInfoPtr live, ITableInfoPtr wanted) : m_live(std::move(live)), m_wanted(std::move(wanted)) {}
    const char *className() const override { return "TAlterTable"; }
    QString traceText() const override { return m_live->GetName(); }
    QString name() const { return m_wanted ? m_wanted->GetName() : m_live->GetName(); }
    const ITableInfo &live() const { return *m_live; }

    void Start(AlterContext &ctx) override
    {
        // The sequence is looked up by table and column. pg_get_serial_sequence parses its first
        // argument as an identifier, so the table is quoted, but takes the second literally, so
        // the column goes unquoted and in lower case. A sequence that was never used gives NULL,
        // which COALESCE turns into 0. identityMoves comes last in the condition and fills
        // m_moveFrom for the query.
        traceLine(ctx);
        // The old identity's sequence goes with its identity: where it
        // stood is read first, so the new one never hands out a number
        // the old one did.
        if (!ctx.dryRun && !sqliteOf(ctx) && identityMoves())
            m_oldLast = ctx.db
                            .scalar(QStringLiteral("SELECT COALESCE(pg_sequence_last_value(CAST(pg_get_serial_sequence(:t, :c)"
                                                   " AS regclass)), 0)"),
                                    {{QStringLiteral("t"), ctx.db.dialect().quoteIdentifier(m_live->GetName())},
                                     {QStringLiteral("c"), m_moveFrom.toLower()}})
                            .toLongLong();
    }
    // PostgreSQL: the clauses of one ALTER TABLE; SQLite: ADD COLUMN
    // statements, or a rebuild.
    void addClause(const QString &clause) { m_clauses << clause; }
    // Only sets a flag, so several requests before the next flush cost one rebuild.
    void needRebuild() { m_rebuild = true; }
    // The rebuild copies the column's rows as whole ten-thousandths.
    void scaleToFixed4(const QString &column) { m_scaled << column.toLower(); }
    // An identity column is among the added ones.
    void identityAdded() { m_identityAdded = true; }

    void SetAlterMode(AlterContext &ctx, bool on) override
    {
        // Turning the mode on needs no work; turning it off sends what the column actions have
        // collected.
        if (on)
            return;
        flush(ctx);
    }
    // Catches rebuild requests made outside alter mode, such as those of key and foreign key
    // actions on SQLite.
    void Finish(AlterContext &ctx) override { flush(ctx); }

private:
    void flush(AlterContext &ctx)
    {
        const auto &d = ctx.db.dialect();
        // A rebuild creates the table from the wanted description, which already holds the pending
        // changes. The collected clauses are therefore thrown away; run afterwards, an ADD COLUMN
        // would hit a column that exists.
        if (m_rebuild) {
            rebuild(ctx);
            m_rebuild = false;
            m_scaled.clear();
            m_clauses.clear();
        }
        if (m_clauses.isEmpty())
            return;
        // PostgreSQL takes many clauses in one ALTER TABLE, so they are joined with commas. SQLite
        // accepts one change per statement, hence the loop in the other branch.
        if (d.engine() == Engine::PostgreSQL) {
            run(ctx, QStringLiteral("ALTER TABLE %1 %2").arg(d.quoteIdentifier(name()), m_clauses.join(QStringLiteral(", "))),
                name());
            // Must follow the ALTER TABLE, since the new identity column exists only from then on.
            // m_carried keeps a later flush of the same group from copying the numbers again.
            if (m_identityAdded && !m_carried && identityMoves()) {
                carryIdentity(ctx);
                m_carried = true;
            }
        } else {
            for (const QString &c : m_clauses)
                run(ctx, QStringLiteral("ALTER TABLE %1 %2").arg(d.quoteIdentifier(name()), c), name());
        }
        m_clauses.clear();
    }

    // Whether the identity moves: the live table's identity column stays
    // in the wanted one as a plain column, and the wanted identity is a
    // column the live table lacks. The rows then keep their numbers: the
    // new identity takes the old one's values.
    bool identityMoves()
    {
        // Example: live has A as identity, wanted has A plain and B as identity, and live has no
        // B. The result is true with m_moveFrom = A and m_moveTo = B. If B were already in the
        // live table, its own values would stand and the result is false.
        if (!m_wanted)
            return false;
        const QString from = identityOf(*m_live), to = identityOf(*m_wanted);
        const IColumnInfoPtr kept = from.isEmpty() ? nullptr : columnOf(*m_wanted, from);
        if (!kept || kept->GetIdentity() || to.isEmpty() || columnOf(*m_live, to))
            return false;
        // The names are stored as a side effect, and only on a true result. Start, carryIdentity
        // and rebuild read them, so each relies on identityMoves having returned true first.
        m_moveFrom = from;
        m_moveTo = to;
        return true;
    }

    // PostgreSQL, once the new identity column is there (numbered anew by
    // the engine).
    void carryIdentity(AlterContext &ctx)
    {
        // The query for the highest number would name a column that a dry run never added.
        if (ctx.dryRun)
            return;
        const auto &d = ctx.db.dialect();
        const QString table = d.quoteIdentifier(name());
        run(ctx, QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, d.quoteIdentifier(m_moveTo), d.quoteIdentifier(m_moveFrom)),
            name(), m_moveTo);
        const qint64 top =
            ctx.db.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(d.quoteIdentifier(m_moveTo), table)).toLongLong();
        // The sequence continues after the larger of the highest row number and the old sequence's
        // last value. With rows up to 7 and an old sequence at 10, setval gets 10 and the next
        // number is 11. When both are 0 the call is skipped: a default sequence starts at 1 and
        // refuses 0.
        if (std::max(top, m_oldLast) > 0)
            run(ctx, QStringLiteral("SELECT setval(pg_get_serial_sequence(:t, :c), :v)"), name(), m_moveTo,
                {{QStringLiteral("t"), table}, {QStringLiteral("c"), m_moveTo.toLower()}, {QStringLiteral("v"), std::max(top, m_oldLast)}});
    }

    // SQLite's way of changing a table: the new table from the wanted one,
    // the rows copied over the columns both have.
    void rebuild(AlterContext &ctx)
    {
        // Without the wanted description there is nothing to create the new table from.
        if (!m_wanted)
            throw mrl::InternalError(QStringLiteral("Таблицу %1 нельзя перестроить без её описания").arg(name()));
        const QString table = name();
        // Checked before any statement runs. The copy takes only columns found in both tables, so
        // a live column absent from the wanted table would silently lose its data.
        for (int i = 0; i < m_live->ColumnCount(); ++i) {
            const QString column = m_live->GetColumn(i)->GetName();
            if (!hasColumn(*m_wanted, column))
                throw mrl::Error(QStringLiteral("Таблица %1, поле %2: поля нет в схеме, а таблицу нужно перестроить; "
                                                "поля не удаляются")
                                     .arg(table, column));
        }
        const auto &d = ctx.db.dialect();
        // The two lists are read by position: common names the target columns, from the matching
        // source expressions. Each entry added to one needs its partner in the other.
        QStringList common, from;
        // The new identity has no live column, so the loop below passes over it and this pair
        // isn't repeated. With A moving to B the copy reads INSERT (B, A, ...) SELECT A, A, ....
        if (identityMoves()) {
            common << d.quoteIdentifier(m_moveTo);
            from << d.quoteIdentifier(m_moveFrom);
        }
        for (int i = 0; i < m_wanted->ColumnCount(); ++i) {
            const IColumnInfoPtr w = m_wanted->GetColumn(i);
            const IColumnInfoPtr l = m_live->FindColumn(w->GetName());
            // A column new to the table is left out of the INSERT and gets its default.
            if (!l)
                continue;
            common << d.quoteIdentifier(w->GetName());
            from << (m_scaled.contains(w->GetName().toLower()) ? Fixed4ScaledSql(d.quoteIdentifier(w->GetName()))
                                                               : d.quoteIdentifier(w->GetName()));
            // A narrower column would cut values: refused, naming them.
            const EngineColumn we = WantedInEngine(*ctx.writer, table, *w, false);
            const EngineColumn le = LiveInEngine(*l);
            // A length of 0 means no limit. With 50 live and 20 wanted, values over 20 characters
            // are counted and one is enough to refuse; exactly 20 passes. An unlimited live column
            // is checked as well, and an unlimited wanted one never is.
            if (!ctx.dryRun && we.length > 0 && (le.length == 0 || le.length > we.length)) {
                const QVariant longer = ctx.db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE length(%2) > %3")
                                                          .arg(d.quoteIdentifier(table), d.quoteIdentifier(w->GetName()))
                                                          .arg(we.length));
                if (longer.toInt() > 0)
                    throw mrl::Error(QStringLiteral("Таблица %1, поле %2: %3 значений длиннее %4 знаков; поле не сужено")
                                         .arg(table, w->GetName())
                                         .arg(longer.toInt())
                                         .arg(we.length));
            }
        }
        // The indexes and triggers as they are, made again after the rename.
        QStringList again;
        if (!ctx.dryRun) {
            // Read before the DROP TABLE, which removes these objects along with the table.
            // Indexes that SQLite makes itself for constraints have no SQL text and are filtered
            // out; the new CREATE TABLE brings them back. Sorting by type puts indexes before
            // triggers.
            mrl::db::Query q(ctx.db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type IN ('index', 'trigger')"
                                                    " AND tbl_name = :t AND sql IS NOT NULL ORDER BY type, name"));
            q.bind(QStringLiteral("t"), m_live->GetName());
            q.exec();
            while (q.next())
                again << q.value(0).toString();
        }
        // Where the table's counter stood: the copy alone would restart it
        // after the highest number left, handing out again those of rows
        // deleted at the end.
        qint64 counter = 0;
        // sqlite_sequence exists only once some table with AUTOINCREMENT was created, so its
        // presence is checked before it is queried. No row for this table gives NULL, read as 0.
        if (!ctx.dryRun && ctx.db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'sqlite_sequence'")).toInt())
            counter = ctx.db.scalar(QStringLiteral("SELECT MAX(seq) FROM sqlite_sequence WHERE name = :t COLLATE NOCASE"),
                                    {{QStringLiteral("t"), m_live->GetName()}})
                          .toLongLong();
        // The new table is filled under a temporary name while the old one still holds the rows;
        // the old one is dropped only after the copy, which frees its name for the rename.
        const QString temp = table + QStringLiteral("__rebuild");
        auto renamed = std::make_shared<AlterRenamedTable>(m_wanted, temp);
        run(ctx, ctx.writer->createTableStatement(*renamed), table);
        run(ctx, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                     .arg(d.quoteIdentifier(temp), common.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")),
                          d.quoteIdentifier(table)),
            table);
        run(ctx, QStringLiteral("DROP TABLE %1").arg(d.quoteIdentifier(table)), table);
        run(ctx, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(d.quoteIdentifier(temp), d.quoteIdentifier(table)), table);
        // Example: the counter stood at 10 and the highest surviving row is 7. The copy leaves the
        // new counter at 7, the UPDATE raises it to 10, and the next row gets 11. An empty table
        // has no counter row after the copy, so the INSERT adds one. The condition seq < :s keeps
        // the counter from ever being lowered.
        if (counter > 0 && !identityOf(*m_wanted).isEmpty()) {
            const mrl::db::Params p{{QStringLiteral("t"), table}, {QStringLiteral("s"), counter}};
            run(ctx, QStringLiteral("UPDATE sqlite_sequence SET seq = :s WHERE name = :t COLLATE NOCASE AND seq < :s"), table, {}, p);
            run(ctx, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT :t, :s WHERE NOT EXISTS"
                                    " (SELECT 1 FROM sqlite_sequence WHERE name = :t COLLATE NOCASE)"),
                table, {}, p);
        }
        // Done after the rename, because the stored SQL names the table by its real name. Triggers
        // come back after the copy, so they don't fire for the copied rows.
        for (const QString &sql : again)
            run(ctx, sql, table);
        // Also filled in a dry run, so a caller can learn which tables would be rebuilt.
        ctx.rebuilt << table;
    }

    // m_live describes the table as it was when the action was made and isn't refreshed after a
    // flush.
    ITableInfoPtr m_live, m_wanted;
    // Both are emptied by a rebuild. m_scaled holds lower-case names, so lookups must lower the
    // name too.
    QStringList m_clauses, m_scaled;
    bool m_rebuild = false;
    bool m_identityAdded = false, m_carried = false;
    QString m_moveFrom, m_moveTo;
    // Last value of the old identity's sequence, read in Start; stays 0 when no identity moves or
    // the sequence was never used.
    qint64 m_oldLast = 0;
};

// Finds the table group an action was recorded in. An action recorded at top level or under
// another kind of group has no TAlterTable parent and is an internal error.
TAlterTable &groupOf(const TAction &action)
{
    auto *g = dynamic_cast<TAlterTable *>(action.parent());
    if (!g)
        throw mrl::InternalError(QStringLiteral("Действие %1 вне группы таблицы").arg(QLatin1String(action.className())));
    return *g;
}

// Runs no SQL itself: it leaves an ADD COLUMN clause, or a rebuild request, with its group.
class TCreateColumnAction final : public TAction {
public:
    TCreateColumnAction(IColumnInfoPtr c, bool pk) : m_c(std::move(c)), m_pk(pk) {}
    const char *className() const override { return "TCreateColumnAction"; }
    QString traceText() const override { return m_c->GetName(); }
    bool NeedsAlterMode() const override { return true; }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        TAlterTable &g = groupOf(*this);
        const QString definition = ctx.writer->columnDefinition(g.name(), *m_c, m_pk);
        const QString def = m_c->GetDefValue().trimmed();
        const QString clause = ctx.writer->defaultClause(g.name(), *m_c);
        // SQLite adds a column only with a constant default.
        const bool expression = clause.contains(QLatin1Char('('));
        // Key columns count as NOT NULL even when the description allows nulls.
        const bool notNull = !m_c->GetAllowNull() || m_pk;
        if (m_c->GetIdentity())
            g.identityAdded();
        // SQLite's ADD COLUMN can't add a primary key, an expression default, or a NOT NULL column
        // without a default, so these go through a rebuild. A nullable column, or a NOT NULL one
        // with a plain constant such as 0, is added directly. The bracket test also sends a text
        // default containing "(" to the rebuild, which can handle it too.
        if (sqliteOf(ctx) && (m_c->GetIdentity() || m_pk || expression || (notNull && def.isEmpty())))
            g.needRebuild();
        else
            g.addClause(QStringLiteral("ADD COLUMN ") + definition);
    }

private:
    IColumnInfoPtr m_c;
    bool m_pk;
};

class TAlterColumnAction final : public TAction {
public:
    TAlterColumnAction(IColumnInfoPtr wanted, IColumnInfoPtr live, bool pk)
        : m_w(std::move(wanted)), m_l(std::move(live)), m_pk(pk) {}
    const char *className() const override { return "TAlterColumnAction"; }
    QString traceText() const override { return m_w->GetName(); }
    bool NeedsAlterMode() const override { return true; }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        TAlterTable &g = groupOf(*this);
        // Both sides are brought to the engine's terms before comparing, so a clause is produced
        // only for a difference the engine would see.
        const EngineColumn we = WantedInEngine(*ctx.writer, g.name(), *m_w, m_pk);
        const EngineColumn le = LiveInEngine(*m_l);
        const bool scaled = ScalesToFixed4(we, le);
        // SQLite can't alter a column in place, so any difference leads to a rebuild. The
        // fixed-point scaling must be noted separately, because the rebuild otherwise copies
        // values unchanged.
        if (sqliteOf(ctx)) {
            if (scaled)
                g.scaleToFixed4(m_w->GetName());
            g.needRebuild();
            return;
        }
        const auto &d = ctx.db.dialect();
        const QString column = d.quoteIdentifier(m_w->GetName());
        // The USING expression converts the stored values in the same step as the type; a bare
        // type change would keep the old scale.
        if (scaled)
            g.addClause(QStringLiteral("ALTER COLUMN %1 TYPE BIGINT USING %2").arg(column, Fixed4ScaledSql(column)));
        // First: a column with an identity takes no default.
        if (le.identity && !we.identity)
            g.addClause(QStringLiteral("ALTER COLUMN %1 DROP IDENTITY").arg(column));
        // An empty clause means the wanted column has no default, so the live one is dropped.
        // Otherwise the writer's clause is placed after SET.
        if (we.def != le.def) {
            const QString clause = ctx.writer->defaultClause(g.name(), *m_w);
            g.addClause(clause.isEmpty() ? QStringLiteral("ALTER COLUMN %1 DROP DEFAULT").arg(column)
                                         : QStringLiteral("ALTER COLUMN %1 SET %2").arg(column, clause));
        }
        // The type itself never changes: only the length of a varchar.
        if (we.isVarchar() && le.isVarchar() && we.length != le.length)
            g.addClause(QStringLiteral("ALTER COLUMN %1 TYPE %2").arg(column, ctx.writer->columnType(g.name(), *m_w)));
        // Example: live allows nulls and wanted doesn't, giving SET NOT NULL, which PostgreSQL
        // refuses while the column still holds nulls.
        if (we.allowNull != le.allowNull)
            g.addClause(QStringLiteral("ALTER COLUMN %1 %2 NOT NULL").arg(column, we.allowNull ? QStringLiteral("DROP")
                                                                                                : QStringLiteral("SET")));
    }

private:
    IColumnInfoPtr m_w, m_l;
    bool m_pk;
};

class TCreateIndexAction final : public TAction {
public:
    explicit TCreateIndexAction(IIndexInfoPtr i) : m_i(std::move(i)) {}
    const char *className() const override { return "TCreateIndexAction"; }
    QString traceText() const override { return m_i->GetName(); }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        TAlterTable &g = groupOf(*this);
        // Checked in a dry run too, since it comes before run.
        if (m_i->GetFields().isEmpty())
            throw mrl::InternalError(QStringLiteral("Индекс %1 таблицы %2 без полей").arg(m_i->GetName(), g.name()));
        // Runs at once, so any new column the index names must already have been flushed by the
        // group.
        run(ctx, ctx.writer->createIndex(g.name(), *m_i), g.name());
    }

private:
    IIndexInfoPtr m_i;
};

class TDropIndexAction final : public TAction {
public:
    explicit TDropIndexAction(IIndexInfoPtr i) : m_i(std::move(i)) {}
    const char *className() const override { return "TDropIndexAction"; }
    QString traceText() const override { return m_i->GetName(); }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        // The index is dropped by its own name; the table is passed for the error text.
        run(ctx, QStringLiteral("DROP INDEX %1").arg(ctx.db.dialect().quoteIdentifier(m_i->GetName())), groupOf(*this).name());
    }

private:
    IIndexInfoPtr m_i;
};

class TCreateKeyAction final : public TAction {
public:
    explicit TCreateKeyAction(IIndexInfoPtr k) : m_k(std::move(k)) {}
    const char *className() const override { return "TCreateKeyAction"; }
    QString traceText() const override { return m_k->GetName(); }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        // A key without the primary flag is traced but changes nothing.
        if (!(m_k->GetOptions() & kIndexPrimary))
            return;
        TAlterTable &g = groupOf(*this);
        // SQLite has no statement to add a primary key to an existing table; the rebuild takes the
        // key from the wanted description.
        if (sqliteOf(ctx)) {
            g.needRebuild();
            return;
        }
        const auto &d = ctx.db.dialect();
        QStringList fields;
        for (const QString &f : m_k->GetFields())
            fields << d.quoteIdentifier(f);
        // Without a name the CONSTRAINT part is left out and PostgreSQL picks one. With name PK
        // and fields A and B the statement is ALTER TABLE "T" ADD CONSTRAINT "PK" PRIMARY KEY
        // ("A", "B").
        const QString name = m_k->GetName().isEmpty() ? QString()
                                                      : QStringLiteral("CONSTRAINT %1 ").arg(d.quoteIdentifier(m_k->GetName()));
        run(ctx, QStringLiteral("ALTER TABLE %1 ADD %2PRIMARY KEY (%3)")
                     .arg(d.quoteIdentifier(g.name()), name, fields.join(QStringLiteral(", "))),
            g.name());
    }

private:
    IIndexInfoPtr m_k;
};

class TDropKeyAction final : public TAction {
public:
    explicit TDropKeyAction(QString name) : m_name(std::move(name)) {}
    const char *className() const override { return "TDropKeyAction"; }
    QString traceText() const override { return m_name; }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        TAlterTable &g = groupOf(*this);
        // On SQLite the key goes away because the table is made anew from the wanted description,
        // not because of a statement naming it.
        if (sqliteOf(ctx)) {
            g.needRebuild();
            return;
        }
        const auto &d = ctx.db.dialect();
        run(ctx, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(d.quoteIdentifier(g.name()), d.quoteIdentifier(m_name)),
            g.name());
    }

private:
    QString m_name;
};

class TCreateFKAction final : public TAction {
public:
    explicit TCreateFKAction(IFKeyInfoPtr k) : m_k(std::move(k)) {}
    const char *className() const override { return "TCreateFKAction"; }
    QString traceText() const override { return m_k->GetName(); }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        TAlterTable &g = groupOf(*this);
        // The rebuilt table gets its foreign keys through AlterRenamedTable, which passes on those
        // of the wanted table.
        if (sqliteOf(ctx))
            g.needRebuild();
        else
            run(ctx, ctx.writer->addForeignKey(g.name(), *m_k), g.name());
    }

private:
    IFKeyInfoPtr m_k;
};

// Runs free SQL text and never asks for a table group, so it may be recorded at top level. The
// trace and the error show the first 50 characters; ctx.statements gets the whole text once it has
// succeeded.
class TExecSQLAction final : public TAction {
public:
    explicit TExecSQLAction(QString text) : m_text(std::move(text)) {}
    const char *className() const override { return "TExecSQLAction"; }
    QString traceText() const override { return m_text.left(50); }
    void Execute(AlterContext &ctx) override
    {
        traceLine(ctx);
        if (ctx.dryRun)
            return;
        try {
            RunSqlText(ctx.db, m_text);
        } catch (const mrl::db::SqlError &e) {
            throw mrl::Error(QStringLiteral("Команда «%1»: %2").arg(m_text.left(50), e.engineMessage()));
        }
        ctx.statements << m_text;
    }

private:
    QString m_text;
};

} // namespace

TActionPtr NewCreateTable(ITableInfoPtr wanted)
{
    return std::make_unique<TCreateTable>(std::move(wanted));
}
// Returned as a TRootAction so it can be given to OpenGroup, which the table's column, index and
// key actions need. The live table comes first here, while NewAlterColumn takes the wanted side
// first.
std::unique_ptr<TRootAction> NewAlterTable(ITableInfoPtr live, ITableInfoPtr wanted)
{
    return std::make_unique<TAlterTable>(std::move(live), std::move(wanted));
}
TActionPtr NewCreateColumn(IColumnInfoPtr wanted, bool primaryKeyColumn)
{
    return std::make_unique<TCreateColumnAction>(std::move(wanted), primaryKeyColumn);
}
// Wanted first, then live. Both share one type, so swapped arguments would compile and turn the
// change around.
TActionPtr NewAlterColumn(IColumnInfoPtr wanted, IColumnInfoPtr live, bool primaryKeyColumn)
{
    return std::make_unique<TAlterColumnAction>(std::move(wanted), std::move(live), primaryKeyColumn);
}
TActionPtr NewCreateIndex(IIndexInfoPtr wanted)
{
    return std::make_unique<TCreateIndexAction>(std::move(wanted));
}
TActionPtr NewDropIndex(IIndexInfoPtr live)
{
    return std::make_unique<TDropIndexAction>(std::move(live));
}
TActionPtr NewCreateKey(IIndexInfoPtr wanted)
{
    return std::make_unique<TCreateKeyAction>(std::move(wanted));
}
// Takes just the constraint's name, which is all that DROP CONSTRAINT needs.
TActionPtr NewDropKey(const QString &constraintName)
{
    return std::make_unique<TDropKeyAction>(constraintName);
}
TActionPtr NewCreateFK(IFKeyInfoPtr wanted)
{
    return std::make_unique<TCreateFKAction>(std::move(wanted));
}
TActionPtr NewExecSQL(const QString &text)
{
    return std::make_unique<TExecSQLAction>(text);
}

} // namespace schema
