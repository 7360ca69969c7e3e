/*
 * Loads a whole workbook package into memory, lets a caller edit its sheets by 1-based row and
 * column, and writes the result as a new package. The constructor keeps the raw entries and parses
 * the sheets, shared strings, fonts and cell formats from them. The cell and row methods work on
 * the sheet chosen by selectSheet; reaching it through Impl's non-const sheet() marks it touched.
 * On saving, parts() regenerates touched sheets from the model, adds new formats to the styles and
 * adjusts the workbook's own parts. Both save methods write a temporary file beside the target and
 * rename it.
 */
#include "platform/office/XlsxTemplate.h"

#include "platform/base/Errors.h"
#include "platform/office/XlsxPackage.h"
#include "platform/office/ZipFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <vector>

namespace mrl::office {

namespace {

// The sheet limits of the .xlsx format: 2^20 rows and 2^14 columns, so the last cell is
// XFD1048576.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Being noreturn, it lets the checks that call it go on without a return of their own.
[[noreturn]] void templateFault(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("Error.\nШаблон \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

// Letters count from 1 with no zero digit, hence the c - 1 in both places. Column 55: 54 % 26 = 2
// gives C, then 54 / 26 = 2 gives B, so "BC".
QString columnName(int column)
{
    QString name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString cellName(int row, int column) { return columnName(column) + QString::number(row); }

// "BC12" as row 12, column 55; false for anything else.
bool parseCellName(QStringView ref, int &row, int &column)
{
    // Both loops stop once the number passes its limit, so a long run of letters or digits cannot
    // overflow an int. "BC12" gives 2 * 26 + 3 = 55 and then 12.
    qsizetype i = 0;
    column = 0;
    row = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && column <= kMaxColumns)
        column = column * 26 + (ref[i++].unicode() - u'A' + 1);
    // Letters alone or digits alone are no cell name. Lowercase letters and "$" end the first loop
    // and fail as well.
    if (i == 0 || i == ref.size())
        return false;
    while (i < ref.size() && ref[i].isDigit() && row <= kMaxRows)
        row = row * 10 + (ref[i++].unicode() - u'0');
    // Characters left over mean that a loop stopped early or that something follows the row
    // number, as in "A1:B2".
    return i == ref.size() && row > 0 && row <= kMaxRows && column <= kMaxColumns;
}

// Copies runs of plain characters in one piece. flush(i) appends the run before i and starts the
// next one after it, so the character at i is left out and the caller appends its replacement. For
// "a<b", flush(1) adds "a", "&lt;" follows, and the last flush adds "b".
void appendEscaped(QString &out, QStringView text, bool attribute)
{
    qsizetype plain = 0; // the run of characters that need nothing
    auto flush = [&](qsizetype i) {
        if (i > plain)
            out += text.mid(plain, i - plain);
        plain = i + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        switch (ch) {
        case u'&': flush(i); out += QLatin1String("&amp;"); break;
        case u'<': flush(i); out += QLatin1String("&lt;"); break;
        case u'>': flush(i); out += QLatin1String("&gt;"); break;
        // In element text a quote needs no escape and stays part of the plain run.
        case u'"':
            if (attribute) {
                flush(i);
                out += QLatin1String("&quot;");
            }
            break;
        default:
            // XML 1.0 holds no other control characters.
            if (ch < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r')
                flush(i);
        }
    }
    // Adds the run after the last replaced character, or the whole text when nothing was replaced.
    flush(text.size());
}

QString xmlEscaped(QStringView text, bool attribute)
{
    QString out;
    appendEscaped(out, text, attribute);
    return out;
}

// Writes digits straight into out without a temporary string, as it runs for the rows and styled
// cells of a sheet. The longest value has 20 characters with its sign, so 24 are enough.
void appendInt(QString &out, long long value)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out += QLatin1StringView(buffer, end - buffer);
}

// Letters are written backwards from position 8 and digits forwards from the same position, so the
// two parts meet without a copy. For row 12, column 55, C goes to position 7, B to 6 and "12" from
// 8 on. Columns within the sheet need three letters at most.
void appendCellName(QString &out, int row, int column)
{
    char buffer[32];
    char *p = buffer + 8;
    char *start = p;
    for (int c = column; c > 0; c = (c - 1) / 26)
        *--start = char('A' + (c - 1) % 26);
    const auto end = std::to_chars(p, buffer + sizeof buffer, row).ptr;
    out += QLatin1StringView(start, end - start);
}

} // namespace

// The sheet model, named for the Impl's fields.
namespace xlsxtemplate {
// One cell of the model. The kind decides how value is read: a Shared cell holds an index into the
// shared strings as text, while text set by a caller is a Text cell, so the shared strings part
// can stay as it is.
struct Cell {
    enum Kind : quint8 { Blank, Number, Shared, Text, Bool, Error, FormulaText };
    Kind kind = Blank;
    int style = -1; // no "s" attribute
    QString value;  // the number's text, the shared string's index, the text
    QString formula;
    QString formulaAttributes; // raw, as the template had them
};

// One row of the model, without its own number: the position in Sheet::rows gives it, so inserting
// rows needs no renumbering. The map is keyed by 1-based column and hands the cells out in the
// ascending order the sheet XML needs.
struct Row {
    QMap<int, Cell> cells;
    // Merged ranges within the row (first and last column): they move and
    // copy with it.
    QList<std::pair<int, int>> merges;
    QList<std::pair<QString, QString>> attributes; // other than r, spans, ht, customHeight
    // Negative means the row has no height of its own; 0 is a real height, that of a hidden row.
    double height = -1;
    bool customHeight = false;
    // Decides whether a row is written and whether lastRow counts it. A height or an attribute is
    // enough to keep a row without cells.
    bool isEmpty() const { return cells.isEmpty() && merges.isEmpty() && attributes.isEmpty() && height < 0; }
};

// A piece of the XML after the sheet data, kept as raw text. The name serves to place the
// rewritten merges and page breaks among these pieces.
struct Chunk {
    QString name; // the top-level element's name, empty for text between
    QString text;
};

// A parsed worksheet. What stands before and after the rows is kept as text, so elements this code
// does not model survive a rewrite; rows, merges and page breaks are modelled and written anew.
struct Sheet {
    QString name, part;
    QByteArray original;
    bool touched = false;
    QString head; // up to <sheetData>
    QList<Chunk> tail;
    std::vector<Row> rows;  // index = row - 1
    QList<CellRange> merges; // those over several rows
    bool formulas = false;   // any formula cell (inserting rows moves their references)
    // Kept sorted and without duplicates by addRowBreak, which searches it by bisection.
    QList<int> breaks; // rows starting a page
    double defaultHeight = 15;
};

} // namespace xlsxtemplate

namespace {

using xlsxtemplate::Cell;
using xlsxtemplate::Chunk;
using xlsxtemplate::Row;
using xlsxtemplate::Sheet;

// Where the rewritten elements stand among the worksheet's tail elements
// (the format fixes their order).
int tailRank(const QString &name)
{
    // The rank is the position in this list: mergeCells is 8, rowBreaks 17. An unknown name ranks
    // after the whole list, so merges and breaks still waiting are written before it.
    static const QStringList order = {
        QStringLiteral("sheetCalcPr"),     QStringLiteral("sheetProtection"),  QStringLiteral("protectedRanges"),
        QStringLiteral("scenarios"),       QStringLiteral("autoFilter"),       QStringLiteral("sortState"),
        QStringLiteral("dataConsolidate"), QStringLiteral("customSheetViews"), QStringLiteral("mergeCells"),
        QStringLiteral("phoneticPr"),      QStringLiteral("conditionalFormatting"), QStringLiteral("dataValidations"),
        QStringLiteral("hyperlinks"),      QStringLiteral("printOptions"),     QStringLiteral("pageMargins"),
        QStringLiteral("pageSetup"),       QStringLiteral("headerFooter"),     QStringLiteral("rowBreaks"),
        QStringLiteral("colBreaks"),       QStringLiteral("customProperties"), QStringLiteral("cellWatches"),
        QStringLiteral("ignoredErrors"),   QStringLiteral("smartTags"),        QStringLiteral("drawing"),
        QStringLiteral("legacyDrawing"),   QStringLiteral("legacyDrawingHF"),  QStringLiteral("picture"),
        QStringLiteral("oleObjects"),      QStringLiteral("controls"),         QStringLiteral("webPublishItems"),
        QStringLiteral("tableParts"),      QStringLiteral("extLst")};
    const qsizetype i = order.indexOf(name);
    return i < 0 ? int(order.size()) : int(i);
}

// Cell references of a formula from row At on moved down by Count (only
// those without "$" before the row when Relative, as a copied formula's);
// other sheets' references (after "!") and names stay.
QString shiftFormula(const QString &formula, int at, int count, bool relative = false)
{
    // The look-behind and look-ahead keep parts of longer words from matching: in LOG10(A2) the
    // "LOG10" is followed by a bracket and is passed over, while A2 matches. A reference straight
    // after "!" is passed over too.
    static const QRegularExpression ref(QStringLiteral(R"((?<![A-Za-z0-9_$!.'"])(\$?)([A-Z]{1,3})(\$?)(\d+)(?![\d(A-Za-z_!]))"));
    QString out;
    qsizetype last = 0;
    auto it = ref.globalMatch(formula);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int row = m.captured(4).toInt();
        // A skipped reference does not advance last, so its text is copied along with the next
        // piece. A row number too large for an int reads as 0 and is skipped here as well.
        if (row < at || (relative && !m.captured(3).isEmpty()))
            continue;
        // Copies up to the row digits and replaces just those. With at 5 and count 2,
        // "SUM(A1:A10)" keeps A1, turns A10 into A12 and gives "SUM(A1:A12)".
        out += QStringView(formula).mid(last, m.capturedStart(4) - last);
        out += row + count >= 1 ? QString::number(row + count) : QStringLiteral("#REF!");
        last = m.capturedEnd(4);
    }
    // No reference was changed, so the formula goes back as it came.
    if (last == 0)
        return formula;
    out += QStringView(formula).mid(last);
    return out;
}

// Splits one worksheet's XML into the text before the rows, the rows themselves and the elements
// after them, and fills the given Sheet. Whatever it cannot make sense of ends in templateFault
// through damaged().
class SheetParser {
public:
    SheetParser(const QString &path, Sheet &sheet) : m_path(path), m_sheet(sheet) {}

    void parse()
    {
        const QString xml = QString::fromUtf8(m_sheet.original);
        qsizetype open = xml.indexOf(QLatin1String("<sheetData"));
        if (open < 0)
            damaged();
        const qsizetype openEnd = xml.indexOf(u'>', open);
        if (openEnd < 0)
            damaged();
        qsizetype dataEnd = openEnd + 1, tailStart = openEnd + 1;
        // An empty sheet may have a self-closing <sheetData/>. It has no end tag to look for, and
        // the tail starts right after it.
        if (xml.at(openEnd - 1) != u'/') {
            dataEnd = xml.indexOf(QLatin1String("</sheetData>"), openEnd);
            if (dataEnd < 0)
                damaged();
            // 12 is the length of "</sheetData>".
            tailStart = dataEnd + 12;
        }
        const qsizetype close = xml.lastIndexOf(QLatin1String("</worksheet>"));
        // Catches a missing end tag, where the search gives -1, as well as one that stands before
        // the end of the rows.
        if (close < tailStart)
            damaged();
        m_sheet.head = xml.left(open);
        // The dimension element records the used range, which edits can make stale. It is
        // optional, so the rewritten sheet goes without it.
        static const QRegularExpression dimension(QStringLiteral(R"(<dimension\b[^>]*/>)"));
        m_sheet.head.remove(dimension);
        // The height of rows that give none of their own; without this attribute the model's 15
        // points stay.
        static const QRegularExpression defaultHeight(QStringLiteral(R"re(<sheetFormatPr\b[^>]*\bdefaultRowHeight="([0-9.]+)")re"));
        if (const QRegularExpressionMatch m = defaultHeight.match(m_sheet.head); m.hasMatch())
            m_sheet.defaultHeight = m.captured(1).toDouble();
        if (dataEnd > openEnd + 1)
            parseRows(xml.mid(openEnd + 1, dataEnd - openEnd - 1));
        parseTail(xml.mid(tailStart, close - tailStart));
    }

private:
    [[noreturn]] void damaged() const
    {
        templateFault(m_path, QStringLiteral("лист \"%1\" (%2) повреждён").arg(m_sheet.name, m_sheet.part));
    }

    void parseRows(const QString &fragment)
    {
        // The stream reader needs a single root element, so the fragment gets one. Namespace
        // processing is off because prefixes used on rows and cells are declared on the worksheet
        // element, which is not part of the fragment.
        QString wrapped = QStringLiteral("<x>") + fragment + QStringLiteral("</x>");
        QXmlStreamReader x(wrapped);
        x.setNamespaceProcessing(false);
        int rowNo = 0;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == QLatin1String("row")) {
                bool ok = false;
                const int r = x.attributes().value(QStringLiteral("r")).toInt(&ok);
                // The r attribute is optional: a row without it follows the previous one, and the
                // first such row is row 1.
                rowNo = ok ? r : rowNo + 1;
                if (rowNo <= 0 || rowNo > kMaxRows)
                    damaged();
                Row &row = rowAt(rowNo);
                // The number is left out because the position holds it, and spans because it is an
                // optional hint that edits would make wrong. Other attributes are kept by their
                // full name, prefix included, to be written back.
                for (const QXmlStreamAttribute &a : x.attributes()) {
                    const QString name = a.qualifiedName().toString();
                    if (name == QLatin1String("ht"))
                        row.height = a.value().toDouble();
                    else if (name == QLatin1String("customHeight"))
                        row.customHeight = a.value() == QLatin1String("1") || a.value() == QLatin1String("true");
                    else if (name != QLatin1String("r") && name != QLatin1String("spans"))
                        row.attributes.append({name, a.value().toString()});
                }
                // A first cell without a reference then lands in column 1.
                m_column = 0;
            } else if (x.name() == QLatin1String("c")) {
                if (rowNo == 0)
                    damaged();
                parseCell(x, rowNo);
            }
        }
        if (x.hasError())
            damaged();
    }

