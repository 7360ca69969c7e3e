/*
 * Builds the SQL text on which SQLite and PostgreSQL differ; nothing here runs a statement, so
 * callers execute what they get back. The base class branches on engine() where the two need
 * different wording and leaves quoting, dates, text functions and column types to the two
 * subclasses. Object names are checked before they are pasted into a statement, while expressions,
 * conditions and sub-queries go in as the caller wrote them. Where an engine has nothing to run,
 * the result is an empty string or list, which a caller has to test for. Lists of statements must
 * be run in their order, since later ones build on earlier ones. Column types pass through
 * parseType and then mapType, which takes its engine's names from a small table.
 */
#include "platform/db/Dialect.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"

#include <QRegularExpression>

#include <algorithm>

namespace mrl::db {

namespace {

// Names cannot be bound as parameters, so they are pasted into the SQL; this check is what keeps
// quotes, spaces and semicolons out of them. A bad name ends in an InternalError before any text
// is built.
void checkIdentifier(const QString &name)
{
    if (!Dialect::isValidIdentifier(name))
        throw InternalError(QStringLiteral("Недопустимое имя объекта базы данных: «%1»").arg(name));
}

// Turns a SQL Server temporary name into a plain one: "#rows" and "##rows" both become "rows". The
// trim comes first, otherwise a leading blank would hide the '#' from the loop. A name of nothing
// but '#' ends up empty and is refused by the check.
QString bareTempName(const QString &name)
{
    QString n = name.trimmed();
    while (n.startsWith(u'#'))
        n.remove(0, 1);
    checkIdentifier(n);
    return n;
}

// A length of zero or less becomes 1, so a type given without a length (-1) yields VARCHAR(1).
// Callers that mean "any length" have to handle 0 themselves, as mapType does.
QString varchar(int length)
{
    return QStringLiteral("VARCHAR(%1)").arg(length > 0 ? length : 1);
}

} // namespace

// The two objects are function-local statics: they are made once, on the first call, and the
// returned reference stays valid until the program ends. Whatever is not SQLite gets the
// PostgreSQL dialect.
const Dialect &Dialect::forEngine(Engine engine)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (engine == Engine::SQLite)
        return sqlite;
    return postgres;
}

// Accepts ASCII letters, digits and '_', with no digit in front: "K1" passes, "1K" does not.
// PostgreSQL cuts names at 63 bytes, and as the allowed characters take one byte each, counting
// characters is enough. Names that later get a suffix such as "_I" are checked again with it,
// which leaves 61 characters for the base name.
bool Dialect::isValidIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// For a field name that must come from a known list. Case is ignored in the look-up, and the
// result is the caller's spelling quoted, not the list's. A refusal is an Error here, not the
// InternalError that checkIdentifier throws.
QString Dialect::quoteAllowed(const QString &name, const QStringList &allowed) const
{
    if (!isValidIdentifier(name) || !allowed.contains(name, Qt::CaseInsensitive))
        throw Error(QStringLiteral("Недопустимое имя поля «%1»").arg(name));
    return quoteIdentifier(name);
}

// BEGIN IMMEDIATE takes SQLite's write lock at the start, so a transaction that reads first and
// writes later cannot fail half-way while upgrading its lock. A plain BEGIN takes no lock until
// the first statement. In PostgreSQL a snapshot is also read only, so a write inside it is an
// error; the other modes run at READ COMMITTED.
QString Dialect::beginTransaction(TxMode mode) const
{
    if (engine() == Engine::SQLite)
        return mode == TxMode::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    return mode == TxMode::Snapshot ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY")
                                    : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED");
}

// The clamp matters because a negative LIMIT means "no limit" to SQLite and is an error in
// PostgreSQL; here -5 gives LIMIT 0, which is no rows.
QString Dialect::limit(int rows) const
{
    return QStringLiteral("LIMIT %1").arg(qMax(0, rows));
}

// A suffix for the end of a sub-query that drops no row in either engine: LIMIT -1 is unlimited
// and OFFSET 0 skips nothing. Its presence alone keeps PostgreSQL from folding the sub-query into
// the outer query and restricts SQLite's flattening in the same way.
QString Dialect::keepSubquery() const
{
    return engine() == Engine::SQLite ? QStringLiteral(" LIMIT -1") : QStringLiteral(" OFFSET 0");
}

// An expression giving the current login's number. SQLite has no built-in user_id(), so the
// connection has to register it. In PostgreSQL the order of the arms decides: the database owner
// is 1; then comes the USER_ID found under the login's name; then a superuser is 1; anyone else is
// -1. When the name is not found, xpath gives an empty array whose element [1] is null, and
// COALESCE moves on to the next arm.
QString Dialect::currentUserId() const
{
    if (engine() == Engine::SQLite)
        return QStringLiteral("user_id()");
    // The owner (and a superuser without a catalogue row) acts as the owner.
    // The catalogue's table is read through a query text, which PostgreSQL
    // parses only when it is there: a database without it has its owner only.
    return QStringLiteral(
        "(CASE WHEN current_user = (SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database())"
        " THEN 1 ELSE COALESCE(CASE WHEN to_regclass('mrl_users') IS NOT NULL THEN CAST(CAST((xpath('/table/row/u/text()',"
        " query_to_xml(format('SELECT USER_ID AS u FROM MRL_USERS WHERE NAME = %L', current_user), false, false, '')))[1]"
        " AS TEXT) AS INTEGER) END,"
        " CASE WHEN (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN 1 ELSE -1 END) END)");
}

// The leading blank lets the result be appended straight to a SELECT. SQLite has no row locks, so
// it gets an empty suffix and relies on the transaction's lock on the whole database.
QString Dialect::forShare() const
{
    return engine() == Engine::PostgreSQL ? QStringLiteral(" FOR SHARE") : QString();
}

// PostgreSQL can also group by hashing, so the order of grouped rows is no guide to how it worked.
bool Dialect::groupsBySorting() const
{
    return engine() == Engine::SQLite;
}

QString Dialect::forUpdate() const
{
    return engine() == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

QString Dialect::foreignKeyCount(const QString &tableParam) const
{
    if (engine() == Engine::PostgreSQL)
        // From the system catalogue: information_schema hides the keys of a
        // table the login may only read, as every login but the procedure
        // server's reads the goods lines.
        return QStringLiteral("SELECT COUNT(*) FROM pg_constraint k JOIN pg_class t ON t.oid = k.conrelid"
                              " JOIN pg_namespace n ON n.oid = t.relnamespace"
                              " WHERE k.contype = 'f' AND t.relname = lower(%1) AND n.nspname = current_schema()")
            .arg(tableParam);
    return QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_list(%1)").arg(tableParam);
}

// Gives one row with the database's name, its encoding and its character type locale. SQLite gets
// an empty string, so there is no statement to run.
QString Dialect::databaseCharset() const
{
    if (engine() == Engine::PostgreSQL)
        return QStringLiteral("SELECT current_database(), pg_encoding_to_char(encoding), datctype FROM pg_database"
                              " WHERE datname = current_database()");
    return QString();
}

// Waits until the lock is free; PostgreSQL releases it when the transaction ends, and there is no
// way to give it up earlier. The key is hashed to 32 bits, so two different keys can share a lock
// and then wait for each other needlessly, but equal keys always meet.
QString Dialect::transactionLock(const QString &keyExpr) const
{
    return engine() == Engine::PostgreSQL ? QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(%1))").arg(keyExpr)
                                          : QString();
}

