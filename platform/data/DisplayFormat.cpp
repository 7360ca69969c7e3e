/*
 * Turns numbers and dates into text by a field's pattern or by default formats, and reads typed
 * text back. formatFloat splits the pattern into sections, parses one into a NumberSection, rounds
 * the value to decimal Digits and joins the two in renderSection; rounding comes before the choice
 * of section because that choice depends on whether the rounded value is zero. formatDateTime
 * walks its pattern once from left to right and keeps a flag that tells minutes from months. The
 * parsers try their formats in a fixed order and return nullopt on failure, so the caller decides
 * what a bad text means.
 */
#include "platform/data/DisplayFormat.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace mrl::data::format {

namespace {

// One section of a number pattern.
struct NumberSection {
    QString prefix;   // literal text before the first digit place
    QString suffix;   // literal text after it
    bool hasDigits = false;
    int minInt = 0;   // integer digits always shown
    int minFrac = 0;  // decimals always shown
    int maxFrac = 0;  // decimals shown at most
    bool grouping = false;
};

// Splits at ';' outside quotes. Empty sections stay (they mean "use the
// positive section").
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : pattern) {
        // Inside quotes only the same quote character ends the text, so "0 'a;b'" stays one
        // section. The quotes are kept, because parseSection still needs them to tell literals
        // from digit places.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // Added even when empty, so the list has at least one entry and formatFloat can take the first
    // without a check. "0;" gives two sections, the second empty.
    sections << current;
    return sections;
}

// Reduces one section to counts and literal text. "#,##0.00" gives minInt 1, minFrac 2, maxFrac 2
// and grouping on; # places before the point add nothing to the counts.
NumberSection parseSection(const QString &text)
{
    NumberSection s;
    bool point = false;
    // Literals go to the prefix until the first digit place or point and to the suffix from then
    // on, so text written between digit places appears after the number.
    auto literal = [&s](const QString &t) { (s.hasDigits ? s.suffix : s.prefix) += t; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the section as text. i is left on the closing
            // quote, or at the end, and the loop step moves past it.
            const qsizetype stop = end < 0 ? text.size() : end;
            literal(text.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'0' || c == u'#') {
            s.hasDigits = true;
            if (!point) {
                if (c == u'0')
                    ++s.minInt;
            } else {
                ++s.maxFrac;
                // A 0 also forces the # places before it: ".#0" gives minFrac 2.
                if (c == u'0')
                    s.minFrac = s.maxFrac;
            }
        } else if (c == u'.' && !point) {
            // A second point fails this test and is kept as literal text.
            point = true;
            s.hasDigits = true;
        } else if (c == u',') {
            if (!point)
                s.grouping = true;
        } else {
            literal(QString(c));
        }
    }
    return s;
}

// The digits of Value (>= 0) rounded half away from zero to Decimals places,
// working on its 15 significant decimal digits.
struct Digits {
    QString integer; // without leading zeros; empty for values below 1
    QString fraction; // exactly Decimals characters
    // Also true for a small value that was rounded away; formatFloat relies on this to pick the
    // zero section.
    bool isZero() const
    {
        for (QChar c : integer + fraction)
            if (c != u'0')
                return false;
        return true;
    }
};

