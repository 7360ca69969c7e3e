#pragma once
// What differs between the engines, rendered as SQL text. Queries are
// written once in portable SQL and ask the dialect only where the engines
// part:
//
//   const Dialect &d = db.dialect();
//   "WHERE G.DATE_IN >= " + d.addDays(":today", "-30", true) + " AND " + d.ilike("G.NAME", ":mask")
//
// Arguments named Expr are SQL expressions (a column, a ":param", another
// rendering); values never go into the text, they stay bound parameters.

#include "platform/db/ConnectionParams.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace mrl::db {

enum class TxMode;

class Dialect {
public:
    virtual ~Dialect() = default;

    static const Dialect &forEngine(Engine engine);

    // A name usable unquoted on both engines: an ASCII letter or '_', then
    // letters, digits or '_', at most 63 characters.
    static bool isValidIdentifier(const QString &name);

    virtual Engine engine() const = 0;

    // "NAME" quoted; PostgreSQL lower-cases it so that it is the same object
    // as the unquoted name. Raises InternalError for an invalid identifier.
    virtual QString quoteIdentifier(const QString &name) const = 0;
    // Name quoted when it is one of Allowed (without regard to case), e.g.
    // a column named in a settings file checked against the table's
    // columns; mrl::Error otherwise.
    QString quoteAllowed(const QString &name, const QStringList &allowed) const;

