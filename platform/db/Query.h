#pragma once
// One SQL statement with :name parameters.
//
//   Query q(db, "SELECT ID, NAME FROM GOODS WHERE ID_GROUP = :grp");
//   q.bind("grp", group);
//   q.exec();
//   while (q.next()) use(q.value("ID").toInt(), q.value(1).toString());
//
// Parameters: ":name" (letters, digits, '_'); a name used twice is one
// parameter. Every parameter of the text must be bound before exec()
// (InternalError otherwise); a '?' outside string constants raises
// InternalError as well. Binding: QVariant() or an invalid date/time gives
// NULL, every other value is sent as itself (a null QString is '', a null
// QByteArray an empty blob). Dates on SQLite are ISO text
// ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss[.zzz]"), Booleans 0/1.
//
// The rows of a select are fetched whole at exec(); the query counts as an
// open result set of its connection (Database::isBusy()) until next() has
// passed the last row, finish() is called or the query is destroyed.
// Column values come back typed by the column's declared type (DATE as
// QDate, DATETIME/TIMESTAMP as QDateTime, BOOLEAN as bool, ...); a computed
// column without a declared type takes the type of its values, or the one
// given with setColumnType().

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mrl::db {

namespace detail {
struct RawResult;
struct StatementToRun;
}

// The text of a statement that callers run call after call, made once for
// the process and held by them (a static, or a cache of texts by shape):
// each connection keeps it parsed, with the places of its values, by this
// handle (Query::prepareKept(const StatementText &)), and finds it again
// without hashing the text or making its values anew.
class StatementText {
public:
    explicit StatementText(QString sql);
    const QString &sql() const { return m_sql; }
    // Unique for the process and never reused: a connection's slot is checked by it.
    quint64 serial() const { return m_serial; }

private:
    QString m_sql;
    quint64 m_serial;
};

struct FieldInfo {
    QString name;
    QMetaType::Type type = QMetaType::QString;
    int length = -1;      // characters of VARCHAR(n) / CHAR(n); -1 unknown
    QString declaredType; // upper case as declared ("VARCHAR(40)", "NUMERIC(19,4)"), or empty
    int precision = -1;   // NUMERIC(p,s); -1 unknown
    int scale = -1;
};

class Query {
public:
    explicit Query(Database db);
    Query(Database db, const QString &sql);
    ~Query();
    Query(Query &&other) noexcept;
    Query &operator=(Query &&other) noexcept;
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    const Database &database() const { return m_db; }

    // Sets the text (finishes a previous result, keeps no bindings).
    void prepare(const QString &sql);
    // prepare(), with the text parsed once for the rest of the current
    // transaction: for a statement a procedure runs at every line of a file.
    // Outside a transaction the same as prepare().
    void prepareForTransaction(const QString &sql);
    // prepare(), with the text parsed once for the connection: for the few
    // long texts (multi-row inserts) run call after call, each call its own
    // transaction. A bounded number of texts is kept.
    void prepareKept(const QString &sql);
    // The same for a text held by its callers: found by its handle, and the
    // statement's values (not its bindings) passed from one query of the
    // text to the next.
    void prepareKept(const StatementText &text);
    const QString &sql() const;
    // Parameter names as written in the text, in order of first use.
    QStringList parameterNames() const;
    bool hasParameter(const QString &name) const;

    // Binds by name (case-insensitive, leading ':' or '@' ignored). Raises
    // InternalError for a name the text does not use.
    void bind(const QString &name, const QVariant &value);
    // Binds the parameter at Position of parameterNames() (0-based):
    // thousands of values of one statement bound without a name each.
    void bindAt(qsizetype position, const QVariant &value);
    // The same taking Value's place: a multi-row insert's values moved in, not copied.
    void bindAt(qsizetype position, QVariant &&value);
    // Binds every entry of Params whose name the text uses; others are ignored.
    // The value bound to Name; empty when the text has no such parameter or
    // nothing is bound to it yet.
    std::optional<QVariant> boundValue(const QString &name) const;
    void bindAll(const Params &params);
    void clearBindings();

    // An INSERT returns the value of Column of the new row (lastInsertId()).
    void returnId(const QString &column);

    // Runs the statement; SqlError on failure, InternalError for an unbound
    // parameter or a stray '?'.
    void exec();
    // prepare(Sql), bindAll(Params), exec().
    void exec(const QString &sql, const Params &params = {});
    // Runs Queries in their order, each as its exec() would; the first
    // failure raises its SqlError and those after it do not run. Inside a
    // transaction on PostgreSQL they travel to the server together and
    // come back together, one round trip for all (each statement still
    // sees what those before it did): for the last steps of a save, taken
    // while holding a lock the other workstations wait for. All on one
    // connection.
    static void execTogether(const std::vector<Query *> &queries);
    // Holds Queries for the COMMIT of the current transaction: on
    // PostgreSQL they go to the server with it, in the one round trip of
    // execTogether(), so that a lock they take (a number scope) is let go
    // as soon as the server has run them. They still run, in their order,
    // before anything else the connection runs (a statement, a savepoint,
    // next() on one of them), and go with a rollback. A failure among them
    // raises its SqlError from whatever ran them (the commit too, which
    // then rolls back). Their results are read through next() after the
    // commit (after a rollback they have none); the queries are not
    // touched meanwhile. On SQLite they run one by one when their turn
    // comes; outside a transaction at once, as execTogether() runs them.
    static void execWithCommit(const std::vector<std::shared_ptr<Query>> &queries);
    // Runs now what Db holds for its commit (execWithCommit()); nothing when none.
    static void runHeld(const Database &db);
    // Runs Queries (selects) in their order, each as its exec() would, and
    // hands each to Read as soon as its rows are in: on PostgreSQL they
    // travel to the server together, in a transaction or not, and the
    // server runs those after a query while Read reads it. Read runs no
    // statement on the connection. The first failure raises its SqlError;
    // Read sees neither it nor those after it. All on one connection.
    static void execEach(const std::vector<Query *> &queries, const std::function<void(Query &)> &read);

    // The statement returned columns (a select).
    bool isSelect() const;
    // Moves to the next row; false after the last one (the result is closed).
    bool next();
    // The first value of the first row (an invalid QVariant when none).
    QVariant scalar() const;

    QVariant value(int column) const;
    QVariant value(const QString &column) const; // InternalError for an unknown column
    // The typed reads of a cell: each answers what value(Column) converted
    // would (toDouble(), toLongLong(), toString(), toDate(), toBool(); 0,
    // a null string, an invalid date, false for NULL), read from the
    // engine's cell without a value made for it: for reports that read
    // large results. InternalError as value().
    double number(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    QDate date(int column) const;
    bool boolean(int column) const;
    bool isNull(int column) const;
    bool isNull(const QString &column) const;
    // The current row's cell of Column is the one of the row before it, as
    // the engine gave it (false on the first row, and for a NULL beside an
    // empty text): a reader of rows that repeat their names keeps what it
    // made of them instead of reading them again.
    bool sameAsRowBefore(int column) const;
    // The same for each of the Count columns from First on, the row and the
    // columns checked once: a reader asks it once a row for all its names.
    bool sameAsRowBefore(int first, int count) const;

    const QList<FieldInfo> &fields() const;
    int fieldCount() const;
    // The current row by column name, the names upper case.
    QVariantMap rowMap() const;
    // Index of the column named Name, without regard to case; -1 when none.
    int indexOf(const QString &name) const;
    // The type the column's values are read as; may be called before exec()
    // (by name) or after it.
    void setColumnType(int column, QMetaType::Type type);
    void setColumnType(const QString &column, QMetaType::Type type);

    // Rows changed by the statement (-1 for a select).
    int numRowsAffected() const;
    // Rows of the result of a select, all read at exec(); 0 before it.
    int size() const;
    // The id of the row just inserted: the column named by returnId(), or on
    // SQLite the rowid when none was named. Invalid when unknown.
    QVariant lastInsertId() const;

    // Drops the rows of the result; the text and bindings stay.
    void finish();

    struct Impl;

private:
    friend class Database;
    // exec() in two halves: the text for the engine, then its answer taken in.
    QString textToRun(bool &wantsId);
    void takeResult(detail::RawResult &&raw, bool wantsId);
    // What State holds for its commit, then Queries, in one round trip,
    // with the COMMIT after them when Commit: the COMMIT's answer.
    static detail::RawResult runWithHeld(Database::State &s, const std::vector<Query *> &queries, bool commit);
    bool isHeld() const;
    // The connection of Queries (InternalError when they are not all on one).
    static Database::State &connectionOf(const std::vector<Query *> &queries);
    // Queries' statements for the engine, with whether each wants its new id.
    static std::vector<detail::StatementToRun> statementsOf(const std::vector<Query *> &queries, std::vector<bool> &wantsIds);

    Database m_db;
    std::unique_ptr<Impl> d;
};

} // namespace mrl::db
