#pragma once
// Internal to platform/db: the shared state of a connection and the two
// engines' statement runners. Not for use outside this folder.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <functional>
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace mrl::db {

class Dialect;

namespace detail {
struct KeptSql;
}

struct Database::State {
    QString name;
    ConnectionParams params;
    QString qtName; // the QSqlDatabase connection name, unique for the run
    QSqlDatabase qt;
    const Dialect *dialect = nullptr;

    bool connected = false;
    bool removed = false;
    sqlite3 *sqlite = nullptr; // the engine handle of Qt's driver
    pg_conn *pg = nullptr;

    int depth = 0;       // transaction nesting
    bool doomed = false; // an inner rollback happened
    int openResults = 0;
    int lastRowsAffected = 0;
    // PostgreSQL: the statements this session has prepared, by text and
    // parameter types, and the number of the next one's name.
    QHash<QByteArray, QByteArray> pgStatements;
    int pgStatementSerial = 0;
    // PostgreSQL: the prepared statements whose results come in the binary
    // form, by name: those detail::postgresBinaryWanted() chose from the
    // statement's first, text, result.
    QSet<QByteArray> pgBinaryStatements;
    // PostgreSQL: execPostgresEach is handing over its answers; the
    // connection takes no other statement until it has read them all.
    bool pgPipelineOpen = false;
    // SQLite: the statements prepared on this connection, by text.
    QHash<QString, sqlite3_stmt *> sqliteStatements;
    // SQLite: the declared columns of a kept statement, read from the
    // engine again only when it has prepared the statement anew (a changed
    // schema); computed columns take their type from each result.
    struct SqliteColumns {
        int reprepared = -1;
        QList<FieldInfo> fields;
        std::vector<int> computed;
        std::size_t lastCells = 0; // the values its last run gave
    };
    QHash<sqlite3_stmt *, SqliteColumns> sqliteColumns;
    // SQLite: for an INSERT text and its returned column, whether the id is
    // the rowid (sqliteRowidReturn()).
    QHash<QString, bool> sqliteRowidReturns;
    // SQLite: the answers of Catalogue::tableExists by the name asked, given
    // outside transactions and kept while the versions of the main and the
    // temporary schema stay those they were read at (any change of a table,
    // by any connection, changes the main schema's).
    struct TableAnswers {
        qint64 main = -1;
        qint64 temp = -1;
        QHash<QString, bool> byName;
    };
    TableAnswers sqliteTables;
    // The login the procedure server runs this connection's calls for
    // (Database::setActingLogin()); empty: the connection's own.
    QString actingLogin;
    // What callers keep for the current transaction (transactionValue()).
    QHash<QString, QVariant> txValues;
    // Texts parsed and rendered once for the current transaction
    // (Query::prepareForTransaction()).
    QHash<QString, std::shared_ptr<const detail::KeptSql>> txStatements;
    // Texts parsed and rendered once for the connection (Query::prepareKept()).
    QHash<QString, std::shared_ptr<const detail::KeptSql>> keptStatements;
    // The entries of the caches above found last, with the text they
    // were found by: a statement a procedure runs line after line, its
    // text one literal, is found again by the text's address, not its
    // hash. The copy of the text keeps its characters where they are.
    QString sqliteLastText;
    sqlite3_stmt *sqliteLastStatement = nullptr;
    QString txLastText;
    std::shared_ptr<const detail::KeptSql> txLastStatement;
    QString keptLastText;
    std::shared_ptr<const detail::KeptSql> keptLastStatement;
    // Texts kept for the connection by their callers' handles
    // (StatementText::serial()), each with the values of its last query,
    // handed to the next one instead of made anew (empty while a query holds them).
    struct KeptSlot {
        std::shared_ptr<const detail::KeptSql> kept;
        std::vector<QVariant> values;
    };
    std::unordered_map<quint64, KeptSlot> keptBySerial;

    // Statements held to go with the transaction's COMMIT
    // (Query::execWithCommit()), each with the text it runs as.
    struct Held {
        std::shared_ptr<Query> query;
        QString text;
        bool wantsId = false;
    };
    std::vector<Held> held;

    void connect();
    void disconnect();
    void ensureOpen();
    // What was kept for the transaction goes: its values and its texts.
    void forgetTransaction();
};

namespace detail {

// A statement's text split at its parameters.
struct ParsedSql {
    // Text pieces around the parameters: pieces[i] precedes the parameter
    // marks[i]; the last piece follows the last parameter.
    QStringList pieces;
    std::vector<int> marks; // index into names for each occurrence
    QStringList names;      // distinct, lower case, order of first use
    QHash<QString, int> nameIndex; // index into names by name (a long multi-row INSERT binds thousands)
    QStringList spelled;    // as written, for messages
};

// A text parsed, and rendered for its connection's engine.
struct KeptSql {
    ParsedSql parsed;
    QString rendered;
};

// Whether A and B are one text in one place (a copy of the other).
inline bool sameTextData(const QString &a, const QString &b)
{
    return !a.isNull() && a.constData() == b.constData() && a.size() == b.size();
}

// Raises InternalError for a '?' outside string constants, identifiers and comments.
ParsedSql parseSql(const QString &sql);
// The text with the parameter slots as ?N (SQLite) or $N (PostgreSQL).
QString renderSql(const ParsedSql &parsed, Engine engine);

// One PostgreSQL parameter in the text form (binary for blobs) with its type:
// dates, times, Booleans and blobs are typed, so that they mean the same
// wherever they stand; numbers and texts take the type of their place.
// Shared by the engine and the data sets' direct reader.
struct PgParam {
    QByteArray data;
    bool null = false;
    bool binary = false;
    unsigned int type = 0; // Oid
};
PgParam toPgParam(const QVariant &v);

namespace iso {
class DateTimes;
}
// Cell Row, C of a PostgreSQL result of the column type Type (an Oid) as
// the query layer gives it: NULL invalid, numbers, dates and stamps typed,
// other texts as strings. Stamps keeps the time stamps of one read.
QVariant postgresValue(const pg_result *r, int row, int c, unsigned int type, iso::DateTimes &stamps);

// The cells of a result as its engine keeps them, read when asked: no
// value is made for a cell nobody reads. Raw() gives the cell as the engine
// has it (what convertValue() takes); the typed reads answer what raw()
// converted to the column's Type and then to theirs would, and return false
// for a form they leave to that general path.
class ResultCells {
public:
    virtual ~ResultCells() = default;
    virtual QVariant raw(std::size_t row, int column) const = 0;
    virtual bool isNull(std::size_t row, int column) const = 0;
    virtual bool number(std::size_t row, int column, QMetaType::Type type, double &out) const = 0;
    virtual bool integer(std::size_t row, int column, QMetaType::Type type, qint64 &out) const = 0;
    virtual bool text(std::size_t row, int column, QMetaType::Type type, QString &out) const = 0;
    virtual bool date(std::size_t row, int column, QMetaType::Type type, QDate &out) const = 0;
    // The calendar day of a day or of a stamp without a zone, as the value
    // would give it, without the stamp made (Query::date).
    virtual bool day(std::size_t row, int column, QMetaType::Type type, QDate &out) const
    {
        return date(row, column, type, out);
    }
    virtual bool boolean(std::size_t row, int column, QMetaType::Type type, bool &out) const = 0;
    // The cell of Column holds in Row what it holds in Other, as the engine
    // gave it (kind and bytes; NULL is no empty text).
    virtual bool sameCell(std::size_t row, std::size_t other, int column) const = 0;
    // SameCell for each of the Count columns from First on.
    virtual bool sameCells(std::size_t row, std::size_t other, int first, int count) const
    {
        for (int c = first; c < first + count; ++c)
            if (!sameCell(row, other, c))
                return false;
        return true;
    }
};

// PostgreSQL: whether every column of R reads the same from the binary
// form as from the text one (the types the binary reader knows), and R's
// cells, in whichever form R came (taking R over).
bool postgresBinaryReadable(const pg_result *r);
// Whether a prepared statement whose text result is R is better answered
// in the binary form from its next run: every column readable in it, and
// fewer than half of them texts. The server sends each value of the binary
// form through a buffer made for it, dearer than writing a text, a whole
// number or a short one as text; days, stamps and long fractions cost it
// less in binary, and the client then reads numbers without parsing them.
bool postgresBinaryWanted(const pg_result *r);
std::unique_ptr<ResultCells> postgresCells(pg_result *r);

struct RawResult {
    QList<FieldInfo> fields;
    int columns = 0;
    int rows = 0;
    std::unique_ptr<ResultCells> cells; // none without rows
    bool isSelect = false;
    int rowsAffected = -1;
    QVariant insertId;
    QString commandTag; // PostgreSQL: the command status ("COMMIT", "ROLLBACK", ...)
};

RawResult execSqlite(Database::State &s, const QString &sql, const std::vector<QVariant> &values,
                     const QString &originalSql);
RawResult execPostgres(Database::State &s, const QString &sql, const std::vector<QVariant> &values,
                       const QString &originalSql);
// A statement of execPostgresTogether: the engine's text, its values, the text as written.
struct StatementToRun {
    QString text;
    const std::vector<QVariant> *values = nullptr;
    QString originalSql;
};
// Runs Statements in one round trip inside the open transaction (libpq's
// pipeline): the answers in order up to the first failure, which raises
// its SqlError once every answer is in.
std::vector<RawResult> execPostgresTogether(Database::State &s, const std::vector<StatementToRun> &statements);
// The name of the session's prepared statement for Text with parameter Types
// (PostgreSQL), preparing it the first time: a text run again is parsed
// once a session, and planned once PostgreSQL finds its general plan as
// good. Empty when the server refused it; Error then holds the refusal,
// the caller's to free.
QByteArray pgPreparedStatement(Database::State &s, const QByteArray &text, const std::vector<unsigned int> &types,
                               pg_result *&error);
// Whether Result refused the prepared statement Name because its plan no
// longer fits (a table it reads changed its columns); it is then forgotten,
// to be prepared anew by the next that runs it.
bool pgPlanChanged(Database::State &s, const QByteArray &name, const pg_result *result);
// The state of the connection named Name (Database::name()); null when none.
std::shared_ptr<Database::State> stateNamed(const QString &name);
// Runs Statements in one round trip, in a transaction or not, and hands
// each answer to Take as soon as it has come, while the server works on
// those after it; Take must not use the connection. A failure raises its
// SqlError once the answers after it are let go, and none of them is taken.
void execPostgresEach(Database::State &s, const std::vector<StatementToRun> &statements,
                      const std::function<void(std::size_t, RawResult &&)> &take);
// While execPostgresEach hands over an answer, the bytes of those behind it
// are taken off the socket as they have come (kept for later, not parsed):
// the server then sends on instead of waiting for a full socket to be read.
// Nothing to do elsewhere.
void takeArrivingAnswers(Database::State &s);
// A setup script's text (Database::execScript) on SQLite: ATTACH and
// DETACH are refused before they run, so a script reaches no other file
// (an ATTACH would create the file it names).
RawResult execSqliteScript(Database::State &s, const QString &sql);
void connectSqlite(Database::State &s);
// Lets go of the statements kept for the connection (before it closes).
void finalizeSqliteStatements(Database::State &s);
// Whether Sql inserts one row of VALUES into a table whose Column is its
// AUTOINCREMENT rowid: its new id is then sqlite3_last_insert_rowid(), and a
// RETURNING clause, which costs SQLite about twice the insert, is not needed.
bool sqliteRowidReturn(Database::State &s, const QString &sql, const QString &column);
void connectPostgres(Database::State &s);
// A file with the login catalogue (Logins.h) admits only a known login with
// its password: SqlError LoginFailed otherwise. Files without it open as they are.
void checkSqliteLogin(sqlite3 *h, const ConnectionParams &p);
bool postgresConnectionBad(pg_conn *conn);
// The engine ended or aborted the open transaction (SQLite after some
// errors, PostgreSQL after any failed statement).
bool engineTransactionAborted(Database::State &s);
// The engine has a transaction open on the connection, failed or not.
bool engineTransactionOpen(Database::State &s);

// Runs a statement without parameters on the engine (transaction control).
RawResult execDirect(Database::State &s, const QString &sql);

// Raw engine value converted to the column type.
QVariant convertValue(const QVariant &raw, QMetaType::Type type);

// Type of a declared column type (SQLite declared types, PostgreSQL names).
QMetaType::Type typeOfDeclaration(const QString &declared, int *length, int *precision, int *scale);

// Whether a parameter value binds as NULL on either engine: no value, or a
// typed empty one (QVariant(QMetaType::fromType<int>()), of a string too).
// QVariant(QString()) holds a value, the empty text.
bool bindsAsNull(const QVariant &v);

// Text form of dates for SQLite.
QString sqliteDateTimeText(const QDateTime &dt);
// "yyyy-MM-dd" of a valid date, with " HH:mm:ss" (".zzz" when Millis) of T
// when given; "HH:mm:ss[.zzz]" of a valid time: Qt's ISO forms, made
// without parsing a format for every value bound.
QByteArray isoDateTimeLatin1(const QDate &d, const QTime *t = nullptr, bool millis = false);
QByteArray timeLatin1(const QTime &t, bool millis);
QString timeText(const QTime &t);
QDate parseIsoDate(const QString &text);
QDateTime parseIsoDateTime(const QString &text);

// Classification of errors.
SqlError sqliteError(sqlite3 *h, int rc, const QString &sql);
SqlError postgresError(const void *pgResult, pg_conn *conn, const QString &sql);
SqlError connectError(const ConnectionParams &p, const QString &qtText);

// The table a DML statement writes (INSERT INTO x, UPDATE x, DELETE FROM x); empty otherwise.
QString targetTable(const QString &sql);

} // namespace detail
} // namespace mrl::db