// Unlike transactionLock this does not wait: the statement returns true or false, and the caller
// must read the answer. The lock outlives transactions and stays until it is released or the
// session ends.
QString Dialect::sessionLock(const QString &keyExpr) const
{
    // Its own key space (the first key), apart from the transaction locks.
    return engine() == Engine::PostgreSQL ? QStringLiteral("SELECT pg_try_advisory_lock(1, hashtext(%1))").arg(keyExpr)
                                          : QString();
}

// Gives a statement for SQLite alone. For PostgreSQL the text is empty, as its TRUNCATE would
// itself ask for an exclusive lock on the table.
QString Dialect::emptyTableHeldAlone(const QString &table) const
{
    return engine() == Engine::SQLite ? truncateTable(table) : QString();
}

// NOWAIT makes the statement fail at once when another session uses the table, instead of queueing
// and holding up those that come after. PostgreSQL accepts LOCK TABLE only inside a transaction
// and keeps the lock to its end, so a TRUNCATE in the same transaction then has no one to wait
// for.
QString Dialect::holdTableAloneNoWait(const QString &table) const
{
    return engine() == Engine::PostgreSQL
               ? QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(quoteIdentifier(table))
               : QString();
}

// TRUNCATE does not fire row triggers in PostgreSQL, whereas SQLite's DELETE does. A table with
// the closure or queue triggers built below therefore behaves differently when emptied this way,
// and on SQLite such triggers also bring back the row-by-row delete.
QString Dialect::truncateTable(const QString &table) const
{
    const QString quoted = quoteIdentifier(table);
    // Without a WHERE SQLite drops the table's pages instead of visiting
    // each row.
    return engine() == Engine::SQLite ? QStringLiteral("DELETE FROM ") + quoted : QStringLiteral("TRUNCATE TABLE ") + quoted;
}

// Reads the value that setPageCache can later put back. The setting belongs to the connection, so
// both statements must run on the same one.
QString Dialect::pageCacheSetting() const
{
    return engine() == Engine::SQLite ? QStringLiteral("PRAGMA cache_size") : QString();
}

QString Dialect::setPageCache(const QString &value) const
{
    return engine() == Engine::SQLite ? QStringLiteral("PRAGMA cache_size = ") + value : QString();
}

namespace {

// Makes a SQL string literal, since CREATE TRIGGER and CREATE FUNCTION take no bound parameters.
// Quotes inside are doubled: can't becomes 'can''t'.
QString guardTriggerMessage(const QString &message)
{
    return QLatin1Char('\'') + QString(message).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Ties an event bit to the suffix of the SQLite trigger that serves it.
struct GuardEvent {
    Dialect::TriggerEvent event;
    const char *suffix;
};
// The order here is the order in which SQLite's triggers are created and dropped. A changed suffix
// would leave triggers made under the old one in place, because dropGuardTrigger looks for these
// names.
constexpr GuardEvent kGuardEvents[] = {
    {Dialect::OnInsert, "_I"}, {Dialect::OnUpdate, "_U"}, {Dialect::OnDelete, "_D"}};

} // namespace

// Makes a trigger that refuses a change with the message when the condition holds, replacing an
// earlier one of the same name. For SQLite that is the drops followed by the statements of
// guardTriggerSource. For PostgreSQL guardTriggerSource gives just a function body, so the
// function and then the trigger calling it are created here. At least one event bit must be set,
// or PostgreSQL's BEFORE clause comes out empty.
QStringList Dialect::guardTrigger(const QString &table, const QString &name, int events, const QString &updateColumn,
                                  const QString &condition, const QString &message) const
{
    QStringList sql = dropGuardTrigger(table, name);
    const QStringList made = guardTriggerSource(table, name, events, updateColumn, condition, message);
    if (engine() != Engine::PostgreSQL)
        return sql + made;
    const QString fn = quoteIdentifier(name);
    // With a column given, the trigger fires when an UPDATE names that column in its SET list,
    // whether or not the value changes.
    const QString updateOf = updateColumn.isEmpty() ? QStringLiteral("UPDATE") : QStringLiteral("UPDATE OF ") + quoteIdentifier(updateColumn);
    // Between the $marel$ marks quotes need no further doubling, so the body goes in as it stands;
    // neither condition nor message may contain that mark. Both texts are filled in by one arg()
    // call, which does not look for placeholders inside inserted text, so a "%1" in the message
    // survives.
    sql << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $marel$%2$marel$").arg(fn, made.first());
    QStringList on;
    if (events & OnInsert)
        on << QStringLiteral("INSERT");
    if (events & OnUpdate)
        on << updateOf;
    if (events & OnDelete)
        on << QStringLiteral("DELETE");
    sql << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
               .arg(fn, on.join(QStringLiteral(" OR ")), quoteIdentifier(table));
    return sql;
}

// The result has a different shape for each engine: for PostgreSQL one string, the function body;
// for SQLite one complete CREATE TRIGGER per event. The PostgreSQL text is exactly what stands
// between the $marel$ marks, outer blanks included, and that is also what the server stores as the
// function's source. A change of spacing here therefore makes it differ from functions already
// created.
QStringList Dialect::guardTriggerSource(const QString &table, const QString &name, int events, const QString &updateColumn,
                                        const QString &condition, const QString &message) const
{
    if (engine() == Engine::PostgreSQL) {
        const QString row = (events & OnDelete) ? QStringLiteral("OLD") : QStringLiteral("NEW");
        // USING MESSAGE takes the text as it is. As the first argument of RAISE it would be a
        // format string, and a percent sign in it would ask for a value.
        return {QStringLiteral(" BEGIN IF %1 THEN RAISE EXCEPTION USING MESSAGE = %2; END IF; RETURN %3; END ")
                    .arg(condition, guardTriggerMessage(message), row)};
    }
    const QString t = quoteIdentifier(table);
    const QString updateOf = updateColumn.isEmpty() ? QStringLiteral("UPDATE") : QStringLiteral("UPDATE OF ") + quoteIdentifier(updateColumn);
    // A SQLite trigger serves one event, so several events need several triggers with distinct
    // names. A single event keeps the bare name; insert and update together give name_I and
    // name_U.
    const int count = int(bool(events & OnInsert)) + int(bool(events & OnUpdate)) + int(bool(events & OnDelete));
    QStringList sql;
    for (const GuardEvent &e : kGuardEvents) {
        if (!(events & e.event))
            continue;
        const QString trigger = quoteIdentifier(count > 1 ? name + QLatin1String(e.suffix) : name);
        const QString on = e.event == OnInsert ? QStringLiteral("INSERT") : e.event == OnUpdate ? updateOf : QStringLiteral("DELETE");
        // RAISE(ABORT) undoes the refused statement and leaves the transaction open. PostgreSQL's
        // exception instead puts the whole transaction into the failed state until a rollback, to
        // a savepoint at least.
        sql << QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN %4 BEGIN SELECT RAISE(ABORT, %5); END")
                   .arg(trigger, on, t, condition, guardTriggerMessage(message));
    }
    return sql;
}

// In PostgreSQL the trigger goes first, because a function that a trigger still uses cannot be
// dropped. In SQLite the events of the earlier trigger are not known here, so the bare name and
// the three suffixed ones are tried, and IF EXISTS passes over those that are absent.
QStringList Dialect::dropGuardTrigger(const QString &table, const QString &name) const
{
    if (engine() == Engine::PostgreSQL) {
        const QString fn = quoteIdentifier(name);
        return {QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(fn, quoteIdentifier(table)),
                QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(fn)};
    }
    QStringList sql{QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdentifier(name))};
    for (const GuardEvent &e : kGuardEvents)
        sql << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdentifier(name + QLatin1String(e.suffix)));
    return sql;
}