    // Reads one cell up to its closing tag and stores it in the row.
    void parseCell(QXmlStreamReader &x, int rowNo)
    {
        // A cell without a reference stands right after the previous one. A reference that is
        // given may skip columns, but has to name the row it stands in.
        int r = rowNo, c = m_column + 1;
        const QStringView ref = x.attributes().value(QStringLiteral("r"));
        if (!ref.isEmpty() && (!parseCellName(ref, r, c) || r != rowNo))
            damaged();
        m_column = c;
        Cell cell;
        bool ok = true;
        if (const QStringView s = x.attributes().value(QStringLiteral("s")); !s.isEmpty())
            cell.style = s.toInt(&ok);
        if (!ok)
            damaged();
        const QString type = x.attributes().value(QStringLiteral("t")).toString();
        QString v, inlineText;
        // Runs through the cell's own end tag, so parseRows goes on with the next cell.
        while (!x.atEnd()) {
            const QXmlStreamReader::TokenType token = x.readNext();
            if (token == QXmlStreamReader::EndElement && x.name() == QLatin1String("c"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == QLatin1String("v")) {
                v = x.readElementText();
            } else if (x.name() == QLatin1String("f")) {
                QStringList attrs;
                // The reader hands attribute values out unescaped, so they are escaped again here;
                // sheetXml writes the joined text as it is.
                for (const QXmlStreamAttribute &a : x.attributes())
                    attrs << a.qualifiedName().toString() + QStringLiteral("=\"") + xmlEscaped(a.value(), true) + u'"';
                cell.formulaAttributes = attrs.join(u' ');
                cell.formula = x.readElementText();
            } else if (x.name() == QLatin1String("t")) {
                // Formatted inline text comes in several runs, each with its own t element; they
                // are joined into one plain text.
                inlineText += x.readElementText();
            }
        }
        // Checked before the type, since a formula cell also carries the type and value of its
        // last result, and both are dropped. Attributes alone are enough: a cell that follows a
        // shared formula can have an f element with attributes and no text.
        if (!cell.formula.isEmpty() || !cell.formulaAttributes.isEmpty()) {
            cell.kind = Cell::FormulaText;
            m_sheet.formulas = true;
        } else if (type == QLatin1String("s")) {
            // A shared cell without an index becomes blank, so value() does not take it for string
            // 0.
            cell.kind = v.isEmpty() ? Cell::Blank : Cell::Shared;
            cell.value = v.trimmed();
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
            cell.kind = Cell::Text;
            cell.value = type == QLatin1String("str") ? v : inlineText;
        } else if (type == QLatin1String("b")) {
            cell.kind = Cell::Bool;
            cell.value = v;
        } else if (type == QLatin1String("e")) {
            cell.kind = Cell::Error;
            cell.value = v;
        } else if (!v.trimmed().isEmpty()) {
            // The number stays in the template's own spelling, so an unchanged cell is written
            // back without rounding; the conversion below just checks it.
            cell.kind = Cell::Number;
            cell.value = v.trimmed();
            v.toDouble(&ok);
            if (!ok)
                damaged();
        }
        // A cell that falls through without a value is stored as Blank, which keeps its style. A
        // second cell for the same column replaces the first.
        rowAt(rowNo).cells.insert(c, cell);
    }

    // Cuts the text after the rows into its top-level elements, keeping each as raw XML. Merges
    // and row breaks go into the model instead and get no chunk.
    void parseTail(const QString &fragment)
    {
        QString wrapped = QStringLiteral("<x>") + fragment + QStringLiteral("</x>");
        QXmlStreamReader x(wrapped);
        x.setNamespaceProcessing(false);
        // The wrapper is depth 1, a top-level element depth 2 and its children depth 3.
        int depth = 0;
        // Both offsets start at 3, the length of "<x>".
        qsizetype start = 3, tokenStart = 3;
        QString name;
        while (!x.atEnd()) {
            // Taken before the next token is read, this is the end of the previous token and so
            // the start of the coming one.
            tokenStart = qsizetype(x.characterOffset());
            const QXmlStreamReader::TokenType token = x.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (++depth == 2) {
                    // Whitespace or other text between two elements becomes a chunk without a
                    // name.
                    if (tokenStart > start)
                        m_sheet.tail.append({QString(), wrapped.mid(start, tokenStart - start)});
                    start = tokenStart;
                    name = x.name().toString();
                }
                if (depth == 3 && name == QLatin1String("mergeCells") && x.name() == QLatin1String("mergeCell"))
                    addMerge(x.attributes().value(QStringLiteral("ref")));
                if (depth == 3 && name == QLatin1String("rowBreaks") && x.name() == QLatin1String("brk")) {
                    bool ok = false;
                    const int id = x.attributes().value(QStringLiteral("id")).toInt(&ok);
                    if (!ok || id < 0 || id >= kMaxRows)
                        damaged();
                    // A break's id is the row above it, while the model keeps the row that starts
                    // the page: id 20 becomes row 21, and sheetXml writes 20 again. The check
                    // above keeps the result within the sheet.
                    m_sheet.breaks.append(id + 1);
                }
            } else if (token == QXmlStreamReader::EndElement) {
                // Compares the depth before lowering it, so this is the end tag of a top-level
                // element.
                if (depth-- == 2) {
                    const qsizetype end = qsizetype(x.characterOffset());
                    if (name != QLatin1String("mergeCells") && name != QLatin1String("rowBreaks"))
                        m_sheet.tail.append({name, wrapped.mid(start, end - start)});
                    start = end;
                }
            }
        }
        if (x.hasError())
            damaged();
        // addRowBreak searches this list with lower_bound, which needs it sorted.
        std::sort(m_sheet.breaks.begin(), m_sheet.breaks.end());
    }

