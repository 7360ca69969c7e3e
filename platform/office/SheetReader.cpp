/*
 * Turns a workbook into rows of QVariant cells, choosing the reader by the file's first bytes, not
 * its extension. An .xls goes through freexl; for an .xlsx the workbook part gives the sheet's
 * path, the shared strings are loaded into a list, and the sheet part is scanned tag by tag.
 * parseSheetCells does that scan both for readSheet, which passes the whole part, and for
 * SheetRowStream, which passes about a row at a time and carries the position between calls.
 * Strings are loaded before cells, since a cell may hold just an index into them. Faults found on
 * the way are thrown by [[noreturn]] helpers.
 */
#include "platform/office/SheetReader.h"
#include "platform/office/XlsxPackage.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <freexl.h>

#include <cmath>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

namespace mrl::office {

namespace {

const QByteArray kOle2Magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// Office keeps an encrypted .xlsx in a compound file under this stream name.
const QByteArray kEncryptedPackage = QByteArray::fromRawData(
    "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
// An entry of a package is read whole; larger ones are no chain list.
constexpr qint64 kMaxEntryBytes = qint64(512) << 20;
// Excel's own sheet limits. putSheetCell drops cells beyond them, and cellReference uses them to
// stop adding digits before an int can overflow.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

QString sheetFileName(const QString &path)
{
    return QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
}

[[noreturn]] void sheetNotSpreadsheet(const QString &path)
{
    throw mrl::Error(QStringLiteral("Файл %1 не является книгой Excel (.xls, .xlsx)").arg(sheetFileName(path)));
}

[[noreturn]] void sheetDamaged(const QString &path)
{
    throw mrl::Error(QStringLiteral("Файл %1 поврежден: его нельзя прочитать как книгу Excel").arg(sheetFileName(path)));
}

[[noreturn]] void sheetProtected(const QString &path)
{
    throw mrl::Error(
        QStringLiteral("Файл %1 защищен паролем: сохраните его без пароля и загрузите снова").arg(sheetFileName(path)));
}

// A file shorter than Bytes gives a shorter array, so the callers' signature tests simply fail on
// it; an empty file ends up as "not a workbook".
QByteArray sheetFileHead(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Файл %1 не найден или не читается").arg(sheetFileName(path)));
    return f.read(bytes);
}

// Grows the table just far enough for the cell, so rows differ in length and gaps hold null. In an
// empty table, row 2 and column 3 make three rows: two without cells and one of four, the first
// three of them null.
void putSheetCell(SheetTable &t, int row, int column, const QVariant &value)
{
    // A cell outside the limits is dropped without an error. "A1048577" is a well-formed reference
    // giving row 1048576, and it ends here.
    if (row < 0 || column < 0 || row >= kMaxSheetRows || column >= kMaxSheetColumns)
        return;
    if (int(t.rows.size()) <= row)
        t.rows.resize(std::size_t(row) + 1);
    std::vector<QVariant> &cells = t.rows[std::size_t(row)];
    if (cells.empty())
        cells.reserve(16);
    if (int(cells.size()) <= column)
        cells.resize(std::size_t(column) + 1);
    cells[std::size_t(column)] = value;
}

// Empty rows at the end say nothing.
void trimSheetTail(SheetTable &t)
{
    auto emptyRow = [](const std::vector<QVariant> &cells) {
        // A row without cells passes as empty. The test for empty text is needed beside isNull(),
        // because in Qt 6 a QVariant holding an empty QString is not null, and an empty shared
        // string is stored that way.
        for (const QVariant &v : cells)
            if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                return false;
        return true;
    };
    // Blank rows between filled ones stay, so a row's index in the table remains its number on the
    // sheet.
    while (!t.rows.empty() && emptyRow(t.rows.back()))
        t.rows.pop_back();
}

// ---- .xlsx ---------------------------------------------------------------

// The package's entry; an empty array when it has no such entry.
QByteArray packageEntry(const XlsxPackage &pkg, const QString &path, const QString &name)
{
    QByteArray bytes;
    // Here only damage raises. A missing part comes back empty and the caller decides: no shared
    // strings is normal, no workbook or sheet part is an error.
    if (pkg.read(name, bytes, kMaxEntryBytes) == XlsxPackage::Read::Damaged)
        sheetDamaged(path);
    return bytes;
}

// The package path of the workbook's sheet Index (0-based).
QString sheetPartPath(const XlsxPackage &pkg, const QString &path, int index)
{
    const QByteArray workbook = packageEntry(pkg, path, QStringLiteral("xl/workbook.xml"));
    // A ZIP file without this part is some other kind of package, so it is reported as no workbook
    // and not as damaged.
    if (workbook.isEmpty())
        sheetNotSpreadsheet(path);
    QList<XlsxPackage::Sheet> sheets;
    if (!pkg.sheets(workbook, sheets))
        sheetDamaged(path);
    // Index 0 is let through even with an empty sheet list, for the usual path of the first sheet
    // is tried below. The message counts from 1: index 2 in a book of two sheets reports sheet 3.
    if (index > 0 && index >= sheets.size())
        throw mrl::Error(QStringLiteral("В книге %1 нет листа %2").arg(sheetFileName(path)).arg(index + 1));
    return sheets.isEmpty() ? QStringLiteral("xl/worksheets/sheet1.xml") : sheets.at(index).path;
}

// The large parts of a package (the strings and the sheet) are scanned
// over their bytes: a general XML reader costs several times the file's
// other work, and these parts use a small, fixed subset of XML.
struct XmlTag {
    // Both views point into the scanned bytes and own nothing; they hold while that buffer is
    // neither changed nor freed, even after the XmlTag itself is filled anew.
    std::string_view name; // without a namespace prefix
    std::string_view attributes;
    bool closing = false;
    bool empty = false; // <x/>
};

// Name is Literal (a tag's or an attribute value's): the literal's length
// known, no text made.
template <std::size_t N>
bool named(std::string_view name, const char (&literal)[N])
{
    // N counts the literal's closing zero, hence N - 1. The length is compared first, so memcmp
    // does not read past a shorter name.
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

// The next tag from P on; false at the end. Comments, declarations and
// processing instructions are passed over. A tag left open raises.
bool nextXmlTag(const char *&p, const char *end, XmlTag &tag, const QString &path)
{
    for (;;) {
        p = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
        if (!p)
            return false;
        const char *q = p + 1;
        if (q < end && (*q == '?' || *q == '!')) {
            const bool comment = end - q >= 3 && q[1] == '-' && q[2] == '-';
            const std::string_view rest(q, std::size_t(end - q));
            const std::size_t stop = rest.find(comment ? "-->" : ">");
            if (stop == std::string_view::npos)
                sheetDamaged(path);
            // After a comment this lands on the "->" of its end mark; that holds no '<', so the
            // next search passes over it.
            p = q + stop + 1;
            continue;
        }
        tag.closing = q < end && *q == '/';
        if (tag.closing)
            ++q;
        const char *name = q;
        while (q < end && *q != '>' && *q != '/' && *q != ' ' && *q != '\t' && *q != '\r' && *q != '\n')
            ++q;
        std::string_view n(name, std::size_t(q - name));
        // "x:row" becomes "row", so a part that puts a prefix on its elements matches the same
        // names.
        if (const std::size_t colon = n.find(':'); colon != std::string_view::npos)
            n.remove_prefix(colon + 1);
        tag.name = n;
        const char *attrs = q;
        char quote = 0;
        // A '>' inside a quoted value does not end the tag. Quote holds the character that opened
        // the value, so an apostrophe within double quotes does not close it.
        while (q < end && (quote || *q != '>')) {
            if (quote ? *q == quote : (*q == '"' || *q == '\''))
                quote = quote ? 0 : *q;
            ++q;
        }
        if (q == end)
            sheetDamaged(path);
        // The slash of "<x/>" is the last byte before '>'. It is cut from the attributes; a slash
        // that ends a quoted value is followed by its quote and is not mistaken for it.
        tag.empty = q > attrs && q[-1] == '/';
        tag.attributes = std::string_view(attrs, std::size_t(q - attrs - (tag.empty ? 1 : 0)));
        p = q + 1;
        return true;
    }
}

// The raw value of attribute Key (no prefix), empty when absent.
std::string_view xmlAttribute(std::string_view attributes, std::string_view key)
{
    // Finds Key as plain text, then accepts it only at the start or after white space and with '='
    // behind it. So for "r" the match inside hdr="1" is passed over, and so is x:r="1". Entities
    // in the value are left unresolved.
    std::size_t at = 0;
    while ((at = attributes.find(key, at)) != std::string_view::npos) {
        const bool start = at == 0 || attributes[at - 1] == ' ' || attributes[at - 1] == '\t' ||
                           attributes[at - 1] == '\n' || attributes[at - 1] == '\r';
        std::size_t eq = at + key.size();
        while (eq < attributes.size() && attributes[eq] == ' ')
            ++eq;
        if (start && eq + 1 < attributes.size() && attributes[eq] == '=') {
            std::size_t open = eq + 1;
            while (open < attributes.size() && attributes[open] == ' ')
                ++open;
            if (open < attributes.size() && (attributes[open] == '"' || attributes[open] == '\'')) {
                const std::size_t close = attributes.find(attributes[open], open + 1);
                if (close != std::string_view::npos)
                    return attributes.substr(open + 1, close - open - 1);
            }
        }
        at += key.size();
    }
    return {};
}

// The character of a reference's digits From to To ("1058", "x422") in
// UTF-8 at Out (a lone surrogate as U+FFFD); Out past it.
char *putCharacterReference(const char *from, const char *to, char *out, const QString &path)
{
    // Just a lower-case x marks hexadecimal, as XML has it; an upper-case X fails below as a bad
    // digit.
    const bool hex = from < to && *from == 'x';
    if (hex)
        ++from;
    if (from == to)
        sheetDamaged(path);
    std::uint32_t code = 0;
    for (; from < to; ++from) {
        const char c = *from;
        const int digit = c >= '0' && c <= '9'            ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
        if (digit < 0)
            sheetDamaged(path);
        code = code * (hex ? 16 : 10) + std::uint32_t(digit);
        // Checked after each digit, so the code before the next step is at most 0x10FFFF, and
        // sixteen times that still fits 32 bits however long the reference is.
        if (code > 0x10FFFF)
            sheetDamaged(path);
    }
    if (code >= 0xD800 && code <= 0xDFFF)
        code = 0xFFFD;
    // Standard UTF-8 by size of the code. For 1058 (0x422) the two-byte branch gives 0xC0 | 0x10 =
    // 0xD0 and 0x80 | 0x22 = 0xA2.
    if (code < 0x80) {
        *out++ = char(code);
    } else if (code < 0x800) {
        *out++ = char(0xC0 | (code >> 6));
        *out++ = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        *out++ = char(0xF0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
    return out;
}

// The character of a named entity From to To; 0 for a name XML does not define.
char namedEntity(const char *from, const char *to)
{
    static const struct {
        const char *name;
        char character;
    } kEntities[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    // The lengths must agree as well as the bytes, so "am" or "ampx" does not pass for "amp". The
    // caller treats the 0 as damage.
    const std::size_t n = std::size_t(to - from);
    for (const auto &e : kEntities)
        if (std::strlen(e.name) == n && std::memcmp(e.name, from, n) == 0)
            return e.character;
    return 0;
}

// The character data from P to the next tag, entities resolved; P is left
// on that tag.
QString xmlText(const char *&p, const char *end, const QString &path)
{
    // The text must be followed by a tag within the bytes given; text running to their end counts
    // as a cut file. White space is kept as it stands.
    const char *lt = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
    if (!lt)
        sheetDamaged(path);
    const std::string_view raw(p, std::size_t(lt - p));
    p = lt;
    // The common case without references needs no working buffer.
    if (raw.find('&') == std::string_view::npos)
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    // The references resolved into the UTF-8 text, made a QString once: a
    // book may spell every letter of a Cyrillic text as "&#1058;". No
    // character is longer in UTF-8 than its reference.
    std::string text(raw.size(), '\0');
    char *out = text.data();
    const char *at = raw.data(), *stop = at + raw.size();
    while (at < stop) {
        // Each turn copies the plain bytes up to the next '&' and then writes that reference's
        // character. "a&amp;b" goes from seven bytes to three.
        const char *amp = static_cast<const char *>(std::memchr(at, '&', std::size_t(stop - at)));
        const char *plain = amp ? amp : stop;
        std::memcpy(out, at, std::size_t(plain - at));
        out += plain - at;
        if (!amp)
            break;
        const char *semi = static_cast<const char *>(std::memchr(amp, ';', std::size_t(stop - amp)));
        if (!semi)
            sheetDamaged(path);
        // "&#;" has nothing between '#' and ';', so it fails this test, is looked up as the name
        // "#" and raises as unknown.
        if (semi - amp > 2 && amp[1] == '#') {
            out = putCharacterReference(amp + 2, semi, out, path);
        } else {
            const char c = namedEntity(amp + 1, semi);
            if (!c)
                sheetDamaged(path);
            *out++ = c;
        }
        at = semi + 1;
    }
    // Only the bytes written are taken; the buffer was made as long as the raw text and may have
    // an unused tail.
    return QString::fromUtf8(text.data(), qsizetype(out - text.data()));
}

// Gives the strings in the order of their <si> elements, because cells name them by that position.
// A part that is absent scans as no tags and gives an empty list.
QStringList sharedStrings(const XlsxPackage &pkg, const QString &path)
{
    QStringList strings;
    const QByteArray part = packageEntry(pkg, path, QStringLiteral("xl/sharedStrings.xml"));
    const char *p = part.constData(), *end = p + part.size();
    XmlTag tag;
    QString current;
    // Depth of open <rPh> elements. These hold the phonetic reading of a text, which must not be
    // joined to the text itself.
    int phonetic = 0;
    while (nextXmlTag(p, end, tag, path)) {
        if (named(tag.name, "si")) {
            if (!tag.closing)
                current.clear();
            // An empty <si/> still adds an entry; without it the indexes of the strings after it
            // would shift by one.
            if (tag.closing || tag.empty)
                strings << current;
        } else if (named(tag.name, "rPh") && !tag.empty) {
            // An <rPh/> has no closing tag, so counting it would leave the depth above zero and
            // silence the strings that follow.
            phonetic += tag.closing ? -1 : 1;
        } else if (named(tag.name, "t") && !tag.closing && !tag.empty && phonetic == 0) {
            // Most strings are one run: taken as read, not appended.
            const QString run = xmlText(p, end, path);
            // A formatted string comes in several runs: <t>Ab</t> and <t>c</t> under one <si> give
            // "Abc".
            current = current.isEmpty() ? run : current + run;
        }
    }
    return strings;
}

// "BC12" as the 0-based column 54 and row 11; false for no reference.
bool cellReference(std::string_view ref, int &row, int &column)
{
    std::size_t i = 0;
    int c = 0, r = 0;
    // Letters count in base 26 with A as 1: B is 2, then C makes 2 * 26 + 3 = 55, column 54 once 1
    // is taken off. Small letters and '$' are not accepted.
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && c <= kMaxSheetColumns)
        c = c * 26 + (ref[i++] - 'A' + 1);
    if (i == 0 || i == ref.size())
        return false;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && r <= kMaxSheetRows)
        r = r * 10 + (ref[i++] - '0');
    // Refuses leftover characters and row 0, since rows are numbered from 1 in the file.
    if (i != ref.size() || r == 0)
        return false;
    // Row and Column are written on success alone, so a refused reference leaves the caller's
    // values untouched.
    row = r - 1;
    column = c - 1;
    return true;
}

int xmlInt(std::string_view digits, bool &ok)
{
    int value = 0;
    // An empty value, a sign or a blank clears Ok and gives 0, so a missing attribute looks the
    // same as a malformed one to the callers.
    ok = !digits.empty() && digits.size() < 10;
    for (char ch : digits) {
        if (ch < '0' || ch > '9') {
            ok = false;
            break;
        }
        value = value * 10 + (ch - '0');
    }
    return ok ? value : 0;
}

// The number of a <v> from P to the next tag (P left on it); null when
// blank. Plain decimal digits as Excel writes them are read straight from
// the bytes, anything else through the text.
QVariant numberCell(const char *&p, const char *end, const QString &path)
{
    const char *lt = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
    if (!lt)
        sheetDamaged(path);
    std::string_view raw(p, std::size_t(lt - p));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!raw.empty() && blank(raw.front()))
        raw.remove_prefix(1);
    while (!raw.empty() && blank(raw.back()))
        raw.remove_suffix(1);
    if (raw.empty()) {
        p = lt;
        return {};
    }
    double d = 0;
    // from_chars ignores the locale and makes no text. It must use up the whole value and give a
    // finite number; otherwise P has not moved yet and the slower path reads the same bytes again.
    const auto [stop, error] = std::from_chars(raw.data(), raw.data() + raw.size(), d, std::chars_format::general);
    if (error == std::errc() && stop == raw.data() + raw.size() && std::isfinite(d)) {
        p = lt;
        return d;
    }
    // Reached for spellings from_chars does not take whole, such as "+5" or digits written as
    // character references. What is no number here either raises.
    const QString text = xmlText(p, end, path).trimmed();
    if (text.isEmpty())
        return {};
    bool ok = false;
    d = text.toDouble(&ok);
    if (!ok)
        sheetDamaged(path);
    return d;
}

// The cells of the sheet part's XML from P to End, each handed to Put with
// its 0-based row and column; Row and NextColumn carry the position from
// one piece of the part to the next.
template <class Put>
void parseSheetCells(const char *&p, const char *end, const QStringList &strings, const QString &path, int &row, int &nextColumn,
                     const Put &put)
{
    XmlTag tag;
    while (nextXmlTag(p, end, tag, path)) {
        if (tag.closing)
            continue;
        if (named(tag.name, "row")) {
            bool ok = false;
            const int r = xmlInt(xmlAttribute(tag.attributes, "r"), ok);
            // A row without a usable number follows the one before it. The callers start Row at
            // -1, so a first row without a number becomes 0.
            row = ok && r > 0 ? r - 1 : row + 1;
            nextColumn = 0;
        } else if (named(tag.name, "c")) {
            // The cell's place unless it names its own; max covers a cell met before the first
            // <row>. A reference changes the place of this cell and the column after it, but not
            // Row.
            int r = std::max(row, 0), c = nextColumn;
            const std::string_view ref = xmlAttribute(tag.attributes, "r");
            if (!ref.empty() && !cellReference(ref, r, c))
                sheetDamaged(path);
            // Set before the empty cell is skipped, so a bare <c r="D1"/> still moves a following
            // cell without a reference to column 4.
            nextColumn = c + 1;
            if (tag.empty)
                continue;
            // Tag is reused by the loop below, but Type stays good, as it views the part's bytes
            // and not the tag.
            const std::string_view type = xmlAttribute(tag.attributes, "t");
            QVariant v;
            QString text;
            // These types come through as text: formula results, inline strings, error codes and
            // ISO dates. Except for "s", other types, booleans among them, are read as numbers, so
            // true becomes 1.
            bool textCell = named(type, "str") || named(type, "inlineStr") || named(type, "e") || named(type, "d");
            while (nextXmlTag(p, end, tag, path) && !(tag.closing && named(tag.name, "c"))) {
                if (tag.closing || tag.empty)
                    continue;
                // A formula's <f> matches neither branch and is passed over; the result stored in
                // <v> is what the cell gives.
                if (named(tag.name, "v")) {
                    if (textCell) {
                        text = xmlText(p, end, path);
                    } else if (!named(type, "s")) {
                        v = numberCell(p, end, path);
                    } else {
                        const char *lt = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
                        if (!lt)
                            sheetDamaged(path);
                        bool ok = false;
                        const int index = xmlInt(std::string_view(p, std::size_t(lt - p)), ok);
                        p = lt;
                        // An index at or past the end of the list means the sheet and the strings
                        // do not belong together, so it raises instead of giving a blank.
                        if (!ok || index >= strings.size())
                            sheetDamaged(path);
                        v = strings.at(index);
                    }
                } else if (named(tag.name, "t")) {
                    // An inline string, in one run or several.
                    textCell = true;
                    text += xmlText(p, end, path);
                }
            }
            // Empty text leaves V null and the cell is not handed to Put, unlike an empty shared
            // string, which is.
            if (textCell && !text.isEmpty())
                v = text;
            if (!v.isNull())
                put(r, c, v);
        }
    }
}

} // namespace

QVariant SheetTable::value(int row, int column) const
{
    // Rows have different lengths, so the column is checked against this row's own cells. A place
    // outside the table reads as null, not as an error.
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const std::vector<QVariant> &cells = rows[std::size_t(row)];
    return column < int(cells.size()) ? cells[std::size_t(column)] : QVariant();
}

QString SheetNumberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString SheetTable::text(int row, int column) const
{
    const QVariant v = value(row, column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return SheetNumberText(v.toDouble());
    return v.toString();
}

bool SheetTable::isEmpty(int row, int column) const
{
    // Wider than null: a cell of blanks alone counts as empty too.
    return text(row, column).trimmed().isEmpty();
}

SheetTable XlsxReader::readFirstSheet(const QString &path) { return readSheet(path, 0); }

SheetTable XlsxReader::readSheet(const QString &path, int index)
{
    // A package cut short has lost its directory, not its signature.
    const bool zipSigned = sheetFileHead(path, 4) == QByteArrayLiteral("PK\x03\x04");
    XlsxPackage pkg;
    if (const XlsxPackage::Opened opened = pkg.open(path); opened != XlsxPackage::Opened::Ok) {
        // With the signature present but no readable directory, the file was a package once and is
        // reported as damaged; without the signature it is no workbook.
        if (opened == XlsxPackage::Opened::NotZip && !zipSigned)
            sheetNotSpreadsheet(path);
        sheetDamaged(path);
    }
    const QString sheetPath = sheetPartPath(pkg, path, index);
    const QStringList strings = sharedStrings(pkg, path);
    const QByteArray sheet = packageEntry(pkg, path, sheetPath);
    if (sheet.isEmpty())
        sheetDamaged(path);

    SheetTable t;
    const char *p = sheet.constData(), *end = p + sheet.size();
    // Minus one stands for "before the first row", which parseSheetCells relies on when rows carry
    // no numbers.
    int row = -1, nextColumn = 0;
    parseSheetCells(p, end, strings, path, row, nextColumn, [&t](int r, int c, const QVariant &v) { putSheetCell(t, r, c, v); });
    trimSheetTail(t);
    return t;
}

// ---- .xls ----------------------------------------------------------------

SheetTable XlsReader::readFirstSheet(const QString &path)
{
    const QByteArray start = sheetFileHead(path, 1 << 16);
    if (!start.startsWith(kOle2Magic))
        sheetNotSpreadsheet(path);
    const void *raw = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &raw);
    // Owns what freexl_open left in Raw. It is set up before Rc is looked at, so the handle is
    // closed on the error paths as well, where the helpers throw; the calls below go on using Raw.
    const std::unique_ptr<const void, int (*)(const void *)> handle(raw, [](const void *h) {
        return h ? freexl_close(h) : 0;
    });
    if (rc != FREEXL_OK) {
        // Office's encrypted packages are compound files without a workbook.
        QFile f(path);
        // Must come before Rc is sorted out: an encrypted .xlsx would otherwise be called no
        // workbook or damaged, when the user just has to remove the password. The whole file is
        // searched, but only after opening has failed.
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(kEncryptedPackage))
            sheetProtected(path);
        if (rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
            sheetNotSpreadsheet(path);
        sheetDamaged(path);
    }
    unsigned int info = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        sheetProtected(path);
    // A book without sheets gives an empty table, not an error.
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return {};
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
        sheetDamaged(path);
    SheetTable t;
    t.rows.reserve(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(raw, r, c, &cell) != FREEXL_OK)
                sheetDamaged(path);
            switch (cell.type) {
            // Integers are stored as double, so an .xls yields the same numeric type as an .xlsx
            // and SheetTable::text formats both alike.
            case FREEXL_CELL_INT: putSheetCell(t, int(r), c, double(cell.value.int_value)); break;
            case FREEXL_CELL_DOUBLE: putSheetCell(t, int(r), c, cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // freexl hands dates and times over as text, so they are stored as strings and not
                // as numbers.
                if (cell.value.text_value)
                    putSheetCell(t, int(r), c, QString::fromUtf8(cell.value.text_value));
                break;
            default: break;
            }
        }
    }
    trimSheetTail(t);
    return t;
}

// Looks at content alone, so an .xlsx renamed to .xls still opens. An encrypted .xlsx has the
// compound file's signature and goes to XlsReader, which reports the password.
SheetTable ReadFirstSheet(const QString &path)
{
    const QByteArray start = sheetFileHead(path, 8);
    if (start.startsWith(kOle2Magic))
        return XlsReader::readFirstSheet(path);
    if (start.startsWith("PK"))
        return XlsxReader::readFirstSheet(path);
    sheetNotSpreadsheet(path);
}

// State of one pass in either of two modes: isTable with table and tableRow for an .xls, the
// remaining fields for an .xlsx.
struct SheetRowStream::Impl {
    QString path;
    // An .xls, read whole.
    SheetTable table;
    int tableRow = 0;
    bool isTable = false;
    // An .xlsx: the sheet part's bytes not yet parsed.
    XlsxPackage pkg;
    QStringList strings;
    std::string buffer;
    // Bytes of the buffer before this offset are parsed already; more() drops them.
    std::size_t pos = 0;
    bool ended = false;
    int row = -1, nextColumn = 0;

