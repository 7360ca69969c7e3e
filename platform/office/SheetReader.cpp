#include "platform/office/SheetReader.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <memory>

namespace mrl::office {

namespace {

const QByteArray kOle2Magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// Office keeps an encrypted .xlsx in a compound file under this stream name.
const QByteArray kEncryptedPackage = QByteArray::fromRawData(
    "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
// An entry of a package is read whole; larger ones are no chain list.
constexpr zip_uint64_t kMaxEntryBytes = 512u * 1024u * 1024u;
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

QString fileName(const QString &path)
{
    return QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
}

[[noreturn]] void notSpreadsheet(const QString &path)
{
    throw mrl::Error(QStringLiteral("Файл %1 не является книгой Excel (.xls, .xlsx)").arg(fileName(path)));
}

[[noreturn]] void damaged(const QString &path)
{
    throw mrl::Error(QStringLiteral("Файл %1 поврежден: его нельзя прочитать как книгу Excel").arg(fileName(path)));
}

[[noreturn]] void protectedFile(const QString &path)
{
    throw mrl::Error(
        QStringLiteral("Файл %1 защищен паролем: сохраните его без пароля и загрузите снова").arg(fileName(path)));
}

QByteArray head(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Файл %1 не найден или не читается").arg(fileName(path)));
    return f.read(bytes);
}

void put(SheetTable &t, int row, int column, const QVariant &value)
{
    if (row < 0 || column < 0 || row >= kMaxSheetRows || column >= kMaxSheetColumns)
        return;
    if (int(t.rows.size()) <= row)
        t.rows.resize(std::size_t(row) + 1);
    std::vector<QVariant> &cells = t.rows[std::size_t(row)];
    if (int(cells.size()) <= column)
        cells.resize(std::size_t(column) + 1);
    cells[std::size_t(column)] = value;
}

// Empty rows at the end say nothing.
void trimTail(SheetTable &t)
{
    auto emptyRow = [](const std::vector<QVariant> &cells) {
        for (const QVariant &v : cells)
            if (!v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                return false;
        return true;
    };
    while (!t.rows.empty() && emptyRow(t.rows.back()))
        t.rows.pop_back();
}

// ---- .xlsx ---------------------------------------------------------------

struct XlsxPackage {
    zip_t *zip = nullptr;
    ~XlsxPackage()
    {
        if (zip)
            zip_discard(zip);
    }

    // The entry's bytes; an empty array when the package has no such entry.
    QByteArray entry(const QString &path, const QString &name) const
    {
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip, n.constData(), 0, &st) != 0)
            return {};
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntryBytes)
            damaged(path);
        zip_file_t *f = zip_fopen(zip, n.constData(), 0);
        if (!f)
            damaged(path);
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = st.size ? zip_fread(f, bytes.data(), st.size) : 0;
        zip_fclose(f);
        if (got < 0 || zip_uint64_t(got) != st.size)
            damaged(path);
        return bytes;
    }
};

const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The package path of the workbook's first sheet.
QString firstSheetPath(const XlsxPackage &pkg, const QString &path)
{
    const QByteArray workbook = pkg.entry(path, QStringLiteral("xl/workbook.xml"));
    if (workbook.isEmpty())
        notSpreadsheet(path);
    QString relId;
    QXmlStreamReader x(workbook);
    while (relId.isEmpty() && !x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet"))
            relId = x.attributes().value(kRelNs, QStringLiteral("id")).toString();
    if (x.hasError())
        damaged(path);
    QString target;
    QXmlStreamReader rels(pkg.entry(path, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relId.isEmpty() && target.isEmpty() && !rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship") &&
            rels.attributes().value(QStringLiteral("Id")) == relId)
            target = rels.attributes().value(QStringLiteral("Target")).toString();
    }
    if (target.isEmpty())
        return QStringLiteral("xl/worksheets/sheet1.xml");
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

QStringList sharedStrings(const XlsxPackage &pkg, const QString &path)
{
    QStringList strings;
    QXmlStreamReader x(pkg.entry(path, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    int phonetic = 0;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            if (x.name() == QLatin1String("si"))
                current.clear();
            else if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && !phonetic)
                current += x.readElementText();
            break;
        case QXmlStreamReader::EndElement:
            if (x.name() == QLatin1String("si"))
                strings << current;
            else if (x.name() == QLatin1String("rPh"))
                --phonetic;
            break;
        default: break;
        }
    }
    if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        damaged(path);
    return strings;
}

// "BC12" as the 0-based column 54 and row 11; false for no reference.
bool cellReference(QStringView ref, int &row, int &column)
{
    int i = 0, c = 0, r = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && c <= kMaxSheetColumns)
        c = c * 26 + (ref[i++].unicode() - 'A' + 1);
    if (i == 0 || i == ref.size())
        return false;
    while (i < ref.size() && ref[i].isDigit() && r <= kMaxSheetRows)
        r = r * 10 + ref[i++].digitValue();
    if (i != ref.size() || r == 0)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

} // namespace

QVariant SheetTable::value(int row, int column) const
{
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
    return text(row, column).trimmed().isEmpty();
}

SheetTable XlsxReader::readFirstSheet(const QString &path)
{
    // A package cut short has lost its directory, not its signature.
    const bool zipSigned = head(path, 4) == QByteArrayLiteral("PK\x03\x04");
    int error = 0;
    XlsxPackage pkg;
    pkg.zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!pkg.zip) {
        if (error == ZIP_ER_NOZIP && !zipSigned)
            notSpreadsheet(path);
        damaged(path);
    }
    const QString sheetPath = firstSheetPath(pkg, path);
    const QStringList strings = sharedStrings(pkg, path);
    const QByteArray sheet = pkg.entry(path, sheetPath);
    if (sheet.isEmpty())
        damaged(path);

