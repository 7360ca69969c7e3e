// Statements on PostgreSQL, run with libpq on the connection of Qt's QPSQL
// driver: the parameters travel separately from the text ($1, $2, ...), and
// every result arrives whole, so that another statement on the connection
// never cuts a result short.

#include "platform/db/DbInternal.h"

#include "platform/base/Errors.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <QtEndian>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>
#include <QUuid>

#include "platform/db/IsoText.h"
#include "platform/db/PgInternal.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <utility>
#include <cmath>
#include <cstdio>
#include <limits>

namespace mrl::db::detail {

namespace {

using namespace pg;

// libpq prints notices to standard error unless a processor is set; this one drops them.
void silentNotices(void *, const char *) {}

// Empty both when there is no result at all and when the server sent no such field, so
// postgresError() can ask for every field without checking first.
QString field(const PGresult *r, int code)
{
    const char *v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

using Param = PgParam;

// Everything travels as text except byte strings, which go in binary. Dates, times, booleans and
// byte strings name their oid; numbers, uuids and other texts set none here. An invalid date or
// time becomes NULL but keeps its type.
Param toParam(const QVariant &v)
{
    Param p;
    if (bindsAsNull(v)) {
        p.null = true;
        return p;
    }
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        p.type = DateOid;
        if (!d.isValid())
            p.null = true;
        else
            p.data = isoDateTimeLatin1(d);
        return p;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        p.type = TimestampOid;
        if (!dt.isValid()) {
            p.null = true;
        } else {
            // The timestamp type carries no zone, so the moment is written as local wall-clock
            // time: 09:00 UTC on a machine three hours ahead goes as 12:00. setTimeZone() puts the
            // session in the same zone, which keeps the server's own local times comparable with
            // these.
            const QDateTime local = dt.toLocalTime();
            const QTime t = local.time();
            const int year = local.date().year();
            p.data = year >= 1 && year <= 9999
                         ? isoDateTimeLatin1(local.date(), &t, true)
                         : local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        }
        return p;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        p.type = TimeOid;
        if (!t.isValid())
            p.null = true;
        else
            p.data = timeLatin1(t, true);
        return p;
    }
    case QMetaType::Bool:
        p.type = BoolOid;
        p.data = v.toBool() ? "true" : "false";
        return p;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Only the unsigned 64-bit type needs its own branch: read as signed, 18446744073709551615
        // would go out as -1. The values of the other types listed fit a signed 64-bit number.
        p.data = v.typeId() == QMetaType::ULongLong ? QByteArray::number(v.toULongLong())
                                                    : QByteArray::number(v.toLongLong());
        return p;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Finite values take the shortest digits that read back as the same double, so 0.1 goes as
        // 0.1 and not with seventeen digits. NaN and the infinities are spelled the way the server
        // itself writes them.
        const double d = v.toDouble();
        if (std::isnan(d))
            p.data = "NaN";
        else if (std::isinf(d))
            p.data = d > 0 ? "Infinity" : "-Infinity";
        else
            p.data = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return p;
    }
    case QMetaType::QByteArray:
        p.type = ByteaOid;
        p.binary = true;
        p.data = v.toByteArray();
        // A value that bindsAsNull() let through is not NULL for the server, even if Qt calls the
        // array null; it goes as an empty byte string.
        if (p.data.isNull())
            p.data = QByteArray("");
        return p;
    case QMetaType::QUuid:
        p.data = v.toUuid().toString(QUuid::WithoutBraces).toLatin1();
        return p;
    default:
        p.data = v.toString().toUtf8();
        if (p.data.isNull())
            p.data = QByteArray(""); // a null string is an empty one, never NULL
        return p;
    }
}

// Describes a result column from its type oid and type modifier. The modifier is -1 when the
// column declares no limit, and length, precision and scale then keep their defaults. A type
// without a case here is read as a string and has no declared type name.
FieldInfo fieldOf(const PGresult *r, int c)
{
    FieldInfo f;
    f.name = QString::fromUtf8(PQfname(r, c));
    const Oid type = PQftype(r, c);
    const int mod = PQfmod(r, c);
    switch (type) {
    case BoolOid:
        f.type = QMetaType::Bool;
        f.declaredType = QStringLiteral("BOOLEAN");
        break;
    case ByteaOid:
        f.type = QMetaType::QByteArray;
        f.declaredType = QStringLiteral("BYTEA");
        break;
    case Int2Oid:
        f.type = QMetaType::Int;
        f.declaredType = QStringLiteral("SMALLINT");
        break;
    case Int4Oid:
        f.type = QMetaType::Int;
        f.declaredType = QStringLiteral("INTEGER");
        break;
    case OidOid:
    case Int8Oid:
        f.type = QMetaType::LongLong;
        f.declaredType = QStringLiteral("BIGINT");
        break;
    case Float4Oid:
        f.type = QMetaType::Double;
        f.declaredType = QStringLiteral("REAL");
        break;
    case Float8Oid:
        f.type = QMetaType::Double;
        f.declaredType = QStringLiteral("DOUBLE PRECISION");
        break;
    case MoneyOid:
        f.type = QMetaType::Double;
        f.declaredType = QStringLiteral("MONEY");
        break;
    case NumericOid:
        f.type = QMetaType::Double;
        // The modifier packs precision above scale, plus the header of 4. NUMERIC(15,2) arrives as
        // 983046; less 4 it is 983042, whose upper half is 15 and lower half 2.
        if (mod >= VarHeader) {
            f.precision = ((mod - VarHeader) >> 16) & 0xffff;
            f.scale = (mod - VarHeader) & 0xffff;
            f.declaredType = QStringLiteral("NUMERIC(%1,%2)").arg(f.precision).arg(f.scale);
        } else {
            f.declaredType = QStringLiteral("NUMERIC");
        }
        break;
    case BpcharOid:
    case VarcharOid:
        f.type = QMetaType::QString;
        // A varchar(40) arrives with modifier 44, giving length 40. Fixed-length character columns
        // are declared as VARCHAR too.
        if (mod >= VarHeader) {
            f.length = mod - VarHeader;
            f.declaredType = QStringLiteral("VARCHAR(%1)").arg(f.length);
        } else {
            f.declaredType = QStringLiteral("VARCHAR");
        }
        break;
    case TextOid:
        f.type = QMetaType::QString;
        f.declaredType = QStringLiteral("TEXT");
        break;
    case DateOid:
        f.type = QMetaType::QDate;
        f.declaredType = QStringLiteral("DATE");
        break;
    case TimeOid:
        f.type = QMetaType::QTime;
        f.declaredType = QStringLiteral("TIME");
        break;
    case TimestampOid:
        f.type = QMetaType::QDateTime;
        f.declaredType = QStringLiteral("TIMESTAMP");
        break;
    case TimestamptzOid:
        f.type = QMetaType::QDateTime;
        f.declaredType = QStringLiteral("TIMESTAMPTZ");
        break;
    case UuidOid:
        f.type = QMetaType::QString;
        f.declaredType = QStringLiteral("UUID");
        break;
    default:
        f.type = QMetaType::QString;
        break;
    }
    return f;
}

// The general reading of a value, for a text the quick one does not take.
QVariant valueOfText(const char *v, int n, Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
        // fromRawData() wraps the server's characters without copying them, which is enough
        // because the number is parsed before this call returns.
        return QVariant(QByteArray::fromRawData(v, n).toInt());
    case Int8Oid:
    case OidOid:
        return QVariant(QByteArray::fromRawData(v, n).toLongLong());
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QVariant(QByteArray::fromRawData(v, n).toDouble());
    case DateOid: {
        const QDate d = parseIsoDate(QString::fromLatin1(v, n));
        // A text that does not parse as a date is handed on as that text, so the caller still sees
        // what the server sent instead of an invalid date.
        return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(v, n));
    }
    case TimestampOid:
    case TimestamptzOid: {
        const QString t = QString::fromLatin1(v, n);
        const QDateTime dt = parseIsoDateTime(t);
        return dt.isValid() ? QVariant(dt) : QVariant(t);
    }
    default:
        return QVariant(QString::fromUtf8(v, n));
    }
}