    // The statement that begins a transaction of Mode: a snapshot is
    // REPEATABLE READ, READ ONLY on PostgreSQL and a deferred transaction
    // on SQLite, whose first read fixes what a reader sees (WAL).
    QString beginTransaction(TxMode mode) const;
    // "LIMIT n", written at the end of a select.
    QString limit(int rows) const;
    // The end of a subquery in FROM whose rows the outer query must take as
    // they are, each of its computed columns worked out once a row however
    // often the outer query uses it. SQLite otherwise merges the subquery
    // into the outer query and works out each use of a column again.
    QString keepSubquery() const;
    // " FOR SHARE" for the end of a select whose rows must not change until
    // the transaction ends, while other readers may lock them too (nothing
    // on SQLite, whose write transaction holds the whole file). PostgreSQL
    // asks UPDATE rights on a column of the table for it.
    QString forShare() const;
    // " FOR UPDATE": the rows read stay the reader's alone until the
    // transaction ends (nothing on SQLite, as above).
    QString forUpdate() const;
    // One row, one column: how many foreign keys the table named by the
    // bound text parameter TableParam declares.
    QString foreignKeyCount(const QString &tableParam) const;
    // One row: the database's name, its character set and its character
    // classification (locale) as the server names them; empty on SQLite,
    // which keeps all text in Unicode and folds Cyrillic itself.
    QString databaseCharset() const;
    // A statement that holds the lock named by the text expression KeyExpr
    // until the transaction ends, for what has no row to lock (a numbering
    // scope before its first document); empty on SQLite.
    QString transactionLock(const QString &keyExpr) const;
    // A statement of one row, one boolean: true when this session holds the
    // lock named by the text expression KeyExpr from now until it ends (also
    // when it held it already), false while another session holds it; empty
    // on SQLite, whose connections hold no such locks (EditMark keeps a row
    // there instead).
    QString sessionLock(const QString &keyExpr) const;
    // The statement that empties Table at once, for a write transaction
    // that holds the table alone, no other session adding rows before it
    // ends (SQLite's holds the whole file); empty on PostgreSQL, where
    // others go on adding rows. Table is a plain identifier.
    QString emptyTableHeldAlone(const QString &table) const;
    // The statement that makes a write transaction hold Table alone until it
    // ends, failing at once (SqlError Busy) while another session holds any
    // lock on it; empty on SQLite, whose write transaction holds the whole
    // file. Table is a plain identifier. See holdTableAlone().
    QString holdTableAloneNoWait(const QString &table) const;
    // The statement that empties Table at once, leaving no deleted rows for
    // later reads to step over, for a transaction that holds it alone
    // (holdTableAlone()). Table is a plain identifier.
    QString truncateTable(const QString &table) const;
    // The statement giving the connection's own page cache setting, one row,
    // and the one setting it to Value (what the first gave, or a size in
    // KiB); both empty where the server keeps the cache (PostgreSQL).
    QString pageCacheSetting() const;
    QString setPageCache(const QString &value) const;
    // Sequences hand out ids that no transaction holds until its end (gaps
    // are possible). The statement giving CountExpr fresh values of the
    // sequence Name, one a row; empty on SQLite, which has none (a counter
    // row serves there, its write transaction holds the whole file anyway).
    QString nextSequenceValues(const QString &name, const QString &countExpr) const;
    // One row: 2 when the sequence Name exists and the user may take and
    // move its values, 1 when it is missing and the user may make it, else 0.
    QString sequenceUse(const QString &name) const;
    // The statements that make the sequence Name, first value Start, when it
    // is missing, for every user of the database to take values from
    // (moving it on only leaves gaps).
    QStringList createSequence(const QString &name, qint64 start) const;
    // The events a row trigger guards, as bits.
    enum TriggerEvent { OnInsert = 1, OnUpdate = 2, OnDelete = 4 };
    // The statements that replace the trigger Name of Table: each row that
    // one of Events (TriggerEvent bits; an update only when it changes
    // UpdateColumn) is about to insert, change or delete fails with Message
    // when Condition holds, an expression over NEW.column (insert, update)
    // or OLD.column (delete). SQLite gives the statement up (RAISE(ABORT));
    // PostgreSQL raises, which aborts the transaction. Table, Name and
    // UpdateColumn are plain identifiers; on SQLite a trigger of several
    // events becomes one per event, Name followed by _I, _U or _D.
    QStringList guardTrigger(const QString &table, const QString &name, int events, const QString &updateColumn,
                             const QString &condition, const QString &message) const;
    // What guardTrigger() makes as Catalogue::guardTriggerSource() reads it
    // back: SQLite the CREATE TRIGGER statement of each trigger, PostgreSQL
    // the source of its function. Equal texts: the trigger is in place.
    QStringList guardTriggerSource(const QString &table, const QString &name, int events, const QString &updateColumn,
                                   const QString &condition, const QString &message) const;
    // The statements that drop what guardTrigger() made, when it exists.
    QStringList dropGuardTrigger(const QString &table, const QString &name) const;
    // A tree of Table (Id, Parent NULL at the top) whose closure the
    // database keeps in Closure: a row (Node, Ancestor) for each row of the
    // tree and each row above it, itself included, so that a change of
    // parent making a row its own ancestor violates Closure's primary key
    // (Node, Ancestor). All are plain identifiers.
    struct ClosureTree {
        QString name; // of the triggers
        QString table, id, parent;
        QString closure, node, ancestor;
    };
    // The statements that replace the triggers keeping Tree's closure.
    QStringList closureTriggers(const ClosureTree &tree) const;
    // The statement that fills an empty closure from the tree's rows.
    QString closureFill(const ClosureTree &tree) const;
    // A table whose rows some derived data follows (an index of cleaned
    // texts the database cannot compute itself): every insert, delete and
    // change of Watched (Key among them) of Table puts the keys it touches,
    // the old and the new, into Queue's column QueueKey, for the one who
    // keeps the derived rows to redo. Plain SQL, so any writer of Table
    // keeps the queue. All are plain identifiers.
    struct RowQueue {
        QString name; // of the triggers
        QString table, key;
        QStringList watched;
        QString queue, queueKey;
    };
    QStringList rowQueueTriggers(const RowQueue &queue) const;
    // The statement that queues every row of the table.
    QString rowQueueFill(const RowQueue &queue) const;
    // Moves the sequence Name on until its next value lies above Expr. It
    // takes the values between rather than setting it, so values that other
    // sessions take meanwhile are never handed out again. Where it is now
    // comes from nextval too: a login may take from the sequence (USAGE,
    // UPDATE) but not read it.
    QString moveSequencePast(const QString &name, const QString &expr) const;
    // " RETURNING column" for the end of an INSERT.
    QString returning(const QString &column) const;
    // INSERT of Keys and Values (parameters ":" + column) that updates
    // Values when a row with the same Keys exists (Keys must be a primary or
    // unique key). Without Values an existing row stays as it is.
    QString upsert(const QString &table, const QStringList &keys, const QStringList &values) const;
    // An UPDATE of Table's rows that match Where: Own (a column and an
    // expression over the row itself) on each, and Joined (a column and an
    // expression over Source's row, Source a table or a select with its
    // alias) where On finds Source's one row; a row with none keeps those
    // columns. Where and On name the target's columns by Table. PostgreSQL
    // joins (UPDATE ... FROM), writes the rows of no source row apart and
    // leaves a row that would keep every value unwritten (a write there is
    // a new row version with its index entries); SQLite, whose UPDATE ...
    // FROM gathers the joined rows before writing, reads each row's source
    // by a sub-select and writes every row in place. The statements run in
    // order and their counts add up to the rows written, each once.
    struct JoinedUpdate {
        QString table;
        QList<std::pair<QString, QString>> own;
        QList<std::pair<QString, QString>> joined;
        QString source;
        QString on;
        QString where;
    };
    QStringList updateFromJoined(const JoinedUpdate &u) const;
    // True when the engine groups a select's rows (GROUP BY) by sorting
    // them all unless an index gives their order (SQLite's temporary
    // B-tree); false when it hashes them (PostgreSQL). A reader whose rows
    // come a few to a group, in another order, may group them itself where
    // the engine sorts.
    bool groupsBySorting() const;
    // The rows of GROUP BY ROLLUP (Keys) over the select Source: Keys (SQL
    // expressions over Source's columns, named K1, K2 ... in the result),
    // Aggregates ("SUM(x) AS s", ...) and LevelColumn, how many of Keys are
    // rolled up on that row (0 for the detail rows, the count of keys for
    // the grand total). PostgreSQL groups with ROLLUP and GROUPING; SQLite,
    // which has neither, adds up the levels with UNION ALL, giving the same
    // rows. Source may hold bound parameters (it is written once).
    QString groupByRollup(const QString &source, const QStringList &keys, const QStringList &aggregates,
                          const QString &levelColumn) const;
    // The select of each distinct Key of Table with the least Value of its
    // rows (by the column's collation; NULL only where every row's is), as
    // the columns KeyAs and ValueAs: what SELECT Key, MIN(Value) ... GROUP
    // BY Key gives. PostgreSQL takes the first row of each key instead
    // (DISTINCT ON), which an index of (Key, Value) hands over in order
    // without comparing the values. All are plain identifiers.
    QString leastPerKey(const QString &table, const QString &key, const QString &value, const QString &keyAs,
                        const QString &valueAs) const;
    // One row of the select Source per distinct Keys, the least by First (a
    // NULL First after every other) and then by Second, as the columns Keys,
    // First and Second (plain identifiers of Source's columns; NULL keys
    // group together). PostgreSQL takes the first row of each key in that
    // order (DISTINCT ON); SQLite groups the rows by key once, with MIN()
    // of First and the connection's own aggregate least_pair_second(First,
    // Second). Either sorts or groups Source's rows once and numbers none.
    // Source may hold bound parameters (it is written once).
    QString leastPairPerKey(const QString &source, const QStringList &keys, const QString &first,
                            const QString &second) const;

