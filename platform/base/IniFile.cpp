/*
 * Keeps the text of one settings file in memory as a list of lines and answers reads by parsing
 * those lines afresh, with no index of sections or keys. The small functions at the top classify a
 * line, find the line range of a section and the key lines within it, and turn value text into
 * numbers, dates and times. Reads work on the lines loaded last; a write goes through
 * loadForWrite, edits the fresh lines and ends in save. Line indexes hold just until the next load
 * or edit, so a write looks them up after loadForWrite.
 */
#include "platform/base/IniFile.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/InputText.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>

namespace mrl {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// Space and tab only, so a character 160 beside a key name stays part of that name.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView dropLeadingBlanks(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s.at(i)))
        ++i;
    return s.mid(i);
}

QStringView dropTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s.at(n - 1)))
        --n;
    return s.left(n);
}

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// One line of the file as the reader sees it.
struct Line {
    // Other covers blank lines, comments and lines without '='; the key and section searches step
    // over them.
    enum Kind { Other, Section, Key } kind = Other;
    QStringView name;  // section name (trimmed) or key name (as written)
    QStringView value; // raw text after '=' of a key line
    qsizetype valueStart = 0; // index of the value within the line
};

// Name and value are views into the text passed in, so that string must outlive the result and
// stay unchanged while the views are in use.
Line parse(const QString &text)
{
    Line line;
    const QStringView s = dropLeadingBlanks(text);
    if (s.isEmpty() || s.at(0) == u';')
        return line;
    if (s.at(0) == u'[') {
        // An unclosed header still counts: "[Main" gives the name "Main". Text after the first ']'
        // is ignored.
        const qsizetype close = s.indexOf(u']');
        line.kind = Line::Section;
        line.name = (close < 0 ? s.mid(1) : s.mid(1, close - 1)).trimmed();
        return line;
    }
    const qsizetype eq = s.indexOf(u'=');
    if (eq < 0)
        return line;
    line.kind = Line::Key;
    line.name = s.left(eq);
    line.value = s.mid(eq + 1);
    // Counted in the full line, leading blanks included, so a write can keep all that stands
    // before the value. For "  Name = x" the sizes are 10 and 8 and eq is 5, which gives 2 + 5 + 1
    // = 8, the index just after '='.
    line.valueStart = text.size() - s.size() + eq + 1;
    return line;
}

// Profile values lose the blanks and tabs around them, nothing else: the
// character 160 of Windows-1251 is data (it ends the parts of saved filters).
QStringView iniTrimBlanks(QStringView v)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!v.isEmpty() && blank(v.front()))
        v = v.mid(1);
    while (!v.isEmpty() && blank(v.back()))
        v.chop(1);
    return v;
}

QString unquoted(QStringView raw)
{
    QStringView v = iniTrimBlanks(raw);
    // The size test keeps a lone quote character from being taken as both ends of a pair. Blanks
    // inside the quotes survive, because trimming is done before the quotes come off.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.toString();
}

// Lines [first, last) of the first section named Section; first is -1
// when there is none.
struct Range {
    qsizetype header = -1;
    qsizetype first = -1;
    qsizetype last = -1;
    bool found() const { return header >= 0; }
};

Range findSection(const QStringList &lines, const QString &section)
{
    Range r;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = parse(lines.at(i));
        if (line.kind != Line::Section)
            continue;
        if (r.found()) {
            r.last = i;
            return r;
        }
        if (sameName(line.name, section)) {
            r.header = i;
            r.first = i + 1;
        }
    }
    if (r.found())
        r.last = lines.size();
    return r;
}

// Indexes of the key lines of Range that answer Key: those equal except for
// case, or when there are none, those equal once trailing blanks are
// dropped from both names. The first index is the one that counts.
QList<qsizetype> findKeys(const QStringList &lines, const Range &r, const QString &key)
{
    QList<qsizetype> exact;
    QList<qsizetype> loose;
    if (!r.found())
        return exact;
    // parse drops the blanks before a key name, so the name asked for must lose them too or it
    // could not match.
    const QStringView wanted = dropLeadingBlanks(key);
    const QStringView wantedLoose = dropTrailingBlanks(wanted);
    for (qsizetype i = r.first; i < r.last; ++i) {
        const Line line = parse(lines.at(i));
        if (line.kind != Line::Key)
            continue;
        // Loose matches are gathered only until the first exact one turns up, and they are dropped
        // then, even if they stand earlier in the file.
        if (sameName(line.name, wanted))
            exact << i;
        else if (exact.isEmpty() && sameName(dropTrailingBlanks(line.name), wantedLoose))
            loose << i;
    }
    return exact.isEmpty() ? loose : exact;
}