// A whole number of the server's text, all of it.
template <class T>
bool readNumber(const char *v, int n, T &out)
{
    // from_chars stops at the first foreign character and reports overflow. The end check
    // therefore refuses "12a", and "99999999999" read into an int fails instead of wrapping round.
    const auto [end, ec] = std::from_chars(v, v + n, out);
    return ec == std::errc() && end == v + n;
}

// Column names from "Key (a, b)=(...)": the names only, never the values.
QString keyColumn(const QString &detail)
{
    // The pattern ends at the opening bracket of the values, so no value can be captured. A detail
    // worded in any other way gives an empty name.
    static const QRegularExpression re(QStringLiteral("^Key \\(([A-Za-z0-9_, \"]+)\\)=\\("));
    const QRegularExpressionMatch m = re.match(detail);
    if (!m.hasMatch())
        return QString();
    // From "Key (shop_id, code)=(3, 17) already exists." this takes shop_id: only the first column
    // of a composite key is named. The quotes around a name that needs them are removed.
    QString first = m.captured(1).section(u',', 0, 0).trimmed();
    first.remove(u'"');
    return first;
}

// Puts the session in this machine's time zone. toParam() writes timestamps as local time, and the
// server uses the session's zone whenever it turns a moment into a timestamp without zone, so the
// two have to agree.
void setTimeZone(PGconn *conn)
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_+\\-/]+$"));
    if (!id.isEmpty() && safe.match(QString::fromLatin1(id)).hasMatch()) {
        const char *values[] = {id.constData()};
        // set_config() is called because SET itself takes no parameters. The false makes the
        // setting last for the session and not just for the current transaction.
        Result r(PQexecParams(conn, "SELECT set_config('TimeZone', $1, false)", 1, nullptr, values, nullptr,
                              nullptr, 0));
        // A refusal is no error at this point: the code falls through to the plain offset below.
        if (PQresultStatus(r.get()) == PGRES_TUPLES_OK)
            return;
    }
    // A zone the server does not know: the present offset.
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    // The sign is taken off first so that both parts come out positive. An offset of -12600
    // seconds gives 210 minutes and the text -03:30. Such a fixed offset does not follow later
    // changes to or from summer time.
    const int minutes = std::abs(offset) / 60;
    const QByteArray sql = QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                               .arg(offset < 0 ? u'-' : u'+')
                               .arg(minutes / 60, 2, 10, QChar(u'0'))
                               .arg(minutes % 60, 2, 10, QChar(u'0'))
                               .toLatin1();
    Result r(PQexec(conn, sql.constData()));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        throw postgresError(r.get(), conn, QString::fromLatin1(sql));
}

