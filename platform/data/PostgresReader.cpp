#include "platform/data/PostgresReader.h"

#include "platform/db/DbInternal.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>

#include "platform/db/IsoText.h"
#include "platform/db/PgInternal.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace mrl::data::postgres {

namespace {

using namespace db::pg;

bool run(PGconn *conn, const char *sql)
{
    const Result r(PQexec(conn, sql));
    return PQresultStatus(r.get()) == PGRES_COMMAND_OK;
}

// Parameters are read and encoded by the query layer's own routines, so that
// a statement means the same here as there.
using db::detail::PgParam;

// --- columns ------------------------------------------------------------------

// The column as the query layer describes it to the data set; false for a
// type whose values are read here differently from there (money, time,
// time stamps with a zone): those go the general way.
bool columnOf(const PGresult *r, int c, ColumnInfo *info)
{
    info->name = QString::fromUtf8(PQfname(r, c));
    info->column = info->name;
    info->size = 0;
    const int mod = PQfmod(r, c);
    switch (PQftype(r, c)) {
    case BoolOid:
        info->type = FieldType::Bool;
        return true;
    case ByteaOid:
        info->type = FieldType::Blob;
        return true;
    case Int2Oid:
    case Int4Oid:
        info->type = FieldType::Integer;
        return true;
    case Int8Oid:
    case OidOid:
        info->type = FieldType::Int64;
        return true;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        info->type = FieldType::Float;
        return true;
    case BpcharOid:
    case VarcharOid:
        info->type = FieldType::String;
        info->size = mod > VarHeader ? mod - VarHeader : 0;
        return true;
    case TextOid:
        info->type = FieldType::Memo;
        return true;
    case DateOid:
        info->type = FieldType::Date;
        return true;
    case TimestampOid:
        info->type = FieldType::DateTime;
        return true;
    case MoneyOid:
    case TimeOid:
    case TimestamptzOid:
        return false;
    default:
        info->type = FieldType::String; // uuid, name, json, ...: their text
        return true;
    }
}

// --- values -------------------------------------------------------------------

using db::detail::iso::DateTimes;
using db::detail::iso::isoDate;
using db::detail::iso::serverDateTime;

std::optional<qint64> integer(const char *p, int n)
{
    qint64 v = 0;
    const auto [end, ec] = std::from_chars(p, p + n, v);
    if (ec != std::errc() || end != p + n)
        return std::nullopt;
    return v;
}

// The server writes NaN, Infinity and -Infinity, all of which from_chars reads.
std::optional<double> real(const char *p, int n)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(p, p + n, v);
    if (ec != std::errc() || end != p + n)
        return std::nullopt;
    return v;
}

struct Read {
    int column;
    int slot;
    Oid oid;
    FieldType type; // of the field
};

// Column R.column of Row into its slot of the loader's new row.
void readInto(const PGresult *r, int row, const Read &read, RowLoader &loader, DateTimes &cache)
{
    if (PQgetisnull(r, row, read.column))
        return; // a new row is all nulls
    const char *v = PQgetvalue(r, row, read.column);
    const int n = PQgetlength(r, row, read.column);
    switch (read.oid) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        if (read.type == FieldType::Integer || read.type == FieldType::Int64 || read.type == FieldType::Fixed4) {
            if (const auto i = integer(v, n)) {
                loader.putInteger(read.slot, *i);
                return;
            }
        }
        break;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        if (read.type == FieldType::Float || read.type == FieldType::Currency) {
            if (const auto d = real(v, n)) {
                loader.putReal(read.slot, *d);
                return;
            }
        }
        break;
    case BoolOid:
        if (read.type == FieldType::Bool) {
            loader.putInteger(read.slot, v[0] == 't' ? 1 : 0);
            return;
        }
        break;
    case DateOid:
        if (read.type == FieldType::Date) {
            const QDate d = isoDate(v, n);
            if (d.isValid()) {
                loader.putDate(read.slot, d);
                return;
            }
        }
        break;
    case TimestampOid:
        if (read.type == FieldType::DateTime) {
            QDateTime dt = serverDateTime(v, n, cache);
            if (dt.isValid()) {
                loader.putDateTime(read.slot, std::move(dt));
                return;
            }
        }
        break;
    case ByteaOid:
        break;
    default:
        if (read.type == FieldType::String || read.type == FieldType::Memo) {
            loader.putUtf8(read.slot, v, n);
            return;
        }
        break;
    }
    // Read as the query layer reads it; the data set converts it as for that layer.
    loader.set(read.slot, db::detail::postgresValue(r, row, read.column, read.oid, cache));
}