    // A merge needs two corners, the first above and to the left of the second or level with it; a
    // single cell name counts as damage.
    void addMerge(QStringView ref)
    {
        const qsizetype colon = ref.indexOf(u':');
        CellRange range{};
        if (colon < 0 || !parseCellName(ref.left(colon), range.firstRow, range.firstColumn) ||
            !parseCellName(ref.mid(colon + 1), range.lastRow, range.lastColumn) || range.lastRow < range.firstRow ||
            range.lastColumn < range.firstColumn)
            damaged();
        // A merge within one row is kept in the row, so inserting rows moves it and insertRowCopy
        // copies it with no further work. Merges over several rows stay with the sheet, where
        // insertRows adjusts their bounds.
        if (range.firstRow == range.lastRow)
            rowAt(range.firstRow).merges.append({range.firstColumn, range.lastColumn});
        else
            m_sheet.merges.append(range);
    }

    // Gives the row of a 1-based number, growing the list with empty rows up to it. A later call
    // may grow the list again and move the rows, so the reference must not be kept across calls.
    Row &rowAt(int row)
    {
        if (std::size_t(row) > m_sheet.rows.size())
            m_sheet.rows.resize(std::size_t(row));
        return m_sheet.rows[std::size_t(row - 1)];
    }

    const QString &m_path;
    Sheet &m_sheet;
    // Column of the last cell read in the current row, 0 before the first.
    int m_column = 0;
};

// Each si element gives one string, even an empty one, so positions in the list match the indices
// that cells hold. The runs of formatted text are joined.
QStringList parseSharedStrings(const QByteArray &bytes, bool &ok)
{
    QStringList strings;
    QXmlStreamReader x(bytes);
    QString current;
    // Above 0 inside a phonetic reading hint (rPh), whose text is not part of the cell's string.
    int phonetic = 0;
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("si"))
                current.clear();
            else if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                current += x.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("si"))
                strings << current;
            else if (x.name() == QLatin1String("rPh"))
                --phonetic;
        }
    }
    ok = !x.hasError();
    return strings;
}

} // namespace