// A cell of the server's text form as the query layer gives it.
QVariant textValue(const char *v, int n, Oid type, iso::DateTimes &stamps)
{
    // Each quick case returns as soon as it has read its text. A break means the text was not in
    // the expected shape and valueOfText() tries next. A type without a case is returned as its
    // text.
    switch (type) {
    case BoolOid:
        return QVariant(v[0] == 't');
    case Int2Oid:
    case Int4Oid:
        if (int i = 0; readNumber(v, n, i))
            return QVariant(i);
        break;
    case Int8Oid:
    case OidOid:
        if (qlonglong i = 0; readNumber(v, n, i))
            return QVariant(i);
        break;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
    {
        // The server writes NaN, Infinity and -Infinity, all of which from_chars reads.
        double d = 0;
        const auto [end, ec] = std::from_chars(v, v + n, d);
        if (ec == std::errc() && end == v + n)
            return QVariant(d);
        if (ec == std::errc::result_out_of_range) {
            // A numeric beyond a double: infinite, or zero when it is a tiny fraction.
            const bool minus = v[0] == '-';
            // A numeric's text has no exponent, so its first digit tells the two cases apart.
            // 0.000...1 begins with 0 and becomes zero, while 1000...0 does not and becomes
            // infinite. The sign is kept in both.
            const bool tiny = v[minus ? 1 : 0] == '0';
            return QVariant(tiny ? (minus ? -0.0 : 0.0) : (minus ? -HUGE_VAL : HUGE_VAL));
        }
        break;
    }
    case MoneyOid: {
        // "$1,234.50" becomes "1234.50" and reads as 1234.5; "-$5.00" reads as -5.
        QByteArray t(v, n);
        t.replace(",", "");
        t.replace("$", "");
        return QVariant(t.toDouble());
    }
    case ByteaOid: {
        size_t length = 0;
        // libpq allocates the decoded bytes, and QByteArray copies them before PQfreemem() lets
        // them go. The length comes from the call because the data may hold zero bytes.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &length);
        const QByteArray b(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return QVariant(b.isNull() ? QByteArray("") : b);
    }
    case DateOid:
        // A date in the years 1 to 9999 takes exactly ten characters. "12345-01-01" and
        // "0044-03-15 BC" are longer and "infinity" is shorter, so those go the general way.
        if (n == 10)
            if (const QDate d = iso::isoDate(v, n); d.isValid())
                return QVariant(d);
        break;
    case TimestampOid:
        if (const QDateTime dt = iso::serverDateTime(v, n, stamps); dt.isValid())
            return QVariant(dt);
        break;
    case TimeOid:
        // The server drops the fraction's trailing zeros ("10:20:30.25").
        if (const QTime t = iso::serverTime(v, n); t.isValid())
            return QVariant(t);
        return convertValue(QVariant(QString::fromLatin1(v, n)), QMetaType::QTime);
    default:
        return QVariant(QString::fromUtf8(v, n));
    }
    return valueOfText(v, n, type);
}

// The binary form of the types whose values it gives exactly as their text
// does: numbers in network order, days and microseconds from 2000-01-01,
// texts and byte strings as they are. Float4 is left to its text (which is
// the shortest of a float, not of the double read from it), and so are money
// (the server's locale), times, zones, uuids, "char" and every other type.
namespace binary {

constexpr qint64 EpochDay = 2451545; // 2000-01-01 as a Julian day
constexpr qint64 DayMicros = 86400000000LL;
// Outside these days the server's text has another shape, with longer years or a BC suffix. Such
// values are turned into that text and read from it.
constexpr qint32 FirstDay = -730119, LastDay = 2921939; // 0001-01-01 and 9999-12-31
// Values of the sign word in a binary numeric. A positive number matches none of them.
constexpr quint16 NumericMinus = 0x4000, NumericNaN = 0xC000, NumericInfinity = 0xD000, NumericMinusInfinity = 0xF000;

// The bytes may lie at any address, as qFromBigEndian() needs no alignment. The caller must know
// that the cell holds at least as many bytes as T.
template <class T>
T at(const char *v)
{
    return qFromBigEndian<T>(v);
}

// Gate for asking for binary results. A type added here also needs its case in value(): without
// one it falls to the default there, and its bytes are read as UTF-8 characters.
bool readable(Oid type)
{
    switch (type) {
    case BoolOid:
    case ByteaOid:
    case NameOid:
    case Int8Oid:
    case Int2Oid:
    case Int4Oid:
    case TextOid:
    case OidOid:
    case Float8Oid:
    case BpcharOid:
    case VarcharOid:
    case DateOid:
    case TimestampOid:
    case NumericOid:
        return true;
    default:
        return false;
    }
}

qint64 whole(const char *v, Oid type)
{
    switch (type) {
    case Int2Oid:
        return at<qint16>(v);
    case Int4Oid:
        return at<qint32>(v);
    case OidOid:
        // Oids are unsigned: 4000000000 read as a signed 32-bit number would come out as
        // -294967296.
        return at<quint32>(v);
    default:
        return at<qint64>(v);
    }
}

// Types whose binary form is the same run of characters as their text, so binary saves nothing in
// reading them. postgresBinaryWanted() counts these columns.
bool textType(Oid type) { return type == TextOid || type == VarcharOid || type == BpcharOid || type == NameOid; }

// A numeric as the double its text reads as (textValue).
double numeric(const char *v)
{
    const int count = at<qint16>(v);
    const int weight = at<qint16>(v + 2);
    const quint16 sign = at<quint16>(v + 4);
    // NaN and the infinities carry no digit groups either, so they must be told by their sign word
    // before the test for a count of zero turns them into 0.
    if (sign == NumericNaN)
        return std::numeric_limits<double>::quiet_NaN();
    if (sign == NumericInfinity)
        return HUGE_VAL;
    if (sign == NumericMinusInfinity)
        return -HUGE_VAL;
    if (count == 0)
        return 0.0;
    const bool minus = sign == NumericMinus;
    const char *groups = v + 8; // after the count, weight, sign and scale: digits in fours, base 10,000
    // The weight is the power of 10,000 at which the first group stands, so the last one stands at
    // weight - count + 1. 12345.67 comes as the groups 1, 2345 and 6700 with weight 1: the
    // exponent is 4 * (1 - 3 + 1) = -4, the digits are 123456700, and 123456700 / 10^4 is the
    // answer.
    const int exponent = 4 * (weight - count + 1);
    // Up to sixteen digits that a double holds, times a power of ten it holds
    // too: one rounding, the correctly rounded value reading the text gives.
    if (count <= 4 && exponent >= -22 && exponent <= 22) {
        static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        quint64 digits = 0;
        for (int i = 0; i < count; ++i)
            digits = digits * 10000 + at<quint16>(groups + 2 * i);
        // Four groups can reach 9999999999999999, which is above 2^53 = 9007199254740992. Past
        // that not every whole number fits a double, and converting the digits would add a second
        // rounding, so larger ones take the longer way.
        if (digits <= (quint64(1) << 53)) {
            // A negative exponent divides by the positive power, because 10^-4 has no exact double
            // while 10^4 has.
            const double x = exponent >= 0 ? double(digits) * tens[exponent] : double(digits) / tens[-exponent];
            return minus ? -x : x;
        }
    }
    // Longer: the digits and exponent read as a text is.
    QVarLengthArray<char, 96> text;
    // Each group is written with all four digits: 45 inside a number stands for 0045, and dropping
    // its zeros would shift everything before it. Leading zeros of the first group do no harm to
    // the reading.
    for (int i = 0; i < count; ++i) {
        const int group = at<quint16>(groups + 2 * i);
        const char four[] = {char('0' + group / 1000), char('0' + group / 100 % 10), char('0' + group / 10 % 10),
                             char('0' + group % 10)};
        text.append(four, 4);
    }
    char power[16];
    power[0] = 'e';
    const auto written = std::to_chars(power + 1, power + sizeof power, exponent);
    text.append(power, int(written.ptr - power));
    double d = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    // from_chars reports too large and too small with the same error. The weight tells them apart:
    // a negative one puts the first group behind the decimal point.
    if (ec == std::errc::result_out_of_range) // beyond a double: infinite, or zero below one
        d = weight < 0 ? 0.0 : HUGE_VAL;
    return minus ? -d : d;
}

// The date part of the server's ISO text for a day outside the years 1 to
// 9999 (those read as texts or by the general path): "12345-01-01", "0044-03-15 BC".
void appendDay(QByteArray &text, const QDate &day)
{
    // QDate has no year 0 and counts 44 BC as -44, so the minus is dropped here. The callers add "
    // BC" themselves, since in a timestamp it belongs after the time.
    const int year = day.year();
    char buffer[40];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year < 0 ? -year : year, day.month(), day.day());
    text.append(buffer, n);
}

QVariant dayValue(const char *v, iso::DateTimes &stamps)
{
    // The two extreme numbers are the server's marks for infinity and have to be caught before the
    // value is used as a count of days. They and the days outside the usual years are passed to
    // textValue() in the server's own spelling, which makes both result forms give the same value.
    const qint32 days = at<qint32>(v);
    if (days == std::numeric_limits<qint32>::max())
        return textValue("infinity", 8, DateOid, stamps);
    if (days == std::numeric_limits<qint32>::min())
        return textValue("-infinity", 9, DateOid, stamps);
    // EpochDay is 64 bits wide, so the sum cannot overflow, whatever the day count.
    const QDate day = QDate::fromJulianDay(EpochDay + days);
    if (days >= FirstDay && days <= LastDay)
        return QVariant(day);
    QByteArray text;
    appendDay(text, day);
    if (day.year() < 0)
        text.append(" BC");
    return textValue(text.constData(), int(text.size()), DateOid, stamps);
}

QVariant stampValue(const char *v, iso::DateTimes &stamps)
{
    const qint64 micros = at<qint64>(v);
    if (micros == std::numeric_limits<qint64>::max())
        return textValue("infinity", 8, TimestampOid, stamps);
    if (micros == std::numeric_limits<qint64>::min())
        return textValue("-infinity", 9, TimestampOid, stamps);
    // Division truncates towards zero, but a moment before 2000 belongs to the earlier day. One
    // microsecond before the epoch gives day 0 and rest -1, corrected to day -1 and rest
    // 86399999999, which is 1999-12-31 23:59:59.999 after the cut to milliseconds.
    qint64 days = micros / DayMicros, rest = micros % DayMicros;
    if (rest < 0) {
        --days;
        rest += DayMicros;
    }
    const QDate day = QDate::fromJulianDay(EpochDay + days);
    const int h = int(rest / 3600000000LL), mi = int(rest / 60000000LL % 60), s = int(rest / 1000000 % 60);
    const int fraction = int(rest % 1000000);
    if (days >= FirstDay && days <= LastDay)
        return QVariant(stamps.get(day, h, mi, s, fraction / 1000)); // cut to milliseconds, as the text is
    QByteArray text;
    appendDay(text, day);
    char buffer[24];
    int n = std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", h, mi, s);
    // The server's text has no trailing zeros in the fraction, so 250000 microseconds are written
    // as .25. The loop is bound to stop, as a fraction other than zero has a digit other than
    // zero.
    if (fraction != 0) {
        n += std::snprintf(buffer + n, sizeof buffer - std::size_t(n), ".%06d", fraction);
        while (buffer[n - 1] == '0')
            --n;
    }
    text.append(buffer, n);
    if (day.year() < 0)
        text.append(" BC");
    return textValue(text.constData(), int(text.size()), TimestampOid, stamps);
}

// Reads one cell that the caller has already found not to be NULL, of a type that readable()
// accepts. The fixed-size types take their size from the type alone; only texts and byte strings
// use the length.
QVariant value(const char *v, int n, Oid type, iso::DateTimes &stamps)
{
    switch (type) {
    case BoolOid:
        return QVariant(v[0] != 0);
    case Int2Oid:
    case Int4Oid:
        return QVariant(int(whole(v, type)));
    case Int8Oid:
    case OidOid:
        return QVariant(qlonglong(whole(v, type)));
    case Float8Oid:
        // The eight bytes are put in order as an integer first and then taken bit for bit as a
        // double, so no rounding is involved.
        return QVariant(std::bit_cast<double>(at<quint64>(v)));
    case NumericOid:
        return QVariant(numeric(v));
    case ByteaOid: {
        const QByteArray b(v, n);
        // An empty byte string stays a non-null array, which keeps it apart from a NULL cell.
        return QVariant(b.isNull() ? QByteArray("") : b);
    }
    case DateOid:
        return dayValue(v, stamps);
    case TimestampOid:
        return stampValue(v, stamps);
    default:
        return QVariant(QString::fromUtf8(v, n));
    }
}

} // namespace binary

} // namespace