// Keeps a closure table in step with a tree held as parent references. The closure has one (node,
// ancestor) pair for a row and itself and one for the row and each row above it. For a tree 1 - 2
// - 3 from the root down, row 3 has (3,3), (3,2) and (3,1). The triggers run after the change and
// keep existing pairs right but do not create those of older rows; closureFill does that.
QStringList Dialect::closureTriggers(const ClosureTree &t) const
{
    for (const QString &name : {t.name, t.table, t.id, t.parent, t.closure, t.node, t.ancestor})
        checkIdentifier(name);
    const QString c = quoteIdentifier(t.closure), node = quoteIdentifier(t.node), anc = quoteIdentifier(t.ancestor);
    const QString id = quoteIdentifier(t.id), parent = quoteIdentifier(t.parent), table = quoteIdentifier(t.table);
    // A new row gets its own pair, then a copy of its parent's ancestors, the parent itself among
    // them: row 4 put under 2 gets (4,4), (4,2) and (4,1). A root has a null parent, which matches
    // nothing, so its own pair is the only one. The parent's pairs must already be there. A move
    // deletes before it inserts: moving 2, with 3 below it, from 1 to 5 first removes (2,1) and
    // (3,1), then adds (2,5) and (3,5). The other way round, the delete would take the new pairs
    // too.
    const QString added = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (NEW.%4, NEW.%4); "
                                         "INSERT INTO %1 (%2, %3) SELECT NEW.%4, %3 FROM %1 WHERE %2 = NEW.%5;")
                              .arg(c, node, anc, id, parent);
    // The moved row's subtree leaves the rows above it, then takes those of
    // its new parent; its own pair is met again when the new parent lies in
    // that subtree.
    const QString moved = QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %1 WHERE %3 = NEW.%4)"
                                         " AND %3 IN (SELECT %3 FROM %1 WHERE %2 = NEW.%4 AND %3 <> NEW.%4); "
                                         "INSERT INTO %1 (%2, %3) SELECT s.%2, a.%3 FROM %1 s, %1 a"
                                         " WHERE s.%3 = NEW.%4 AND a.%2 = NEW.%5;")
                              .arg(c, node, anc, id, parent);
    // Removes the pairs in which the row is the node. Pairs naming it as ancestor belong to the
    // rows below it, so those rows have to be deleted or moved first.
    const QString removed = QStringLiteral("DELETE FROM %1 WHERE %2 = OLD.%3;").arg(c, node, id);
    if (engine() == Engine::PostgreSQL) {
        // The function and its trigger share one name. SET search_path FROM CURRENT fixes the
        // schema in force at creation, so the tables named in the body are not looked up along the
        // path of whichever login fires the trigger. Returning null is fine because the result of
        // an AFTER row trigger is ignored.
        const QString fn = quoteIdentifier(t.name);
        // The closure is no table logins write: the function writes it with
        // its owner's rights.
        return {QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(fn, table),
                QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(fn),
                QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT"
                               " AS $marel$ BEGIN IF TG_OP = 'INSERT' THEN %2"
                               " ELSIF TG_OP = 'UPDATE' THEN IF OLD.%5 IS DISTINCT FROM NEW.%5 THEN %3 END IF;"
                               " ELSE %4 END IF; RETURN NULL; END $marel$")
                    .arg(fn, added, moved, removed, parent),
                QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OF %2 OR DELETE ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                    .arg(fn, parent, table)};
    }
    // SQLite has no TG_OP, so each event gets its own trigger. The update trigger compares with IS
    // NOT because <> gives null when one side is null, and a root moved under a parent, or a row
    // made a root, would go unnoticed.
    QStringList sql;
    for (const char *suffix : {"_I", "_U", "_D"})
        sql << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdentifier(t.name + QLatin1String(suffix)));
    sql << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW BEGIN %3 END")
               .arg(quoteIdentifier(t.name + QLatin1String("_I")), table, added)
        << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN OLD.%2 IS NOT NEW.%2 BEGIN %4 END")
               .arg(quoteIdentifier(t.name + QLatin1String("_U")), parent, table, moved)
        << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN %3 END")
               .arg(quoteIdentifier(t.name + QLatin1String("_D")), table, removed);
    return sql;
}

// Records in a queue table the key of a changed row. An insert adds the new key and a delete the
// old one; an update adds the new key, and the old one too if the key changed: 5 to 7 queues 7 and
// 5. The same key may be added many times, so the queue's key column must not be unique. At least
// one column has to be watched, and the key column must be among them for its own changes to be
// seen.
QStringList Dialect::rowQueueTriggers(const RowQueue &r) const
{
    for (const QString &name : {r.name, r.table, r.key, r.queue, r.queueKey})
        checkIdentifier(name);
    QStringList watched;
    for (const QString &c : r.watched) {
        checkIdentifier(c);
        watched << quoteIdentifier(c);
    }
    const QString table = quoteIdentifier(r.table), key = quoteIdentifier(r.key);
    const QString queue = quoteIdentifier(r.queue), queueKey = quoteIdentifier(r.queueKey);
    // Filled in two rounds: arg() replaces the lowest-numbered placeholders left, so the queue's
    // names take %1 and %2 here, and NEW or OLD with the key column take %3 and %4 on the next
    // line.
    const QString put = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3.%4);").arg(queue, queueKey);
    const QString added = put.arg(QStringLiteral("NEW"), key), removed = put.arg(QStringLiteral("OLD"), key);
    // The names follow the same scheme as the guard triggers, bare in PostgreSQL and suffixed in
    // SQLite, so the same drops fit.
    QStringList sql = dropGuardTrigger(r.table, r.name);
    if (engine() == Engine::PostgreSQL) {
        const QString fn = quoteIdentifier(r.name);
        // The queue is no table logins write: the function writes it with
        // its owner's rights.
        sql << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT"
                              " AS $marel$ BEGIN IF TG_OP = 'INSERT' THEN %2"
                              " ELSIF TG_OP = 'UPDATE' THEN %2 IF OLD.%4 IS DISTINCT FROM NEW.%4 THEN %3 END IF;"
                              " ELSE %3 END IF; RETURN NULL; END $marel$")
                   .arg(fn, added, removed, key)
            << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OF %2 OR DELETE ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                   .arg(fn, watched.join(QStringLiteral(", ")), table);
        return sql;
    }
    // A SQLite trigger body has no IF, so the condition on the old key moves into a SELECT without
    // a FROM, which yields one row if the key changed and none if it did not.
    sql << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW BEGIN %3 END")
               .arg(quoteIdentifier(r.name + QLatin1String("_I")), table, added)
        << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW BEGIN %4"
                          " INSERT INTO %5 (%6) SELECT OLD.%7 WHERE OLD.%7 IS NOT NEW.%7; END")
               .arg(quoteIdentifier(r.name + QLatin1String("_U")), watched.join(QStringLiteral(", ")), table, added, queue, queueKey, key)
        << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN %3 END")
               .arg(quoteIdentifier(r.name + QLatin1String("_D")), table, removed);
    return sql;
}

