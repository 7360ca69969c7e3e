/*
 * Exports a report as a document, a table, plain text or pictures. ExportReport hands PDF to the
 * print library; for the other formats it lays the report out first, then either paints the pages
 * into images or works from their text items. exportPageLines groups those items into lines, and
 * ReportTextTable snaps their left edges to columns common to the whole report. XLSX, CSV, HTML
 * and ODT are written from that table, while the printer text goes back to the lines to keep the
 * horizontal positions. The order matters: the pages must be laid out before lines, tables or
 * images are taken from them.
 */
#include "clientui/ReportExports.h"

#include "platform/base/Errors.h"
#include "platform/office/XlsxBook.h"
#include "platform/print/BandReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <algorithm>
#include <map>

namespace tvrx {

namespace {

// Texts that start within this many report units share a column, texts
// whose tops are this close share a line.
constexpr qreal kExportColumnSnap = 6;
constexpr qreal kExportLineSnap = 4;
// Report units of one character of the dot-matrix text (12 per inch).
constexpr qreal kExportTextCharWidth = 8;

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
// export leaves an existing file as it was.
void exportWriteFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, file.errorString()));
}

struct ExportLineItem {
    qreal left;
    QString text;
};

// Each page's lines, top to bottom, each line's texts left to right.
QList<QList<QList<ExportLineItem>>> exportPageLines(const mrl::print::BandReport &report)
{
    // A page without texts still adds an empty entry, so the indexes here match the report's
    // pages.
    QList<QList<QList<ExportLineItem>>> pages;
    for (const mrl::print::LaidPage &page : report.pages()) {
        QList<const mrl::print::PageItem *> texts;
        for (const mrl::print::PageItem &item : page.items)
            if (item.kind == mrl::print::PageItem::Text && !item.text.trimmed().isEmpty())
                texts.append(&item);
        // Stable, so texts with equal tops keep the order they have on the page.
        std::stable_sort(texts.begin(), texts.end(),
                         [](const auto *a, const auto *b) { return a->rect.top() < b->rect.top(); });
        QList<QList<ExportLineItem>> lines;
        qreal lineTop = -1e9;
        for (const mrl::print::PageItem *item : texts) {
            // The distance is measured from the line's first text, not from the previous one: tops
            // 100, 103 and 105 give a line with the first two and a new line for 105, which is 5
            // below 100.
            if (lines.isEmpty() || item->rect.top() - lineTop > kExportLineSnap) {
                lines.append(QList<ExportLineItem>());
                lineTop = item->rect.top();
            }
            // simplified() also turns line breaks into spaces, so a wrapped text stays on one line
            // in every text format.
            lines.last().append({item->rect.left(), item->text.simplified()});
        }
        // Needed after the grouping, because the sort by top may put a right-hand text before a
        // left-hand one.
        for (auto &line : lines)
            std::stable_sort(line.begin(), line.end(), [](const auto &a, const auto &b) { return a.left < b.left; });
        pages.append(lines);
    }
    return pages;
}

// Baseline TIFF, uncompressed RGB, one page after another in one file: no
// image plugin is needed to write it.
QByteArray exportTiffPages(const QList<QImage> &pages)
{
    // The length is given because the signature ends in a zero byte, which would otherwise be
    // taken for the end of the string. "II" announces low byte first, as put16 and put32 write.
    QByteArray out("II*\0", 4);
    auto put16 = [&out](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    auto patch32 = [&out](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // Position of the link to the next page directory. It is written as zero and patched once that
    // directory's place is known; the last link stays zero and ends the chain.
    qsizetype nextLink = out.size();
    put32(0);
    for (const QImage &page : pages) {
        const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
        const quint32 w = quint32(rgb.width()), h = quint32(rgb.height());
        const qsizetype data = out.size();
        // Copied row by row because QImage pads its rows to four bytes: a row 5 pixels wide has 15
        // bytes of colour in 16 bytes of memory, and the strip must not contain the padding.
        for (quint32 y = 0; y < h; ++y)
            out.append(reinterpret_cast<const char *>(rgb.constScanLine(int(y))), qsizetype(w) * 3);
        // TIFF wants directories at even offsets; the six bytes of sample sizes that follow keep
        // the offset even.
        if (out.size() % 2)
            out.append('\0');
        // Three 16-bit values do not fit the four-byte value field of an entry, so entry 258
        // refers to them by offset.
        const qsizetype bits = out.size();
        put16(8), put16(8), put16(8);
        patch32(nextLink, quint32(out.size()));
        // Must equal the number of entry() calls below, and TIFF requires those in ascending tag
        // order.
        const quint16 tags = 10;
        put16(tags);
        // A single 16-bit value fills the first half of the value field and is padded with zero;
        // otherwise the field holds a 32-bit value or an offset.
        auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
            put16(tag), put16(type), put32(count);
            if (type == 3 && count == 1)
                put16(quint16(value)), put16(0);
            else
                put32(value);
        };
        entry(256, 4, 1, w);                       // width
        entry(257, 4, 1, h);                       // height
        entry(258, 3, 3, quint32(bits));           // bits per sample
        entry(259, 3, 1, 1);                       // no compression
        entry(262, 3, 1, 2);                       // RGB
        entry(273, 4, 1, quint32(data));           // the one strip
        entry(277, 3, 1, 3);                       // samples per pixel
        entry(278, 4, 1, h);                       // rows per strip
        entry(279, 4, 1, w * h * 3);               // strip bytes
        entry(284, 3, 1, 1);                       // chunky
        nextLink = out.size();
        put32(0);
    }
    return out;
}

QString exportHtmlEscaped(const QString &text) { return text.toHtmlEscaped(); }

// The document belongs to parent. Each page with texts becomes one table; a page without any is
// skipped, as there would be no row to insert.
QTextDocument *exportTextDocument(const TReportTable &table, QObject *parent)
{
    auto *doc = new QTextDocument(parent);
    QTextCursor cursor(doc);
    for (qsizetype p = 0; p < table.pageStarts.size(); ++p) {
        const int from = table.pageStarts.at(p);
        const int to = p + 1 < table.pageStarts.size() ? table.pageStarts.at(p + 1) : int(table.rows.size());
        if (to <= from || table.columns == 0)
            continue;
        QTextTable *t = cursor.insertTable(to - from, table.columns);
        for (int r = from; r < to; ++r)
            for (int c = 0; c < table.columns; ++c)
                t->cellAt(r - from, c).firstCursorPosition().insertText(table.rows.at(r).value(c));
        // insertTable leaves the cursor inside the new table, so without this move the next page's
        // table would be nested in its first cell.
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
    }
    return doc;
}

} // namespace