// For results in the text form only; binary ones are read by binary::value(). A NULL cell gives an
// invalid variant, which differs from an empty text.
QVariant postgresValue(const pg_result *r, int row, int c, unsigned int type, iso::DateTimes &stamps)
{
    if (PQgetisnull(r, row, c))
        return QVariant();
    return textValue(PQgetvalue(r, row, c), PQgetlength(r, row, c), type, stamps);
}

PgParam toPgParam(const QVariant &v) { return toParam(v); }

namespace {

// A result's cells read from libpq's result itself, which is kept: a cell
// nobody asks for is never converted.
class PgCells : public ResultCells {
public:
    // Takes ownership of the result, which the destructor clears. That is why copying is
    // forbidden: two copies would free it twice. The column types are fetched once here, as every
    // typed read needs them.
    explicit PgCells(PGresult *r) : m_r(r), m_types(std::size_t(PQnfields(r)))
    {
        for (int c = 0; c < int(m_types.size()); ++c)
            m_types[std::size_t(c)] = PQftype(r, c);
    }
    ~PgCells() override { PQclear(m_r); }
    PgCells(const PgCells &) = delete;
    PgCells &operator=(const PgCells &) = delete;

    bool isNull(std::size_t row, int column) const override { return PQgetisnull(m_r, int(row), column) != 0; }
    bool sameCell(std::size_t row, std::size_t other, int column) const override
    {
        // Two NULLs are the same, and a NULL differs from any value. Values are compared byte by
        // byte without converting them, so the numerics 1.0 and 1.00 count as different. Lengths
        // are compared first, which keeps memcmp() inside the shorter cell.
        const bool null = PQgetisnull(m_r, int(row), column);
        if (null != bool(PQgetisnull(m_r, int(other), column)))
            return false;
        const int n = PQgetlength(m_r, int(row), column);
        return null
               || (n == PQgetlength(m_r, int(other), column)
                   && std::memcmp(PQgetvalue(m_r, int(row), column), PQgetvalue(m_r, int(other), column), std::size_t(n)) == 0);
    }

protected:
    static bool wholeType(QMetaType::Type type) { return type == QMetaType::LongLong || type == QMetaType::Int; }
    // Int2 and Int4 read as int, Int8 as a whole number; a text that does
    // not fit its type goes the general way.
    static bool wholeOid(Oid oid) { return oid == Int2Oid || oid == Int4Oid || oid == Int8Oid; }
    // A cell given to Read with its length and type; NULL is the type's
    // empty value (0, a null string, an invalid date, false).
    template <class T, class Read>
    bool read(std::size_t row, int column, T &out, Read readCell) const
    {
        // NULL is settled here for all the typed readers, so the functions they pass in see only
        // real cells. When such a function answers false, the cell is not taken the quick way and
        // Out must not be used.
        if (PQgetisnull(m_r, int(row), column)) {
            out = T();
            return true;
        }
        return readCell(PQgetvalue(m_r, int(row), column), PQgetlength(m_r, int(row), column),
                        m_types[std::size_t(column)]);
    }

    PGresult *m_r;
    std::vector<Oid> m_types;
    // Mutable because the const readers hand it on as a non-const reference.
    mutable iso::DateTimes m_stamps;
};

// The cells in the server's text form.
class PgTextCells final : public PgCells {
public:
    using PgCells::PgCells;

    QVariant raw(std::size_t row, int column) const override
    {
        return postgresValue(m_r, int(row), column, m_types[std::size_t(column)], m_stamps);
    }
    // A fractional column is taken only when Type is Double, a whole one also when Type is a whole
    // number. Whole numbers beyond 2^53 are rounded by the double; integer() keeps all their
    // digits.
    bool number(std::size_t row, int column, QMetaType::Type type, double &out) const override
    {
        return read(row, column, out, [&](const char *v, int n, Oid oid) {
            switch (oid) {
            case Float4Oid:
            case Float8Oid:
            case NumericOid: {
                if (type != QMetaType::Double)
                    return false;
                // A numeric beyond a double fails here and is left to the general way, where
                // textValue() makes it infinite or zero.
                const auto [end, ec] = std::from_chars(v, v + n, out);
                return ec == std::errc() && end == v + n;
            }
            case Int2Oid:
            case Int4Oid:
            case Int8Oid:
                if (qint64 i = 0; (type == QMetaType::Double || wholeType(type)) && readNumber(v, n, i)) {
                    out = double(i);
                    return true;
                }
                return false;
            default:
                return false;
            }
        });
    }
    // Only whole columns are taken, so a fraction is never cut off silently.
    bool integer(std::size_t row, int column, QMetaType::Type type, qint64 &out) const override
    {
        return read(row, column, out, [&](const char *v, int n, Oid oid) {
            return wholeOid(oid) && wholeType(type) && readNumber(v, n, out);
        });
    }
    bool text(std::size_t row, int column, QMetaType::Type type, QString &out) const override
    {
        return read(row, column, out, [&](const char *v, int n, Oid oid) {
            switch (oid) {
            case TextOid:
            case VarcharOid:
            case BpcharOid:
            case NameOid:
            case CharOid:
            case UuidOid:
                if (type != QMetaType::QString)
                    return false;
                out = QString::fromUtf8(v, n);
                return true;
            default:
                // A whole column can be asked for as text and gives its plain digits. Fractions,
                // dates and booleans are refused, which leaves their formatting to the caller.
                if (qint64 i = 0; wholeOid(oid) && wholeType(type) && readNumber(v, n, i)) {
                    out = QString::number(i);
                    return true;
                }
                return false;
            }
        });
    }
    bool date(std::size_t row, int column, QMetaType::Type type, QDate &out) const override
    {
        return read(row, column, out, [&](const char *v, int n, Oid oid) {
            // The length test keeps out the longer and shorter spellings, as it does in
            // textValue().
            if (oid != DateOid || type != QMetaType::QDate || n != 10)
                return false;
            out = iso::isoDate(v, n);
            return out.isValid();
        });
    }
    bool day(std::size_t row, int column, QMetaType::Type type, QDate &out) const override
    {
        // date() also answers a NULL cell with true, so what follows deals only with timestamps
        // holding a value.
        if (date(row, column, type, out))
            return true;
        return read(row, column, out, [&](const char *v, int n, Oid oid) {
            if (oid != TimestampOid || (type != QMetaType::QDate && type != QMetaType::QDateTime))
                return false;
            const QDate d = iso::isoDate(v, n);
            // The length is tested before v[10] is looked at, so nothing beyond the cell is read.
            // In "2024-05-01 10:20:30" position 10 is the blank; in a five-digit year such as
            // "12345-01-01 ..." it is a digit, and the cell is refused. The time is checked
            // although only the day is returned.
            if (!d.isValid() || n < 19 || v[10] != ' ' || !iso::serverTime(v + 11, n - 11).isValid())
                return false;
            out = d;
            return true;
        });
    }
    bool boolean(std::size_t row, int column, QMetaType::Type type, bool &out) const override
    {
        return read(row, column, out, [&](const char *v, int n, Oid oid) {
            if (oid == BoolOid && type == QMetaType::Bool) {
                out = v[0] == 't';
                return true;
            }
            // A whole column read as a boolean is true for anything but 0, whether Type is a whole
            // number or Bool.
            qint64 i = 0;
            if (!wholeOid(oid) || !(wholeType(type) || type == QMetaType::Bool) || !readNumber(v, n, i))
                return false;
            out = i != 0;
            return true;
        });
    }
};

// The cells in the binary form (binary::readable() types only).
class PgBinaryCells final : public PgCells {
public:
    using PgCells::PgCells;