// Queues the rows already in the table, which the triggers never see until they change. Here a key
// comes once however many rows share it, and rows without a key are left out.
QString Dialect::rowQueueFill(const RowQueue &r) const
{
    return QStringLiteral("INSERT INTO %1 (%2) SELECT DISTINCT %3 FROM %4 WHERE %3 IS NOT NULL")
        .arg(quoteIdentifier(r.queue), quoteIdentifier(r.queueKey), quoteIdentifier(r.key), quoteIdentifier(r.table));
}

// Builds the pairs of a whole tree in one statement. The recursion starts with a row paired with
// itself and steps to the parent until there is none: for 1 - 2 - 3 row 3 gives (3,3), (3,2),
// (3,1). The parent references must contain no cycle, since UNION ALL drops no repeats and the
// recursion would not end. Pairs already in the closure are not looked for, so it should be empty
// beforehand.
QString Dialect::closureFill(const ClosureTree &t) const
{
    const QString c = quoteIdentifier(t.closure), node = quoteIdentifier(t.node), anc = quoteIdentifier(t.ancestor);
    const QString id = quoteIdentifier(t.id), parent = quoteIdentifier(t.parent), table = quoteIdentifier(t.table);
    return QStringLiteral("INSERT INTO %1 (%2, %3) WITH RECURSIVE up(n, a) AS (SELECT %4, %4 FROM %6"
                          " UNION ALL SELECT up.n, t.%5 FROM up JOIN %6 t ON t.%4 = up.a WHERE t.%5 IS NOT NULL)"
                          " SELECT n, a FROM up")
        .arg(c, node, anc, id, parent, table);
}

// Draws as many values as the count expression says, one per row; a count of 0 gives no rows.
// Other sessions may draw in between, so the values need not be consecutive. The checked name can
// stand inside quotes without escaping.
QString Dialect::nextSequenceValues(const QString &name, const QString &countExpr) const
{
    checkIdentifier(name);
    return engine() == Engine::PostgreSQL
               ? QStringLiteral("SELECT nextval('%1') FROM generate_series(1, %2)").arg(name.toLower(), countExpr)
               : QString();
}

// The answer is 2 when the sequence exists and this login may draw from it, 1 when it is missing
// but the login may create it, and 0 otherwise, which is also SQLite's answer. Existence is tested
// first because the privilege functions raise an error for a sequence that is not there.
QString Dialect::sequenceUse(const QString &name) const
{
    checkIdentifier(name);
    const QString n = name.toLower();
    return engine() == Engine::PostgreSQL
               ? QStringLiteral("SELECT CASE WHEN to_regclass('%1') IS NOT NULL THEN"
                                " CASE WHEN has_sequence_privilege('%1', 'USAGE') AND has_sequence_privilege('%1', 'UPDATE')"
                                " THEN 2 ELSE 0 END"
                                " WHEN has_schema_privilege(current_schema(), 'CREATE') THEN 1 ELSE 0 END")
                     .arg(n)
               : QStringLiteral("SELECT 0");
}

// A sequence that already exists keeps its position, and the start value is then ignored;
// moveSequencePast is the way to advance it. A start below 1 is raised to 1, the default lowest
// value, as PostgreSQL would refuse it. The grant lets any login draw values.
QStringList Dialect::createSequence(const QString &name, qint64 start) const
{
    checkIdentifier(name);
    const QString n = name.toLower();
    if (engine() != Engine::PostgreSQL)
        return {};
    return {QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1 START %2").arg(n).arg(std::max<qint64>(start, 1)),
            QStringLiteral("GRANT USAGE, UPDATE ON SEQUENCE %1 TO PUBLIC").arg(n)};
}

// Advances the sequence to at least the value of the expression by drawing the gap. If the draw in
// the series' bound gives 5 and the expression is 8, three more are drawn, 6, 7 and 8, and the
// next caller gets 9. If it gives 10, the bound is 0, no row comes and the result is null, with
// that one value used up. It never moves backwards, so values drawn meanwhile by others do no
// harm. It counts on a step of 1, as createSequence leaves it.
QString Dialect::moveSequencePast(const QString &name, const QString &expr) const
{
    checkIdentifier(name);
    const QString n = name.toLower();
    return engine() == Engine::PostgreSQL
               ? QStringLiteral("SELECT MAX(nextval('%1')) FROM generate_series(1, GREATEST(0, (%2) - nextval('%1')))")
                     .arg(n, expr)
               : QString();
}

// The column is checked but not quoted, so PostgreSQL folds it to lower case, which matches the
// names quoteIdentifier makes.
QString Dialect::returning(const QString &column) const
{
    checkIdentifier(column);
    return QStringLiteral(" RETURNING ") + column;
}

// Groups by all keys, then with the last one dropped, and so on down to a grand total. The keys
// come out as K1, K2 and so on, null where rolled up, and the level column counts the rolled-up
// keys: 0 for the finest rows, 2 for the total of two keys. It is also what tells a rolled-up key
// from a key that is null in the data. There must be at least one key and one aggregate. Both
// forms call the source RS, so expressions may use that name.
QString Dialect::groupByRollup(const QString &source, const QStringList &keys, const QStringList &aggregates,
                               const QString &levelColumn) const
{
    checkIdentifier(levelColumn);
    const QString aggs = aggregates.join(QStringLiteral(", "));
    QStringList named;
    for (int i = 0; i < keys.size(); ++i)
        named << QStringLiteral("%1 AS K%2").arg(keys[i]).arg(i + 1);
    if (engine() == Engine::PostgreSQL) {
        // GROUPING gives 1 for a key that is rolled up in the row and 0 otherwise, so the sum is
        // the level.
        QStringList grouping;
        for (const QString &k : keys)
            grouping << QStringLiteral("GROUPING(%1)").arg(k);
        return QStringLiteral("SELECT %1, %2, (%3) AS %4 FROM (%5) RS GROUP BY ROLLUP (%6)")
            .arg(named.join(QStringLiteral(", ")), aggs, grouping.join(QStringLiteral(" + ")), levelColumn, source,
                 keys.join(QStringLiteral(", ")));
    }
    // SQLite has no ROLLUP, so one SELECT is written per level. With keys a and b they are: level
    // 0 grouped by a, b; level 1 grouped by a with NULL AS K2; level 2 with both null and no GROUP
    // BY. The nulls keep the column count equal, which UNION ALL requires.
    QStringList levels;
    for (int rolled = 0; rolled <= keys.size(); ++rolled) {
        const int kept = int(keys.size()) - rolled;
        QStringList columns = named.mid(0, kept);
        for (int i = kept; i < keys.size(); ++i)
            columns << QStringLiteral("NULL AS K%1").arg(i + 1);
        levels << QStringLiteral("SELECT %1, %2, %3 AS %4 FROM RS%5")
                      .arg(columns.join(QStringLiteral(", ")), aggs)
                      .arg(rolled)
                      .arg(levelColumn,
                           kept > 0 ? QStringLiteral(" GROUP BY ") + keys.mid(0, kept).join(QStringLiteral(", ")) : QString());
    }
    return QStringLiteral("WITH RS AS (%1) %2").arg(source, levels.join(QStringLiteral(" UNION ALL ")));
}

