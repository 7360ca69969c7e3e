// The parts of statement handling both engines share: the parameters of a
// text, the column types of declarations and the conversion of values.

#include "platform/db/DbInternal.h"

#include "platform/base/Errors.h"

#include <QRegularExpression>
#include <QUuid>

#include <cmath>
#include <limits>

namespace mrl::db::detail {

namespace {

// ASCII only: a colon followed by a digit or a Cyrillic letter does not start a parameter.
bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return isNameStart(c) || (u >= u'0' && u <= u'9');
}

} // namespace

// Splits the text at its ":name" parameters. The pieces hold the text between them and marks
// holds, for each occurrence, the index of its name, so pieces always has one element more than
// marks. For "A = :Id OR B = :id" the pieces are "A = ", " OR B = " and "", marks is 0, 0, names
// holds "id" and spelled holds "Id".
ParsedSql parseSql(const QString &sql)
{
    ParsedSql out;
    QString piece;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Copies from the current position up to end and moves there. Quoted text, comments and casts
    // all pass through it, so colons and question marks inside them are never examined.
    auto copyUntil = [&](qsizetype end) {
        piece += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A string constant or a quoted identifier; a doubled quote stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote is skipped as a pair, so 'it''s :x' stays one constant and
                    // :x in it is no parameter.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at n, and qMin keeps the end within the text.
            copyUntil(qMin(n, j + 1));
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The line break itself is left for the next round, and a comment on the last line
            // runs to the end of the text.
            const qsizetype eol = sql.indexOf(u'\n', i);
            copyUntil(eol < 0 ? n : eol);
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(end < 0 ? n : end + 2);
        } else if (c == u'$' && i + 1 < n && (sql.at(i + 1) == u'$' || isNameStart(sql.at(i + 1)))) {
            // A PostgreSQL dollar-quoted text: $tag$ ... $tag$.
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            if (j < n && sql.at(j) == u'$') {
                // The tag includes both dollar signs, so the search finds only the same delimiter:
                // $a$ is not closed by $$ or $b$.
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + tag.size());
            } else {
                copyUntil(j);
            }
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            // Both colons are taken together. Otherwise the second one in "x::date" would begin a
            // parameter named "date".
            copyUntil(i + 2); // a PostgreSQL cast
        } else if (c == u':' && i + 1 < n && isNameStart(sql.at(i + 1))
                   && (i == 0 || !isNameChar(sql.at(i - 1)))) {
            // A colon right after a name character does not get here, so "lo:hi" stays plain text.
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString spelled = sql.mid(i + 1, j - i - 1);
            // Names match without regard to case, so the lower-case form is the key, while spelled
            // keeps the first spelling met.
            const QString key = spelled.toLower();
            qsizetype slot = out.nameIndex.value(key, -1);
            if (slot < 0) {
                slot = out.names.size();
                out.nameIndex.insert(key, int(slot));
                out.names << key;
                out.spelled << spelled;
            }
            // The piece is stored even when empty, because renderSql() pairs pieces and marks by
            // position.
            out.pieces << piece;
            piece.clear();
            out.marks.push_back(int(slot));
            i = j;
        } else if (c == u'?') {
            // Only a question mark outside quotes and comments gets here. Parameters are numbered
            // from their names, so a positional one has no slot.
            throw InternalError(QStringLiteral("Знак «?» в тексте запроса: параметры задаются как :имя\n%1").arg(sql));
        } else {
            // The search starts one past the current character, so the loop advances even on a
            // lone "-", "/", "$" or ":" that no branch above accepted.
            qsizetype j = i + 1;
            while (j < n) {
                const QChar d = sql.at(j);
                if (d == u'\'' || d == u'"' || d == u'-' || d == u'/' || d == u'$' || d == u':' || d == u'?')
                    break;
                ++j;
            }
            copyUntil(j);
        }
    }
    out.pieces << piece;
    return out;
}

// Joins the pieces with numbered marks. Slots count from 0 and engine parameters from 1, so slot 0
// becomes ?1 for SQLite and $1 otherwise. A repeated name repeats its number and needs one bound
// value.
QString renderSql(const ParsedSql &parsed, Engine engine)
{
    const QChar mark = engine == Engine::SQLite ? u'?' : u'$';
    QString text;
    for (std::size_t k = 0; k < parsed.marks.size(); ++k) {
        text += parsed.pieces.at(qsizetype(k));
        text += mark;
        text += QString::number(parsed.marks[k] + 1);
    }
    text += parsed.pieces.last();
    return text;
}