    // More of the part into the buffer; false at its end.
    bool more()
    {
        if (ended)
            return false;
        // Dropping the parsed bytes keeps the buffer near one unfinished row plus one piece,
        // whatever the size of the sheet. It moves the data, so pointers into the buffer do not
        // outlive a call.
        if (pos > 0) {
            buffer.erase(0, pos);
            pos = 0;
        }
        constexpr qint64 kPiece = 1 << 16;
        const std::size_t was = buffer.size();
        // Grown first so that readEntry writes straight behind the unparsed bytes, then cut to
        // what arrived. Zero bytes mark the end of the part.
        buffer.resize(was + std::size_t(kPiece));
        const qint64 got = pkg.readEntry(buffer.data() + was, kPiece);
        if (got < 0)
            sheetDamaged(path);
        buffer.resize(was + std::size_t(got));
        ended = got == 0;
        return !ended;
    }
};

SheetRowStream::SheetRowStream(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
    const QByteArray start = sheetFileHead(path, 8);
    if (start.startsWith(kOle2Magic)) {
        d->table = XlsReader::readFirstSheet(path);
        d->isTable = true;
        return;
    }
    if (!start.startsWith("PK"))
        sheetNotSpreadsheet(path);
    if (d->pkg.open(path) != XlsxPackage::Opened::Ok)
        sheetDamaged(path);
    // The workbook and the strings are read whole first; the sheet's entry is opened last and is
    // then left open for more() to read in pieces.
    const QString sheetPath = sheetPartPath(d->pkg, path, 0);
    d->strings = sharedStrings(d->pkg, path);
    if (d->pkg.openEntry(sheetPath) != XlsxPackage::Read::Ok)
        sheetDamaged(path);
}

SheetRowStream::~SheetRowStream() = default;

// Gives the next row that has a cell, with its 0-based number; numbers may jump, since rows
// without cells are skipped. False at the end, with Cells empty and Row unchanged, and again on
// later calls.
bool SheetRowStream::next(int &row, std::vector<QVariant> &cells)
{
    cells.clear();
    if (d->isTable) {
        for (; d->tableRow < d->table.rowCount(); ++d->tableRow) {
            const std::vector<QVariant> &r = d->table.rows[std::size_t(d->tableRow)];
            if (std::any_of(r.begin(), r.end(), [](const QVariant &v) { return !v.isNull(); })) {
                // Steps past the row before returning, as the return skips the loop's own
                // increment.
                row = d->tableRow++;
                cells = r;
                return true;
            }
        }
        return false;
    }
    static constexpr std::string_view kRowEnd = "</row>";
    for (;;) {
        // The search starts over from pos after each new piece, so an end mark split as "</ro" and
        // "w>" is found once both halves are in the buffer.
        const std::size_t found = std::string_view(d->buffer).find(kRowEnd, d->pos);
        if (found == std::string_view::npos && d->more())
            continue;
        // A whole row, or what is left of the part at its end.
        const std::size_t stop = found == std::string_view::npos ? d->buffer.size() : found + kRowEnd.size();
        // Parsing waits for the end mark so that no tag or text is cut by a piece's edge. An empty
        // <row r="4"/> has no end mark and is parsed together with row 5, whose cells then set the
        // number returned.
        const char *p = d->buffer.data() + d->pos, *end = d->buffer.data() + stop;
        int cellRow = -1;
        parseSheetCells(p, end, d->strings, d->path, d->row, d->nextColumn, [&](int r, int c, const QVariant &v) {
            if (r < 0 || c < 0 || c >= kMaxSheetColumns)
                return;
            cellRow = r;
            if (int(cells.size()) <= c)
                cells.resize(std::size_t(c) + 1);
            cells[std::size_t(c)] = v;
        });
        // Moved before the return, so the next call begins behind this row.
        d->pos = stop;
        if (cellRow >= 0) {
            row = cellRow;
            return true;
        }
        // What follows the last row holds no cells, so the pass ends here; with an end mark found,
        // the row was merely empty and the search goes on.
        if (found == std::string_view::npos)
            return false;
    }
}

} // namespace mrl::office