// The state behind the public class: the raw package, the sheet models made from it and the fonts
// and formats added since. The sheet index is 0-based here and 1-based in the public methods.
struct XlsxTemplate::Impl {
    QString path;
    QList<std::pair<QString, QByteArray>> entries; // the package in its order
    QList<Sheet> sheets;
    QStringList shared;
    int current = 0;
    // Fonts and cell formats added by setRowFont: appended to styles.xml.
    QStringList addedFonts, addedFormats;
    int baseFonts = 0, baseFormats = 0;
    // Their positions are the indices that fontId and a cell's style refer to, so the order must
    // stay as read.
    QStringList fonts, formats; // the template's own, raw
    // Lets equal requests share one format instead of adding another font and format for each
    // cell.
    QHash<QString, int> derived; // "format|bold|name" -> new format index

    // Marks the sheet as touched, so parts() writes it from the model instead of passing its
    // original bytes on.
    Sheet &sheet()
    {
        Sheet &s = sheets[current];
        s.touched = true;
        return s;
    }
    const Sheet &sheet() const { return sheets[current]; }

    static void checkCell(int row, int column)
    {
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            throw Error(QStringLiteral("Ячейка (%1, %2) вне листа").arg(row).arg(column));
    }

    // Grows the sheet up to the row when needed. The reference holds until rows are added or
    // inserted.
    Row &row(int r)
    {
        Sheet &s = sheet();
        if (r < 1 || r > kMaxRows)
            throw Error(QStringLiteral("Строка %1 вне листа").arg(r));
        if (std::size_t(r) > s.rows.size())
            s.rows.resize(std::size_t(r));
        return s.rows[std::size_t(r - 1)];
    }
    // For looking at a row without creating it: the sheet neither grows nor becomes touched, and a
    // row beyond the stored ones gives null.
    const Row *rowIf(int r) const
    {
        const Sheet &s = sheet();
        return r >= 1 && std::size_t(r) <= s.rows.size() ? &s.rows[std::size_t(r - 1)] : nullptr;
    }

    // Finds the cell or creates it, so it suits writing; readers go through rowIf.
    Cell &cell(int r, int c)
    {
        checkCell(r, c);
        Row &rw = row(r);
        auto it = rw.cells.find(c);
        if (it == rw.cells.end()) {
            Cell fresh;
            // A new cell takes the row's own format, as the spreadsheet does.
            for (const auto &[name, value] : rw.attributes)
                if (name == QLatin1String("s"))
                    fresh.style = value.toInt();
            it = rw.cells.insert(c, fresh);
        }
        return it.value();
    }

    QByteArray stylesEntry() const;
    QByteArray sheetXml(const Sheet &s) const;
    int derivedFormat(int format, bool bold, const QString &name);
    QList<std::pair<QString, QByteArray>> parts() const;
};

