// Statements on SQLite, run on the engine handle of Qt's QSQLITE driver.

#include "platform/db/DbInternal.h"
#include "platform/db/IsoText.h"
#include "platform/db/SqliteBind.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace mrl::db::detail {

namespace {

constexpr int BusyTimeoutMs = 10000;

// SQLite counts every allocation it makes under one process-wide lock
// unless told not to before its first use; nothing here reads the counts,
// and a large sort or grouping allocates for each of its rows. Set while
// the program loads, before any thread or connection exists.
const bool SqliteAllocationsUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// upper() and lower() that know more than ASCII, so that Cyrillic names
// compare and search without regard to case.
void caseFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool toUpper)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const QString s = QString::fromUtf8(text, bytes);
    const QByteArray out = (toUpper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// suser_sname(): the login the connection was opened with, as the server's
// function of that name answers; columns default to it (the owner of a
// per-user settings row).
void loginFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *login = static_cast<const QByteArray *>(sqlite3_user_data(ctx));
    sqlite3_result_text(ctx, login->constData(), int(login->size()), SQLITE_TRANSIENT);
}

void deleteLogin(void *p) { delete static_cast<QByteArray *>(p); }

// user_id(): the connection user's id in the login catalogue (MRL_USERS),
// -1 when the user has no row; a file without the catalogue has only its
// owner, who opened it (as LoginCatalogue::userId answers).
void userIdFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *user = static_cast<const QByteArray *>(sqlite3_user_data(ctx));
    sqlite3 *h = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT USER_ID FROM MRL_USERS WHERE NAME = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        const bool installed = sqlite3_table_column_metadata(h, nullptr, "MRL_USERS", nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr) == SQLITE_OK;
        if (installed)
            sqlite3_result_error(ctx, sqlite3_errmsg(h), -1);
        else
            sqlite3_result_int(ctx, 1);
        return;
    }
    sqlite3_bind_text(stmt, 1, user->constData(), int(user->size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        sqlite3_result_int(ctx, sqlite3_column_int(stmt, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_int(ctx, -1);
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(h), -1);
    sqlite3_finalize(stmt);
}

void upperFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    caseFunction(ctx, argc, argv, true);
}

void lowerFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    caseFunction(ctx, argc, argv, false);
}

// Two values in the order SQLite's MIN() gives them: numbers before texts
// before blobs, numbers by value, texts and blobs byte by byte (the
// columns' own comparison); neither is NULL.
int compareValues(sqlite3_value *a, sqlite3_value *b)
{
    const auto rank = [](int type) { return type == SQLITE_INTEGER || type == SQLITE_FLOAT ? 0 : type == SQLITE_TEXT ? 1 : 2; };
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (rank(ta) != rank(tb))
        return rank(ta) < rank(tb) ? -1 : 1;
    if (rank(ta) == 0) {
        if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
            const sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const void *pa = ta == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
    const void *pb = tb == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
    const int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
    if (const int c = std::memcmp(pa, pb, std::size_t(std::min(na, nb))))
        return c < 0 ? -1 : 1;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

// least_pair_second(First, Second), an aggregate: the least Second among
// the rows of the least First (a NULL First after every other, a NULL
// Second only where every one of those is), what MIN(Second) grouped by
// First gives on the row of MIN(First), in one pass over the rows instead
// of a second grouping.
struct LeastPair {
    sqlite3_value *first = nullptr, *second = nullptr;
    bool seen = false;
};

void leastPairStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *kept = static_cast<LeastPair *>(sqlite3_aggregate_context(ctx, sizeof(LeastPair)));
    if (!kept || argc != 2)
        return;
    sqlite3_value *first = argv[0], *second = argv[1];
    const bool firstNull = sqlite3_value_type(first) == SQLITE_NULL;
    int order = -1;
    if (kept->seen) {
        const bool keptNull = !kept->first || sqlite3_value_type(kept->first) == SQLITE_NULL;
        order = keptNull && firstNull ? 0 : keptNull ? -1 : firstNull ? 1 : compareValues(first, kept->first);
    }
    const auto keep = [ctx](sqlite3_value *&slot, sqlite3_value *value) {
        sqlite3_value_free(slot);
        slot = sqlite3_value_dup(value);
        if (!slot)
            sqlite3_result_error_nomem(ctx);
    };
    if (order < 0) {
        kept->seen = true;
        keep(kept->first, first);
        keep(kept->second, second);
    } else if (order == 0 && sqlite3_value_type(second) != SQLITE_NULL
               && (!kept->second || sqlite3_value_type(kept->second) == SQLITE_NULL
                   || compareValues(second, kept->second) < 0)) {
        keep(kept->second, second);
    }
}

void leastPairFinal(sqlite3_context *ctx)
{
    auto *kept = static_cast<LeastPair *>(sqlite3_aggregate_context(ctx, 0));
    if (!kept || !kept->seen) {
        sqlite3_result_null(ctx);
        return;
    }
    if (kept->second)
        sqlite3_result_value(ctx, kept->second);
    else
        sqlite3_result_null(ctx);
    sqlite3_value_free(kept->first);
    sqlite3_value_free(kept->second);
}

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt **out() { return &m_st; }
    sqlite3_stmt *get() const { return m_st; }
    // Hands the statement over (to the session's cache).
    sqlite3_stmt *release()
    {
        sqlite3_stmt *st = m_st;
        m_st = nullptr;
        return st;
    }
    void reset()
    {
        sqlite3_finalize(m_st);
        m_st = nullptr;
    }

private:
    sqlite3_stmt *m_st = nullptr;
};