    QVariant raw(std::size_t row, int column) const override
    {
        // NULL must be tested first: the cell has no bytes then, and binary::value() would read
        // some for a fixed-size type.
        if (PQgetisnull(m_r, int(row), column))
            return QVariant();
        return binary::value(PQgetvalue(m_r, int(row), column), PQgetlength(m_r, int(row), column),
                             m_types[std::size_t(column)], m_stamps);
    }
    bool number(std::size_t row, int column, QMetaType::Type type, double &out) const override
    {
        return read(row, column, out, [&](const char *v, int, Oid oid) {
            if (oid == Float8Oid || oid == NumericOid) {
                if (type != QMetaType::Double)
                    return false;
                // No parsing can fail here, so a numeric beyond a double is answered at once as
                // infinite or zero. The text form refuses the same cell and gets there by the
                // general way.
                out = oid == Float8Oid ? std::bit_cast<double>(binary::at<quint64>(v)) : binary::numeric(v);
                return true;
            }
            if (!wholeOid(oid) || !(type == QMetaType::Double || wholeType(type)))
                return false;
            out = double(binary::whole(v, oid));
            return true;
        });
    }
    bool integer(std::size_t row, int column, QMetaType::Type type, qint64 &out) const override
    {
        return read(row, column, out, [&](const char *v, int, Oid oid) {
            if (!wholeOid(oid) || !wholeType(type))
                return false;
            out = binary::whole(v, oid);
            return true;
        });
    }
    bool text(std::size_t row, int column, QMetaType::Type type, QString &out) const override
    {
        return read(row, column, out, [&](const char *v, int n, Oid oid) {
            // The characters of these types need only their UTF-8 decoding, exactly as in the text
            // form.
            if (binary::textType(oid)) {
                if (type != QMetaType::QString)
                    return false;
                out = QString::fromUtf8(v, n);
                return true;
            }
            if (!wholeOid(oid) || !wholeType(type))
                return false;
            out = QString::number(binary::whole(v, oid));
            return true;
        });
    }
    bool date(std::size_t row, int column, QMetaType::Type type, QDate &out) const override
    {
        return read(row, column, out, [&](const char *v, int, Oid oid) {
            if (oid != DateOid || type != QMetaType::QDate)
                return false;
            // Days outside the years 1 to 9999 (and the infinities) go the general way.
            const qint32 days = binary::at<qint32>(v);
            if (days < binary::FirstDay || days > binary::LastDay)
                return false;
            out = QDate::fromJulianDay(binary::EpochDay + days);
            return true;
        });
    }
    bool day(std::size_t row, int column, QMetaType::Type type, QDate &out) const override
    {
        if (date(row, column, type, out))
            return true;
        return read(row, column, out, [&](const char *v, int, Oid oid) {
            if (oid != TimestampOid || (type != QMetaType::QDate && type != QMetaType::QDateTime))
                return false;
            const qint64 micros = binary::at<qint64>(v);
            // Rounds down to the day, as stampValue() does. Noon of 1999-12-31 is -43200000000
            // microseconds: the quotient is 0 and the remainder negative, so the day is -1.
            const qint64 days = micros / binary::DayMicros - (micros % binary::DayMicros < 0 ? 1 : 0);
            // The infinities drop out here as well: as microseconds they make more than a hundred
            // million days either way, far outside the range.
            if (days < binary::FirstDay || days > binary::LastDay)
                return false;
            out = QDate::fromJulianDay(binary::EpochDay + days);
            return true;
        });
    }
    bool boolean(std::size_t row, int column, QMetaType::Type type, bool &out) const override
    {
        return read(row, column, out, [&](const char *v, int, Oid oid) {
            if (oid == BoolOid && type == QMetaType::Bool) {
                out = v[0] != 0;
                return true;
            }
            if (!wholeOid(oid) || !(wholeType(type) || type == QMetaType::Bool))
                return false;
            out = binary::whole(v, oid) != 0;
            return true;
        });
    }
};

} // namespace

// One unreadable column rules out the binary form for the whole result, because a prepared
// statement is run with a single format for all its columns. A result without columns gives false.
bool postgresBinaryReadable(const pg_result *r)
{
    const int columns = PQnfields(r);
    for (int c = 0; c < columns; ++c)
        if (!binary::readable(PQftype(r, c)))
            return false;
    return columns > 0;
}

bool postgresBinaryWanted(const pg_result *r)
{
    if (!postgresBinaryReadable(r))
        return false;
    const int columns = PQnfields(r);
    int texts = 0;
    for (int c = 0; c < columns; ++c)
        texts += binary::textType(PQftype(r, c)) ? 1 : 0;
    // Binary pays when texts are fewer than half of the columns. Two texts in five columns give 4
    // < 5 and binary; two in four give 4 < 4 and stay with text.
    return 2 * texts < columns;
}

// Takes ownership of the result through the object it returns. The format of the first column
// stands for all of them, since results are asked for in one form throughout.
std::unique_ptr<ResultCells> postgresCells(pg_result *r)
{
    if (PQnfields(r) > 0 && PQfformat(r, 0) == 1)
        return std::make_unique<PgBinaryCells>(r);
    return std::make_unique<PgTextCells>(r);
}

// No connection at all counts as a bad one.
bool postgresConnectionBad(pg_conn *conn)
{
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

// Opens the connection through Qt's driver, takes the libpq handle out of it and sets up the
// session. On failure the Qt connection is closed before the error is thrown, and s.pg and
// s.connected are set only at the very end, so a half-prepared session is not marked as connected.
void connectPostgres(Database::State &s)
{
    const ConnectionParams &p = s.params;
    // A connection name already known to Qt is used again. The false keeps Qt from opening it at
    // this point, before the parameters below are set.
    if (!QSqlDatabase::contains(s.qtName))
        s.qt = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), s.qtName);
    else
        s.qt = QSqlDatabase::database(s.qtName, false);
    if (!s.qt.isValid())
        throw InternalError(QStringLiteral("Нет драйвера QPSQL библиотеки Qt"));
    s.qt.setHostName(p.host);
    s.qt.setPort(p.port > 0 ? p.port : ConnectionParams::DefaultPostgresPort);
    s.qt.setDatabaseName(p.database);
    s.qt.setUserName(p.user);
    s.qt.setPassword(p.password);
    s.qt.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=marel").arg(p.connectTimeout > 0 ? p.connectTimeout : 10));
    if (!s.qt.open()) {
        const QSqlError e = s.qt.lastError();
        s.qt.close();
        throw connectError(p, e.databaseText().isEmpty() ? e.text() : e.databaseText());
    }
    const QVariant handle = s.qt.driver()->handle();
    PGconn *conn = nullptr;
    // The handle is a variant holding the driver's pointer. Its type name is checked before the
    // cast, because reading the data as another type would give a meaningless pointer; both
    // spellings name the same type.
    if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        conn = *static_cast<PGconn *const *>(handle.constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        s.qt.close();
        throw InternalError(QStringLiteral("Драйвер QPSQL не дал описатель соединения (%1)").arg(QString::fromLatin1(handle.typeName())));
    }
    try {
        PQsetNoticeProcessor(conn, silentNotices, nullptr);
        // Names, messages and texts are decoded as UTF-8 throughout, so the session cannot go on
        // with another encoding.
        if (PQsetClientEncoding(conn, "UTF8") != 0)
            throw SqlError(SqlError::Kind::Other, QStringLiteral("the server refused client_encoding UTF8"));
        // The text readers rely on these shapes, above all on year-month-day dates. PQexec() runs
        // the three settings in turn and answers with the last one or with the one that failed, so
        // a single check covers them all.
        Result r(PQexec(conn, "SET DateStyle = ISO, DMY; SET bytea_output = hex; SET IntervalStyle = postgres"));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw postgresError(r.get(), conn, QStringLiteral("SET DateStyle"));
        // No JIT: the planner's estimate of a grouped join (a report's names
        // joined to its sums) can pass the JIT threshold by a hundredfold,
        // and compiling then takes 15 to 350 ms of statements that run in
        // tens. A server without JIT (before 11) refuses the name: kept so.
        Result jit(PQexec(conn, "SET jit = off"));
        setTimeZone(conn);
    } catch (...) {
        // The libpq connection belongs to Qt's driver, so it is closed through Qt and never with
        // PQfinish().
        s.qt.close();
        throw;
    }
    s.pg = conn;
    s.connected = true;
}

