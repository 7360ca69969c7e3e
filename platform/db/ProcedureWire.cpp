/*
 * Translates procedure calls, their results and the errors they end with to CBOR maps and back,
 * for both ends of the connection. Encoding and decoding meet in encodeValue and decodeValue:
 * parameters, outputs and result cells pass through them, and nested lists and maps recurse
 * through them too. What CBOR has no type for goes under the private tags below, which tagged()
 * turns back into Qt values. Input that does not fit is refused with a WireError made by badFrame,
 * while a value that cannot be sent raises InternalError. The functions keep no state between
 * calls, so the two directions agree only through the keys, tags and formats used here.
 */
#include "platform/db/ProcedureWire.h"

#include "platform/db/SqlError.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <limits>

namespace mrl::db::wire {

namespace {

// Tags of our own (the private-use range) for what CBOR has no type of.
enum Tag : quint64 {
    TypedNullTag = 40001, // a null of the metatype id inside
    LongTag = 40002,      // qlonglong (a plain integer is an int)
    DateTag = 40003,      // "yyyy-MM-dd"
    TimeTag = 40004,      // "HH:mm:ss.zzz"
    DateTimeTag = 40005,  // "yyyy-MM-ddTHH:mm:ss.zzz", local wall-clock time
};

// These formats both write and parse the tagged texts, so changing one changes the protocol for
// both ends.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString TimeFormat = QStringLiteral("HH:mm:ss.zzz");
const QString DateTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// The types a typed null may name, asked by encodeValue before writing one and by tagged() on
// reading one. A type added here also needs its own branch in encodeValue and a way back in
// decodeValue or tagged().
bool carriedType(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// A missing key and a value that is not a string both give an empty text, so callers that need the
// field must test for that themselves.
QString text(const QCborMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

// Being noreturn lets the decoders end a branch here without a return value.
[[noreturn]] void bad(const QString &what)
{
    throw badFrame(what);
}

QVariant tagged(QCborTag tag, const QCborValue &inner)
{
    switch (quint64(tag)) {
    case TypedNullTag: {
        // toInteger converts a double as well, so isInteger is tested on its own. The id is
        // checked against the carried types before a QMetaType is made of it; otherwise the frame
        // could name any type registered in the process.
        const int type = int(inner.toInteger(-1));
        if (!inner.isInteger() || !carriedType(type))
            bad(QStringLiteral("пустое значение неизвестного типа"));
        return QVariant(QMetaType(type));
    }
    case LongTag:
        if (!inner.isInteger())
            bad(QStringLiteral("целое"));
        return QVariant(qlonglong(inner.toInteger()));
    case DateTag:
    case TimeTag:
    case DateTimeTag: {
        // A value that is not a string gives an empty text here and is refused by the common check
        // after the three branches. That check also catches texts of the right form that name no
        // real day, such as "2024-02-30".
        const QString s = inner.toString();
        QVariant v;
        bool valid = false;
        if (quint64(tag) == DateTag) {
            const QDate d = QDate::fromString(s, DateFormat);
            valid = d.isValid();
            v = d;
        } else if (quint64(tag) == TimeTag) {
            const QTime t = QTime::fromString(s, TimeFormat);
            valid = t.isValid();
            v = t;
        } else {
            const QDateTime t = QDateTime::fromString(s, DateTimeFormat);
            valid = t.isValid();
            v = t;
        }
        if (!inner.isString() || !valid)
            bad(QStringLiteral("дата «%1»").arg(s.left(40)));
        return v;
    }
    // An unknown tag is an error rather than being dropped, since the value inside would otherwise
    // arrive with the wrong type.
    default:
        bad(QStringLiteral("метка %1").arg(quint64(tag)));
    }
}

// An undefined value, which is what looking up a missing key gives, reads as no parameters. An
// explicit null or any other type is refused. Maps nested inside values come back through here
// from decodeValue.
Params decodeParams(const QCborValue &value)
{
    if (!value.isMap() && !value.isUndefined())
        bad(QStringLiteral("параметры"));
    Params params;
    const QCborMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!it.key().isString())
            bad(QStringLiteral("имя параметра"));
        params.insert(it.key().toString(), decodeValue(it.value()));
    }
    return params;
}

QCborMap encodeParams(const QVariantMap &params)
{
    QCborMap map;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        map.insert(it.key(), encodeValue(it.value()));
    return map;
}

// The reverse of the kindName text that encodeError writes. The scan ends at Other, so a kind
// placed after it in the enumeration would not be found; an unknown name becomes Other instead of
// failing the reply.
SqlError::Kind kindOf(const QString &name)
{
    for (int k = 0; k <= int(SqlError::Kind::Other); ++k)
        if (name == QLatin1String(kindName(SqlError::Kind(k))))
            return SqlError::Kind(k);
    return SqlError::Kind::Other;
}

} // namespace

WireError badFrame(const QString &what)
{
    return WireError(QStringLiteral("Неверный кадр протокола сервера процедур: %1").arg(what));
}

QCborValue encodeValue(const QVariant &value)
{
    // A variant without a type has no metatype id to send, so it goes as a bare undefined and is
    // read back as an invalid QVariant.
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return QCborValue(QCborSimpleType::Undefined);
    int type = value.typeId();
    // Narrow integer types travel as the wider ones a procedure reads.
    switch (type) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        type = QMetaType::Int;
        break;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        type = QMetaType::LongLong;
        break;
    case QMetaType::Float:
        type = QMetaType::Double;
        break;
    default:
        break;
    }
    // An invalid date binds NULL as a null one does.
    const bool invalidTime = (type == QMetaType::QDate && !value.toDate().isValid())
        || (type == QMetaType::QTime && !value.toTime().isValid())
        || (type == QMetaType::QDateTime && !value.toDateTime().isValid());
    // The type is already widened here, which has to come first: UInt is not a carried type, but
    // LongLong is. A null Short thus goes out as tag 40001 around the id of Int and comes back as
    // a null int. A null of a type not carried goes on to the switch below.
    if ((value.isNull() || invalidTime) && carriedType(type))
        return QCborValue(QCborTag(TypedNullTag), qint64(type));
    switch (type) {
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    case QMetaType::Int:
        return QCborValue(qint64(value.toInt()));
    // Tagged even when the number is small: a qlonglong 5 sent as a plain integer would be read
    // back as an int.
    case QMetaType::LongLong:
        return QCborValue(QCborTag(LongTag), qint64(value.toLongLong()));
    case QMetaType::Double:
        return QCborValue(value.toDouble());
    case QMetaType::QString:
        return QCborValue(value.toString());
    case QMetaType::QByteArray:
        return QCborValue(value.toByteArray());
    case QMetaType::QDate:
        return QCborValue(QCborTag(DateTag), value.toDate().toString(DateFormat));
    case QMetaType::QTime:
        return QCborValue(QCborTag(TimeTag), value.toTime().toString(TimeFormat));
    // The text has no offset, so a UTC stamp is turned to local time first. With the sender at
    // UTC+3, 12:00 UTC is written as 15:00:00.000, and the reader takes that as its own local
    // time.
    case QMetaType::QDateTime:
        return QCborValue(QCborTag(DateTimeTag), value.toDateTime().toLocalTime().toString(DateTimeFormat));
    case QMetaType::QVariantList: {
        QCborArray a;
        for (const QVariant &v : value.toList())
            a.append(encodeValue(v));
        return a;
    }
    // Comes back as a QVariantList of strings, because an array on the wire does not say which
    // kind of list it was.
    case QMetaType::QStringList: {
        QCborArray a;
        for (const QString &s : value.toStringList())
            a.append(s);
        return a;
    }
    case QMetaType::QVariantMap:
        return encodeParams(value.toMap());
    default:
        throw InternalError(QStringLiteral("Значение типа %1 не передаётся серверу процедур")
                                .arg(QString::fromLatin1(value.typeName())));
    }
}