// Maps a declared column type to a Qt type by looking for parts of its name, so the order of the
// tests matters. The three outputs stay -1 where the declaration says nothing: VARCHAR(40) gives
// length 40, NUMERIC(15,2) gives precision 15 and scale 2, and NUMERIC(10) gives scale 0.
QMetaType::Type typeOfDeclaration(const QString &declared, int *length, int *precision, int *scale)
{
    const QString t = declared.trimmed().toUpper();
    *length = -1;
    *precision = -1;
    *scale = -1;
    const qsizetype open = t.indexOf(u'(');
    const qsizetype close = t.indexOf(u')', open);
    QStringList args;
    if (open > 0 && close > open)
        args = t.mid(open + 1, close - open - 1).split(u',');
    const QString base = open > 0 ? t.left(open).trimmed() : t;

    // Tested before DATE and TIME, since DATETIME contains the first and TIMESTAMP starts with the
    // second.
    if (base.contains(QLatin1String("DATETIME")) || base.contains(QLatin1String("TIMESTAMP")))
        return QMetaType::QDateTime;
    if (base.contains(QLatin1String("DATE")))
        return QMetaType::QDate;
    if (base.startsWith(QLatin1String("TIME")))
        return QMetaType::QTime;
    if (base.contains(QLatin1String("BOOL")) || base == QLatin1String("BIT"))
        return QMetaType::Bool;
    // Has to precede the INT test, which would also match BIGINT and INT8 and narrow them to Int.
    if (base.contains(QLatin1String("BIGINT")) || base == QLatin1String("INT8"))
        return QMetaType::LongLong;
    if (base.contains(QLatin1String("INT")))
        return QMetaType::Int;
    if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("TEXT"))
        || base.contains(QLatin1String("CLOB")) || base.contains(QLatin1String("UUID"))) {
        if (base.contains(QLatin1String("CHAR")) && !args.isEmpty())
            *length = args.first().trimmed().toInt();
        // toInt() gives 0 for an argument that is not a number, such as VARCHAR(MAX); that counts
        // as no declared length.
        if (*length == 0)
            *length = -1;
        return QMetaType::QString;
    }
    if (base.contains(QLatin1String("BLOB")) || base.contains(QLatin1String("BINARY"))
        || base.contains(QLatin1String("BYTEA")))
        return QMetaType::QByteArray;
    if (base.contains(QLatin1String("NUMERIC")) || base.contains(QLatin1String("DECIMAL"))) {
        if (!args.isEmpty()) {
            *precision = args.value(0).trimmed().toInt();
            *scale = args.size() > 1 ? args.value(1).trimmed().toInt() : 0;
        }
        return QMetaType::Double;
    }
    if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA"))
        || base.contains(QLatin1String("DOUB")) || base.contains(QLatin1String("MONEY")))
        return QMetaType::Double;
    // An unknown or empty declaration is treated as text.
    return QMetaType::QString;
}

namespace {

// Fills exactly width characters from the right, with leading zeros and no terminator, and returns
// the position after them: 7 with width 2 gives "07". The value must not be negative, and digits
// beyond the width are dropped.
char *putDigits(char *p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        p[i] = char('0' + value % 10);
    return p + width;
}

// Writes 8 characters, or 12 with milliseconds; callers size their buffers by that. The time must
// be valid, because the parts of an invalid QTime are -1.
char *putTime(char *p, const QTime &t, bool millis)
{
    p = putDigits(p, t.hour(), 2);
    *p++ = ':';
    p = putDigits(p, t.minute(), 2);
    *p++ = ':';
    p = putDigits(p, t.second(), 2);
    if (millis) {
        *p++ = '.';
        p = putDigits(p, t.msec(), 3);
    }
    return p;
}

} // namespace