const QList<TReportExportInfo> &ReportExports()
{
    static const QList<TReportExportInfo> list{
        {TReportExport::Pdf, QStringLiteral("Файл PDF"), QStringLiteral("pdf")},
        {TReportExport::Xlsx, QStringLiteral("Таблица Excel (XLSX)"), QStringLiteral("xlsx")},
        {TReportExport::Csv, QStringLiteral("Файл CSV"), QStringLiteral("csv")},
        {TReportExport::Text, QStringLiteral("Текст для матричного принтера"), QStringLiteral("prn")},
        {TReportExport::Html, QStringLiteral("Документ HTML"), QStringLiteral("html")},
        {TReportExport::Odt, QStringLiteral("Документ OpenDocument (ODT)"), QStringLiteral("odt")},
        {TReportExport::Bmp, QStringLiteral("Рисунок BMP"), QStringLiteral("bmp")},
        {TReportExport::Jpeg, QStringLiteral("Рисунок JPEG"), QStringLiteral("jpg")},
        {TReportExport::Tiff, QStringLiteral("Рисунок TIFF"), QStringLiteral("tif")},
    };
    return list;
}

// Accepts plain digits or complete comma groups, with a point for the fraction: "1,234.50" gives
// 1234.5, while "12,5" and "+5" stay text. value may be null and is written only on success.
bool ReportCellNumber(const QString &text, double *value)
{
    static const QRegularExpression number(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = QString(t).remove(u',').toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

TReportTable ReportTextTable(mrl::print::BandReport &report)
{
    const auto pages = exportPageLines(report);
    // the starting places of the whole report, snapped together
    QList<qreal> starts;
    for (const auto &page : pages)
        for (const auto &line : page)
            for (const ExportLineItem &item : line)
                starts.append(item.left);
    std::sort(starts.begin(), starts.end());
    // A new column opens when a start lies more than 6 units right of the last column: starts 10,
    // 14 and 30 give columns at 10 and 30.
    QList<qreal> columns;
    for (qreal s : starts)
        if (columns.isEmpty() || s - columns.last() > kExportColumnSnap)
            columns.append(s);
    auto columnOf = [&columns](qreal left) {
        int best = 0;
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c) <= left + kExportColumnSnap)
                best = c;
        return best;
    };
    TReportTable table;
    table.columns = int(columns.size());
    for (const auto &page : pages) {
        // Taken before the page's rows are added, so a page without texts has the same start as
        // the next one and its range is empty.
        table.pageStarts.append(int(table.rows.size()));
        for (const auto &line : page) {
            // Every row gets all columns, empty at first, so readers of the table can index up to
            // table.columns without checking.
            QStringList row(table.columns);
            for (const ExportLineItem &item : line) {
                // Texts that fall into the same column of a line are joined with a space, left to
                // right.
                QString &cell = row[columnOf(item.left)];
                cell = cell.isEmpty() ? item.text : cell + u' ' + item.text;
            }
            table.rows.append(row);
        }
    }
    return table;
}