namespace {

// Prepared statements kept per session before they are all let go.
constexpr int kMaxPreparedStatements = 500;

bool planChanged(const PGresult *r)
{
    // "cached plan must not change result type": a table the statement reads changed its columns.
    const char *state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    // The state 0A000 covers every unsupported feature, so other failures can match too. For those
    // the cost is that the statement is prepared once more.
    return PQresultStatus(r) == PGRES_FATAL_ERROR && state && qstrcmp(state, "0A000") == 0;
}

} // namespace

// Gives the session's name for a statement, preparing it when it is new. An empty name means the
// server refused it; Error then holds the result, which the caller must clear or hand on.
QByteArray pgPreparedStatement(Database::State &s, const QByteArray &text, const std::vector<Oid> &types, PGresult *&error)
{
    // The key is the text, a zero byte and the raw parameter oids. The same text bound once with a
    // date and once with a timestamp needs two prepared statements, as the types are fixed when it
    // is prepared.
    QByteArray key = text;
    key.append('\0');
    key.append(reinterpret_cast<const char *>(types.data()), qsizetype(types.size() * sizeof(Oid)));
    if (const auto it = s.pgStatements.constFind(key); it != s.pgStatements.constEnd())
        return it.value();
    // In a failed transaction the server refuses DEALLOCATE ALL. Clearing the lists then would
    // forget statements the server still keeps, so the limit may be passed until the transaction
    // is over.
    if (s.pgStatements.size() >= kMaxPreparedStatements && PQtransactionStatus(s.pg) != PQTRANS_INERROR) {
        PQclear(PQexec(s.pg, "DEALLOCATE ALL"));
        s.pgStatements.clear();
        s.pgBinaryStatements.clear();
    }
    // The serial number is not reset when the list is emptied, so a name given out earlier never
    // comes to mean another statement.
    const QByteArray name = "mrl_s" + QByteArray::number(++s.pgStatementSerial);
    PGresult *r = PQprepare(s.pg, name.constData(), text.constData(), int(types.size()), types.data());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        error = r;
        return {};
    }
    PQclear(r);
    s.pgStatements.insert(key, name);
    return name;
}

// Forgets a statement whose plan no longer fits its tables and tells whether it did. Only the
// local entries go; the next pgPreparedStatement() call for the same text prepares it under a new
// name.
bool pgPlanChanged(Database::State &s, const QByteArray &name, const PGresult *result)
{
    if (!planChanged(result))
        return false;
    // The list leads from key to name, so the key has to be searched for by its value.
    s.pgStatements.remove(s.pgStatements.key(name));
    s.pgBinaryStatements.remove(name);
    return true;
}

namespace {

// The values of a statement as libpq takes them.
struct BoundValues {
    std::vector<Param> params;
    std::vector<Oid> types;
    std::vector<const char *> data;
    std::vector<int> lengths, formats;

    // Fills the parallel arrays libpq wants. The pointers lead into the byte arrays held by
    // params, so this object has to live until the statement has been handed to libpq.
    explicit BoundValues(const std::vector<QVariant> &values)
    {
        params.reserve(values.size());
        for (const QVariant &v : values)
            params.push_back(toParam(v));
        for (const Param &p : params) {
            types.push_back(p.type);
            // A null pointer is how libpq is told of a NULL; an empty value needs a real pointer,
            // with length 0 when it is binary.
            data.push_back(p.null ? nullptr : p.data.constData());
            // libpq heeds the length of binary parameters only; text ones end at their zero byte.
            lengths.push_back(int(p.data.size()));
            formats.push_back(p.binary ? 1 : 0);
        }
    }
    PGresult *execPrepared(PGconn *conn, const QByteArray &name, int resultFormat) const
    {
        return PQexecPrepared(conn, name.constData(), int(params.size()), data.data(), lengths.data(), formats.data(),
                              resultFormat);
    }
    int sendPrepared(PGconn *conn, const QByteArray &name, int resultFormat) const
    {
        return PQsendQueryPrepared(conn, name.constData(), int(params.size()), data.data(), lengths.data(), formats.data(),
                                   resultFormat);
    }
};

// A prepared statement's results come in the binary form once its first,
// text, result has shown it worth it (postgresBinaryWanted()).
int resultFormat(const Database::State &s, const QByteArray &name)
{
    return s.pgBinaryStatements.contains(name) ? 1 : 0;
}

void noteResultForm(Database::State &s, const QByteArray &name, const PGresult *r)
{
    // Only a successful result in the text form is judged. One that came in binary has its
    // statement in the set already, and a failed one says nothing of the columns.
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQfformat(r, 0) == 0 && postgresBinaryWanted(r))
        s.pgBinaryStatements.insert(name);
}

// The answer to one statement, taken over (and freed); SqlError for a failure.
RawResult takeResult(Database::State &s, PGresult *raw, const QString &originalSql)
{
    // Holds the answer from here on, so the throws below free it as well.
    Result r(raw);
    RawResult result;
    switch (PQresultStatus(r.get())) {
    case PGRES_EMPTY_QUERY:
        result.rowsAffected = 0;
        break;
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK: {
        result.commandTag = QString::fromLatin1(PQcmdStatus(r.get()));
        const int columns = PQnfields(r.get());
        const QByteArray tuples = PQcmdTuples(r.get());
        const bool dml = result.commandTag.startsWith(QLatin1String("INSERT"))
                         || result.commandTag.startsWith(QLatin1String("UPDATE"))
                         || result.commandTag.startsWith(QLatin1String("DELETE"))
                         || result.commandTag.startsWith(QLatin1String("MERGE"));
        // An UPDATE of three rows gives 3, a SELECT -1 and a CREATE TABLE 0. A statement with
        // RETURNING has both: its count here and its rows below.
        result.rowsAffected = dml ? tuples.toInt() : (columns > 0 ? -1 : 0);
        result.columns = columns;
        result.isSelect = columns > 0;
        if (columns > 0) {
            // The fields must be read before release() further down, after which r holds nothing.
            for (int c = 0; c < columns; ++c)
                result.fields << fieldOf(r.get(), c);
            // A result without rows keeps its fields but gets no cells, and r then frees it on
            // return.
            result.rows = PQntuples(r.get());
            if (result.rows > 0)
                result.cells = postgresCells(r.release());
        }
        break;
    }
    case PGRES_COPY_IN:
    case PGRES_COPY_OUT:
    case PGRES_COPY_BOTH:
        throw InternalError(QStringLiteral("COPY через запрос не поддерживается\n%1").arg(originalSql));
    default:
        throw postgresError(r.get(), s.pg, originalSql);
    }
    // The -1 of a SELECT is kept as 0 here.
    s.lastRowsAffected = qMax(0, result.rowsAffected);
    return result;
}

} // namespace