QVariant decodeValue(const QCborValue &value)
{
    switch (value.type()) {
    case QCborValue::Undefined:
        return QVariant();
    case QCborValue::Null:
        return QVariant();
    case QCborValue::False:
    case QCborValue::True:
        return value.toBool();
    // Only an int may travel untagged. 2147483647 is accepted, while 2147483648 is refused rather
    // than cut, as it should have come under LongTag.
    case QCborValue::Integer: {
        const qint64 n = value.toInteger();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            bad(QStringLiteral("целое вне int"));
        return int(n);
    }
    case QCborValue::Double:
        return value.toDouble();
    case QCborValue::String:
        return value.toString();
    case QCborValue::ByteArray:
        return value.toByteArray();
    case QCborValue::Array: {
        QVariantList list;
        for (const QCborValue &v : value.toArray())
            list << decodeValue(v);
        return list;
    }
    case QCborValue::Map:
        return decodeParams(value);
    case QCborValue::Tag:
        return tagged(value.tag(), value.taggedValue());
    default:
        // Qt reads some standard tags as types of its own (a date-time, an URL...).
        bad(QStringLiteral("значение типа %1").arg(int(value.type())));
    }
}

// Optional keys are written only when they say something, and the decoders read their absence as
// the default. A limit of 0 is still written, because leaving it out would mean that the calls may
// write.
QCborMap encodeCalls(const QList<ProcCall> &calls, int readOnlyMs)
{
    QCborArray list;
    for (const ProcCall &call : calls) {
        QCborMap m{{QStringLiteral("name"), call.name}, {QStringLiteral("params"), encodeParams(call.params)}};
        if (call.stopUnlessZero)
            m.insert(QStringLiteral("stop"), true);
        if (!call.failureText.isEmpty())
            m.insert(QStringLiteral("failure"), call.failureText);
        list.append(m);
    }
    QCborMap request{{QStringLiteral("op"), QStringLiteral("call")}, {QStringLiteral("calls"), list}};
    if (readOnlyMs >= 0)
        request.insert(QStringLiteral("readonly"), readOnlyMs);
    return request;
}