PGconn *handleOf(const db::Database &db)
{
    const QVariant handle = db.qtDatabase().driver()->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

bool load(const db::Database &db, const QString &sql, const QVariantMap &params, RowLoader &loader, const LoadHooks *hooks)
{
    if (db.isNull() || db.engine() != db::Engine::PostgreSQL)
        return false;
    // The query layer's own reading of the text: a stray '?' raises as it does there.
    const db::detail::ParsedSql parsed = db::detail::parseSql(sql);

    QHash<QString, QVariant> byName;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        QString key = it.key().trimmed();
        if (key.startsWith(u':') || key.startsWith(u'@'))
            key.remove(0, 1);
        byName.insert(key.toLower(), it.value());
    }
    std::vector<PgParam> values;
    values.reserve(std::size_t(parsed.names.size()));
    for (qsizetype i = 0; i < parsed.names.size(); ++i) {
        const auto it = byName.constFind(parsed.names.at(i));
        if (it == byName.constEnd())
            throw InternalError(QStringLiteral("Не задано значение параметра :%1\n%2").arg(parsed.spelled.at(i), sql));
        values.push_back(db::detail::toPgParam(*it));
    }

    db::Database conn = db;
    conn.open();
    PGconn *pg = handleOf(conn);
    if (!pg || PQstatus(pg) != CONNECTION_OK)
        return false;
    // In an open transaction a refused statement would abort it, and the
    // general path could only report that; under a savepoint it reports the
    // refusal itself.
    const PGTransactionStatusType tx = PQtransactionStatus(pg);
    if (tx != PQTRANS_IDLE && tx != PQTRANS_INTRANS)
        return false;
    const bool inTransaction = tx == PQTRANS_INTRANS;
    if (inTransaction && !run(pg, "SAVEPOINT mrl_data_read"))
        return false;
    auto undo = [&]() {
        if (inTransaction)
            run(pg, "ROLLBACK TO SAVEPOINT mrl_data_read; RELEASE SAVEPOINT mrl_data_read");
    };

    const QByteArray text = db::detail::renderSql(parsed, db::Engine::PostgreSQL).toUtf8();
    Result r;
    // A statement with parameters runs as the session's prepared one, as the
    // query layer runs it: a pane read again for each current row is parsed
    // once, and planned once its general plan is found as good.
    const std::shared_ptr<db::Database::State> state = db::detail::stateNamed(conn.name());
    QByteArray prepared;
    if (values.empty()) {
        r.reset(PQexec(pg, text.constData()));
    } else {
        std::vector<Oid> types;
        std::vector<const char *> data;
        std::vector<int> lengths, formats;
        for (const PgParam &p : values) {
            types.push_back(p.type);
            data.push_back(p.null ? nullptr : p.data.constData());
            lengths.push_back(int(p.data.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
        if (state && state->pg == pg) {
            PGresult *refused = nullptr;
            prepared = db::detail::pgPreparedStatement(*state, text, types, refused);
            r.reset(prepared.isEmpty() ? refused
                                       : PQexecPrepared(pg, prepared.constData(), int(values.size()), data.data(),
                                                        lengths.data(), formats.data(), 0));
        } else {
            r.reset(PQexecParams(pg, text.constData(), int(values.size()), types.data(), data.data(), lengths.data(),
                                 formats.data(), 0));
        }
    }

    switch (PQresultStatus(r.get())) {
    case PGRES_TUPLES_OK:
        if (PQnfields(r.get()) > 0)
            break;
        [[fallthrough]];
    case PGRES_COMMAND_OK:
    case PGRES_EMPTY_QUERY:
        // It ran: running it again the general way would repeat what it did.
        if (inTransaction)
            run(pg, "RELEASE SAVEPOINT mrl_data_read");
        throw InternalError(QStringLiteral("Запрос набора данных не возвращает строк\n%1").arg(sql));
    case PGRES_COPY_IN:
    case PGRES_COPY_OUT:
    case PGRES_COPY_BOTH:
        throw InternalError(QStringLiteral("COPY через запрос не поддерживается\n%1").arg(sql));
    default:
        // A plan that no longer fits is forgotten: the general way prepares it anew.
        if (!prepared.isEmpty())
            db::detail::pgPlanChanged(*state, prepared, r.get());
        r.reset(nullptr);
        undo();
        return false;
    }
    if (inTransaction && !run(pg, "RELEASE SAVEPOINT mrl_data_read")) {
        undo();
        return false;
    }

    const PGresult *res = r.get();
    const int columnCount = PQnfields(res);
    QList<ColumnInfo> columns;
    columns.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        ColumnInfo info;
        if (!columnOf(res, c, &info))
            return false; // read the general way (a select runs twice, harmlessly)
        columns << info;
    }
    if (hooks && hooks->columns && !hooks->columns(columns))
        return false;
    const std::vector<int> &slotOf = loader.bind(columns);
    std::vector<Read> reads;
    for (int c = 0; c < columnCount; ++c) {
        const int slot = slotOf[std::size_t(c)];
        if (slot >= 0)
            reads.push_back({c, slot, PQftype(res, c), loader.typeOf(slot)});
    }

    const int rows = PQntuples(res);
    loader.reserve(rows);
    DateTimes cache;
    for (int row = 0; row < rows; ++row) {
        loader.addRow();
        if (hooks && hooks->row)
            hooks->row(loader, slotOf);
        for (const Read &read : reads)
            readInto(res, row, read, loader, cache);
    }
    return true;
}

} // namespace mrl::data::postgres