// One row per key with its smallest value. Both forms treat nulls alike: PostgreSQL sorts them
// last, so DISTINCT ON meets a real value first, and MIN skips them. The value is null only if the
// key has no other.
QString Dialect::leastPerKey(const QString &table, const QString &key, const QString &value, const QString &keyAs,
                             const QString &valueAs) const
{
    for (const QString *name : {&table, &key, &value, &keyAs, &valueAs})
        checkIdentifier(*name);
    if (engine() == Engine::PostgreSQL)
        return QStringLiteral("SELECT DISTINCT ON (%2) %2 AS %4, %3 AS %5 FROM %1 ORDER BY %2, %3")
            .arg(table, key, value, keyAs, valueAs);
    return QStringLiteral("SELECT %2 AS %4, MIN(%3) AS %5 FROM %1 GROUP BY %2").arg(table, key, value, keyAs, valueAs);
}

// One row per key: the one with the smallest first value and, among equals, the smallest second.
// From (2,9), (1,7) and (1,5) it is (1,5). Two separate MINs would not do, as they could join
// values of different rows: (2,3) and (1,7) would give (1,3). SQLite therefore uses the aggregate
// least_pair_second, which is not built in and must be registered on the connection.
QString Dialect::leastPairPerKey(const QString &source, const QStringList &keys, const QString &first,
                                 const QString &second) const
{
    if (keys.isEmpty())
        throw InternalError(QStringLiteral("Для выбора первой строки не заданы ключевые поля"));
    for (const QString &name : keys + QStringList{first, second})
        checkIdentifier(name);
    const QString k = keys.join(QStringLiteral(", "));
    if (engine() == Engine::PostgreSQL)
        return QStringLiteral("SELECT DISTINCT ON (%2) %2, %3, %4 FROM (%1) pair_rows ORDER BY %2, %3 NULLS LAST, %4")
            .arg(source, k, first, second);
    return QStringLiteral("SELECT %2, MIN(%3) AS %3, least_pair_second(%3, %4) AS %4 FROM (%1) pair_rows GROUP BY %2")
        .arg(source, k, first, second);
}

// Inserts a row or updates the one with the same keys. Values are bound by name, a column B as :B,
// so the caller binds keys and values alike. Keys {A} and values {B} end in ON CONFLICT (A) DO
// UPDATE SET B = excluded.B. The keys need a unique index over exactly these columns, and no
// column may be in both lists. Without values an existing row is left as it is.
QString Dialect::upsert(const QString &table, const QStringList &keys, const QStringList &values) const
{
    checkIdentifier(table);
    if (keys.isEmpty())
        throw InternalError(QStringLiteral("Для вставки или замены в %1 не заданы ключевые поля").arg(table));
    QStringList columns, params, sets;
    for (const QString &c : keys + values) {
        checkIdentifier(c);
        columns << c;
        params << u':' + c;
    }
    for (const QString &c : values)
        sets << QStringLiteral("%1 = excluded.%1").arg(c);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                      .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")),
                           keys.join(QStringLiteral(", ")));
    sql += sets.isEmpty() ? QStringLiteral("DO NOTHING") : QStringLiteral("DO UPDATE SET ") + sets.join(QStringLiteral(", "));
    return sql;
}

// Sets the columns in own on the rows that pass the where condition, and those in joined from the
// matching row of the source; a row without a match keeps its joined columns. The source should
// match a row at most once, as otherwise it is not determined which match counts. Row counts
// differ by engine: SQLite reports every row that passes the condition, PostgreSQL those that
// really changed, spread over two statements.
QStringList Dialect::updateFromJoined(const JoinedUpdate &u) const
{
    checkIdentifier(u.table);
    if (u.joined.isEmpty() || u.own.isEmpty())
        throw InternalError(QStringLiteral("Для изменения %1 по связанной строке не заданы поля").arg(u.table));
    // Each part as assignments, and as the row's columns beside the values
    // they take.
    struct Part {
        QString sets, names, columns, values;
    };
    const auto part = [&u](const QList<std::pair<QString, QString>> &pairs) {
        QStringList sets, names, columns, values;
        for (const auto &[column, value] : pairs) {
            checkIdentifier(column);
            sets << QStringLiteral("%1 = %2").arg(column, value);
            names << column;
            // Qualified with the table, because the source may have a column of the same name. The
            // left side of SET stays bare, as both engines want it.
            columns << u.table + u'.' + column;
            values << value;
        }
        const QString comma = QStringLiteral(", ");
        return Part{sets.join(comma), names.join(comma), columns.join(comma), values.join(comma)};
    };
    const Part own = part(u.own), joined = part(u.joined);
    // The parentheses keep an OR in the caller's condition from breaking out of the ANDs around
    // it; 1 = 1 fills the place when there is no condition.
    const QString where = u.where.isEmpty() ? QStringLiteral("1 = 1") : QStringLiteral("(%1)").arg(u.where);
    if (engine() == Engine::PostgreSQL) {
        // PostgreSQL writes a new version of a row even if nothing in it changes, so unchanged
        // rows are filtered out. IS DISTINCT FROM counts two nulls as equal and a null against a
        // value as different, where <> would give null and skip the row.
        const auto differs = [](const QString &columns, const QString &values) {
            return QStringLiteral("ROW(%1) IS DISTINCT FROM ROW(%2)").arg(columns, values);
        };
        // The first statement handles rows with a match and the second those without, which get
        // their own columns only. Both are needed, since UPDATE ... FROM passes over a row that
        // finds no partner.
        return {QStringLiteral("UPDATE %1 SET %2, %3 FROM %4 WHERE (%5) AND %6 AND %7")
                    .arg(u.table, own.sets, joined.sets, u.source, u.on, where,
                         differs(own.columns + QStringLiteral(", ") + joined.columns, own.values + QStringLiteral(", ") + joined.values)),
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND NOT EXISTS (SELECT 1 FROM %4 WHERE %5) AND %6")
                    .arg(u.table, own.sets, where, u.source, u.on, differs(own.columns, own.values))};
    }
    // One sub-select gives all the columns: the source's row, or the row's
    // own values only where there is none, so one row comes whichever arm
    // is read first (LIMIT 1 spares the second arm its look-up once the
    // first gave a row). No aggregate a row. Every row is written: SQLite
    // writes it in place, and asking first whether it changes would cost a
    // second look-up of its source.
    return {QStringLiteral("UPDATE %1 SET %2, (%3) = (SELECT %4 FROM %5 WHERE %6 UNION ALL SELECT %7"
                           " WHERE NOT EXISTS (SELECT 1 FROM %5 WHERE %6) LIMIT 1) WHERE %8")
                .arg(u.table, own.sets, joined.names, joined.values, u.source, u.on, joined.columns, where)};
}

