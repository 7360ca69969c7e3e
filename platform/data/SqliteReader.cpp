/*
 * Prepares a select on the connection's own sqlite3 handle, binds its parameters by name and steps
 * it straight into the loader. Column types come from the declarations, or from the first row's
 * values where there is none, so the first step runs before the loader is bound. Up to that
 * binding a refusal returns false and leaves the loader untouched for the caller's general path.
 * Once rows are being added, an engine failure is raised as an error instead.
 */
#include "platform/data/SqliteReader.h"

#include "platform/db/IsoText.h"
#include "platform/db/SqliteBind.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/db/Database.h"
#include "platform/db/SqlError.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>


namespace mrl::data::sqlite {

namespace {

// Owns the prepared statement, so that each return and exception in load finalizes it. Copying is
// forbidden because two owners would finalize it twice.
class Statement {
public:
    explicit Statement(sqlite3_stmt *st) : m_st(st) {}
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

private:
    sqlite3_stmt *m_st;
};

// The column type for a declared type, as the query layer reads it.
FieldType typeOfDeclaration(const QString &declared, int *length)
{
    // The tests look for parts of the name, so their order matters: DATETIME contains DATE,
    // TIMESTAMP starts with TIME, and BIGINT contains INT. The narrower name must come first.
    const QString t = declared.toUpper();
    *length = 0;
    if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP")))
        return FieldType::DateTime;
    if (t.contains(QLatin1String("DATE")))
        return FieldType::Date;
    if (t.startsWith(QLatin1String("TIME")))
        return FieldType::String;
    if (t.contains(QLatin1String("BOOL")) || t == QLatin1String("BIT"))
        return FieldType::Bool;
    if (t.contains(QLatin1String("BIGINT")) || t == QLatin1String("INT8"))
        return FieldType::Int64;
    if (t.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"))
        || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("UUID"))) {
        const qsizetype open = t.indexOf(u'(');
        const qsizetype close = t.indexOf(u')', open);
        // Only the CHAR types carry a length: VARCHAR(20) gives 20. Text that is not a number
        // gives 0, the same as no length.
        if (t.contains(QLatin1String("CHAR")) && open > 0 && close > open)
            *length = t.mid(open + 1, close - open - 1).trimmed().toInt();
        return t == QLatin1String("TEXT") ? FieldType::Memo : FieldType::String;
    }
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY"))
        || t.contains(QLatin1String("BYTEA")))
        return FieldType::Blob;
    if (t.contains(QLatin1String("MONEY")))
        return FieldType::Currency;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUMERIC"))
        || t.contains(QLatin1String("DECIMAL")))
        return FieldType::Float;
    return FieldType::String;
}

// Used for columns without a declaration, such as expressions. A null says nothing about the type
// and falls to String.
FieldType typeOfStorageClass(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER: return FieldType::Int64;
    case SQLITE_FLOAT: return FieldType::Float;
    case SQLITE_BLOB: return FieldType::Blob;
    default: return FieldType::String;
    }
}

namespace iso = db::detail::iso;
using iso::DateTimes;

// The readers' routines take the text as plain characters.
int digits(const unsigned char *p, int n) { return iso::digits(reinterpret_cast<const char *>(p), n); }
QDate isoDate(const unsigned char *p, int n) { return iso::isoDate(reinterpret_cast<const char *>(p), n); }

// "yyyy-MM-dd HH:mm:ss[.zzz]" or with 'T', or a date alone.
QDateTime isoDateTime(const unsigned char *p, int n, DateTimes &cache)
{
    const QDate date = isoDate(p, n);
    if (!date.isValid())
        return QDateTime();
    // A date alone means midnight.
    if (n == 10)
        return cache.get(date, 0, 0, 0, 0);
    if (n < 19 || (p[10] != ' ' && p[10] != 'T') || p[13] != ':' || p[16] != ':')
        return QDateTime();
    const int h = digits(p + 11, 2), mi = digits(p + 14, 2), s = digits(p + 17, 2);
    int ms = 0;
    // The fraction has one to three digits, so the text is 21 to 23 characters long; 20 would be a
    // point with nothing after it.
    if (n > 19) {
        if (p[19] != '.' || n > 23 || n == 20)
            return QDateTime();
        ms = digits(p + 20, n - 20);
        // Scales the fraction to milliseconds: "12:30:05.5" after a date reads 5, and two rounds
        // make it 500. A negative result from digits stays negative and is caught below.
        for (int k = n - 20; k < 3; ++k)
            ms *= 10;
    }
    if (h < 0 || mi < 0 || s < 0 || ms < 0 || !QTime::isValid(h, mi, s, ms))
        return QDateTime();
    return cache.get(date, h, mi, s, ms);
}