// A result's cells as SQLite gave them: numbers in place, texts and blobs
// as their bytes in one buffer. The engine's values last only until the
// next step, and the rows are all read at exec.
class SqliteCells final : public ResultCells {
public:
    struct Cell {
        union {
            qint64 integer;
            double real;
            qint64 offset; // of a text or blob in the bytes
        };
        int length = 0;
        int kind = SQLITE_NULL;
    };

    void reserve(std::size_t cells) { m_cells.reserve(cells); }
    std::size_t size() const { return m_cells.size(); }
    int kindAt(std::size_t i) const { return m_cells[i].kind; }

    void append(sqlite3_stmt *st, int c)
    {
        Cell &cell = m_cells.emplace_back();
        cell.integer = 0;
        switch (cell.kind = sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            cell.integer = sqlite3_column_int64(st, c);
            break;
        case SQLITE_FLOAT:
            cell.real = sqlite3_column_double(st, c);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The text's bytes are asked first: its length is then that of its UTF-8.
            const void *p = cell.kind == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(st, c))
                                                     : sqlite3_column_blob(st, c);
            cell.length = sqlite3_column_bytes(st, c);
            cell.offset = qint64(m_bytes.size());
            if (p && cell.length > 0)
                m_bytes.append(static_cast<const char *>(p), qsizetype(cell.length));
            break;
        }
        default:
            cell.kind = SQLITE_NULL;
            break;
        }
    }

    QVariant raw(std::size_t row, int column) const override { return rawAt(at(row, column)); }
    QVariant rawAt(const Cell &cell) const
    {
        switch (cell.kind) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(cell.integer));
        case SQLITE_FLOAT:
            return QVariant(cell.real);
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(bytes(cell), cell.length));
        case SQLITE_BLOB:
            return QVariant(QByteArray(bytes(cell), cell.length));
        default:
            return QVariant();
        }
    }
    bool isNull(std::size_t row, int column) const override { return at(row, column).kind == SQLITE_NULL; }
    bool number(std::size_t row, int column, QMetaType::Type type, double &out) const override
    {
        return read(row, column, out, [&](const Cell &cell) {
            if (cell.kind == SQLITE_FLOAT && type == QMetaType::Double)
                out = cell.real;
            else if (cell.kind == SQLITE_INTEGER && (type == QMetaType::Double || wholeType(type)))
                out = double(cell.integer);
            else
                return false;
            return true;
        });
    }
    bool integer(std::size_t row, int column, QMetaType::Type type, qint64 &out) const override
    {
        return read(row, column, out, [&](const Cell &cell) {
            if (cell.kind != SQLITE_INTEGER || !wholeType(type))
                return false;
            out = cell.integer;
            return true;
        });
    }
    bool text(std::size_t row, int column, QMetaType::Type type, QString &out) const override
    {
        return read(row, column, out, [&](const Cell &cell) {
            if (cell.kind == SQLITE_TEXT && type == QMetaType::QString)
                out = QString::fromUtf8(bytes(cell), cell.length);
            else if (cell.kind == SQLITE_INTEGER && wholeType(type))
                out = QString::number(cell.integer);
            else
                return false;
            return true;
        });
    }
    bool date(std::size_t row, int column, QMetaType::Type type, QDate &out) const override
    {
        // A day stored as "yyyy-MM-dd" in a DATE or DATETIME column (its
        // midnight) or a computed one.
        return read(row, column, out, [&](const Cell &cell) {
            if (cell.kind != SQLITE_TEXT || cell.length != 10
                || (type != QMetaType::QDate && type != QMetaType::QDateTime && type != QMetaType::QString))
                return false;
            out = iso::isoDate(bytes(cell), cell.length);
            return out.isValid();
        });
    }
    bool day(std::size_t row, int column, QMetaType::Type type, QDate &out) const override
    {
        if (date(row, column, type, out))
            return true;
        // A stamp with its time, in a column of days or stamps.
        const Cell &cell = at(row, column);
        if (cell.kind != SQLITE_TEXT || (type != QMetaType::QDate && type != QMetaType::QDateTime))
            return false;
        out = iso::stampDay(bytes(cell), cell.length);
        return out.isValid();
    }
    bool boolean(std::size_t row, int column, QMetaType::Type type, bool &out) const override
    {
        return read(row, column, out, [&](const Cell &cell) {
            if (cell.kind != SQLITE_INTEGER || !(wholeType(type) || type == QMetaType::Bool))
                return false;
            out = cell.integer != 0;
            return true;
        });
    }

    bool sameCell(std::size_t row, std::size_t other, int column) const override
    {
        return same(at(row, column), at(other, column));
    }
    bool sameCells(std::size_t row, std::size_t other, int first, int count) const override
    {
        const Cell *a = &at(row, first);
        const Cell *b = &at(other, first);
        for (int c = 0; c < count; ++c)
            if (!same(a[c], b[c]))
                return false;
        return true;
    }