// A null t gives the date alone, "2024-03-05"; otherwise the time follows after a space,
// "2024-03-05 07:08:09".
QByteArray isoDateTimeLatin1(const QDate &d, const QTime *t, bool millis)
{
    if (d.year() < 0 || d.year() > 9999) {
        // Outside four digits the forms are Qt's own.
        QByteArray text = d.toString(Qt::ISODate).toLatin1();
        if (t)
            text += ' ' + t->toString(millis ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss")).toLatin1();
        return text;
    }
    // The longest form takes 23 characters: 10 for the date, a space and 12 for the time.
    char buffer[24];
    char *p = putDigits(buffer, d.year(), 4);
    *p++ = '-';
    p = putDigits(p, d.month(), 2);
    *p++ = '-';
    p = putDigits(p, d.day(), 2);
    if (t) {
        *p++ = ' ';
        p = putTime(p, *t, millis);
    }
    return QByteArray(buffer, p - buffer);
}

QByteArray timeLatin1(const QTime &t, bool millis)
{
    char buffer[12];
    return QByteArray(buffer, putTime(buffer, t, millis) - buffer);
}

// Milliseconds appear only when they are not zero: "07:08:09", but "07:08:09.050".
QString timeText(const QTime &t)
{
    return QString::fromLatin1(timeLatin1(t, t.msec() != 0));
}

bool bindsAsNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QString sqliteDateTimeText(const QDateTime &dt)
{
    const QTime t = dt.time();
    return QString::fromLatin1(isoDateTimeLatin1(dt.date(), &t, t.msec() != 0));
}

// Reads the first ten characters and ignores the rest, which lets parseIsoDateTime() use it on
// longer text. An impossible day such as 2024-02-30 comes back as an invalid date.
QDate parseIsoDate(const QString &text)
{
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return QDate();
    bool okY = false, okM = false, okD = false;
    const int y = QStringView(text).mid(0, 4).toInt(&okY);
    const int m = QStringView(text).mid(5, 2).toInt(&okM);
    const int d = QStringView(text).mid(8, 2).toInt(&okD);
    if (!okY || !okM || !okD)
        return QDate();
    return QDate(y, m, d);
}

// "yyyy-MM-dd[( |T)HH:mm[:ss[.f...]]][zone]"; a zone (Z, +03, +03:00) gives
// the local time of that instant.
QDateTime parseIsoDateTime(const QString &text)
{
    const QDate date = parseIsoDate(text);
    if (!date.isValid())
        return QDateTime();
    // A date alone means midnight, which matches how sqliteBind() writes a midnight value.
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0));
    // Sixteen characters is the shortest form with a time, "yyyy-MM-dd HH:mm".
    if (text.size() < 16 || (text.at(10) != u' ' && text.at(10) != u'T') || text.at(13) != u':')
        return QDateTime();
    bool ok1 = false, ok2 = false;
    const int h = QStringView(text).mid(11, 2).toInt(&ok1);
    const int mi = QStringView(text).mid(14, 2).toInt(&ok2);
    if (!ok1 || !ok2)
        return QDateTime();
    int s = 0, ms = 0;
    qsizetype pos = 16;
    if (pos < text.size() && text.at(pos) == u':') {
        bool ok = false;
        s = QStringView(text).mid(pos + 1, 2).toInt(&ok);
        if (!ok)
            return QDateTime();
        pos += 3;
        if (pos < text.size() && text.at(pos) == u'.') {
            ++pos;
            int digits = 0;
            int value = 0;
            while (pos < text.size() && text.at(pos).isDigit()) {
                // Digits after the third are read but dropped, not rounded: ".123987" gives 123
                // ms.
                if (digits < 3) {
                    value = value * 10 + text.at(pos).digitValue();
                    ++digits;
                }
                ++pos;
            }
            if (digits == 0)
                return QDateTime();
            // Pads a short fraction to milliseconds, so ".5" becomes 500 and not 5.
            while (digits < 3) {
                value *= 10;
                ++digits;
            }
            ms = value;
        }
    }
    const QTime time(h, mi, s, ms);
    if (!time.isValid())
        return QDateTime();
    // The test is >= because a single-digit second moves pos one past the end of the text.
    if (pos >= text.size())
        return QDateTime(date, time);
    const QStringView zone = QStringView(text).mid(pos).trimmed();
    if (zone == u"Z")
        return QDateTime(date, time, Qt::UTC).toLocalTime();
    if (zone.size() >= 3 && (zone.at(0) == u'+' || zone.at(0) == u'-')) {
        const int sign = zone.at(0) == u'-' ? -1 : 1;
        bool ok = false;
        const int zh = zone.mid(1, 2).toInt(&ok);
        if (!ok)
            return QDateTime();
        // Minutes are optional and may come with or without a colon. "+05:30" and "+0530" both
        // give 5 * 3600 + 30 * 60 = 19800 seconds, "-03" gives -10800.
        int zm = 0;
        if (zone.size() >= 6 && zone.at(3) == u':')
            zm = zone.mid(4, 2).toInt();
        else if (zone.size() >= 5)
            zm = zone.mid(3, 2).toInt();
        return QDateTime(date, time, Qt::OffsetFromUTC, sign * (zh * 3600 + zm * 60)).toLocalTime();
    }
    return QDateTime();
}