    // Today and now on the workstation's clock (local time).
    virtual QString currentDate() const = 0;
    virtual QString currentDateTime() const = 0;
    // Expr moved by Days (an expression: "-30", ":days"); DateOnly gives a
    // date, else a date and time.
    virtual QString addDays(const QString &expr, const QString &days, bool dateOnly) const = 0;
    // The date part of a date and time.
    virtual QString dateOnly(const QString &expr) const = 0;
    // Whole days from A to B (B - A), as DATEDIFF(day, A, B).
    virtual QString daysBetween(const QString &a, const QString &b) const = 0;

    // Text functions (NULL in any part makes the whole NULL, as on the old server).
    virtual QString concat(const QStringList &parts) const = 0;
    // Start counts from 1.
    virtual QString substring(const QString &expr, const QString &start, const QString &length) const = 0;
    // The position of Needle in Expr counted from 1, 0 when it is not there
    // (CHARINDEX(Needle, Expr)).
    virtual QString position(const QString &needle, const QString &expr) const = 0;
    QString upper(const QString &expr) const;
    // A = B where two NULLs are equal too (and a NULL equals no value).
    QString nullSafeEquals(const QString &a, const QString &b) const;
    // Expr among the values of the one-column Select (Expr IN (Select)), for
    // a test that stands with others under an OR: PostgreSQL then takes the
    // values once and finds their rows by an index, where an IN would test
    // every row of the table against a hashed sub-plan; SQLite finds them so
    // already.
    QString inSelect(const QString &expr, const QString &select) const;
    // The text Expr compared byte by byte, for keys whose order does not
    // matter (partitions, groups and the joins on them): PostgreSQL then
    // sorts and hashes them without the database's collation; SQLite's text
    // compares so already. Equal texts stay equal: both sides of a join on
    // such a key take it.
    QString bytewise(const QString &expr) const;
    QString trim(const QString &expr) const;
    // Expr rounded to Decimals places as a floating-point value (ROUND(x, n)
    // of the old server, which PostgreSQL has for NUMERIC only).
    QString roundTo(const QString &expr, int decimals) const;
    // A part of the date Expr as an integer: the month, the quarter, the
    // year, the ISO week of the year, or the day of the week (Monday 1).
    enum class DatePart { Month, Quarter, Year, IsoWeek, WeekdayMonday1 };
    QString datePart(DatePart part, const QString &expr) const;
    // The date Expr as the text "dd.mm.yyyy" (CONVERT(varchar, x, 104));
    // NULL stays NULL.
    QString dateTextDmy(const QString &expr) const;
    // True when the text Expr is not empty and holds only the digits 0-9
    // (what a bar code must be to be counted on); NULL stays NULL.
    QString digitsOnly(const QString &expr) const;
    // Expr LIKE Pattern without regard to case (Cyrillic included).
    virtual QString ilike(const QString &expr, const QString &pattern) const = 0;
    virtual QString boolLiteral(bool value) const = 0;
    // USER_ID() of the old server: the id of the connection's user in the
    // login catalogue, as LoginCatalogue::userId gives it (1 for the owner,
    // -1 for a login that is no user of the database); a database without
    // the catalogue's tables has only its owner.
    QString currentUserId() const;