RawResult execPostgres(Database::State &s, const QString &sql, const std::vector<QVariant> &values,
                       const QString &originalSql)
{
    PGconn *conn = s.pg;
    // A pipeline still being read occupies the connection, and libpq refuses a synchronous call in
    // that mode. The check turns this into a clear error before anything is sent.
    if (s.pgPipelineOpen)
        throw InternalError(QStringLiteral("Запрос к соединению, пока его ответы читаются по одному\n%1").arg(originalSql));
    const QByteArray text = sql.toUtf8();
    PGresult *raw = nullptr;
    // Without values the text goes by the simple protocol, unprepared. It may then hold several
    // statements, of which the last one's answer is returned, and the result comes in the text
    // form.
    if (values.empty()) {
        raw = PQexec(conn, text.constData());
    } else {
        const BoundValues bound(values);
        // Parsed and planned once per session: the same text runs again as the prepared statement.
        for (int attempt = 0; attempt < 2 && !raw; ++attempt) {
            // If the server refuses to prepare the text, its answer lands in raw, and takeResult()
            // turns it into the error.
            const QByteArray name = pgPreparedStatement(s, text, bound.types, raw);
            if (name.isEmpty())
                break;
            raw = bound.execPrepared(conn, name, resultFormat(s, name));
            noteResultForm(s, name, raw);
            // Setting raw back to null is what lets the loop run a second time. Inside a
            // transaction the failure has already aborted it and a retry would fail too, so raw
            // keeps the error for takeResult().
            if (pgPlanChanged(s, name, raw)) {
                // Outside a transaction nothing was lost: prepare it anew.
                if (PQtransactionStatus(conn) == PQTRANS_IDLE && attempt == 0) {
                    PQclear(raw);
                    raw = nullptr;
                }
            }
        }
    }
    return takeResult(s, raw, originalSql);
}

namespace {

// The statements of a pipeline prepared (those new to the session first,
// each on its own), then sent in pipeline mode with their sync. Answers how
// many went; the connection is left in pipeline mode. FlushEach asks the
// server to send each answer as soon as it is made: else it keeps an
// answer's last part until it has run the statements after it.
std::size_t sendPipeline(Database::State &s, const std::vector<StatementToRun> &statements, std::vector<QByteArray> &names,
                         bool flushEach = false)
{
    // Preparing comes before the pipeline is entered, because PQprepare() waits for its answer and
    // is not allowed in pipeline mode.
    PGconn *conn = s.pg;
    if (s.pgPipelineOpen)
        throw InternalError(QStringLiteral("Запрос к соединению, пока его ответы читаются по одному\n%1")
                                .arg(statements.front().originalSql));
    const std::size_t n = statements.size();
    std::vector<QByteArray> texts;
    std::vector<BoundValues> bound;
    names.assign(n, {});
    texts.reserve(n);
    bound.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        texts.push_back(statements[i].text.toUtf8());
        bound.emplace_back(*statements[i].values);
    }
    // Again when a full list of prepared statements let the first go.
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (std::size_t i = 0; i < n; ++i) {
            PGresult *refused = nullptr;
            names[i] = pgPreparedStatement(s, texts[i], bound[i].types, refused);
            if (names[i].isEmpty()) {
                // Wrapped so that the refused result is freed once the error has been built from
                // it.
                const Result r(refused);
                throw postgresError(r.get(), conn, statements[i].originalSql);
            }
        }
        // If the third statement fills the list and DEALLOCATE ALL runs, the names found for the
        // first two are dead. They are missing from pgStatements then, and the second round
        // prepares them again while finding the later ones in the list.
        const auto kept = [&s](const QByteArray &name) {
            return std::find(s.pgStatements.cbegin(), s.pgStatements.cend(), name) != s.pgStatements.cend();
        };
        if (std::all_of(names.begin(), names.end(), kept))
            break;
    }
    if (PQenterPipelineMode(conn) != 1)
        throw postgresError(nullptr, conn, statements.front().originalSql);
    std::size_t sent = 0;
    // Stops at the first statement that cannot be sent. Sent is then its index, and the callers
    // report their error for statements[sent].
    while (sent < n && bound[sent].sendPrepared(conn, names[sent], resultFormat(s, names[sent])) == 1) {
        ++sent;
        // The sync flushes the last.
        if (flushEach && sent < n && PQsendFlushRequest(conn) != 1)
            break;
    }
    // Sent even when the loop stopped early: endPipeline() reads on until the answer to this sync
    // arrives.
    PQpipelineSync(conn);
    return sent;
}

// The next answer of the pipeline (its trailing end marker read too).
PGresult *nextPipelineAnswer(PGconn *conn)
{
    // In a pipeline the results of each statement end with a null, and the next statement's answer
    // comes only after it. Leaving it unread would make the next call take that null for an
    // answer.
    PGresult *answer = PQgetResult(conn);
    while (PGresult *more = PQgetResult(conn))
        PQclear(more);
    return answer;
}

// Reads the pipeline's sync and leaves pipeline mode.
void endPipeline(PGconn *conn)
{
    for (PGresult *sync = PQgetResult(conn); sync; sync = PQgetResult(conn)) {
        const bool end = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
        if (end)
            break;
    }
    // libpq leaves the mode only when no answer is outstanding, so every statement's answer must
    // have been read before this function is called.
    PQexitPipelineMode(conn);
}

// An answer of statement Name taken in as execPostgres takes its own.
RawResult takePipelineAnswer(Database::State &s, const QByteArray &name, PGresult *answer, const QString &originalSql)
{
    // Both notes are taken before takeResult(), which frees the answer or hands it to the cells.
    // Unlike in execPostgres() there is no second try: a changed plan is forgotten for the next
    // run, and takeResult() still throws the error.
    noteResultForm(s, name, answer);
    pgPlanChanged(s, name, answer);
    return takeResult(s, answer, originalSql);
}

} // namespace

std::vector<RawResult> execPostgresTogether(Database::State &s, const std::vector<StatementToRun> &statements)
{
    PGconn *conn = s.pg;
    const std::size_t n = statements.size();
    std::vector<QByteArray> names;
    const std::size_t sent = sendPipeline(s, statements, names);
    // Every answer is read before any is looked at: the connection leaves
    // the pipeline only when the server has answered all.
    std::vector<PGresult *> answers(sent, nullptr);
    for (std::size_t i = 0; i < sent; ++i)
        answers[i] = nextPipelineAnswer(conn);
    endPipeline(conn);
    std::vector<RawResult> results;
    results.reserve(sent);
    std::size_t i = 0;
    try {
        // Each answer leaves its slot as it is passed on, so the cleanup below meets a null there
        // and clears only those not yet taken. The statements behind a failed one are answered as
        // aborted; going in order, the first real failure is the one thrown.
        for (; i < sent; ++i)
            results.push_back(takePipelineAnswer(s, names[i], std::exchange(answers[i], nullptr), statements[i].originalSql));
    } catch (...) {
        for (PGresult *left : answers)
            PQclear(left);
        throw;
    }
    // Reported only after the answers that did arrive, so a failure of an earlier statement takes
    // precedence.
    if (sent < n)
        throw postgresError(nullptr, conn, statements[sent].originalSql);
    return results;
}