private:
    bool same(const Cell &a, const Cell &b) const
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case SQLITE_INTEGER:
            return a.integer == b.integer;
        case SQLITE_FLOAT:
            return std::memcmp(&a.real, &b.real, sizeof a.real) == 0;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            return a.length == b.length && std::memcmp(bytes(a), bytes(b), std::size_t(a.length)) == 0;
        default:
            return true;
        }
    }

    static bool wholeType(QMetaType::Type type) { return type == QMetaType::LongLong || type == QMetaType::Int; }
    const Cell &at(std::size_t row, int column) const { return m_cells[row * m_columns + std::size_t(column)]; }
    const char *bytes(const Cell &cell) const { return m_bytes.constData() + cell.offset; }
    // A cell given to Read; NULL is the type's empty value (0, a null
    // string, an invalid date, false).
    template <class T, class Read>
    bool read(std::size_t row, int column, T &out, Read readCell) const
    {
        const Cell &cell = at(row, column);
        if (cell.kind == SQLITE_NULL) {
            out = T();
            return true;
        }
        return readCell(cell);
    }

public:
    std::size_t m_columns = 0;

private:
    std::vector<Cell> m_cells;
    QByteArray m_bytes;
};

QMetaType::Type typeOfStorage(int kind)
{
    switch (kind) {
    case SQLITE_INTEGER: return QMetaType::LongLong;
    case SQLITE_FLOAT: return QMetaType::Double;
    case SQLITE_BLOB: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

// The type of a column that holds values of storage types A and B: whole
// numbers widen to floating point; numbers mixed with text or bytes stay text.
QMetaType::Type widerStorage(QMetaType::Type a, QMetaType::Type b)
{
    if (a == QMetaType::UnknownType || a == b)
        return b;
    const auto numeric = [](QMetaType::Type t) { return t == QMetaType::LongLong || t == QMetaType::Double; };
    if (numeric(a) && numeric(b))
        return QMetaType::Double;
    return QMetaType::QString;
}

// Qt's driver and this layer must use one SQLite library: the handle is
// handed from one to the other. Asked through Qt first (the version), then
// through the handle (a function registered on it answers Qt's query).
QString askThroughQt(QSqlDatabase &qt, const QString &sql)
{
    QSqlQuery q(qt);
    if (!q.exec(sql) || !q.next())
        return QString();
    return q.value(0).toString();
}

void checkVersion(QSqlDatabase &qt)
{
    static std::atomic<bool> checked{false};
    if (checked.load())
        return;
    const QString ours = QString::fromLatin1(sqlite3_libversion());
    const QString theirs = askThroughQt(qt, QStringLiteral("SELECT sqlite_version()"));
    if (theirs != ours)
        throw InternalError(QStringLiteral("Драйвер QSQLITE использует другую библиотеку SQLite (%1), чем программа (%2)")
                                .arg(theirs, ours));
    checked.store(true);
}

void checkFunctions(QSqlDatabase &qt)
{
    static std::atomic<bool> checked{false};
    if (checked.load())
        return;
    if (askThroughQt(qt, QStringLiteral("SELECT upper('\u0451')")) != QStringLiteral("\u0401"))
        throw InternalError(QStringLiteral("Драйвер QSQLITE не видит функций, заданных программой: другая библиотека SQLite"));
    checked.store(true);
}

bool sqliteHasTable(sqlite3 *h, const QString &table)
{
    sqlite3_stmt *st = nullptr;
    const char *sql = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?1)";
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw sqliteError(h, sqlite3_errcode(h), QString::fromLatin1(sql));
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw sqliteError(h, rc, QString::fromLatin1(sql));
    return rc == SQLITE_ROW;
}

void execOn(sqlite3 *h, const char *sql)
{
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sqliteError(h, rc, QString::fromUtf8(sql));
}

} // namespace