QString Dialect::upper(const QString &expr) const
{
    return QStringLiteral("upper(%1)").arg(expr);
}

// True for two nulls and false for a null against a value, never null itself. SQLite's IS compares
// any two expressions; PostgreSQL's accepts just a few keywords on the right, hence the longer
// form.
QString Dialect::nullSafeEquals(const QString &a, const QString &b) const
{
    if (engine() == Engine::PostgreSQL)
        return QStringLiteral("(%1 IS NOT DISTINCT FROM %2)").arg(a, b);
    return QStringLiteral("(%1 IS %2)").arg(a, b);
}

// The sub-select must give one column. ARRAY() has PostgreSQL collect it into an array first,
// which can then serve as a list of index look-ups. An empty result is false in both forms.
QString Dialect::inSelect(const QString &expr, const QString &select) const
{
    if (engine() == Engine::PostgreSQL)
        return QStringLiteral("%1 = ANY(ARRAY(%2))").arg(expr, select);
    return QStringLiteral("%1 IN (%2)").arg(expr, select);
}

// The "C" collation compares bytes, so 'B' comes before 'a' whatever the database's language.
// SQLite does this by default, unless the column was declared with another collation.
QString Dialect::bytewise(const QString &expr) const
{
    if (engine() == Engine::PostgreSQL)
        return QStringLiteral("(%1) COLLATE \"C\"").arg(expr);
    return expr;
}

QString Dialect::trim(const QString &expr) const
{
    return QStringLiteral("trim(%1)").arg(expr);
}

// PostgreSQL's two-argument ROUND exists for NUMERIC but not for floating point, so the value is
// cast there and back.
QString Dialect::roundTo(const QString &expr, int decimals) const
{
    if (engine() == Engine::PostgreSQL)
        return QStringLiteral("CAST(ROUND(CAST((%1) AS NUMERIC), %2) AS FLOAT)").arg(expr).arg(decimals);
    return QStringLiteral("ROUND((%1), %2)").arg(expr).arg(decimals);
}

// Both engines give integers on the same scales: weeks by the ISO rule and weekdays from Monday as
// 1 to Sunday as 7.
QString Dialect::datePart(DatePart part, const QString &expr) const
{
    if (engine() == Engine::PostgreSQL) {
        const char *field = part == DatePart::Month ? "MONTH"
            : part == DatePart::Quarter             ? "QUARTER"
            : part == DatePart::Year                ? "YEAR"
            : part == DatePart::IsoWeek             ? "WEEK"
                                                    : "ISODOW";
        return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(QLatin1String(field), expr);
    }
    switch (part) {
    case DatePart::Month: return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(expr);
    // Integer division does the work: May gives (5 + 2) / 3 = 2 and December (12 + 2) / 3 = 4.
    case DatePart::Quarter: return QStringLiteral("((CAST(strftime('%m', %1) AS INTEGER) + 2) / 3)").arg(expr);
    case DatePart::Year: return QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(expr);
    // Three days back and then on to the next Thursday, or staying on one, lands in the same
    // Monday-to-Sunday week: Monday goes back to Friday and on six days, Sunday goes back to
    // Thursday and stays. If that Thursday is day 8 of its year, the week is (8 - 1) / 7 + 1 = 2.
    case DatePart::IsoWeek:
        // The week of its Thursday: the ISO rule without strftime's %V.
        return QStringLiteral("((CAST(strftime('%j', date(%1, '-3 days', 'weekday 4')) AS INTEGER) - 1) / 7 + 1)").arg(expr);
    // strftime counts from Sunday as 0: Sunday gives (0 + 6) % 7 + 1 = 7 and Monday (1 + 6) % 7 +
    // 1 = 1.
    case DatePart::WeekdayMonday1: return QStringLiteral("((CAST(strftime('%w', %1) AS INTEGER) + 6) % 7 + 1)").arg(expr);
    }
    return {};
}

QString Dialect::dateTextDmy(const QString &expr) const
{
    if (engine() == Engine::PostgreSQL)
        return QStringLiteral("to_char(%1, 'DD.MM.YYYY')").arg(expr);
    return QStringLiteral("strftime('%d.%m.%Y', %1)").arg(expr);
}

// The SQLite form asks that no character be a non-digit, which an empty text would also satisfy,
// hence the separate test for ''. In PostgreSQL the + in the pattern demands at least one digit.
QString Dialect::digitsOnly(const QString &expr) const
{
    if (engine() == Engine::PostgreSQL)
        return QStringLiteral("(CAST(%1 AS TEXT) ~ '^[0-9]+$')").arg(expr);
    return QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(expr);
}

// Gives SQLite made-up statistics saying that the first keyFields fields of an index repeat often.
// For three fields, two of them repeated, the text is "1048576 16 16 8". A row that already exists
// for the index is left alone, so real statistics win. PostgreSQL, or no repeated field, gives an
// empty list.
QStringList Dialect::repeatedKeysHint(const QString &table, const QString &index, int fields, int keyFields) const
{
    if (engine() != Engine::SQLite || keyFields <= 0)
        return {};
    if (!isValidIdentifier(table) || !isValidIdentifier(index))
        throw InternalError(QStringLiteral("Недопустимое имя для статистики индекса: %1.%2").arg(table, index));
    // sqlite_stat1: the rows of the table, then the rows that share a value
    // of the first field, of the first two, and so on. 1,048,576 and 10, 9,
    // 8, 7, 6, then 5 are SQLite's own guesses without statistics; a
    // repeated field gets 16 (skipping ahead needs at least 12).
    static constexpr int guesses[] = {10, 9, 8, 7, 6};
    QStringList stat{QStringLiteral("1048576")};
    for (int i = 0; i < fields; ++i) {
        const int guess = i < int(std::size(guesses)) ? guesses[i] : 5;
        stat << QString::number(i < keyFields ? std::max(guess, 16) : guess);
    }
    // ANALYZE of sqlite_schema makes sqlite_stat1 when it is missing and,
    // at the end, has this connection read the statistics again.
    return {QStringLiteral("ANALYZE sqlite_schema"),
            QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT '%1', '%2', '%3' WHERE NOT EXISTS"
                           " (SELECT 1 FROM sqlite_stat1 WHERE tbl = '%1' COLLATE NOCASE AND idx = '%2' COLLATE NOCASE)")
                .arg(table, index, stat.join(QLatin1Char(' '))),
            QStringLiteral("ANALYZE sqlite_schema")};
}