void execPostgresEach(Database::State &s, const std::vector<StatementToRun> &statements,
                      const std::function<void(std::size_t, RawResult &&)> &take)
{
    PGconn *conn = s.pg;
    const std::size_t n = statements.size();
    std::vector<QByteArray> names;
    // Each answer comes as soon as it is made, to be read while the server runs the next.
    const std::size_t sent = sendPipeline(s, statements, names, true);
    std::size_t read = 0;
    // Set while Take runs as well: a statement it tries to start on this connection is refused by
    // the checks in execPostgres() and sendPipeline().
    s.pgPipelineOpen = true;
    // Reads and drops the answers nobody took, then the sync. Without this the connection would
    // stay in pipeline mode and be of no use for the next statement.
    const auto close = [&] {
        for (; read < sent; ++read)
            PQclear(nextPipelineAnswer(conn));
        endPipeline(conn);
        s.pgPipelineOpen = false;
    };
    try {
        while (read < sent) {
            // Counted before the answer is processed: it has been read from the connection even if
            // turning it into a result or Take throws, and close() must not wait for it again.
            const std::size_t i = read++;
            RawResult result = takePipelineAnswer(s, names[i], nextPipelineAnswer(conn), statements[i].originalSql);
            take(i, std::move(result));
        }
    } catch (...) {
        close();
        throw;
    }
    // Stands outside the try block, so the normal end cannot run it a second time through the
    // handler.
    close();
    if (sent < n)
        throw postgresError(nullptr, conn, statements[sent].originalSql);
}

void takeArrivingAnswers(Database::State &s)
{
    // libpq's socket never blocks: only what has come is read.
    if (s.pgPipelineOpen)
        PQconsumeInput(s.pg);
}

// A failed transaction counts as well, as it is still open until it is rolled back.
bool postgresInTransaction(pg_conn *conn)
{
    const PGTransactionStatusType t = PQtransactionStatus(conn);
    return t == PQTRANS_INTRANS || t == PQTRANS_INERROR;
}

// Besides a failed transaction this is true when the server has none open any more and when the
// connection is lost: in each case there is nothing left to commit.
bool postgresTransactionAborted(pg_conn *conn)
{
    const PGTransactionStatusType t = PQtransactionStatus(conn);
    return t == PQTRANS_INERROR || t == PQTRANS_IDLE || t == PQTRANS_UNKNOWN;
}

// Builds the error from the server's fields. Without a result, as when sending failed, every field
// is empty, and the message comes from the connection instead.
SqlError postgresError(const void *pgResult, pg_conn *conn, const QString &sql)
{
    const auto *r = static_cast<const PGresult *>(pgResult);
    using K = SqlError::Kind;
    SqlError::Details d;
    d.sql = sql;
    d.nativeCode = field(r, PG_DIAG_SQLSTATE);
    d.table = field(r, PG_DIAG_TABLE_NAME);
    d.column = field(r, PG_DIAG_COLUMN_NAME);
    d.constraint = field(r, PG_DIAG_CONSTRAINT_NAME);
    QString message = field(r, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed();
    const QString &state = d.nativeCode;
    // Data errors quote the offending value after a colon: leave it out.
    if (state.startsWith(QLatin1String("22")) && message.contains(u':'))
        message = message.section(u':', 0, 0);

    // Exact codes are tested before the prefixes they share: 23505, 23503 and 23502 have their own
    // kinds, and what is left of class 23, such as 23514, becomes CheckViolation.
    K kind = K::Other;
    if (state.isEmpty()) {
        kind = postgresConnectionBad(conn) ? K::LostConnection : K::Other;
    } else if (state == QLatin1String("23505")) {
        kind = K::UniqueKey;
        // The server names the constraint of a broken key but no column, so the column is taken
        // from the detail text.
        if (d.column.isEmpty())
            d.column = keyColumn(field(r, PG_DIAG_MESSAGE_DETAIL));
    } else if (state == QLatin1String("23503")) {
        kind = K::ForeignKey;
        if (d.column.isEmpty())
            d.column = keyColumn(field(r, PG_DIAG_MESSAGE_DETAIL));
    } else if (state == QLatin1String("23502")) {
        kind = K::RequiredValue;
    } else if (state.startsWith(QLatin1String("23"))) {
        kind = K::CheckViolation;
    } else if (state == QLatin1String("40P01")) {
        kind = K::Deadlock;
    } else if (state == QLatin1String("40001")) {
        kind = K::Serialization;
    } else if (state == QLatin1String("55P03") || state == QLatin1String("55006")) {
        kind = K::Busy;
    } else if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))) {
        // The prefix 57P takes in the codes of a server shutting down but not 57014, a cancelled
        // statement, which stays Other.
        kind = K::LostConnection;
    } else if (state.startsWith(QLatin1String("28"))) {
        kind = K::LoginFailed;
    } else if (state == QLatin1String("42501")) {
        kind = K::AccessDenied;
    } else if (state == QLatin1String("25006")) {
        kind = K::ReadOnly;
    } else if (state == QLatin1String("42601")) {
        kind = K::Syntax;
    } else if (state == QLatin1String("42P01") || state == QLatin1String("42703") || state == QLatin1String("42883")
               || state == QLatin1String("42704") || state == QLatin1String("3D000")
               || state == QLatin1String("3F000")) {
        kind = K::UnknownObject;
        static const QRegularExpression quoted(QStringLiteral("\"([A-Za-z0-9_.]+)\""));
        // The first quoted name in the message. Messages without one give an empty name, and the
        // table or column then stays empty too.
        const QString name = quoted.match(message).captured(1);
        if (state == QLatin1String("42P01"))
            d.table = name.section(u'.', -1);
        else if (state == QLatin1String("42703")) {
            // A name with dots is split from its end: "g.price" gives the column price and the
            // table g, and a plain "price" leaves the table as it was.
            d.column = name.section(u'.', -1);
            if (name.contains(u'.'))
                d.table = name.section(u'.', -2, -2);
            static const QRegularExpression ofRelation(QStringLiteral("of relation \"([A-Za-z0-9_]+)\""));
            // In the message column "price" of relation "goods" does not exist, the first quoted
            // name is the column and this second pattern finds the table goods.
            const QString rel = ofRelation.match(message).captured(1);
            if (!rel.isEmpty())
                d.table = rel;
        }
    }
    // The server does not name the table in every such failure; the statement's own target table
    // then stands in.
    if (kind == K::ForeignKey || kind == K::UniqueKey || kind == K::RequiredValue || kind == K::CheckViolation)
        if (d.table.isEmpty())
            d.table = targetTable(sql);
    return SqlError(kind, message, d);
}

// No result exists when connecting fails, and so no state code: the kind has to be told from the
// words of the message. Whatever is not recognised stays LostConnection, with the server's name
// and the text in the message.
SqlError connectError(const ConnectionParams &p, const QString &qtText)
{
    using K = SqlError::Kind;
    SqlError::Details d;
    QString text = qtText.trimmed();
    // libpq's messages never carry the password; the text stays as it is.
    K kind = K::LostConnection;
    // The server's texts, in English or in Russian (its lc_messages).
    const bool missing = text.contains(QLatin1String("does not exist")) || text.contains(QStringLiteral("не существует"));
    // A missing role counts as a failed login and not as an unknown object. "Does not exist" alone
    // would not do, since a missing database is reported with the same words; the noun before the
    // quoted name decides.
    if (text.contains(QLatin1String("authentication failed")) || text.contains(QLatin1String("no password supplied"))
        || text.contains(QStringLiteral("проверку подлинности")) || text.contains(QStringLiteral("пароль не указан"))
        || (missing && (text.contains(QLatin1String("role \"")) || text.contains(QStringLiteral("роль \""))))) {
        kind = K::LoginFailed;
    } else if (missing && (text.contains(QLatin1String("database \"")) || text.contains(QStringLiteral("база данных \"")))) {
        kind = K::UnknownObject;
        d.message = QStringLiteral("На сервере %1 нет базы данных %2").arg(p.serverName(), p.database);
    } else {
        d.message = QStringLiteral("Не удалось соединиться с сервером базы данных %1: %2").arg(p.serverName(), text);
    }
    return SqlError(kind, text, d);
}

} // namespace mrl::db::detail