XlsxTemplate::XlsxTemplate(const QString &path, qint64 maxBytes) : d(std::make_unique<Impl>())
{
    d->path = path;
    const QFileInfo info(path);
    if (!info.isFile())
        templateFault(path, QStringLiteral("файл не найден"));
    // The same limit holds for the file on disk and, further down, for the sum of its unpacked
    // parts.
    if (info.size() > maxBytes)
        templateFault(path, QStringLiteral("файл больше %1 КБ").arg(maxBytes / 1024));
    // A package cut short has lost its directory, not its signature.
    QFile head(path);
    const bool zipSigned = head.open(QIODevice::ReadOnly) && head.read(4) == QByteArrayLiteral("PK\x03\x04");
    XlsxPackage pkg;
    const XlsxPackage::Opened opened = pkg.open(path);
    // A file with the zip signature that libzip does not recognise is reported below as a damaged
    // archive; without the signature it is no workbook at all.
    if (opened == XlsxPackage::Opened::NotZip && !zipSigned)
        templateFault(path, QStringLiteral("файл не является книгой .xlsx"));
    if (opened != XlsxPackage::Opened::Ok)
        templateFault(path, QStringLiteral("архив книги повреждён"));
    // What is still allowed for the remaining parts. With a limit of 10 MB, a first part of 4 MB
    // leaves 6 MB for the rest, so many small parts cannot add up to more than the limit.
    qint64 left = maxBytes;
    for (const QString &name : pkg.names()) {
        QByteArray bytes;
        // Directory entries have no content and are not carried into the saved book.
        if (name.endsWith(u'/'))
            continue;
        if (pkg.read(name, bytes, left) != XlsxPackage::Read::Ok)
            templateFault(path, QStringLiteral("часть \"%1\" повреждена или распакованная книга больше %2 КБ")
                                    .arg(name)
                                    .arg(maxBytes / 1024));
        left -= bytes.size();
        d->entries.append({name, bytes});
    }
    // The pointers it returns lead into d->entries, so nothing may be appended to that list while
    // they are in use.
    auto entry = [this](const QString &name) -> const QByteArray * {
        for (const auto &[n, bytes] : d->entries)
            if (n == name)
                return &bytes;
        return nullptr;
    };
    const QByteArray *workbook = entry(QStringLiteral("xl/workbook.xml"));
    if (!workbook)
        templateFault(path, QStringLiteral("в книге нет части xl/workbook.xml"));
    QList<XlsxPackage::Sheet> sheets;
    if (!pkg.sheets(*workbook, sheets))
        templateFault(path, QStringLiteral("описание листов книги повреждено"));
    if (sheets.isEmpty())
        templateFault(path, QStringLiteral("в книге нет листов"));
    for (const XlsxPackage::Sheet &ref : sheets) {
        const QByteArray *bytes = entry(ref.path);
        if (!bytes)
            templateFault(path, QStringLiteral("нет листа \"%1\" (%2)").arg(ref.name, ref.path));
        Sheet s;
        s.name = ref.name;
        s.part = ref.path;
        s.original = *bytes;
        SheetParser(path, s).parse();
        d->sheets.append(std::move(s));
    }
    // The shared strings part is optional: a book without text cells can lack it.
    if (const QByteArray *shared = entry(QStringLiteral("xl/sharedStrings.xml"))) {
        bool ok = false;
        d->shared = parseSharedStrings(*shared, ok);
        if (!ok)
            templateFault(path, QStringLiteral("часть xl/sharedStrings.xml повреждена"));
    }
    // Without a styles part the lists stay empty and the book still loads; derivedFormat then
    // refuses to make new formats.
    if (const QByteArray *styles = entry(QStringLiteral("xl/styles.xml"))) {
        const QString xml = QString::fromUtf8(*styles);
        // The word boundary keeps "<font" from matching "<fonts". Both the self-closing form and
        // the form with children are taken whole.
        static const QRegularExpression font(QStringLiteral(R"(<font\b[^>]*(?:/>|>.*?</font>))"),
                                             QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression xf(QStringLiteral(R"(<xf\b[^>]*(?:/>|>.*?</xf>))"),
                                           QRegularExpression::DotMatchesEverythingOption);
        // Cuts out one list by its tag. This matters for xf, which also occurs in cellStyleXfs,
        // while cell styles index cellXfs.
        auto block = [&xml](const QString &tag) {
            const qsizetype a = xml.indexOf(u'<' + tag), b = xml.indexOf(QStringLiteral("</") + tag + u'>');
            return a >= 0 && b > a ? xml.mid(a, b - a) : QString();
        };
        for (auto it = font.globalMatch(block(QStringLiteral("fonts"))); it.hasNext();)
            d->fonts << it.next().captured(0);
        for (auto it = xf.globalMatch(block(QStringLiteral("cellXfs"))); it.hasNext();)
            d->formats << it.next().captured(0);
    }
}

XlsxTemplate::~XlsxTemplate() = default;

QString XlsxTemplate::path() const { return d->path; }
int XlsxTemplate::sheetCount() const { return int(d->sheets.size()); }

// A number outside the book gives an empty name; selectSheet raises an error for it.
QString XlsxTemplate::sheetName(int sheet) const
{
    return sheet >= 1 && sheet <= sheetCount() ? d->sheets[sheet - 1].name : QString();
}

void XlsxTemplate::selectSheet(int sheet)
{
    if (sheet < 1 || sheet > sheetCount())
        throw Error(QStringLiteral("В шаблоне \"%1\" нет листа %2").arg(QFileInfo(d->path).fileName()).arg(sheet));
    d->current = sheet - 1;
}

int XlsxTemplate::currentSheet() const { return d->current + 1; }

// Replaces the content and leaves the style alone. Empty text makes the cell blank, so value()
// gives an invalid QVariant for it and not an empty string.
void XlsxTemplate::setText(int row, int column, const QString &text)
{
    Cell &c = d->cell(row, column);
    // The formula goes too: a cell that turned into text or a number must not carry remains of it.
    c.formula.clear();
    c.formulaAttributes.clear();
    c.kind = text.isEmpty() ? Cell::Blank : Cell::Text;
    c.value = text;
}

void XlsxTemplate::setNumber(int row, int column, double value)
{
    Cell &c = d->cell(row, column);
    c.formula.clear();
    c.formulaAttributes.clear();
    c.kind = Cell::Number;
    // The shortest text that reads back as the same double: 0.1 is stored as "0.1".
    c.value = QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Writes the values from the given column to the right. A null clears its cell's content, the
// listed numeric types become numbers, and other types are written as their text, so a bool gives
// "true" or "false".
void XlsxTemplate::setRange(int row, int column, const QVariantList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        const int c = column + int(i);
        if (v.isNull())
            clearContents(row, c);
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                 v.typeId() == QMetaType::Float)
            setNumber(row, c, v.toDouble());
        else
            setText(row, c, v.toString());
    }
}

// Empties a cell but keeps it and its style, so borders and background stay. A missing row or cell
// is not created.
void XlsxTemplate::clearContents(int row, int column)
{
    Impl::checkCell(row, column);
    if (!d->rowIf(row))
        return;
    Row &r = d->row(row);
    if (auto it = r.cells.find(column); it != r.cells.end()) {
        it->kind = Cell::Blank;
        it->value.clear();
        it->formula.clear();
        it->formulaAttributes.clear();
    }
}

// Gives a double for a number, a string starting with "=" for a formula, and the stored text for
// the rest; a bool cell therefore gives text such as "1". A missing or blank cell gives an invalid
// QVariant.
QVariant XlsxTemplate::value(int row, int column) const
{
    const Row *r = d->rowIf(row);
    if (!r)
        return {};
    const auto it = r->cells.constFind(column);
    if (it == r->cells.cend())
        return {};
    switch (it->kind) {
    case Cell::Blank: return {};
    case Cell::Number: return it->value.toDouble();
    // An index outside the list gives an empty string.
    case Cell::Shared: return d->shared.value(it->value.toInt());
    case Cell::FormulaText: return QString(u'=' + it->formula);
    case Cell::Text:
    case Cell::Bool:
    case Cell::Error: return it->value;
    }
    return {};
}