void connectSqlite(Database::State &s)
{
    const ConnectionParams &p = s.params;
    if (p.path.isEmpty())
        throw SqlError(SqlError::Kind::Other, QStringLiteral("no database file given"),
                       SqlError::Details{{}, {}, {}, {}, {}, QStringLiteral("Не задан файл базы данных")});
    const QFileInfo file(p.path);
    if (!file.exists() && !p.createIfMissing) {
        SqlError::Details d;
        d.message = QStringLiteral("Файл базы данных не найден: %1").arg(p.path);
        throw SqlError(SqlError::Kind::Other, QStringLiteral("database file not found: %1").arg(p.path), d);
    }
    if (file.exists() && !file.isFile()) {
        SqlError::Details d;
        d.message = QStringLiteral("Не удалось открыть файл базы данных: %1").arg(p.path);
        throw SqlError(SqlError::Kind::Other, QStringLiteral("not a file: %1").arg(p.path), d);
    }
    // SQLite would take an empty file for an empty database and make it one.
    // The header of a non-empty file is read by SQLite itself: opening and
    // closing the file here would drop this process's locks on a database
    // that its other connections have open, and another program could then
    // checkpoint and delete the write-ahead log under them.
    auto notADatabase = [&p] {
        SqlError::Details d;
        d.message = QStringLiteral("Файл %1 не является базой данных").arg(p.path);
        return SqlError(SqlError::Kind::Other, QStringLiteral("not a database file: %1").arg(p.path), d);
    };
    if (file.exists() && !p.createIfMissing && file.size() == 0)
        throw notADatabase();

    if (!QSqlDatabase::contains(s.qtName))
        s.qt = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), s.qtName);
    else
        s.qt = QSqlDatabase::database(s.qtName, false);
    if (!s.qt.isValid())
        throw InternalError(QStringLiteral("Нет драйвера QSQLITE библиотеки Qt"));
    s.qt.setDatabaseName(p.path);
    s.qt.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!s.qt.open()) {
        SqlError::Details d;
        d.message = QStringLiteral("Не удалось открыть файл базы данных %1: %2").arg(p.path, s.qt.lastError().databaseText());
        throw SqlError(SqlError::Kind::Other, s.qt.lastError().text(), d);
    }
    const QVariant handle = s.qt.driver()->handle();
    sqlite3 *h = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        h = *static_cast<sqlite3 *const *>(handle.constData());
    if (!h) {
        s.qt.close();
        throw InternalError(QStringLiteral("Драйвер QSQLITE не дал описатель соединения"));
    }
    // The first read waits as long as the connect may for a file locked by another.
    if (p.connectTimeout > 0)
        sqlite3_busy_timeout(h, p.connectTimeout * 1000);
    if (file.exists() && !p.createIfMissing) {
        const int rc = sqlite3_exec(h, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_NOTADB) {
            s.qt.close();
            throw notADatabase();
        }
    }
    try {
        checkVersion(s.qt);
        sqlite3_extended_result_codes(h, 1);
        sqlite3_busy_timeout(h, BusyTimeoutMs);
        // A string constant in double quotes is an error, not a silent identifier fallback.
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int *>(nullptr));
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int *>(nullptr));
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FKEY, 1, static_cast<int *>(nullptr));
        for (int n = 0; n < 2; ++n) {
            const bool up = n == 0;
            const int rc = sqlite3_create_function_v2(h, up ? "upper" : "lower", 1,
                                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                      up ? upperFunction : lowerFunction, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                throw sqliteError(h, rc, QStringLiteral("sqlite3_create_function_v2"));
        }
        if (const int rc = sqlite3_create_function_v2(h, "least_pair_second", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                      nullptr, nullptr, leastPairStep, leastPairFinal, nullptr);
            rc != SQLITE_OK)
            throw sqliteError(h, rc, QStringLiteral("sqlite3_create_function_v2"));
        {
            auto *login = new QByteArray(p.user.toUtf8());
            const int rc = sqlite3_create_function_v2(h, "suser_sname", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, login,
                                                      loginFunction, nullptr, nullptr, deleteLogin);
            if (rc != SQLITE_OK)
                throw sqliteError(h, rc, QStringLiteral("sqlite3_create_function_v2"));
        }
        {
            auto *user = new QByteArray(p.user.toUtf8());
            const int rc = sqlite3_create_function_v2(h, "user_id", 0, SQLITE_UTF8, user, userIdFunction, nullptr,
                                                      nullptr, deleteLogin);
            if (rc != SQLITE_OK)
                throw sqliteError(h, rc, QStringLiteral("sqlite3_create_function_v2"));
        }
        checkFunctions(s.qt);
        execOn(h, "PRAGMA foreign_keys = ON");
        if (!p.requiredTable.isEmpty() && !sqliteHasTable(h, p.requiredTable)) {
            SqlError::Details d;
            d.message = QStringLiteral("Файл %1 не является базой данных программы: в нём нет таблицы %2")
                            .arg(p.path, p.requiredTable);
            throw SqlError(SqlError::Kind::Other, QStringLiteral("no table %1 in %2").arg(p.requiredTable, p.path), d);
        }
        // WAL lets readers of other programs go on while one writes. A file
        // that cannot change its journal (read-only) is still read.
        if (sqlite3_exec(h, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            qWarning("mrl::db: %s stays without WAL: %s", qPrintable(p.path), sqlite3_errmsg(h));
        execOn(h, "PRAGMA synchronous = NORMAL");
        checkSqliteLogin(h, p);
    } catch (...) {
        s.qt.close();
        throw;
    }
    s.sqlite = h;
    s.connected = true;
}

// Parameters of a statement up to which every name is checked.
constexpr int kNamesChecked = 100;
// Prepared statements kept per connection before they are all let go.
constexpr int kMaxCachedStatements = 500;

void finalizeSqliteStatements(Database::State &s)
{
    for (sqlite3_stmt *st : std::as_const(s.sqliteStatements))
        sqlite3_finalize(st);
    s.sqliteStatements.clear();
    s.sqliteLastText.clear();
    s.sqliteLastStatement = nullptr;
    s.sqliteColumns.clear();
    s.sqliteRowidReturns.clear();
}

namespace {

// The table of "INSERT [OR ...] INTO name (...) VALUES (...)" whose VALUES
// is one row ending the text; empty for any other statement.
QString oneRowInsertTable(const QString &sql)
{
    static const QRegularExpression head(QStringLiteral("^\\s*INSERT\\s+(?:OR\\s+[A-Z]+\\s+)?INTO\\s+([A-Z_][A-Z0-9_]*)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch())
        return {};
    // Outside quotes: the word VALUES at depth 0, then one parenthesised row to the end.
    int depth = 0, rowStart = -1, rowEnd = -1;
    QChar quote;
    for (qsizetype i = m.capturedEnd() - 1; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            if (depth++ == 0 && rowStart == -2)
                rowStart = int(i);
        } else if (c == u')') {
            if (--depth == 0 && rowStart >= 0 && rowEnd < 0)
                rowEnd = int(i);
        } else if (depth == 0 && rowStart == -1 && sql.mid(i, 6).compare(QLatin1String("VALUES"), Qt::CaseInsensitive) == 0
                   && !sql[i - 1].isLetterOrNumber() && (i + 6 >= sql.size() || !sql[i + 6].isLetterOrNumber())) {
            rowStart = -2;
            i += 5;
        } else if (depth == 0 && !c.isSpace() && c != u';' && (rowEnd >= 0 || (rowStart == -2 && c != u'('))) {
            return {}; // a second row, ON CONFLICT..., or no row
        }
    }
    return rowEnd > 0 && quote.isNull() && depth == 0 ? m.captured(1) : QString();
}

} // namespace

bool sqliteRowidReturn(Database::State &s, const QString &sql, const QString &column)
{
    const QString key = column + u'\n' + sql;
    const auto known = s.sqliteRowidReturns.constFind(key);
    if (known != s.sqliteRowidReturns.cend())
        return *known;
    bool rowid = false;
    const QString table = oneRowInsertTable(sql);
    if (!table.isEmpty()) {
        const QByteArray t = table.toUtf8(), c = column.toUtf8();
        int autoIncrement = 0;
        rowid = sqlite3_table_column_metadata(s.sqlite, nullptr, t.constData(), c.constData(), nullptr, nullptr, nullptr, nullptr,
                                              &autoIncrement)
                    == SQLITE_OK
                && autoIncrement != 0;
    }
    if (s.sqliteRowidReturns.size() >= kMaxCachedStatements)
        s.sqliteRowidReturns.clear();
    s.sqliteRowidReturns.insert(key, rowid);
    return rowid;
}

namespace {

// Whether the statement's text begins with Word (ASCII, any case), blanks before it skipped.
bool sqliteStartsWith(const char *text, const char *word)
{
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    return qstrnicmp(text, word, qstrlen(word)) == 0;
}

// Runs one prepared statement with Values and resets it. Its parameter
// names are checked when Fresh (a statement kept on the connection had
// them checked when it was prepared).
RawResult runSqliteStatement(Database::State &s, sqlite3_stmt *stmt, const std::vector<QVariant> &values,
                             const QString &originalSql, bool fresh)
{
    sqlite3 *h = s.sqlite;
    // Reset whatever happens, so that it holds nothing once it has run.
    const auto resetAfter = qScopeGuard([stmt] {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    });
    RawResult result;
    // The text numbers its parameters ?1..?N, so parameter I is value I - 1.
    // Their names are checked (a stray "@x" or "$x" refused) in ordinary
    // statements; the engine finds a name by a linear search, so a
    // multi-row insert of thousands of values has its last name checked.
    const int parameters = sqlite3_bind_parameter_count(stmt);
    if (parameters > int(values.size()))
        fresh = true; // named below as the one without a value
    for (int i = !fresh ? parameters + 1 : parameters > kNamesChecked ? parameters : 1; i <= parameters; ++i) {
        const char *name = sqlite3_bind_parameter_name(stmt, i);
        if (i > int(values.size()) || !name || name[0] != '?' || atoi(name + 1) != i)
            throw InternalError(QStringLiteral("Неизвестный параметр %1 в запросе\n%2")
                                    .arg(QString::fromUtf8(name ? name : "?"), originalSql));
    }
    for (int i = 1; i <= parameters; ++i) {
        const int rc = sqliteBind(stmt, i, values[std::size_t(i - 1)]);
        if (rc != SQLITE_OK)
            throw sqliteError(h, rc, originalSql);
    }
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(h);
    // The columns are read after the first step: a kept statement that a
    // changed table made the engine prepare again has them only then.
    int rc = sqlite3_step(stmt);
    const int columns = sqlite3_column_count(stmt);
    const bool readOnly = sqlite3_stmt_readonly(stmt) != 0;
    result.columns = columns;
    result.isSelect = columns > 0;
    std::unique_ptr<SqliteCells> cells;
    if (rc == SQLITE_ROW && columns > 0) {
        cells = std::make_unique<SqliteCells>();
        cells->m_columns = std::size_t(columns);
        // A kept statement is read into room for what its last run gave and
        // an eighth more, not grown (and its cells moved) again and again.
        if (!fresh)
            if (const auto kept = s.sqliteColumns.constFind(stmt); kept != s.sqliteColumns.cend() && kept->lastCells > 0)
                cells->reserve(kept->lastCells + kept->lastCells / 8);
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt))
        for (int c = 0; c < columns; ++c)
            cells->append(stmt, c);
    if (rc != SQLITE_DONE)
        throw sqliteError(h, rc, originalSql);

    const std::size_t cellCount = cells ? cells->size() : 0;
    const int rowCount = columns > 0 ? int(cellCount / std::size_t(columns)) : 0;
    result.rows = rowCount;
    // A kept statement keeps its declared columns until the engine prepares
    // it anew (a changed schema); a fresh one may be finalized at once.
    Database::State::SqliteColumns once;
    Database::State::SqliteColumns &known = fresh ? once : s.sqliteColumns[stmt];
    const int reprepared = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (known.reprepared != reprepared || known.fields.size() != columns) {
        known.reprepared = reprepared;
        known.fields.clear();
        known.computed.clear();
        for (int c = 0; c < columns; ++c) {
            FieldInfo f;
            f.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            const char *declared = sqlite3_column_decltype(stmt, c);
            if (declared && *declared) {
                f.declaredType = QString::fromUtf8(declared).toUpper();
                f.type = typeOfDeclaration(f.declaredType, &f.length, &f.precision, &f.scale);
            } else {
                known.computed.push_back(c);
            }
            known.fields << f;
        }
    }
    known.lastCells = cellCount;
    result.fields = known.fields;
    for (const int c : known.computed) {
        // A computed column: the type that holds all its values, so a sum
        // that starts with a whole number keeps the fractions of the rows
        // after it.
        QMetaType::Type type = QMetaType::UnknownType;
        for (int r = 0; r < rowCount; ++r) {
            const int kind = cells->kindAt(std::size_t(r) * std::size_t(columns) + std::size_t(c));
            if (kind != SQLITE_NULL)
                type = widerStorage(type, typeOfStorage(kind));
        }
        result.fields[c].type = type == QMetaType::UnknownType ? QMetaType::QString : type;
    }
    result.cells = std::move(cells);
    if (!readOnly) {
        // sqlite3_changes() keeps the count of the last INSERT, UPDATE
        // or DELETE; a statement that changed nothing changed no rows.
        result.rowsAffected = sqlite3_total_changes64(h) == changesBefore ? 0 : sqlite3_changes(h);
        const char *text = sqlite3_sql(stmt);
        if ((sqliteStartsWith(text, "INSERT") || sqliteStartsWith(text, "REPLACE")) && result.rowsAffected > 0)
            result.insertId = QVariant(qlonglong(sqlite3_last_insert_rowid(h)));
        else if (sqliteStartsWith(text, "CREATE") || sqliteStartsWith(text, "DROP") || sqliteStartsWith(text, "ALTER"))
            s.sqliteRowidReturns.clear(); // a table of that name may have another key now
    }
    s.lastRowsAffected = qMax(0, result.rowsAffected);
    return result;
}

} // namespace

RawResult execSqlite(Database::State &s, const QString &sql, const std::vector<QVariant> &values,
                     const QString &originalSql)
{
    // A text of one statement with parameters is prepared once per
    // connection and then reset and run again.
    if (!values.empty()) {
        sqlite3_stmt *cached = detail::sameTextData(s.sqliteLastText, sql) ? s.sqliteLastStatement
                                                                           : s.sqliteStatements.value(sql, nullptr);
        if (cached) {
            s.sqliteLastText = sql;
            s.sqliteLastStatement = cached;
            return runSqliteStatement(s, cached, values, originalSql, false);
        }
    }
    sqlite3 *h = s.sqlite;
    RawResult result;
    const QByteArray text = sql.toUtf8();
    const char *tail = text.constData();
    const char *end = text.constData() + text.size();
    bool any = false;
    while (tail < end) {
        Statement st;
        const char *next = end;
        const int rc = sqlite3_prepare_v2(h, tail, int(end - tail), st.out(), &next);
        if (rc != SQLITE_OK)
            throw sqliteError(h, rc, originalSql);
        const bool whole = tail == text.constData() && QByteArray(next, int(end - next)).trimmed().isEmpty();
        tail = next;
        if (!st.get())
            continue; // only blanks or a comment
        any = true;
        result = runSqliteStatement(s, st.get(), values, originalSql, true);
        // Kept once it has run with its names checked.
        if (whole && !values.empty()) {
            if (s.sqliteStatements.size() >= kMaxCachedStatements)
                finalizeSqliteStatements(s);
            s.sqliteStatements.insert(sql, st.release());
        }
    }
    if (!any)
        result.rowsAffected = 0;
    return result;
}

namespace {

int sqliteScriptAuthorizer(void *denied, int action, const char *, const char *, const char *, const char *)
{
    if (action != SQLITE_ATTACH && action != SQLITE_DETACH)
        return SQLITE_OK;
    *static_cast<bool *>(denied) = true;
    return SQLITE_DENY;
}

} // namespace

RawResult execSqliteScript(Database::State &s, const QString &sql)
{
    s.ensureOpen();
    bool denied = false;
    sqlite3_set_authorizer(s.sqlite, &sqliteScriptAuthorizer, &denied);
    const auto allowAgain = qScopeGuard([&s] { sqlite3_set_authorizer(s.sqlite, nullptr, nullptr); });
    try {
        return execSqlite(s, sql, {}, sql);
    } catch (const SqlError &) {
        if (!denied)
            throw;
        SqlError::Details d;
        d.message = QStringLiteral("Сценарий не может подключать другие файлы баз данных (ATTACH, DETACH): "
                                   "команда не выполнена");
        throw SqlError(SqlError::Kind::Other, QStringLiteral("ATTACH and DETACH are refused in a script"), d);
    }
}

bool sqliteInTransaction(sqlite3 *h)
{
    return sqlite3_get_autocommit(h) == 0;
}

namespace {

// The name of the table's key made of Columns, as its CREATE TABLE text
// declares it ("CONSTRAINT name PRIMARY KEY (...)" or "... UNIQUE (...)"),
// or of a unique index on them: SQLite's message names only the columns.
QString namedKeyOf(sqlite3 *h, const QString &table, const QStringList &columns)
{
    auto same = [&columns](QStringList list) {
        for (QString &c : list)
            c = c.trimmed().remove(u'"').remove(u'[').remove(u']').section(u' ', 0, 0).toUpper();
        QStringList wanted;
        for (const QString &c : columns)
            wanted << c.toUpper();
        return list == wanted;
    };
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE"
                              " AND type IN ('table', 'index') AND sql IS NOT NULL", -1, &st, nullptr) != SQLITE_OK)
        return {};
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QString found;
    static const QRegularExpression constraint(
        QStringLiteral("CONSTRAINT\\s+\"?(\\w+)\"?\\s+(?:PRIMARY\\s+KEY|UNIQUE)\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(QStringLiteral("^CREATE\\s+UNIQUE\\s+INDEX[^(]*\\(([^)]*)\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    while (found.isEmpty() && sqlite3_step(st) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
        if (type == QLatin1String("table")) {
            for (auto it = constraint.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                if (same(m.captured(2).split(u',')))
                    found = m.captured(1);
            }
        } else if (const auto m = index.match(text); m.hasMatch() && same(m.captured(1).split(u','))) {
            found = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        }
    }
    sqlite3_finalize(st);
    return found;
}

} // namespace

SqlError sqliteError(sqlite3 *h, int rc, const QString &sql)
{
    const int code = h ? sqlite3_extended_errcode(h) : rc;
    const int primary = code & 0xff;
    const QString message = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
    SqlError::Details d;
    d.nativeCode = QString::number(code);
    d.sql = sql;
    using K = SqlError::Kind;
    K kind = K::Other;

    // "UNIQUE constraint failed: GOODS.NAME, GOODS.CODE" and the like.
    auto tableColumn = [&](const QString &prefix) {
        const qsizetype at = message.indexOf(prefix);
        if (at < 0)
            return false;
        const QString first = message.mid(at + prefix.size()).section(u',', 0, 0).trimmed();
        const qsizetype dot = first.indexOf(u'.');
        if (dot > 0) {
            d.table = first.left(dot);
            d.column = first.mid(dot + 1);
        } else {
            d.constraint = first;
        }
        return true;
    };

    switch (primary) {
    case SQLITE_CONSTRAINT:
        switch (code) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            kind = K::UniqueKey;
            if (tableColumn(QStringLiteral("constraint failed: ")) && h && !d.table.isEmpty()) {
                QStringList columns;
                for (const QString &part : message.section(QStringLiteral("constraint failed: "), 1).split(u','))
                    columns << part.trimmed().section(u'.', -1);
                d.constraint = namedKeyOf(h, d.table, columns);
            }
            break;
        case SQLITE_CONSTRAINT_NOTNULL:
            kind = K::RequiredValue;
            tableColumn(QStringLiteral("constraint failed: "));
            break;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            kind = K::ForeignKey;
            d.table = targetTable(sql);
            break;
        case SQLITE_CONSTRAINT_TRIGGER:
            // RAISE(ABORT, text) of a trigger: its text is the reason, as a
            // PostgreSQL trigger's RAISE EXCEPTION.
            kind = K::Other;
            break;
        default:
            kind = K::CheckViolation;
            tableColumn(QStringLiteral("constraint failed: "));
            if (d.table.isEmpty())
                d.table = targetTable(sql);
            break;
        }
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = K::Busy;
        break;
    case SQLITE_READONLY:
        kind = K::ReadOnly;
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        kind = K::AccessDenied;
        break;
    case SQLITE_ERROR:
        if (message.startsWith(QLatin1String("no such table: "))) {
            kind = K::UnknownObject;
            d.table = message.mid(15).section(u'.', -1).trimmed();
        } else if (message.startsWith(QLatin1String("no such column: "))) {
            kind = K::UnknownObject;
            const QString c = message.mid(16).trimmed();
            d.column = c.section(u'.', -1);
            if (c.contains(u'.'))
                d.table = c.section(u'.', -2, -2);
        } else if (message.startsWith(QLatin1String("no such "))
                   || message.startsWith(QLatin1String("unknown database"))) {
            kind = K::UnknownObject;
        } else if (message.contains(QLatin1String("syntax error")) || message.startsWith(QLatin1String("incomplete input"))
                   || message.startsWith(QLatin1String("unrecognized token"))) {
            kind = K::Syntax;
        } else if (message.startsWith(QLatin1String("table ")) && message.endsWith(QLatin1String(" has no column named ")
                                                                                    + message.section(u' ', -1))) {
            kind = K::UnknownObject;
            d.table = message.section(u' ', 1, 1);
            d.column = message.section(u' ', -1);
        }
        break;
    default:
        break;
    }
    return SqlError(kind, message, d);
}

} // namespace mrl::db::detail