void checkSectionName(const QString &section)
{
    // A line break would split the header into two lines, and a ']' would end the name early:
    // "[a]b]" reads back as section "a".
    if (section.contains(u'\n') || section.contains(u'\r') || section.contains(u']'))
        throw InternalError(QStringLiteral("Недопустимое имя раздела файла настроек: %1").arg(quoteInput(section)));
}

void checkKeyName(const QString &key)
{
    // A name starting with '[' or ';' would read back as a header or a comment, and one holding
    // '=' would be cut at that sign. Leading blanks are skipped first because parse skips them
    // too.
    const QStringView s = dropLeadingBlanks(key);
    if (key.contains(u'\n') || key.contains(u'\r') || key.contains(u'=')
        || (!s.isEmpty() && (s.at(0) == u'[' || s.at(0) == u';')))
        throw InternalError(QStringLiteral("Недопустимое имя ключа файла настроек: %1").arg(quoteInput(key)));
}

QString flattened(const QString &value)
{
    QString v = value;
    // The pair goes first so that CR LF becomes one blank; replacing the single characters first
    // would leave two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

QString absolutePath(const QString &path)
{
    if (path.isEmpty())
        throw InternalError(QStringLiteral("Не задано имя файла настроек"));
    QString p = path;
    // Done before the test for an absolute path, since Qt takes '\' as a separator on Windows
    // only.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // No separator is put between the two parts, so this relies on the folder text ending with
    // one.
    if (!QDir::isAbsolutePath(p))
        p = folders::windowsFolder() + p;
    return QDir::cleanPath(p);
}

QLocale numberLocale()
{
    QLocale c = QLocale::c();
    // Rejecting group separators makes "1,234" no number, so the caller's default is used instead
    // of 1234.
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return c;
}

// Takes an optional sign, then decimal digits or "0x" and up to eight hexadecimal digits. Anything
// else, an empty text or a decimal number outside the range of int gives nullopt, which the typed
// reads turn into the default.
std::optional<int> parseInteger(const QString &text)
{
    QStringView s = text;
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    if (s.size() > 2 && s.at(0) == u'0' && (s.at(1) == u'x' || s.at(1) == u'X')) {
        const QStringView digits = s.mid(2);
        if (digits.size() > 8)
            return std::nullopt;
        // Checked by hand because toUInt is more lenient and would let through blanks or a second
        // sign after "0x".
        for (const QChar c : digits)
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        bool ok = false;
        const quint32 u = digits.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // The 32 bits are taken as a signed number: "0xFFFFFFFF" gives -1, while "-0x10" gives
        // -16.
        const int v = int(u);
        return negative ? -v : v;
    }
    if (s.isEmpty() || !s.front().isDigit())
        return std::nullopt;
    bool ok = false;
    // Converts the whole text, sign included, so that -2147483648 fits; its digits alone would
    // overflow int.
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QDate> parseDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // QDate takes year, month, day, the reverse of the written order: "5.3.2024" becomes
    // QDate(2024, 3, 5). The pattern admits texts such as "31.02.2024", which the validity test
    // then refuses.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> parseTime(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int ms = 0;
    // The digits are a decimal fraction of a second, so they are padded on the right: ".5" becomes
    // "500", 500 ms, and ".05" becomes "050", 50 ms.
    if (m.capturedLength(4) > 0)
        ms = m.captured(4).leftJustified(3, u'0').toInt();
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(),
                  m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0, ms);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// An invalid date gives an empty text; stored as a value, it makes a later readDate return its
// default.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }
QString timeText(const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm:ss")) : QString(); }

} // namespace

// ---- file ------------------------------------------------------------------------------

IniFile::IniFile(const QString &path)
    : m_fileName(absolutePath(path))
{
    reload();
}

IniFile::~IniFile() = default;

void IniFile::reload()
{
    // The reason of a failed read is dropped here, so an unreadable file simply leaves no lines;
    // loadForWrite is the one that reports it.
    m_content = readFile(m_fileName, nullptr);
}

IniFile::Content IniFile::readFile(const QString &path, QString *failure)
{
    Content content;
    const QFileInfo info(path);
    // A missing file is no failure: Failure stays untouched, which lets the first write create the
    // file.
    if (!info.exists())
        return content;
    const auto fail = [&](const QString &reason) {
        if (failure)
            *failure = reason;
        return Content();
    };
    // A pipe or a device would block the start or never end: only regular files are read.
    if (!info.isFile())
        return fail(QStringLiteral("это не обычный файл"));
    if (info.size() > MaxFileSize)
        return fail(QStringLiteral("файл длиннее %1 байт").arg(MaxFileSize));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // One byte more than the limit is asked for, so a file that grew after the size test above is
    // still noticed instead of being cut silently.
    QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (bytes.size() > MaxFileSize)
        return fail(QStringLiteral("файл длиннее %1 байт").arg(MaxFileSize));
    QString text;
    if (bytes.startsWith(Utf8Bom)) {
        content.utf8 = true;
        text = QString::fromUtf8(bytes.constData() + Utf8Bom.size(), bytes.size() - Utf8Bom.size());
    } else {
        text = codepage::fromCp1251(bytes);
    }
    content.lines = text.split(QLatin1Char('\n'));
    for (QString &line : content.lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Text ending in a line break splits into one empty piece too many. Without this, each load
    // and save would add a blank line at the end, as save puts a line break after the last line.
    // An empty file ends up with no lines.
    if (!content.lines.isEmpty() && content.lines.constLast().isEmpty())
        content.lines.removeLast();
    return content;
}

void IniFile::loadForWrite()
{
    QString failure;
    Content fresh = readFile(m_fileName, &failure);
    if (!failure.isEmpty())
        throw Error(QStringLiteral("Не удалось записать файл настроек %1: не удалось прочитать его (%2)")
                        .arg(QDir::toNativeSeparators(m_fileName), failure));
    // Reached only after a good read, so a failed one leaves the lines held so far as they were.
    m_content = std::move(fresh);
}

void IniFile::save()
{
    QString text = m_content.lines.join(QStringLiteral("\r\n"));
    if (!m_content.lines.isEmpty())
        text += QStringLiteral("\r\n");
    const QByteArray bytes = m_content.utf8 ? Utf8Bom + text.toUtf8() : codepage::toCp1251(text);

    const auto fail = [this](const QString &reason) {
        return Error(QStringLiteral("Не удалось записать файл настроек %1: %2")
                         .arg(QDir::toNativeSeparators(m_fileName), reason));
    };
    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!folders::ensureFolder(folder))
        throw fail(QStringLiteral("не удалось создать папку %1").arg(QDir::toNativeSeparators(folder)));
    // QSaveFile writes to a temporary file and puts it in place of the old one at commit, so a
    // failure before that leaves the existing file whole.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw fail(reason);
    }
    if (!file.commit())
        throw fail(file.errorString());
}