// Only a missing key means -1. A present but unusable limit, such as -5 or 2.5, raises WireError,
// so that a damaged read-only request is never taken for one that may write.
int readOnlyLimitOf(const QCborMap &request)
{
    const QCborValue v = request.value(QLatin1String("readonly"));
    if (v.isUndefined())
        return -1;
    const qint64 ms = v.toInteger(-1);
    if (!v.isInteger() || ms < 0 || ms > std::numeric_limits<int>::max())
        throw badFrame(QStringLiteral("неверный предел времени вызова «%1»").arg(v.toVariant().toString().left(32)));
    return int(ms);
}

QList<ProcCall> decodeCalls(const QCborMap &request)
{
    const QCborValue list = request.value(QLatin1String("calls"));
    // A request without calls is refused, so encodeCalls given an empty list makes a frame that
    // this function does not accept.
    if (!list.isArray() || list.toArray().isEmpty())
        bad(QStringLiteral("нет вызовов"));
    QList<ProcCall> calls;
    for (const QCborValue &v : list.toArray()) {
        const QCborMap call = v.toMap();
        const QString name = text(call, "name");
        // Trimming serves the test only; the name is passed on as it was sent. An entry that is
        // not a map is refused here as well.
        if (!v.isMap() || name.trimmed().isEmpty())
            bad(QStringLiteral("вызов без имени процедуры"));
        ProcCall one{name, decodeParams(call.value(QLatin1String("params")))};
        one.stopUnlessZero = call.value(QLatin1String("stop")).toBool(false);
        one.failureText = call.value(QLatin1String("failure")).toString();
        calls << one;
    }
    return calls;
}

// Rows go as bare arrays in the order of "fields", without names of their own. Cells pass through
// encodeValue, so nulls in them keep their type.
QCborMap encodeResult(const ProcResult &result)
{
    QCborArray sets;
    for (const ResultTable &t : result.resultSets) {
        QCborArray rows;
        for (const QVariantList &row : t.rows) {
            QCborArray cells;
            for (const QVariant &v : row)
                cells.append(encodeValue(v));
            rows.append(cells);
        }
        sets.append(QCborMap{{QStringLiteral("fields"), QCborArray::fromStringList(t.fields)},
                             {QStringLiteral("rows"), rows}});
    }
    return QCborMap{{QStringLiteral("return"), result.returnValue},
                    {QStringLiteral("outputs"), encodeParams(result.outputs)},
                    {QStringLiteral("sets"), sets}};
}

