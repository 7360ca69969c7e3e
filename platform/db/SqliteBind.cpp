/*
 * Binds one QVariant to one parameter of a prepared SQLite statement, choosing the stored form by
 * the variant's type. Null variants and invalid dates or times become NULL, valid ones become ISO
 * text, and types without a case of their own go in as text. The SQLite result code is returned
 * unexamined.
 */
#include "platform/db/SqliteBind.h"

#include "platform/db/DbInternal.h"

#include <QDateTime>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

namespace mrl::db::detail {

namespace {

// SQLite binds NULL for a null pointer, so "" keeps an empty string an empty text.
// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone on return.
int bindText(sqlite3_stmt *st, int i, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(st, i, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

int bindLatin1(sqlite3_stmt *st, int i, const QByteArray &text)
{
    return sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

// The index i counts from 1, as in the ?1 marks of renderSql().
int sqliteBind(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (bindsAsNull(v))
        return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? bindLatin1(st, i, isoDateTimeLatin1(d)) : sqlite3_bind_null(st, i);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return sqlite3_bind_null(st, i);
        // The text carries no zone, so the value is brought to local time first.
        const QDateTime local = dt.toLocalTime();
        const QTime t = local.time();
        // Midnight is written as the date alone, "2024-03-05", the same text a QDate gives.
        if (t == QTime(0, 0))
            return bindLatin1(st, i, isoDateTimeLatin1(local.date()));
        return bindLatin1(st, i, isoDateTimeLatin1(local.date(), &t, t.msec() != 0));
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? bindLatin1(st, i, timeLatin1(t, t.msec() != 0)) : sqlite3_bind_null(st, i);
    }
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, i, qint64(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.isNull() ? "" : b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QUuid:
        return bindText(st, i, v.toUuid().toString(QUuid::WithoutBraces));
    default:
        return bindText(st, i, v.toString());
    }
}

} // namespace mrl::db::detail