QString Dialect::tempTableName(const QString &name) const
{
    return bareTempName(name);
}

QString Dialect::createTempTable(const QString &name, const QString &columnsDdl) const
{
    return QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(bareTempName(name), columnsDdl);
}

// Splits a type such as "decimal(12, 2)" into a lower-case name and its numbers. Numbers written
// in the text win over the arguments: here precision is 12 and scale 2, and "numeric(5)" gets
// scale 0. For other types the first number is the length, and "max" becomes length 0, which
// mapType reads as unlimited. Runs of blanks inside a name shrink to one, so "double  precision"
// is still recognised.
Dialect::TypeSpec Dialect::parseType(const QString &sqlServerType, int length, int precision, int scale)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_ ]*?)\\s*(?:\\(\\s*([0-9]+|max)\\s*(?:,\\s*([0-9]+)\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sqlServerType);
    if (!m.hasMatch())
        throw InternalError(QStringLiteral("Неизвестный тип столбца «%1»").arg(sqlServerType));
    TypeSpec t;
    t.name = m.captured(1).toLower().simplified();
    t.length = length;
    t.precision = precision;
    t.scale = scale;
    const QString a = m.captured(2).toLower();
    const QString b = m.captured(3);
    if (!a.isEmpty()) {
        const int n = a == QLatin1String("max") ? 0 : a.toInt();
        if (t.name == QLatin1String("numeric") || t.name == QLatin1String("decimal")) {
            t.precision = n;
            t.scale = b.isEmpty() ? 0 : b.toInt();
        } else {
            t.length = n;
        }
    }
    return t;
}

namespace {

// The common part of both engines' type mapping; Blob, Real, Double, Date
// and DateTime differ.
struct EngineTypes {
    const char *boolean;
    const char *real;
    const char *doublePrecision;
    const char *blob;
    const char *dateTime;
    const char *uuid;
};

// Works from the parsed type, in which the separate length, precision and scale are already
// merged. A name that matches no branch throws, so an unknown type cannot slip into a table
// definition.
QString mapType(const QString &sqlServerType, int length, int precision, int scale, const EngineTypes &e,
                const Dialect::TypeSpec &t)
{
    const QString &n = t.name;
    if (n == QLatin1String("int") || n == QLatin1String("integer"))
        return QStringLiteral("INTEGER");
    // SQL Server's tinyint runs from 0 to 255, and PostgreSQL has no one-byte integer, so it takes
    // the next size up.
    if (n == QLatin1String("smallint") || n == QLatin1String("tinyint"))
        return QStringLiteral("SMALLINT");
    if (n == QLatin1String("bigint"))
        return QStringLiteral("BIGINT");
    if (n == QLatin1String("bit") || n == QLatin1String("boolean"))
        return QString::fromLatin1(e.boolean);
    if (n == QLatin1String("float") || n == QLatin1String("double precision"))
        return QString::fromLatin1(e.doublePrecision);
    if (n == QLatin1String("real"))
        return QString::fromLatin1(e.real);
    if (n == QLatin1String("money"))
        return QStringLiteral("NUMERIC(19,4)");
    if (n == QLatin1String("smallmoney"))
        return QStringLiteral("NUMERIC(10,4)");
    if (n == QLatin1String("numeric") || n == QLatin1String("decimal")) {
        // 18 and 0 are SQL Server's defaults and 38 its largest precision. The scale may not
        // exceed the precision: plain "numeric" gives NUMERIC(18,0), and (50,40) becomes
        // NUMERIC(38,38).
        const int p = t.precision > 0 ? qMin(t.precision, 38) : 18;
        const int s = t.scale >= 0 ? qMin(t.scale, p) : 0;
        return QStringLiteral("NUMERIC(%1,%2)").arg(p).arg(s);
    }
    // Fixed-length types become VARCHAR as well, so values are not padded with blanks to the full
    // length.
    if (n == QLatin1String("char") || n == QLatin1String("varchar") || n == QLatin1String("nchar")
        || n == QLatin1String("nvarchar") || n == QLatin1String("character varying")) {
        // (max) is a text of any length.
        if (t.length == 0)
            return QStringLiteral("TEXT");
        return varchar(t.length);
    }
    if (n == QLatin1String("sysname"))
        return varchar(128);
    if (n == QLatin1String("text") || n == QLatin1String("ntext"))
        return QStringLiteral("TEXT");
    if (n == QLatin1String("datetime") || n == QLatin1String("smalldatetime") || n == QLatin1String("datetime2")
        || n == QLatin1String("timestamp without time zone"))
        return QString::fromLatin1(e.dateTime);
    if (n == QLatin1String("date"))
        return QStringLiteral("DATE");
    if (n == QLatin1String("time"))
        return QStringLiteral("TIME");
    if (n == QLatin1String("image") || n == QLatin1String("varbinary") || n == QLatin1String("binary")
        || n == QLatin1String("blob") || n == QLatin1String("bytea"))
        return QString::fromLatin1(e.blob);
    if (n == QLatin1String("uniqueidentifier"))
        return QString::fromLatin1(e.uuid);
    Q_UNUSED(length)
    Q_UNUSED(precision)
    Q_UNUSED(scale)
    throw InternalError(QStringLiteral("Неизвестный тип столбца «%1»").arg(sqlServerType));
}

} // namespace

// --- SQLite --------------------------------------------------------------------------

QString SqliteDialect::quoteIdentifier(const QString &name) const
{
    // A name that passes holds no quote character, so it can be wrapped without doubling anything.
    checkIdentifier(name);
    return u'"' + name + u'"';
}

QString SqliteDialect::currentDate() const
{
    return QStringLiteral("date('now', 'localtime')");
}

// SQLite compares dates as text: a moment at midnight is the bare date, as
// the binding stores it, so a day compares equal however it was written.
namespace {
// Takes the argument list of a date function, not a single value, and repeats it three times.
// Moments carry whole seconds. A bare date is the beginning of every stamp of its day, so as text
// it sorts before them. A null argument falls to the ELSE arm and stays null.
QString sqliteStamp(const QString &dateTimeArgs)
{
    return QStringLiteral("(CASE WHEN time(%1) = '00:00:00' THEN date(%1) ELSE datetime(%1) END)").arg(dateTimeArgs);
}
} // namespace

QString SqliteDialect::currentDateTime() const
{
    return sqliteStamp(QStringLiteral("'now', 'localtime'"));
}

// Builds a modifier such as "7 days" or "-3 days". The parentheses are needed because || binds
// tighter than +: without them a + b would append the text to b alone.
QString SqliteDialect::addDays(const QString &expr, const QString &days, bool dateOnly) const
{
    const QString modifier = QStringLiteral("(%1) || ' days'").arg(days);
    return dateOnly ? QStringLiteral("date(%1, %2)").arg(expr, modifier)
                    : sqliteStamp(QStringLiteral("%1, %2").arg(expr, modifier));
}

QString SqliteDialect::dateOnly(const QString &expr) const
{
    return QStringLiteral("date(%1)").arg(expr);
}

// Counts from a to b, so the placeholders stand in reverse order and the result is negative when b
// is earlier. Cutting both to dates first makes it whole calendar days: late Monday to early
// Tuesday is 1.
QString SqliteDialect::daysBetween(const QString &a, const QString &b) const
{
    return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(a, b);
}

// A null part makes the whole result null, in PostgreSQL's version too. No parts give an empty
// literal, so the expression stays valid.
QString SqliteDialect::concat(const QStringList &parts) const
{
    if (parts.isEmpty())
        return QStringLiteral("''");
    return u'(' + parts.join(QStringLiteral(" || ")) + u')';
}

// Counts from 1 and gives 0 when the text is not found. The functions of both engines want the
// searched text first, so the arguments change places.
QString SqliteDialect::position(const QString &needle, const QString &expr) const
{
    return QStringLiteral("instr(%1, %2)").arg(expr, needle);
}

QString SqliteDialect::substring(const QString &expr, const QString &start, const QString &length) const
{
    return QStringLiteral("substr(%1, %2, %3)").arg(expr, start, length);
}

// SQLite's own LIKE ignores case for ASCII letters alone, so both sides are raised first; the
// wildcards % and _ are not affected.
QString SqliteDialect::ilike(const QString &expr, const QString &pattern) const
{
    // upper() is the connection's Unicode-aware one.
    return QStringLiteral("upper(%1) LIKE upper(%2)").arg(expr, pattern);
}

QString SqliteDialect::boolLiteral(bool value) const
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Naming the temporary schema matters when dropping: without it, if no temporary table exists, the
// drop would hit a permanent table of the same name.
QString Dialect::qualifiedTempTable(const QString &name) const
{
    return (engine() == Engine::PostgreSQL ? QStringLiteral("pg_temp.") : QStringLiteral("temp."))
        + bareTempName(name);
}

QString SqliteDialect::dropTempTable(const QString &name) const
{
    return QStringLiteral("DROP TABLE IF EXISTS ") + qualifiedTempTable(name);
}

QString SqliteDialect::columnType(const QString &sqlServerType, int length, int precision, int scale) const
{
    // SQLite has no type for unique identifiers, so they are kept as text of 36 characters, the
    // length of the usual hyphenated form.
    static const EngineTypes types{"BOOLEAN", "REAL", "DOUBLE PRECISION", "BLOB", "DATETIME", "VARCHAR(36)"};
    return mapType(sqlServerType, length, precision, scale, types, parseType(sqlServerType, length, precision, scale));
}

// The type is only checked here, as it does not appear in the result. Note that the clause
// includes PRIMARY KEY, which PostgreSQL's version does not, so a table definition has to add the
// key there.
QString SqliteDialect::identityColumn(const QString &sqlServerType) const
{
    const QString t = parseType(sqlServerType, -1, -1, -1).name;
    if (t != QLatin1String("int") && t != QLatin1String("integer") && t != QLatin1String("bigint")
        && t != QLatin1String("smallint"))
        throw InternalError(QStringLiteral("Тип «%1» не может быть счётчиком").arg(sqlServerType));
    // Only INTEGER PRIMARY KEY is the rowid; 64 bits whatever the declared type.
    return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

// --- PostgreSQL ----------------------------------------------------------------------

QString PostgresDialect::quoteIdentifier(const QString &name) const
{
    checkIdentifier(name);
    // PostgreSQL folds unquoted names to lower case but takes quoted ones literally. Lowering here
    // makes a quoted name meet the same object as the unquoted names used in other statements.
    return u'"' + name.toLower() + u'"';
}

QString PostgresDialect::currentDate() const
{
    return QStringLiteral("CURRENT_DATE");
}

// The moment the transaction began, cut to whole seconds, so it stays the same throughout a
// transaction. SQLite's version is read anew for each statement.
QString PostgresDialect::currentDateTime() const
{
    return QStringLiteral("LOCALTIMESTAMP(0)");
}

// A date plus an integer is a date. A timestamp cannot take an integer, so the days are multiplied
// into an interval and the time of day is kept.
QString PostgresDialect::addDays(const QString &expr, const QString &days, bool dateOnly) const
{
    if (dateOnly)
        return QStringLiteral("(CAST(%1 AS DATE) + CAST(%2 AS INTEGER))").arg(expr, days);
    return QStringLiteral("(CAST(%1 AS TIMESTAMP) + CAST(%2 AS INTEGER) * INTERVAL '1 day')").arg(expr, days);
}

QString PostgresDialect::dateOnly(const QString &expr) const
{
    return QStringLiteral("CAST(%1 AS DATE)").arg(expr);
}

QString PostgresDialect::daysBetween(const QString &a, const QString &b) const
{
    return QStringLiteral("(CAST(%2 AS DATE) - CAST(%1 AS DATE))").arg(a, b);
}

// The casts let numbers and dates be joined: || needs a text on at least one side, and two
// integers would be an error.
QString PostgresDialect::concat(const QStringList &parts) const
{
    if (parts.isEmpty())
        return QStringLiteral("''");
    QStringList cast;
    for (const QString &p : parts)
        cast << QStringLiteral("CAST(%1 AS TEXT)").arg(p);
    return u'(' + cast.join(QStringLiteral(" || ")) + u')';
}

QString PostgresDialect::position(const QString &needle, const QString &expr) const
{
    return QStringLiteral("strpos(CAST(%1 AS TEXT), CAST(%2 AS TEXT))").arg(expr, needle);
}

QString PostgresDialect::substring(const QString &expr, const QString &start, const QString &length) const
{
    return QStringLiteral("substr(CAST(%1 AS TEXT), CAST(%2 AS INTEGER), CAST(%3 AS INTEGER))").arg(expr, start, length);
}

QString PostgresDialect::ilike(const QString &expr, const QString &pattern) const
{
    return QStringLiteral("CAST(%1 AS TEXT) ILIKE CAST(%2 AS TEXT)").arg(expr, pattern);
}

QString PostgresDialect::boolLiteral(bool value) const
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString PostgresDialect::dropTempTable(const QString &name) const
{
    return QStringLiteral("DROP TABLE IF EXISTS ") + qualifiedTempTable(name);
}

QString PostgresDialect::columnType(const QString &sqlServerType, int length, int precision, int scale) const
{
    static const EngineTypes types{"BOOLEAN", "REAL", "DOUBLE PRECISION", "BYTEA", "TIMESTAMP(3)", "UUID"};
    return mapType(sqlServerType, length, precision, scale, types, parseType(sqlServerType, length, precision, scale));
}

// BY DEFAULT lets an INSERT give its own number, but doing so does not move the counter on, so a
// later automatic number can collide with it. A smallint is widened to INTEGER.
QString PostgresDialect::identityColumn(const QString &sqlServerType) const
{
    const QString t = parseType(sqlServerType, -1, -1, -1).name;
    if (t == QLatin1String("bigint"))
        return QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY");
    if (t == QLatin1String("int") || t == QLatin1String("integer") || t == QLatin1String("smallint"))
        return QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
    throw InternalError(QStringLiteral("Тип «%1» не может быть счётчиком").arg(sqlServerType));
}

} // namespace mrl::db