ProcResult decodeResult(const QCborValue &value)
{
    const QCborMap map = value.toMap();
    const QCborValue ret = map.value(QLatin1String("return"));
    // The return value is the one required key: missing outputs or sets read as empty.
    if (!value.isMap() || !ret.isInteger())
        bad(QStringLiteral("результат"));
    ProcResult r;
    r.returnValue = int(ret.toInteger());
    r.outputs = decodeParams(map.value(QLatin1String("outputs")));
    for (const QCborValue &s : map.value(QLatin1String("sets")).toArray()) {
        ResultTable t;
        for (const QCborValue &f : s.toMap().value(QLatin1String("fields")).toArray())
            t.fields << f.toString();
        for (const QCborValue &row : s.toMap().value(QLatin1String("rows")).toArray()) {
            QVariantList cells;
            for (const QCborValue &c : row.toArray())
                cells << decodeValue(c);
            // Cells are matched to fields by position alone, so a row of two cells under three
            // fields is refused instead of being stored short.
            if (cells.size() != t.fields.size())
                bad(QStringLiteral("строка набора"));
            t.rows.push_back(std::move(cells));
        }
        r.resultSets.push_back(std::move(t));
    }
    return r;
}

// SqlError and InternalError are tried before mrl::Error, so that neither is sent as the more
// general type. A WireError, which derives from mrl::Error and has no branch of its own, goes as
// "error" and is raised by the client as a plain mrl::Error.
QCborMap encodeError(const std::exception &e)
{
    QCborMap m;
    if (const auto *sql = dynamic_cast<const SqlError *>(&e)) {
        m.insert(QStringLiteral("type"), QStringLiteral("sql"));
        m.insert(QStringLiteral("message"), sql->message());
        // The kind travels by name and not by number, and kindOf looks it up again.
        m.insert(QStringLiteral("kind"), QString::fromLatin1(kindName(sql->kind())));
        m.insert(QStringLiteral("engine"), sql->engineMessage());
        m.insert(QStringLiteral("table"), sql->table());
        m.insert(QStringLiteral("column"), sql->column());
        m.insert(QStringLiteral("constraint"), sql->constraint());
        m.insert(QStringLiteral("code"), sql->nativeCode());
    } else if (const auto *internal = dynamic_cast<const InternalError *>(&e)) {
        m.insert(QStringLiteral("type"), QStringLiteral("internal"));
        m.insert(QStringLiteral("message"), internal->message());
    } else if (const auto *error = dynamic_cast<const mrl::Error *>(&e)) {
        m.insert(QStringLiteral("type"), QStringLiteral("error"));
        m.insert(QStringLiteral("message"), error->message());
    } else if (dynamic_cast<const mrl::Abort *>(&e)) {
        m.insert(QStringLiteral("type"), QStringLiteral("abort"));
    } else {
        m.insert(QStringLiteral("type"), QStringLiteral("internal"));
        m.insert(QStringLiteral("message"), QString::fromLocal8Bit(e.what()));
    }
    return m;
}

// Throws on every path, as its noreturn declaration demands. A value that is not a map yields
// empty texts and so ends in the InternalError at the bottom, as does an unknown type.
void raiseError(const QCborValue &error)
{
    const QCborMap m = error.toMap();
    const QString type = text(m, "type");
    const QString message = text(m, "message");
    if (type == QLatin1String("abort"))
        throw mrl::Abort();
    if (type == QLatin1String("sql")) {
        SqlError::Details d;
        d.table = text(m, "table");
        d.column = text(m, "column");
        d.constraint = text(m, "constraint");
        d.nativeCode = text(m, "code");
        d.message = message;
        throw SqlError(kindOf(text(m, "kind")), text(m, "engine"), d);
    }
    if (type == QLatin1String("error"))
        throw mrl::Error(message);
    throw InternalError(message.isEmpty() ? QStringLiteral("Сервер процедур не сказал, что случилось") : message);
}

// Unlike the other encoders this returns the finished bytes of a whole reply. Its type is "error",
// so raiseError turns it into an mrl::Error with this text.
QByteArray errorReply(const QString &message)
{
    QCborMap error{{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("message"), message}};
    return QCborMap{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}}.toCborValue().toCbor();
}

QCborMap parseFrame(const QByteArray &frame)
{
    QCborStreamReader reader(frame);
    const QCborValue v = QCborValue::fromCbor(reader);
    // Checked before the shape of the value, so that a truncated or malformed body is reported
    // with the reader's own message.
    if (reader.lastError() != QCborError::NoError)
        bad(reader.lastError().toString());
    // fromCbor stops after one item, so the offset shows whether anything follows: a 10-byte frame
    // whose map ends at byte 8 is refused.
    if (!v.isMap() || reader.currentOffset() != frame.size())
        bad(QStringLiteral("не словарь"));
    return v.toMap();
}

} // namespace mrl::db::wire