// Brings a raw engine value to the column's type. Null input gives an invalid QVariant, and a
// value that cannot be read as the type is mostly handed back as it came, so callers must be ready
// for a result of another type.
QVariant convertValue(const QVariant &raw, QMetaType::Type type)
{
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    const int from = raw.typeId();
    if (from == type)
        return raw;
    switch (type) {
    case QMetaType::Int: {
        if (from == QMetaType::LongLong || from == QMetaType::Int || from == QMetaType::Bool) {
            const qlonglong v = raw.toLongLong();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return QVariant(int(v));
            // A number too large for int stays a LongLong instead of being cut: 3000000000 keeps
            // its value.
            return QVariant(v);
        }
        bool ok = false;
        const qlonglong v = raw.toLongLong(&ok);
        // The value is a LongLong now, so the second call ends in the range check above and goes
        // no deeper.
        if (ok)
            return convertValue(QVariant(v), type);
        if (from == QMetaType::Double) {
            const double d = raw.toDouble();
            if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
                return QVariant(int(std::llround(d)));
        }
        return raw;
    }
    case QMetaType::LongLong: {
        bool ok = false;
        const qlonglong v = raw.toLongLong(&ok);
        if (ok)
            return QVariant(v);
        if (from == QMetaType::Double)
            return QVariant(qlonglong(std::llround(raw.toDouble())));
        return raw;
    }
    case QMetaType::Double: {
        bool ok = false;
        const double v = raw.toDouble(&ok);
        return ok ? QVariant(v) : raw;
    }
    case QMetaType::Bool:
        if (from == QMetaType::QString) {
            const QString t = raw.toString().trimmed().toLower();
            if (t == QLatin1String("t") || t == QLatin1String("true") || t == QLatin1String("1"))
                return QVariant(true);
            if (t == QLatin1String("f") || t == QLatin1String("false") || t == QLatin1String("0"))
                return QVariant(false);
            return raw;
        }
        // The double test catches fractions that round to zero as integers: 0.4 counts as true.
        return QVariant(raw.toLongLong() != 0 || raw.toDouble() != 0.0);
    case QMetaType::QDate: {
        if (from == QMetaType::QDateTime)
            return QVariant(raw.toDateTime().date());
        const QString t = raw.toString();
        const QDate d = parseIsoDate(t);
        // parseIsoDate() looks at ten characters only, so longer text must also parse as a whole
        // date and time; "2024-03-05abc" stays text.
        if (d.isValid() && (t.size() == 10 || parseIsoDateTime(t).isValid()))
            return QVariant(d);
        return raw;
    }
    case QMetaType::QDateTime: {
        if (from == QMetaType::QDate)
            return QVariant(QDateTime(raw.toDate(), QTime(0, 0)));
        const QDateTime dt = parseIsoDateTime(raw.toString());
        return dt.isValid() ? QVariant(dt) : raw;
    }
    case QMetaType::QTime: {
        const QString t = raw.toString();
        QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss.zzz"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("HH:mm"));
        return time.isValid() ? QVariant(time) : raw;
    }
    case QMetaType::QString:
        // The shortest digits that read back as the same double, so 0.1 gives "0.1".
        if (from == QMetaType::Double)
            return QVariant(QString::number(raw.toDouble(), 'g', QLocale::FloatingPointShortest));
        if (from == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(raw.toByteArray()));
        return QVariant(raw.toString());
    case QMetaType::QByteArray:
        if (from == QMetaType::QString)
            return QVariant(raw.toString().toUtf8());
        return QVariant(raw.toByteArray());
    default: {
        // Converts a copy, because a failed convert() does not leave the variant's value intact.
        QVariant v = raw;
        if (v.convert(QMetaType(type)))
            return v;
        return raw;
    }
    }
}

// Finds the table a statement writes to, as spelled there and without schema or quotes: INSERT
// INTO main.Goods gives "Goods". The pattern is anchored at the start, so a SELECT, or a statement
// behind a leading comment, gives an empty string.
QString targetTable(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|UPDATE|DELETE\\s+FROM|REPLACE\\s+INTO)\\s+"
                       "(?:\\w+\\.)?\"?([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace mrl::db::detail