QString XlsxTemplate::text(int row, int column) const
{
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

// -1 stands both for a missing cell and for a cell without a style.
int XlsxTemplate::cellFormat(int row, int column) const
{
    const Row *r = d->rowIf(row);
    return r && r->cells.contains(column) ? r->cells.value(column).style : -1;
}

// Searches from the end, because the row list may end in empty rows: asking for a row to write
// creates the ones before it. Gives 0 for an empty sheet.
int XlsxTemplate::lastRow() const
{
    const std::vector<Row> &rows = d->sheet().rows;
    for (std::size_t i = rows.size(); i > 0; --i)
        if (!rows[i - 1].isEmpty())
            return int(i);
    return 0;
}

// Cells decide here, blank ones included; a row with just a height does not count, though lastRow
// counts it.
bool XlsxTemplate::hasRow(int row) const
{
    const Row *r = d->rowIf(row);
    return r && !r->cells.isEmpty();
}

void XlsxTemplate::insertRows(int row, int count)
{
    if (count <= 0)
        return;
    // The last used row must still fit after the move. Empty rows at the end of the list do not
    // count against the limit.
    if (row < 1 || row > kMaxRows || lastRow() + count > kMaxRows)
        throw Error(QStringLiteral("Строки нельзя вставить: лист кончается"));
    Sheet &s = d->sheet();
    // Past the stored rows there is nothing to move, and the gap is empty already.
    if (std::size_t(row) <= s.rows.size())
        s.rows.insert(s.rows.begin() + (row - 1), std::size_t(count), Row());
    // A merge at or below the insertion moves whole, and one that spans it grows. With two rows
    // inserted at 5, rows 3 to 6 become 3 to 8, and rows 5 to 6 become 7 to 8.
    for (CellRange &m : s.merges) {
        if (m.firstRow >= row)
            m.firstRow += count;
        if (m.lastRow >= row)
            m.lastRow += count;
    }
    // A break on the insertion row moves along, so the page still starts with the same content.
    for (int &b : s.breaks)
        if (b >= row)
            b += count;
    // The flag is set when the sheet is parsed and spares a walk over all cells on sheets without
    // formulas.
    if (!s.formulas)
        return;
    for (Row &r : s.rows)
        for (Cell &c : r.cells)
            if (c.kind == Cell::FormulaText)
                c.formula = shiftFormula(c.formula, row, count);
}

// Inserts a row that repeats the source with its cells, styles, height and one-row merges. A
// source beyond the stored rows gives an empty row.
void XlsxTemplate::insertRowCopy(int source, int row)
{
    if (source < 1 || source > kMaxRows)
        throw Error(QStringLiteral("Строка %1 вне листа").arg(source));
    const Row *src = d->rowIf(source);
    // Copied by value before the insertion, which can move the rows in memory and shift the source
    // down.
    const Row copy = src ? *src : Row();
    insertRows(row, 1);
    Row &target = d->row(row);
    target = copy;
    // As the insertion moved every other formula, then by the copy's own
    // distance from where the source now stands.
    const int moved = source >= row ? source + 1 : source;
    // Copying row 3 to a new row 5 with "A3+$B$1+A9": the insertion makes A9 into A10, then the
    // distance 5 - 3 = 2 gives "A5+$B$1+A12". A row marked with "$" follows the insertion but not
    // the copying.
    for (Cell &c : target.cells)
        if (c.kind == Cell::FormulaText)
            c.formula = shiftFormula(shiftFormula(c.formula, row, 1), 1, row - moved, true);
}

// Empties the cells in place and keeps their styles and merges. No cell is removed, so the loop's
// iterator stays usable.
void XlsxTemplate::clearRowContents(int row)
{
    if (!d->rowIf(row))
        return;
    for (auto it = d->row(row).cells.begin(); it != d->row(row).cells.end(); ++it)
        clearContents(row, it.key());
}

// Removes cells, attributes and merges and keeps the height, so the rows below do not move on the
// page.
void XlsxTemplate::clearRow(int row)
{
    if (!d->rowIf(row))
        return;
    Row &r = d->row(row);
    const double height = r.height;
    const bool custom = r.customHeight;
    r = Row();
    r.height = height;
    r.customHeight = custom;
    // A merge over several rows that covers this one goes whole, its part in the neighbouring rows
    // included.
    d->sheet().merges.removeIf([row](const CellRange &m) { return m.firstRow <= row && m.lastRow >= row; });
}

double XlsxTemplate::rowHeight(int row) const
{
    const Row *r = d->rowIf(row);
    return r && r->height >= 0 ? r->height : d->sheet().defaultHeight;
}

void XlsxTemplate::setRowHeight(int row, double points)
{
    Row &r = d->row(row);
    // 409 points is the greatest row height spreadsheet programs accept; a negative value becomes
    // 0.
    r.height = std::clamp(points, 0.0, 409.0);
    // Marks the height as set by hand; without the mark a program may fit the row to its content.
    r.customHeight = true;
}

// Gives the index of a format that equals the given one except for its font's name and boldness.
// With 5 fonts and 20 formats in the template, the first request adds font 5 and format 20, and
// the same request later gives 20 again from the cache.
int XlsxTemplate::Impl::derivedFormat(int format, bool bold, const QString &name)
{
    const QString key = QStringLiteral("%1|%2|%3").arg(format).arg(bold).arg(name);
    if (const auto it = derived.constFind(key); it != derived.cend())
        return it.value();
    if (formats.isEmpty())
        throw Error(QStringLiteral("В шаблоне \"%1\" нет таблицы стилей").arg(QFileInfo(path).fileName()));
    static const QRegularExpression fontId(QStringLiteral(R"re(\bfontId="(\d+)")re"));
    // A cell without a style (-1) starts from format 0, and an index outside the list from the
    // first format.
    const QString xf = formats.value(std::max(format, 0), formats.first());
    // A format without a fontId gives an empty capture, which reads as 0, the default font.
    const int baseFont = fontId.match(xf).captured(1).toInt();
    QString font = fonts.value(baseFont, QStringLiteral("<font/>"));
    static const QRegularExpression boldTag(QStringLiteral(R"(<b\s*/>|<b\s+val="[^"]*"\s*/>)"));
    static const QRegularExpression nameTag(QStringLiteral(R"(<name\s+val="[^"]*"\s*/>)"));
    // The old marks go first, so the font does not end up with two names or with a bold mark that
    // contradicts the new one.
    font.remove(boldTag);
    font.remove(nameTag);
    // A self-closing font is opened up, so that there is a body to insert into.
    if (font.endsWith(QLatin1String("/>")))
        font = font.left(font.size() - 2) + QStringLiteral("></font>");
    const qsizetype bodyStart = font.indexOf(u'>') + 1;
    font.insert(bodyStart, bold ? QStringLiteral("<b/>") : QString());
    font.insert(font.lastIndexOf(QLatin1String("</font>")),
                QStringLiteral("<name val=\"%1\"/>").arg(xmlEscaped(name, true)));
    // New fonts follow the template's own in the saved list, so existing indices keep their
    // meaning.
    const int newFont = int(fonts.size() + addedFonts.size());
    addedFonts << font;
    QString newXf = xf;
    if (fontId.match(newXf).hasMatch())
        newXf.replace(fontId, QStringLiteral("fontId=\"%1\"").arg(newFont));
    else
        newXf.insert(3, QStringLiteral(" fontId=\"%1\"").arg(newFont));
    if (!newXf.contains(QLatin1String("applyFont=")))
        newXf.insert(3, QStringLiteral(" applyFont=\"1\""));
    const int index = int(formats.size() + addedFormats.size());
    addedFormats << newXf;
    derived.insert(key, index);
    return index;
}

// Gives the row's existing cells a changed font and keeps the rest of their formats: borders,
// number format, alignment. A row without cells still gets the format for itself.
void XlsxTemplate::setRowFont(int row, bool bold, const QString &name)
{
    Row &r = d->row(row);
    for (Cell &c : r.cells)
        c.style = d->derivedFormat(c.style, bold, name);
    bool styled = false;
    // The row's own style changes as well, because Impl::cell gives it to cells created later.
    for (auto &[attr, value] : r.attributes)
        if (attr == QLatin1String("s")) {
            value = QString::number(d->derivedFormat(value.toInt(), bold, name));
            styled = true;
        }
    // A row without a style gets one made from format 0, and customFormat tells the program to
    // apply it.
    if (!styled) {
        r.attributes.append({QStringLiteral("s"), QString::number(d->derivedFormat(0, bold, name))});
        r.attributes.append({QStringLiteral("customFormat"), QStringLiteral("1")});
    }
}

void XlsxTemplate::addRowBreak(int row)
{
    Impl::checkCell(row, 1);
    QList<int> &breaks = d->sheet().breaks;
    // Finds the place that keeps the list sorted and leaves a break that is already there alone.
    const auto it = std::lower_bound(breaks.begin(), breaks.end(), row);
    if (it == breaks.end() || *it != row)
        breaks.insert(it, row);
}

QList<int> XlsxTemplate::rowBreaks() const { return d->sheet().breaks; }
// Joins the sheet's merges with those kept in the rows. The ones over several rows come first, so
// the list is not sorted by row.
QList<CellRange> XlsxTemplate::merges() const
{
    QList<CellRange> out = d->sheet().merges;
    const std::vector<Row> &rows = d->sheet().rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const auto &[first, last] : rows[i].merges)
            out.append({int(i + 1), first, int(i + 1), last});
    return out;
}

// Writes a sheet from the model: the kept head, the rows, then the kept tail with merges and page
// breaks put back at their places.
QByteArray XlsxTemplate::Impl::sheetXml(const Sheet &s) const
{
    QString out = s.head;
    out.reserve(out.size() + qsizetype(s.rows.size()) * 200);
    out += QLatin1String("<sheetData>");
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const Row &r = s.rows[i];
        // Empty rows are left out; the r attribute of the next row shows the gap.
        if (r.isEmpty())
            continue;
        const int rowNo = int(i + 1);
        out += QLatin1String("<row r=\"");
        appendInt(out, rowNo);
        out += u'"';
        if (r.height >= 0) {
            out += QLatin1String(" ht=\"");
            out += QString::number(r.height, 'g', QLocale::FloatingPointShortest);
            out += u'"';
        }
        if (r.customHeight)
            out += QLatin1String(" customHeight=\"1\"");
        for (const auto &[name, value] : r.attributes) {
            out += u' ';
            out += name;
            out += QLatin1String("=\"");
            // The parser stored these values unescaped, so they are escaped again.
            appendEscaped(out, value, true);
            out += u'"';
        }
        out += u'>';
        for (auto it = r.cells.cbegin(); it != r.cells.cend(); ++it) {
            const Cell &c = *it;
            out += QLatin1String("<c r=\"");
            appendCellName(out, rowNo, it.key());
            out += u'"';
            if (c.style >= 0) {
                out += QLatin1String(" s=\"");
                appendInt(out, c.style);
                out += u'"';
            }
            switch (c.kind) {
            // A blank cell closes itself, and continue goes on with the next cell of the loop,
            // past the closing tag below.
            case Cell::Blank: out += QLatin1String("/>"); continue;
            case Cell::Number: out += QLatin1String("><v>"); out += c.value; out += QLatin1String("</v>"); break;
            case Cell::Shared: out += QLatin1String(" t=\"s\"><v>"); out += c.value; out += QLatin1String("</v>"); break;
            case Cell::Bool: out += QLatin1String(" t=\"b\"><v>"); out += c.value; out += QLatin1String("</v>"); break;
            case Cell::Error:
                out += QLatin1String(" t=\"e\"><v>");
                appendEscaped(out, c.value, false);
                out += QLatin1String("</v>");
                break;
            case Cell::Text:
                // Text is written inside the cell, so the shared strings need no change. The space
                // attribute keeps blanks at the start and end of the text.
                out += QLatin1String(" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
                appendEscaped(out, c.value, false);
                out += QLatin1String("</t></is>");
                break;
            case Cell::FormulaText:
                // No cached result: rows may have moved under it; the
                // workbook asks for a recalculation on opening.
                out += QLatin1String("><f");
                if (!c.formulaAttributes.isEmpty()) {
                    out += u' ';
                    out += c.formulaAttributes;
                }
                out += u'>';
                appendEscaped(out, c.formula, false);
                out += QLatin1String("</f>");
                break;
            }
            out += QLatin1String("</c>");
        }
        out += QLatin1String("</row>");
    }
    out += QLatin1String("</sheetData>");
    QString merges, breaks;
    // The count covers both kinds of merges. With none the element is left out, since the format
    // does not allow an empty one.
    qsizetype mergeCount = s.merges.size();
    for (const Row &r : s.rows)
        mergeCount += r.merges.size();
    if (mergeCount > 0) {
        merges = QStringLiteral("<mergeCells count=\"%1\">").arg(mergeCount);
        auto add = [&merges](int r1, int c1, int r2, int c2) {
            merges += QLatin1String("<mergeCell ref=\"") + cellName(r1, c1) + u':' + cellName(r2, c2) + QLatin1String("\"/>");
        };
        for (const CellRange &m : s.merges)
            add(m.firstRow, m.firstColumn, m.lastRow, m.lastColumn);
        for (std::size_t i = 0; i < s.rows.size(); ++i)
            for (const auto &[first, last] : s.rows[i].merges)
                add(int(i + 1), first, int(i + 1), last);
        merges += QLatin1String("</mergeCells>");
    }
    if (!s.breaks.isEmpty()) {
        breaks = QStringLiteral("<rowBreaks count=\"%1\" manualBreakCount=\"%1\">").arg(s.breaks.size());
        // The id is the row above the break, hence b - 1; max is the last column counted from 0,
        // and man marks the break as set by hand.
        for (int b : s.breaks)
            breaks += QStringLiteral("<brk id=\"%1\" max=\"16383\" man=\"1\"/>").arg(b - 1);
        breaks += QLatin1String("</rowBreaks>");
    }
    const int mergeRank = tailRank(QStringLiteral("mergeCells")), breakRank = tailRank(QStringLiteral("rowBreaks"));
    // Each pending element goes before the first tail element that ranks after it. With
    // pageMargins (14) and drawing (23) in the tail, merges go before pageMargins and breaks
    // before drawing. The exchange empties the string, so it is written once.
    for (const Chunk &chunk : s.tail) {
        if (!chunk.name.isEmpty()) {
            const int rank = tailRank(chunk.name);
            if (rank > mergeRank && !merges.isEmpty())
                out += std::exchange(merges, QString());
            if (rank > breakRank && !breaks.isEmpty())
                out += std::exchange(breaks, QString());
        }
        out += chunk.text;
    }
    // What found no later element to stand before goes at the end.
    out += merges + breaks + QLatin1String("</worksheet>");
    return out.toUtf8();
}

// Gives the styles part with the added fonts and formats, or the original bytes when setRowFont
// added none.
QByteArray XlsxTemplate::Impl::stylesEntry() const
{
    QByteArray original;
    for (const auto &[name, bytes] : entries)
        if (name == QLatin1String("xl/styles.xml"))
            original = bytes;
    if (addedFormats.isEmpty())
        return original;
    QString xml = QString::fromUtf8(original);
    auto append = [&xml](const QString &tag, const QStringList &added, qsizetype total) {
        const qsizetype end = xml.indexOf(QStringLiteral("</") + tag + u'>');
        if (end < 0)
            return;
        // Inserted right before the closing tag, which matches the indices that derivedFormat gave
        // out.
        xml.insert(end, added.join(QString()));
        static const QRegularExpression count(QStringLiteral(R"(\bcount="\d+")"));
        const qsizetype open = xml.indexOf(u'<' + tag);
        const qsizetype openEnd = xml.indexOf(u'>', open);
        // The count is replaced within the opening tag alone, so count attributes elsewhere in the
        // part stay as they are.
        QString tagText = xml.mid(open, openEnd - open);
        tagText.replace(count, QStringLiteral("count=\"%1\"").arg(total));
        xml.replace(open, openEnd - open, tagText);
    };
    append(QStringLiteral("fonts"), addedFonts, fonts.size() + addedFonts.size());
    append(QStringLiteral("cellXfs"), addedFormats, formats.size() + addedFormats.size());
    return xml.toUtf8();
}

QList<std::pair<QString, QByteArray>> XlsxTemplate::Impl::parts() const
{
    // Rewritten parts only; the rest of the package goes out byte for byte.
    QHash<QString, const Sheet *> changed;
    for (const Sheet &s : sheets)
        if (s.touched)
            changed.insert(s.part, &s);
    QList<std::pair<QString, QByteArray>> out;
    for (const auto &[name, bytes] : entries) {
        if (name == QLatin1String("xl/calcChain.xml"))
            continue; // its cells may have moved; the program rebuilds it
        if (const Sheet *s = changed.value(name)) {
            out.append({name, sheetXml(*s)});
        } else if (name == QLatin1String("xl/styles.xml")) {
            out.append({name, stylesEntry()});
        } else if (name == QLatin1String("[Content_Types].xml")) {
            QString xml = QString::fromUtf8(bytes);
            // A template's main part has its own content type; with the workbook's type the result
            // opens as an ordinary .xlsx book. For a book that is no template nothing changes.
            xml.replace(QLatin1String("spreadsheetml.template.main+xml"), QLatin1String("spreadsheetml.sheet.main+xml"));
            static const QRegularExpression calcChain(QStringLiteral(R"(<Override\b[^>]*calcChain[^>]*/>)"));
            // The calculation chain part is left out above, so its content type here and its
            // relation below must go too, or the package would refer to a part it does not have.
            xml.remove(calcChain);
            out.append({name, xml.toUtf8()});
        } else if (name == QLatin1String("xl/_rels/workbook.xml.rels")) {
            QString xml = QString::fromUtf8(bytes);
            static const QRegularExpression calcChain(QStringLiteral(R"(<Relationship\b[^>]*calcChain[^>]*/>)"));
            xml.remove(calcChain);
            out.append({name, xml.toUtf8()});
        } else if (name == QLatin1String("xl/workbook.xml")) {
            QString xml = QString::fromUtf8(bytes);
            static const QRegularExpression calcPr(QStringLiteral(R"(<calcPr\b[^>]*/>)"));
            // Formula cells are written without results, so the program is asked to calculate the
            // whole book when it opens it.
            const QString full = QStringLiteral("<calcPr calcId=\"0\" fullCalcOnLoad=\"1\"/>");
            if (xml.contains(calcPr))
                xml.replace(calcPr, full);
            else
                xml.replace(QLatin1String("</workbook>"), full + QLatin1String("</workbook>"));
            out.append({name, xml.toUtf8()});
        } else {
            out.append({name, bytes});
        }
    }
    return out;
}

namespace {

// Writes the package beside Target, for the caller to rename.
QString writeBeside(const QString &target, const QList<std::pair<QString, QByteArray>> &parts)
{
    // The temporary file lies in the target's folder, so the later rename stays on one volume. The
    // random part keeps two programs saving the same book from sharing a file.
    const QString temp = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                         QStringLiteral(".part");
    try {
        // The spreadsheet programs' own level: the smallest costs several
        // times the time for a few per cent.
        ZipPackage(temp, parts, 6);
    } catch (const Error &e) {
        // A partly written file is removed before the error goes on under the target's name.
        QFile::remove(temp);
        throw Error(QStringLiteral("Не удалось записать книгу \"%1\": %2").arg(QDir::toNativeSeparators(target), e.message()));
    }
    return temp;
}

// Turns a title into a file name: control characters and those Windows forbids become "_", leading
// dots go and the length is cut to 120. "..a/b:c" gives "a_b_c"; a name with nothing left gets a
// default one.
QString fileNameOf(const QString &baseName)
{
    QString name = baseName.trimmed();
    for (QChar &ch : name)
        if (ch.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(ch))
            ch = u'_';
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Книга") : name.left(120);
}

} // namespace

// Writes the book under exactly this path, replacing a file that is there.
void XlsxTemplate::saveAs(const QString &path) const
{
    // The new package is complete on disk before the old file is touched. That file has to go
    // first because QFile::rename does not overwrite.
    const QString temp = writeBeside(path, d->parts());
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw Error(QStringLiteral("Не удалось записать книгу \"%1\"").arg(QDir::toNativeSeparators(path)));
    }
}

// Writes the book under the first free name in the folder, creating the folder when needed, and
// gives the path it used.
QString XlsxTemplate::saveUnique(const QString &folder, const QString &baseName) const
{
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Не удалось создать папку \"%1\"").arg(QDir::toNativeSeparators(folder)));
    const QString base = QDir(folder).filePath(fileNameOf(baseName));
    // Written once, before a name is chosen; the loop below just tries to rename it.
    const QString temp = writeBeside(base + QStringLiteral(".xlsx"), d->parts());
    // A rename never replaces an existing file here: another program's book
    // or another workstation's stays as it is.
    for (int n = 1; n < 10000; ++n) {
        // Tries "Name.xlsx", then "Name (2).xlsx" and so on up to 9999.
        const QString target = n == 1 ? base + QStringLiteral(".xlsx") : QStringLiteral("%1 (%2).xlsx").arg(base).arg(n);
        // The check skips names already taken. If another program takes the name right after it,
        // the rename fails and the next number is tried.
        if (!QFileInfo::exists(target) && QFile::rename(temp, target))
            return target;
    }
    QFile::remove(temp);
    throw Error(QStringLiteral("Не удалось подобрать свободное имя для книги \"%1\"").arg(QDir::toNativeSeparators(base)));
}

} // namespace mrl::office