// Returns the paths of the files written: one for each page with BMP and JPEG, a single one for
// the other formats.
QStringList ExportReport(mrl::print::BandReport &report, TReportExport kind, const QString &path)
{
    if (kind == TReportExport::Pdf) {
        mrl::print::exportPdf(report, path);
        return {path};
    }
    report.layoutOnPage();
    switch (kind) {
    case TReportExport::Bmp:
    case TReportExport::Jpeg:
    case TReportExport::Tiff: {
        const QFileInfo info(path);
        const char *format = kind == TReportExport::Bmp ? "BMP" : "JPEG";
        QList<QImage> tiffPages;
        // Points to pixels at 96 per inch: A4 with 595 x 842 points becomes 793 x 1123 pixels.
        const QSizeF paper = report.pageSetup().pageLayout().fullRectPoints().size() * (96.0 / 72.0);
        QStringList written;
        for (int i = 0; i < report.pageCount(); ++i) {
            QImage image(paper.toSize(), QImage::Format_RGB32);
            // A new QImage has undefined contents, so the paper has to be painted white first.
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the image is copied or saved.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
                report.paintPage(painter, i);
            }
            if (kind == TReportExport::Tiff) {
                tiffPages.append(image);
                continue;
            }
            // The first page keeps the given name and later ones get their number: "list.v1.bmp"
            // is followed by "list.v1_2.bmp".
            const QString file = i == 0 ? path
                                        : info.dir().filePath(QStringLiteral("%1_%2.%3")
                                                                  .arg(info.completeBaseName())
                                                                  .arg(i + 1)
                                                                  .arg(info.suffix()));
            if (!image.save(file, format))
                throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\"").arg(file));
            written.append(file);
        }
        if (kind == TReportExport::Tiff) {
            exportWriteFile(path, exportTiffPages(tiffPages));
            written.append(path);
        }
        return written;
    }
    default:
        break;
    }
    const TReportTable table = ReportTextTable(report);
    switch (kind) {
    case TReportExport::Xlsx: {
        mrl::office::XlsxBook book(path);
        for (int r = 0; r < table.rows.size(); ++r)
            for (int c = 0; c < table.columns; ++c) {
                const QString &text = table.rows.at(r).at(c);
                double v = 0;
                if (text.isEmpty())
                    continue;
                // Numbers are stored as numbers so that the spreadsheet can calculate with them;
                // everything else stays text.
                if (ReportCellNumber(text, &v))
                    book.writeNumber(r, c, v);
                else
                    book.writeText(r, c, text);
            }
        book.close();
        break;
    }
    case TReportExport::Csv: {
        QString out;
        for (const QStringList &row : table.rows) {
            QStringList cells;
            for (const QString &cell : row) {
                // A cell holding the separator or a quote is quoted and its quotes are doubled:
                // 5";x becomes "5"";x".
                const bool quote = cell.contains(u';') || cell.contains(u'"') || cell.contains(u'\n');
                cells.append(quote ? u'"' + QString(cell).replace(u'"', QStringLiteral("\"\"")) + u'"' : cell);
            }
            out += cells.join(u';') + QStringLiteral("\r\n");
        }
        // The leading UTF-8 byte order mark lets spreadsheet programs recognise the encoding of
        // Cyrillic text.
        exportWriteFile(path, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
        break;
    }
    case TReportExport::Text: {
        // the dot-matrix printer's code page, each page ended by a form feed
        const auto pages = exportPageLines(report);
        QString out;
        for (const auto &page : pages) {
            for (const auto &line : page) {
                QString text;
                for (const ExportLineItem &item : line) {
                    // Left edge to character position: 80 units give position 10. If the line
                    // already reaches that far, the text follows after one space instead of
                    // overwriting, so it may stand further right than on the page.
                    const int at = qMax(0, int(item.left / kExportTextCharWidth));
                    if (text.size() < at)
                        text += QString(at - text.size(), u' ');
                    else if (!text.isEmpty())
                        text += u' ';
                    text += item.text;
                }
                out += text + QStringLiteral("\r\n");
            }
            out += u'\f';
        }
        QStringEncoder encoder("IBM866");
        exportWriteFile(path, encoder.encode(out));
        break;
    }
    case TReportExport::Html: {
        QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n");
        // A page's rows run up to the next page's start, or to the end of the table for the last
        // page; a page without texts gives an empty table.
        for (qsizetype p = 0; p < table.pageStarts.size(); ++p) {
            const int from = table.pageStarts.at(p);
            const int to = p + 1 < table.pageStarts.size() ? table.pageStarts.at(p + 1) : int(table.rows.size());
            html += QStringLiteral("<table border=\"1\" cellspacing=\"0\">\n");
            for (int r = from; r < to; ++r) {
                html += QStringLiteral("<tr>");
                for (const QString &cell : table.rows.at(r))
                    html += QStringLiteral("<td>") + exportHtmlEscaped(cell) + QStringLiteral("</td>");
                html += QStringLiteral("</tr>\n");
            }
            html += QStringLiteral("</table>\n<hr>\n");
        }
        html += QStringLiteral("</body></html>\n");
        exportWriteFile(path, html.toUtf8());
        break;
    }
    case TReportExport::Odt: {
        // Owns the document, which is therefore deleted on leaving the block, also when the error
        // is raised.
        QObject owner;
        // The format is named explicitly, so the file's suffix does not decide what is written.
        QTextDocumentWriter writer(path, "odf");
        if (!writer.write(exportTextDocument(table, &owner)))
            throw mrl::Error(QStringLiteral("Не удалось записать файл \"%1\"").arg(path));
        break;
    }
    default:
        break;
    }
    return {path};
}

} // namespace tvrx