    SheetTable t;
    QXmlStreamReader x(sheet);
    int row = -1, nextColumn = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = x.name();
        if (name == QLatin1String("row")) {
            bool ok = false;
            const int r = x.attributes().value(QStringLiteral("r")).toInt(&ok);
            row = ok && r > 0 ? r - 1 : row + 1;
            nextColumn = 0;
        } else if (name == QLatin1String("c")) {
            const QXmlStreamAttributes a = x.attributes();
            int r = std::max(row, 0), c = nextColumn;
            const QStringView ref = a.value(QStringLiteral("r"));
            if (!ref.isEmpty() && !cellReference(ref, r, c))
                damaged(path);
            nextColumn = c + 1;
            const QString type = a.value(QStringLiteral("t")).toString();
            QString raw;
            bool inlineText = false;
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("v")) {
                    raw = x.readElementText();
                } else if (x.name() == QLatin1String("is")) {
                    inlineText = true;
                    while (x.readNextStartElement()) {
                        if (x.name() == QLatin1String("t"))
                            raw += x.readElementText();
                        else if (x.name() == QLatin1String("r")) {
                            while (x.readNextStartElement())
                                if (x.name() == QLatin1String("t"))
                                    raw += x.readElementText();
                                else
                                    x.skipCurrentElement();
                        } else
                            x.skipCurrentElement();
                    }
                } else {
                    x.skipCurrentElement();
                }
            }
            QVariant v;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = raw.toInt(&ok);
                if (!ok || i < 0 || i >= strings.size())
                    damaged(path);
                v = strings.at(i);
            } else if (inlineText || type == QLatin1String("str") || type == QLatin1String("inlineStr") ||
                       type == QLatin1String("e") || type == QLatin1String("d")) {
                v = raw;
            } else if (!raw.isEmpty()) {
                bool ok = false;
                const double d = raw.toDouble(&ok);
                if (!ok)
                    damaged(path);
                v = d;
            }
            if (!v.isNull())
                put(t, r, c, v);
        }
    }
    if (x.hasError())
        damaged(path);
    trimTail(t);
    return t;
}

// ---- .xls ----------------------------------------------------------------

SheetTable XlsReader::readFirstSheet(const QString &path)
{
    const QByteArray start = head(path, 1 << 16);
    if (!start.startsWith(kOle2Magic))
        notSpreadsheet(path);
    const void *raw = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &raw);
    const std::unique_ptr<const void, int (*)(const void *)> handle(raw, [](const void *h) {
        return h ? freexl_close(h) : 0;
    });
    if (rc != FREEXL_OK) {
        // Office's encrypted packages are compound files without a workbook.
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(kEncryptedPackage))
            protectedFile(path);
        if (rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
            notSpreadsheet(path);
        damaged(path);
    }
    unsigned int info = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        protectedFile(path);
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return {};
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
        damaged(path);
    SheetTable t;
    t.rows.reserve(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(raw, r, c, &cell) != FREEXL_OK)
                damaged(path);
            switch (cell.type) {
            case FREEXL_CELL_INT: put(t, int(r), c, double(cell.value.int_value)); break;
            case FREEXL_CELL_DOUBLE: put(t, int(r), c, cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (cell.value.text_value)
                    put(t, int(r), c, QString::fromUtf8(cell.value.text_value));
                break;
            default: break;
            }
        }
    }
    trimTail(t);
    return t;
}

SheetTable ReadFirstSheet(const QString &path)
{
    const QByteArray start = head(path, 8);
    if (start.startsWith(kOle2Magic))
        return XlsReader::readFirstSheet(path);
    if (start.startsWith("PK"))
        return XlsxReader::readFirstSheet(path);
    notSpreadsheet(path);
}

} // namespace mrl::office