Digits roundDecimal(double value, int decimals)
{
    Digits d;
    // The integer part stays empty for zero, so a pattern without a 0 place before the point shows
    // no integer digit.
    if (value == 0 || !std::isfinite(value)) {
        d.fraction = QString(decimals, u'0');
        return d;
    }
    const QString e = QString::number(value, 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(u'e');
    // The 15 digits without their point. pointPos is how many of them stand before the decimal
    // point: 1234.5 has exponent 3 and pointPos 4, while 0.05 has exponent -2 and pointPos -1.
    QString digits = e.left(1) + e.mid(2, ePos - 2);
    int pointPos = e.mid(ePos + 1).toInt() + 1;
    const int keep = pointPos + decimals;
    // keep is the number of digits that survive. Below zero even the first digit is too far right
    // to round up: 0.0004 with two decimals has pointPos -3 and keep -1.
    if (keep < 0) {
        d.fraction = QString(decimals, u'0');
        return d;
    }
    if (keep < digits.size()) {
        // Only the first dropped digit decides. 1.005 with two decimals has keep 3, the digit
        // there is 5, and 100 becomes 101, that is 1.01.
        const bool up = digits.at(keep) >= u'5';
        digits.truncate(keep);
        if (up) {
            int i = int(digits.size()) - 1;
            for (; i >= 0; --i) {
                if (digits[i] == u'9') {
                    digits[i] = u'0';
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // The carry ran through all kept digits: 9.996 with two decimals goes from 999 to 000,
            // then to 1000 with pointPos 2, which is 10.00. With keep 0 no digit was left and the
            // 1 stands alone, as when 0.005 becomes 0.01.
            if (i < 0) {
                digits.prepend(u'1');
                ++pointPos;
            }
        }
    } else {
        digits += QString(keep - digits.size(), u'0');
    }
    if (pointPos > 0) {
        d.integer = digits.left(pointPos);
        d.fraction = digits.mid(pointPos);
    } else {
        // Below 1 the zeros between the point and the first digit are put back: 0.05 with pointPos
        // -1 gets one.
        d.fraction = QString(-pointPos, u'0') + digits;
    }
    d.fraction = d.fraction.left(decimals);
    d.fraction += QString(decimals - d.fraction.size(), u'0');
    while (d.integer.startsWith(u'0'))
        d.integer.remove(0, 1);
    return d;
}

// A comma goes in where the digits still to come are a multiple of three, so 1234567 becomes
// 1,234,567. The text must hold digits only.
QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

// The digits must have been rounded to this section's maxFrac, since surplus decimals are cut here
// only when they are zeros. 1.5 under "0.00#" arrives as 1.500 and shows 1.50; 0.5 under "#.##"
// shows .5.
QString renderSection(const NumberSection &s, const Digits &d)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    QString integer = d.integer;
    if (integer.size() < s.minInt)
        integer = QString(s.minInt - integer.size(), u'0') + integer;
    // Grouping comes after the padding, so padded zeros are grouped too: 12 under "0,000" shows
    // 0,012.
    if (s.grouping)
        integer = groupThousands(integer);
    QString fraction = d.fraction;
    while (fraction.size() > s.minFrac && fraction.endsWith(u'0'))
        fraction.chop(1);
    QString text = s.prefix + integer;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text + s.suffix;
}

// Day and month names come from this locale whatever the system's locale is. It is built on first
// use and then shared.
const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

} // namespace

QString formatFloat(const QString &pattern, double value)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return floatText(value);
    const QStringList sections = splitSections(pattern);
    const NumberSection positive = parseSection(sections.at(0));
    const Digits rounded = roundDecimal(std::fabs(value), positive.maxFrac);

    if (rounded.isZero()) {
        if (sections.size() >= 3 && !sections.at(2).isEmpty())
            return renderSection(parseSection(sections.at(2)), roundDecimal(0, 0));
        return renderSection(positive, rounded);
    }
    if (value < 0) {
        if (sections.size() >= 2 && !sections.at(1).isEmpty()) {
            const NumberSection negative = parseSection(sections.at(1));
            // Rounded again from the value itself, because the negative section may have other
            // decimals than the positive one. No minus is added, the section brings its own marks:
            // -5 under "0;(0)" shows (5).
            return renderSection(negative, roundDecimal(-value, negative.maxFrac));
        }
        // The minus stands before the prefix: -5 under "N 0" shows -N 5.
        return u'-' + renderSection(positive, rounded);
    }
    return renderSection(positive, rounded);
}