    // The statements that tell the planner that the values of the first
    // KeyFields of Index (on Table; Fields in all) repeat over many rows,
    // so that a SELECT DISTINCT of them read in the index's order steps
    // from one value to the next instead of over every entry. SQLite plans
    // without statistics unless told; the hint leaves its guess of the
    // table's rows and of the other indexes as they were, and statistics
    // the database already keeps of the index stay. Empty on PostgreSQL,
    // which gathers its own. Table and Index are plain identifiers.
    QStringList repeatedKeysHint(const QString &table, const QString &index, int fields, int keyFields) const;

    // Temporary tables ("#TMP" of the old server). The name to use in
    // queries ('#' dropped, checked), its creation, and its removal (schema-
    // qualified, so that it never drops a real table of the same name).
    QString tempTableName(const QString &name) const;
    QString createTempTable(const QString &name, const QString &columnsDdl) const;
    virtual QString dropTempTable(const QString &name) const = 0;
    // The temporary table's name qualified by the temporary schema, so that
    // a query never means a real table of the same name.
    QString qualifiedTempTable(const QString &name) const;


    // The column type for a type of the schema files (the old server's
    // names): "int", "varchar(20)" or "varchar" with Length, "numeric(15,2)"
    // or "numeric" with Precision and Scale. Raises InternalError for a
    // type it does not know.
    virtual QString columnType(const QString &sqlServerType, int length = -1, int precision = -1,
                               int scale = -1) const = 0;
    // The declaration (type and generation) of an identity column of
    // SqlServerType ("int" or "bigint").
    virtual QString identityColumn(const QString &sqlServerType = QStringLiteral("int")) const = 0;
    // True when identityColumn() already makes the column the primary key
    // (SQLite: INTEGER PRIMARY KEY AUTOINCREMENT); the table then must not
    // declare another primary key.
    virtual bool identityIsPrimaryKey() const = 0;
    // Up to how many keys a count of the rows with any of them is faster
    // as a sum of one count by each key than as one count over an IN list
    // (SQLite builds a table of an IN list's values at every run; the
    // PostgreSQL planner plans each count of a sum).
    virtual int keysCountedApart() const = 0;

    // Normalised type name and its arguments parsed from "numeric(15,2)".
    struct TypeSpec {
        QString name;
        int length = -1;
        int precision = -1;
        int scale = -1;
    };
    static TypeSpec parseType(const QString &sqlServerType, int length, int precision, int scale);

protected:
    Dialect() = default;
};

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLite; }
    QString quoteIdentifier(const QString &name) const override;
    QString currentDate() const override;
    QString currentDateTime() const override;
    QString addDays(const QString &expr, const QString &days, bool dateOnly) const override;
    QString dateOnly(const QString &expr) const override;
    QString daysBetween(const QString &a, const QString &b) const override;
    QString concat(const QStringList &parts) const override;
    QString substring(const QString &expr, const QString &start, const QString &length) const override;
    QString position(const QString &needle, const QString &expr) const override;
    QString ilike(const QString &expr, const QString &pattern) const override;
    QString boolLiteral(bool value) const override;
    QString dropTempTable(const QString &name) const override;
    QString columnType(const QString &sqlServerType, int length = -1, int precision = -1,
                       int scale = -1) const override;
    QString identityColumn(const QString &sqlServerType = QStringLiteral("int")) const override;
    bool identityIsPrimaryKey() const override { return true; }
    int keysCountedApart() const override { return 32; }
};

class PostgresDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::PostgreSQL; }
    QString quoteIdentifier(const QString &name) const override;
    QString currentDate() const override;
    QString currentDateTime() const override;
    QString addDays(const QString &expr, const QString &days, bool dateOnly) const override;
    QString dateOnly(const QString &expr) const override;
    QString daysBetween(const QString &a, const QString &b) const override;
    QString concat(const QStringList &parts) const override;
    QString substring(const QString &expr, const QString &start, const QString &length) const override;
    QString position(const QString &needle, const QString &expr) const override;
    QString ilike(const QString &expr, const QString &pattern) const override;
    QString boolLiteral(bool value) const override;
    QString dropTempTable(const QString &name) const override;
    QString columnType(const QString &sqlServerType, int length = -1, int precision = -1,
                       int scale = -1) const override;
    QString identityColumn(const QString &sqlServerType = QStringLiteral("int")) const override;
    bool identityIsPrimaryKey() const override { return false; }
    int keysCountedApart() const override { return 0; }
};

} // namespace mrl::db