// ---- reads -----------------------------------------------------------------------------

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const Range r = findSection(m_content.lines, section);
    const QList<qsizetype> keys = findKeys(m_content.lines, r, key);
    if (keys.isEmpty())
        return std::nullopt;
    const QString &line = m_content.lines.at(keys.first());
    return unquoted(parse(line).value);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return value(section, key).has_value();
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(m_content.lines, section).found();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    // The default is for an absent key only; a key present without a value gives an empty string.
    return value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // No default is passed on, so an absent key arrives as an empty text and falls back the same
    // way as a malformed number.
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const std::optional<int> v = parseInteger(readString(section, key));
    return v ? *v != 0 : defaultValue;
}

double IniFile::readFloat(const QString &section, const QString &key, double defaultValue) const
{
    const QString text = readString(section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    const double v = numberLocale().toDouble(text, &ok);
    return ok ? v : defaultValue;
}

QDate IniFile::readDate(const QString &section, const QString &key, const QDate &defaultValue) const
{
    return parseDate(readString(section, key).trimmed()).value_or(defaultValue);
}

QDateTime IniFile::readDateTime(const QString &section, const QString &key, const QDateTime &defaultValue) const
{
    // Runs of blanks shrink to one, so the first blank found is the border between date and time.
    const QString text = readString(section, key).simplified();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const std::optional<QDate> date = parseDate(blank < 0 ? text : text.left(blank));
    if (!date)
        return defaultValue;
    if (blank < 0)
        return QDateTime(*date, QTime(0, 0));
    const std::optional<QTime> time = parseTime(text.mid(blank + 1));
    // A bad time spoils the whole value: "05.03.2024 25:00" gives the default, not the date at
    // midnight.
    return time ? QDateTime(*date, *time) : defaultValue;
}

QTime IniFile::readTime(const QString &section, const QString &key, const QTime &defaultValue) const
{
    return parseTime(readString(section, key).trimmed()).value_or(defaultValue);
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    const Range r = findSection(m_content.lines, section);
    if (!r.found())
        return keys;
    for (qsizetype i = r.first; i < r.last; ++i) {
        const Line line = parse(m_content.lines.at(i));
        if (line.kind != Line::Key)
            continue;
        const QString name = line.name.toString();
        // A repeated key is listed once, in its first spelling. Trailing blanks still count, so
        // "PASSWORD " and "PASSWORD" are two entries.
        if (!keys.contains(name, Qt::CaseInsensitive))
            keys << name;
    }
    return keys;
}

QStringList IniFile::readSectionLines(const QString &section) const
{
    QStringList result;
    bool inside = false;
    for (const QString &text : m_content.lines) {
        const Line line = parse(text);
        if (line.kind == Line::Section) {
            // Set anew at each header, which is how lines from later copies of the section get in;
            // findSection would stop after the first.
            inside = line.name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const QString trimmed = text.trimmed();
        if (inside && !trimmed.isEmpty() && !trimmed.startsWith(u';'))
            result << trimmed;
    }
    return result;
}

QStringList IniFile::readSections() const
{
    QStringList sections;
    for (const QString &text : m_content.lines) {
        const Line line = parse(text);
        if (line.kind != Line::Section)
            continue;
        const QString name = line.name.toString();
        if (!sections.contains(name, Qt::CaseInsensitive))
            sections << name;
    }
    return sections;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    QStringList result;
    for (const QString &key : readSection(section))
        result << key + QLatin1Char('=') + readString(section, key);
    return result;
}

// ---- writes ----------------------------------------------------------------------------

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkSectionName(section);
    checkKeyName(key);
    // Must come before the searches below: it replaces the lines, and indexes found earlier could
    // point at other lines.
    loadForWrite();
    QStringList &lines = m_content.lines;
    const QString text = flattened(value);
    const Range r = findSection(lines, section);
    if (!r.found()) {
        lines << QLatin1Char('[') + section + QLatin1Char(']');
        lines << dropLeadingBlanks(key).toString() + QLatin1Char('=') + text;
        save();
        return;
    }
    const QList<qsizetype> keys = findKeys(lines, r, key);
    if (!keys.isEmpty()) {
        const qsizetype i = keys.first();
        // Keeps the line up to and including '=', so indentation and the spelling of the name
        // survive: "  Name = x" with the new value y becomes "  Name =y".
        const QString changed = lines.at(i).left(parse(lines.at(i)).valueStart) + text;
        // An unchanged line is not saved, so writing the same value again leaves the file on disk
        // untouched.
        if (changed == lines.at(i))
            return;
        lines[i] = changed;
        save();
        return;
    }
    // A new key goes after the last non-blank line of the section, so the
    // blank line that parts it from the next section stays where it is.
    qsizetype at = r.first;
    for (qsizetype i = r.first; i < r.last; ++i)
        if (!lines.at(i).trimmed().isEmpty())
            at = i + 1;
    // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, the new key
    // lands at 2 and the blank line moves to 3. In a section without filled lines it goes right
    // below the header.
    lines.insert(at, dropLeadingBlanks(key).toString() + QLatin1Char('=') + text);
    save();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // Formatted without regard to the user's locale, so readFloat can parse the text on a machine
    // with other settings.
    writeString(section, key, QString::number(value, 'g', 15));
}

void IniFile::writeDate(const QString &section, const QString &key, const QDate &value)
{
    writeString(section, key, dateText(value));
}

void IniFile::writeDateTime(const QString &section, const QString &key, const QDateTime &value)
{
    QString text;
    if (value.isValid()) {
        text = dateText(value.date());
        // A date alone reads back as midnight in readDateTime, so nothing is lost by leaving the
        // time out.
        if (value.time() != QTime(0, 0))
            text += QLatin1Char(' ') + timeText(value.time());
    }
    writeString(section, key, text);
}

void IniFile::writeTime(const QString &section, const QString &key, const QTime &value)
{
    writeString(section, key, timeText(value));
}

void IniFile::eraseSection(const QString &section)
{
    loadForWrite();
    QStringList &lines = m_content.lines;
    bool changed = false;
    // Searched again after each removal because the lines below have moved up. The removed range
    // starts at the header itself and runs to the next header, comments and blank lines included.
    for (Range r = findSection(lines, section); r.found(); r = findSection(lines, section)) {
        lines.remove(r.header, r.last - r.header);
        changed = true;
    }
    if (changed)
        save();
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    loadForWrite();
    QStringList &lines = m_content.lines;
    const QList<qsizetype> keys = findKeys(lines, findSection(lines, section), key);
    if (keys.isEmpty())
        return;
    // From the last index down, so the ones still to be removed stay right: with keys at 4 and 7,
    // removing 4 first would move the other to 6. Every match goes, or a duplicate further down
    // would become the key's value.
    for (qsizetype k = keys.size() - 1; k >= 0; --k)
        lines.removeAt(keys.at(k));
    save();
}

} // namespace mrl
