/*
 * Cuts, pads, replaces, splits and converts texts with free functions that keep no state between
 * calls. Results come back as new values, while the date readers pass one 1-based position by
 * reference: SkipSpaces, ReadNumberAt and MatchTextAt move it forward, ParseDateParts chains them,
 * and TryParseDate and StrToDateStrict build a date from its three numbers. Lists go through one
 * separator, ";", before they are split. The path routines accept both slashes, and a relative
 * path depends on the current folder of the process.
 */
#include "client/TextRoutines.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace tvrx {

namespace {
// Trims every character up to the blank, control characters included.
QString trimBlanks(const QString &s)
{
    // The half-open range [b, e) shrinks from both ends; a text of blanks only ends with b == e
    // and gives an empty text. Codes above 32, such as the no-break space, stay, unlike with
    // QString::trimmed.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}
} // namespace

// --- texts ----------------------------------------------------------------------

QString TrimUpper(const QString &s) { return trimBlanks(s).toUpper(); }

QString PadRightWith(const QString &s, int n, QChar ch)
{
    // The result has exactly n characters, so a longer text loses its end: "abcdef" to 3 gives
    // "abc". qMax is needed because left() with a negative count returns the whole text.
    if (s.size() >= n)
        return s.left(qMax(n, 0));
    return s + QString(n - s.size(), ch);
}

QString PadLeftWith(const QString &s, int n, QChar ch)
{
    // A longer text loses its beginning here, so the last characters stay: "abcdef" to 3 gives
    // "def".
    if (s.size() >= n)
        return s.right(qMax(n, 0));
    return QString(n - s.size(), ch) + s;
}

QString PadRightTo(const QString &s, int n) { return PadRightWith(s, n, QLatin1Char(' ')); }
QString PadLeftTo(const QString &s, int n) { return PadLeftWith(s, n, QLatin1Char(' ')); }

QString LeftChars(const QString &s, int n) { return n <= 0 ? QString() : s.left(n); }
QString RightChars(const QString &s, int n) { return s.isEmpty() || n <= 0 ? QString() : s.right(n); }

QString CopyStr(const QString &s, int index, int count)
{
    // A start before the text is moved to 1 without shortening count: CopyStr("abcdef", 0, 2)
    // gives "ab". A count that runs past the end is cut by mid().
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return {};
    return s.mid(index - 1, count);
}

QString Spaces(int n) { return n <= 0 ? QString() : QString(n, QLatin1Char(' ')); }
QString RepeatChar(QChar ch, int n) { return n <= 0 ? QString() : QString(n, ch); }

QString RemoveChar(const QString &s, QChar ch)
{
    QString r = s;
    r.remove(ch);
    return r;
}

QString CollapseRepeatedChar(const QString &s, QChar ch)
{
    QString r;
    r.reserve(s.size());
    // Each character is compared with the last one kept, so only runs of ch shrink: "aa--b---c"
    // with "-" gives "aa-b-c".
    for (QChar c : s)
        if (!(c == ch && !r.isEmpty() && r.back() == ch))
            r += c;
    return r;
}

QString ReplaceChar(const QString &s, QChar oldCh, QChar newCh)
{
    QString r = s;
    r.replace(oldCh, newCh);
    return r;
}

int PosInStr(const QString &sub, const QString &s)
{
    if (sub.isEmpty())
        return 0;
    // indexOf gives -1 for no match, which becomes 0; a match at the very start becomes 1.
    return int(s.indexOf(sub)) + 1;
}

QString ReplaceAll(const QString &s, const QString &oldText, const QString &newText)
{
    // A New text that contains Old would supply a fresh match after each replacement, and the loop
    // below would never end.
    if (oldText.isEmpty() || newText.contains(oldText))
        return s;
    QString r = s;
    // After a replacement a new occurrence can only start in the New text or
    // just before it, so the search goes on from there rather than from 0.
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = r.indexOf(oldText, from);
        if (p < 0)
            break;
        r.replace(p, oldText.size(), newText);
        // Steps back by one less than the length of Old, to catch a match made by joining both
        // sides. "aabb" with "ab" removed: the match at 1 leaves "ab", from becomes max(0, 1 - 2 +
        // 1) = 0, and the second match leaves an empty text.
        from = qMax<qsizetype>(0, p - oldText.size() + 1);
    }
    return r;
}