QString formatDateTime(const QString &pattern, const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    if (pattern.isEmpty())
        return dateTimeText(value);

    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHours = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    // Month names are genitive after a day ("5 марта"), nominative alone
    // ("март 2024").
    const bool withDay = pattern.contains(u'd', Qt::CaseInsensitive);
    auto monthName = [&](QLocale::FormatType format) {
        return withDay ? russian().monthName(date.month(), format)
                       : russian().standaloneMonthName(date.month(), format);
    };
    int hour = time.hour();
    if (twelveHours) {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }

    QString out;
    // Set by an hour and cleared by the next date or time token. Separators, quoted text and am/pm
    // leave it alone, so mm means minutes in "hh:mm" but the month in "mm:ss".
    bool afterHour = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        qsizetype run = 1;
        // A run ignores case, so "Dd" counts as two letters.
        while (i + run < n && pattern.at(i + run).toLower() == lower)
            ++run;

        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lower == u'a') {
            const QString rest = pattern.mid(i);
            // Taken from the time itself, because hour may already be folded to 1..12.
            const bool pm = time.hour() >= 12;
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                out += pm ? QStringLiteral("pm") : QStringLiteral("am");
                i += 5;
            } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                out += pm ? u'p' : u'a';
                i += 3;
            } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
                i += 4;
            } else {
                out += c;
                ++i;
            }
            continue;
        }

        bool token = true;
        switch (lower.unicode()) {
        case 'd':
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += twoDigits(date.day());
            else if (run == 3)
                out += russian().dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                out += russian().dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 5)
                out += dateText(date);
            else
                out += QString::number(date.day()) + u' '
                    + russian().monthName(date.month(), QLocale::LongFormat) + u' '
                    + QString::number(date.year()) + QStringLiteral(" г.");
            afterHour = false;
            break;
        case 'm':
            // Three or more letters are a month name even right after an hour.
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            } else if (run == 1) {
                out += QString::number(date.month());
            } else if (run == 2) {
                out += twoDigits(date.month());
            } else if (run == 3) {
                out += monthName(QLocale::ShortFormat);
            } else {
                out += monthName(QLocale::LongFormat);
            }
            afterHour = false;
            break;
        case 'y':
            out += run <= 2 ? twoDigits(date.year() % 100)
                            : QString::number(date.year()).rightJustified(4, u'0');
            afterHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(hour) : twoDigits(hour);
            afterHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            afterHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
            afterHour = false;
            break;
        case 'z':
            out += run >= 3 ? QString::number(time.msec()).rightJustified(3, u'0')
                            : QString::number(time.msec());
            afterHour = false;
            break;
        case 't':
            out += time.toString(run == 1 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss"));
            afterHour = false;
            break;
        case 'c':
            out += dateTimeText(value);
            afterHour = false;
            break;
        default:
            token = false;
        }
        if (token) {
            i += run;
            continue;
        }
        // Just one character is consumed here, whatever the run; the others come round again.
        out += c == u'/' ? u'.' : c;
        ++i;
    }
    return out;
}

// Zero is handled apart so that a negative zero does not show as -0. Large values switch to
// exponent form: 1e15 gives 1e+15.
QString floatText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QString moneyText(double value) { return formatFloat(QStringLiteral("#,##0.00"), value); }

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Leaving out midnight loses nothing on the way back, since parseDateTime reads a bare date as
// midnight. Milliseconds are not written.
QString dateTimeText(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    if (dt.time() == QTime(0, 0))
        return dateText(dt.date());
    return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Ordinary and no-break spaces are dropped wherever they stand, so "1 234.5" gives 1234.5. Blank
// text is nullopt, not zero; callers that want zero or null for it test for that first.
std::optional<double> parseNumber(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Whole numbers only: "1 000" gives 1000, while "12.5" or a value beyond 64 bits gives nullopt.
std::optional<qint64> parseInteger(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = QLocale::c().toLongLong(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QDate> parseDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const char *f : {"dd.MM.yyyy", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    // Reached only when the four-digit forms failed. "05.03.24" becomes 2024 and "05.03.75"
    // becomes 1975.
    for (const char *f : {"dd.MM.yy", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            // Two-digit years: below 50 this century, else the last one.
            const int yy = d.year() % 100;
            d.setDate(yy < 50 ? 2000 + yy : 1900 + yy, d.month(), d.day());
            return d;
        }
    }
    // An ISO date may be followed by a time, which is dropped: "2024-03-05T10:30" gives 5 March.
    // The tenth position is looked at so that a longer run of characters is not cut to a date.
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    if (iso.isValid() && (t.size() == 10 || t.at(10) == u' ' || t.at(10) == u'T'))
        return iso;
    return std::nullopt;
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const char *f : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "d.M.yyyy h:mm:ss",
                          "d.M.yyyy h:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    if (t.size() > 10 && (t.at(10) == u' ' || t.at(10) == u'T')) {
        QString iso = t;
        // Databases and people often write a space where ISO has T; the copy is changed so that
        // one format covers both.
        iso[10] = u'T';
        const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (dt.isValid())
            return dt;
    }
    // Last resort, a date without a time, taken as midnight.
    if (const auto d = parseDate(t))
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

} // namespace mrl::data::format