// Column C of the current row into Slot of the loader's new row, converted
// to Type, the storage type of the slot's field.
void readInto(sqlite3_stmt *st, int c, int slot, FieldType type, RowLoader &loader, DateTimes &cache)
{
    // SQLite types each value, not the column, so the storage class is asked for every row. It
    // must be asked before a value is fetched, since fetching may convert the value and leave the
    // reported type undefined. Usual pairs of stored and field type go in directly; the rest pass
    // through storageValue.
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
        return; // a new row is all nulls
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, c);
        switch (type) {
        case FieldType::Integer:
        case FieldType::Int64:
        case FieldType::Fixed4:
            loader.putInteger(slot, v);
            return;
        case FieldType::Float:
        case FieldType::Currency:
            loader.putReal(slot, double(v));
            return;
        case FieldType::Bool:
            loader.putInteger(slot, v != 0 ? 1 : 0);
            return;
        default:
            loader.put(slot, storageValue(type, QVariant(qlonglong(v))));
            return;
        }
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, c);
        if (type == FieldType::Float || type == FieldType::Currency)
            loader.putReal(slot, v);
        else
            loader.put(slot, storageValue(type, QVariant(v)));
        return;
    }
    case SQLITE_TEXT: {
        const unsigned char *p = sqlite3_column_text(st, c);
        // The length is asked after the text, so that it counts the bytes of the UTF-8 form just
        // fetched. The pointer holds only until the next step, so the value must be taken over
        // now.
        const int n = sqlite3_column_bytes(st, c);
        if (type == FieldType::Date) {
            const QDate d = isoDate(p, n);
            // A text longer than the date itself is not cut here but left to the general
            // conversion below, as is one that does not parse.
            if (d.isValid() && n == 10) {
                loader.putDate(slot, d);
                return;
            }
        } else if (type == FieldType::DateTime) {
            QDateTime dt = isoDateTime(p, n, cache);
            if (dt.isValid()) {
                loader.putDateTime(slot, std::move(dt));
                return;
            }
        }
        if (type == FieldType::String || type == FieldType::Memo) {
            loader.putUtf8(slot, reinterpret_cast<const char *>(p), n);
            return;
        }
        loader.put(slot, storageValue(type, QVariant(QString::fromUtf8(reinterpret_cast<const char *>(p), n))));
        return;
    }
    case SQLITE_BLOB: {
        const QByteArray b(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
        loader.put(slot, storageValue(type, QVariant(b)));
        return;
    }
    }
}

} // namespace

// Steps are ordered so that each reason to return false comes before loader.bind; a caller may
// then load the same rows another way without getting any twice.
bool load(const db::Database &db, const QString &sql, const QVariantMap &params, RowLoader &loader, const LoadHooks *hooks)
{
    if (db.isNull() || db.engine() != db::Engine::SQLite)
        return false;
    db::Database conn = db;
    conn.open();
    const QVariant handle = conn.qtDatabase().driver()->handle();
    // Qt hands out the raw handle as a QVariant; its type name must be checked before the cast,
    // because another driver's handle would be read as the wrong pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *engine = *static_cast<sqlite3 *const *>(handle.constData());
    if (!engine)
        return false;

    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    // An empty text prepares without error but yields no statement, hence the second test.
    // Finalizing a null statement does nothing.
    if (sqlite3_prepare_v2(engine, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return false;
    }
    const Statement guard(st);
    const int columnCount = sqlite3_column_count(st);
    // No columns means it is not a select. It is refused before the first step, so that it is not
    // executed here and then again by the general path.
    if (columnCount == 0)
        return false;

    const int parameters = sqlite3_bind_parameter_count(st);
    // SQLite numbers parameters from 1, and a name used twice in the text is one parameter.
    for (int i = 1; i <= parameters; ++i) {
        const char *name = sqlite3_bind_parameter_name(st, i);
        if (!name || name[0] != ':')
            return false; // not our notation: leave it to the query layer
        const QString key = QString::fromUtf8(name + 1);
        const QVariant *value = nullptr;
        // Keys match with or without their prefix and in any case: "@id" serves the placeholder
        // :ID.
        for (auto it = params.cbegin(); it != params.cend() && !value; ++it) {
            QString k = it.key();
            if (k.startsWith(u':') || k.startsWith(u'@'))
                k.remove(0, 1);
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                value = &it.value();
        }
        if (!value)
            throw InternalError(QStringLiteral("Не задано значение параметра :%1\n%2").arg(key, sql));
        db::detail::sqliteBind(st, i, *value);
    }

    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return false;

    QList<ColumnInfo> columns;
    for (int c = 0; c < columnCount; ++c) {
        ColumnInfo info;
        info.name = QString::fromUtf8(sqlite3_column_name(st, c));
        info.column = info.name;
        const char *declared = sqlite3_column_decltype(st, c);
        if (declared && *declared)
            info.type = typeOfDeclaration(QString::fromUtf8(declared), &info.size);
        else
            info.type = typeOfStorageClass(rc == SQLITE_ROW ? sqlite3_column_type(st, c) : SQLITE_NULL);
        columns << info;
    }
    if (hooks && hooks->columns && !hooks->columns(columns))
        return false;
    const std::vector<int> &slotOf = loader.bind(columns);
    struct Read {
        int column;
        int slot;
        FieldType type;
    };
    std::vector<Read> reads;
    // Goes over the engine's columns only. Columns added by a hook come after them and have no
    // value in the statement; the row hook fills them.
    for (int c = 0; c < columnCount; ++c)
        if (slotOf[std::size_t(c)] >= 0)
            reads.push_back({c, slotOf[std::size_t(c)], loader.typeOf(slotOf[std::size_t(c)])});

    DateTimes cache;
    // The first row has already been stepped to, so the loop reads before it steps; stepping first
    // would lose that row.
    while (rc == SQLITE_ROW) {
        loader.addRow();
        if (hooks && hooks->row)
            hooks->row(loader, slotOf);
        for (const Read &r : reads)
            readInto(st, r.column, r.slot, r.type, loader, cache);
        rc = sqlite3_step(st);
    }
    if (rc != SQLITE_DONE) {
        // The low byte of an extended code is the primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff
        // is 5, SQLITE_BUSY. The message is read here, before the guard finalizes the statement.
        const int code = sqlite3_extended_errcode(engine) & 0xff;
        const bool busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        throw db::SqlError(busy ? db::SqlError::Kind::Busy : db::SqlError::Kind::Other,
                           QString::fromUtf8(sqlite3_errmsg(engine)), sql);
    }
    return true;
}

} // namespace mrl::data::sqlite