QString ReplaceTextEx(const QString &s, const QString &oldText, const QString &newText, int flags)
{
    if (oldText.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = (flags & ReplaceIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = s.indexOf(oldText, from, cs);
        if (p < 0)
            break;
        // The search stays in s while the output grows in result, so inserted text is never
        // matched and New may contain Old. With ReplaceEvery, "aaa" with "aa" to "b" matches at 0,
        // goes on from 2 and gives "ba".
        result += s.mid(from, p - from) + newText;
        from = p + oldText.size();
        if (!(flags & ReplaceEvery))
            break;
    }
    return result + s.mid(from);
}

bool SameTextAnsi(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// --- lists ----------------------------------------------------------------------

QStringList SplitAtSeparator(const QString &s, QChar sep)
{
    QStringList parts;
    if (s.isEmpty())
        return parts;
    parts = s.split(sep);
    // Only one empty part is dropped, and inner ones keep their place: "a;;b;" gives "a", "" and
    // "b", while ";;" gives two empty parts.
    if (parts.last().isEmpty())
        parts.removeLast();   // a separator at the end adds no empty part
    return parts;
}

QStringList SplitBySemicolon(const QString &s) { return SplitAtSeparator(s, QLatin1Char(';')); }

QChar DetectListSeparator(const QString &s)
{
    // A comma wins when both occur; the semicolon is chosen only for a text without commas. A text
    // with neither counts as comma-separated, one part.
    if (!s.contains(QLatin1Char(',')) && s.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    return QLatin1Char(',');
}

QString NormalizeListSeparators(const QString &s)
{
    // Semicolons already in a comma list stay and separate too: "a,b;c" becomes "a;b;c", three
    // parts for SplitFieldList.
    return ReplaceTextEx(s, QString(DetectListSeparator(s)), QStringLiteral(";"), ReplaceEvery | ReplaceIgnoreCase);
}

namespace {
bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }
} // namespace

QStringList SplitFieldList(const QString &s)
{
    QStringList out;
    for (const QString &part : SplitBySemicolon(NormalizeListSeparators(s)))
        out << trimBlanks(part);
    return out;
}

// --- paths ----------------------------------------------------------------------

QString ExcludeBackslash(const QString &path)
{
    // Takes off a single separator, so "dir//" becomes "dir/".
    if (!path.isEmpty() && isSeparator(path.back()))
        return path.left(path.size() - 1);
    return path;
}

// Blanks go first, otherwise the separator in "dir/ " would not be the last character and would
// stay.
QString TrimTrailingBackslash(const QString &path) { return ExcludeBackslash(trimBlanks(path)); }

QString IncludeBackslash(const QString &path)
{
    // An empty path stays empty; adding a separator would turn "no folder" into the root.
    if (path.isEmpty() || isSeparator(path.back()))
        return path;
    return path + QLatin1Char('/');
}

QString NormalizePath(const QString &path)
{
    QString p = path;
    if (!p.isEmpty() && isSeparator(p.back()))
        p.chop(1);
    // Removes blanks inside the path as well, so "my dir/a" becomes "mydir/a".
    p.remove(QLatin1Char(' '));
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    p.replace(runs, QStringLiteral("/"));
    if (p.isEmpty())
        return QDir::currentPath();
    // Makes a relative path absolute from the current folder; cleanPath also resolves "." and ".."
    // and drops a trailing separator, which is why p is looked at again below.
    QString full = QDir::cleanPath(QDir::current().absoluteFilePath(p));
    // A trailing separator that survived (the path ended with a blank) stays.
    if (p.endsWith(QLatin1Char('/')) && !full.endsWith(QLatin1Char('/')))
        full += QLatin1Char('/');
    return full;
}

bool FileExistsIn(const QString &folder, const QString &mask)
{
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QString m = mask;
    // In Qt's wildcards "*.*" demands a dot, which would miss names without an extension.
    if (m == QLatin1String("*.*"))
        m = QStringLiteral("*");
    dir.setNameFilters({m});
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    if (!dir.entryList().isEmpty())
        return true;
    // Without QDir::CaseSensitive the mask also matches names that differ only in case. Folders
    // and hidden entries count as found in both passes.
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return !dir.entryList().isEmpty();
}

// --- numbers ------------------------------------------------------------------

int StrToIntOrZero(const QString &s)
{
    bool ok = false;
    // The whole text must be a number within int: "12a" and "99999999999" both give 0.
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

double StrToFloatLoose(const QString &s)
{
    QString t = s;
    t.remove(QLatin1Char(' '));
    QString sign;
    // The sign is set aside so that the zeros behind it can be dropped: "- 007.5" becomes "-" and
    // "7.5", then "-7.5".
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        sign = t.left(1);
        t.remove(0, 1);
    }
    qsizetype z = 0;
    while (z < t.size() && t.at(z) == QLatin1Char('0'))
        ++z;
    t = t.mid(z);
    // Puts back the zero that the loop took from "000" or "0.5"; an empty text is read as 0 the
    // same way.
    if (t.isEmpty() || t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    bool ok = false;
    const double v = StrToFloat(sign + t, &ok);
    return ok ? v : 0.0;
}

QString FloatToFixed(double value, int precision, int digits)
{
    precision = qBound(1, precision, 15);
    digits = qBound(0, digits, 18);
    const double a = std::fabs(value);
    // Counts the digits before the point; values below 1 count as one digit, which also keeps
    // log10 away from 0.
    const int intDigits = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
    if (intDigits > precision)
        return QString::number(value, 'E', precision - 1);
    // Precision limits all digits together, so the whole part uses up some of it: 1234.5 with
    // precision 6 and digits 4 leaves min(4, 6 - 4) = 2 decimals.
    const int decimals = qMin(digits, qMax(0, precision - intDigits));
    return FormatFloat(value, decimals);
}

QString FloatToFixedZeroPad(double value, int precision, int digits)
{
    return PadLeftWith(FloatToFixed(value, precision, digits), precision, QLatin1Char('0'));
}

// --- dates ----------------------------------------------------------------------

QString GetDateMaskText() { return ProgramDateMask; }

void SkipSpaces(const QString &s, int &pos)
{
    while (pos >= 1 && pos <= s.size() && s.at(pos - 1) == QLatin1Char(' '))
        ++pos;
}

bool ReadNumberAt(const QString &s, int &pos, int &value)
{
    SkipSpaces(s, pos);
    value = 0;
    bool any = false;
    // The limit on value stops reading once it reaches 1000, so the result is at most 9999 and
    // cannot overflow: "12345" gives 1234 and leaves pos at the "5". Only ASCII digits pass, as
    // the subtraction of '0' needs.
    while (pos >= 1 && pos <= s.size() && s.at(pos - 1).isDigit() && s.at(pos - 1).unicode() < 128 && value < 1000) {
        value = value * 10 + (s.at(pos - 1).unicode() - '0');
        ++pos;
        any = true;
    }
    return any;
}

bool MatchTextAt(const QString &s, int &pos, const QString &token)
{
    if (token.isEmpty())
        return false;
    // Blanks are skipped even when the token then does not match, so a failed call may still have
    // moved pos.
    SkipSpaces(s, pos);
    if (pos < 1)
        return false;
    if (s.mid(pos - 1, token.size()).compare(token, Qt::CaseInsensitive) == 0 && pos - 1 + token.size() <= s.size()) {
        pos += int(token.size());
        return true;
    }
    return false;
}

bool ParseDateParts(const QString &text, int &day, int &month, int &year)
{
    // The mask's blank stands for an unfilled position.
    const QString s = text;
    int pos = 1;
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // An unfilled position gives no number, and a zero part is refused too. The results are
        // assigned only after all three parts are read, so a failure leaves the caller's values
        // alone.
        if (!ReadNumberAt(s, pos, parts[i]) || parts[i] == 0)
            return false;
        if (i < 2 && !MatchTextAt(s, pos, QString(ProgramDateSeparator)))
            return false;
    }
    day = parts[0];
    month = parts[1];
    year = parts[2];
    return true;
}

bool TryParseDate(const QString &text, QDateTime &date)
{
    date = QDateTime::currentDateTime();
    int d = 0, m = 0, y = 0;
    if (!ParseDateParts(text, d, m, y))
        return false;
    const QDate value(y, m, d);
    if (!value.isValid())
        return false;
    date = QDateTime(value, QTime(0, 0));
    return true;
}

QDate StrToDateStrict(const QString &text)
{
    int d = 0, m = 0, y = 0;
    if (!ParseDateParts(text, d, m, y))
        throw mrl::Abort();
    // A year of 0 never gets here, since ParseDateParts refuses it; 1 to 99 become 1901 to 1999.
    // The date is checked afterwards, on the full year.
    if (y < 100)
        y += 1900;
    const QDate value(y, m, d);
    if (!value.isValid())
        throw mrl::Error(QStringLiteral("Неверная дата: %1").arg(text.trimmed()));
    return value;
}

namespace {

bool mailPartIsValid(const QString &part)
{
    if (part.size() < 4 || !part.contains(QLatin1Char('@')) || !part.contains(QLatin1Char('.')))
        return false;
    // Compares plain codes, so Cyrillic letters that look Latin are refused, as are blanks inside
    // an address.
    for (QChar c : part) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '@' || u == '.' ||
                        u == '-' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool IsValidEmailList(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= 3 || !trimmed.contains(QLatin1Char('@')) || !trimmed.contains(QLatin1Char('.')))
        return false;
    QStringList parts = trimmed.split(QLatin1Char(';'));
    // One closing ";" is allowed; an empty part anywhere else fails the length test in
    // mailPartIsValid.
    if (parts.size() > 1 && parts.last().trimmed().isEmpty())
        parts.removeLast();
    for (const QString &p : parts)
        if (!mailPartIsValid(p.trimmed()))
            return false;
    return true;
}

QStringList SplitEmailList(const QString &text)
{
    QStringList parts = text.trimmed().split(QLatin1Char(';'));
    // Splitting an empty text still gives one empty part, so this makes its result an empty list.
    if (!parts.isEmpty() && parts.last().trimmed().isEmpty())
        parts.removeLast();
    for (QString &p : parts)
        p = p.trimmed();
    return parts;
}

} // namespace tvrx
