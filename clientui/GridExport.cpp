/*
 * Turns the rows of a data set into a tab-separated text file or a workbook, and hands finished
 * workbooks to the desktop. An ExportSource fixes the columns and the texts a grid shows, and the
 * writers read it row by row once the data set is open. The workbook exports build a time-stamped
 * path, write the file under a wait cursor and then open it. The opening hook and the right check
 * are kept in the client session. Failures travel as mrl::Error, which the menu actions turn into
 * a message.
 */
#include "clientui/GridExport.h"

#include "client/ClientSession.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DisplayFormat.h"
#include "platform/office/TabText.h"
#include "platform/office/XlsxBook.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"
#include "client/ConfigType.h"
#include "clientui/GroupingGrid.h"
#include "client/RunFormats.h"
#include "client/SaveConfig.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::office::CellStyle;
using mrl::office::HAlign;
using mrl::office::XlsxBook;

// --- the source -------------------------------------------------------------

ExportSource::ExportSource(DataSet &dataSet) : m_dataSet(&dataSet)
{
    // Columns follow the data set's own order. No cell text hook is set for such a source, so
    // shownText gives nothing and values are formatted by their fields.
    for (Field *f : dataSet.fields())
        if (f->isVisible())
            m_columns.append({f, f->displayLabel(), f->displayWidth()});
}

ExportSource::ExportSource(QTableView *grid) : m_grid(grid)
{
    auto *model = grid ? qobject_cast<mrl::data::DataSetModel *>(grid->model()) : nullptr;
    // The export reads rows from the data set and not from the view, so a null grid or one with
    // another kind of model is refused here.
    if (!model || !model->dataSet())
        throw mrl::InternalError(QStringLiteral("Таблица для экспорта не связана с набором данных"));
    m_dataSet = model->dataSet();
    const QHeaderView *header = grid->horizontalHeader();
    // Walks the header by visual position, so columns the user has dragged are exported in the
    // order seen on screen. The logical index is what the model and the hidden flag expect.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        Field *f = model->fieldAt(column);
        if (!f)
            continue;
        m_columns.append({f, model->headerData(column, Qt::Horizontal).toString(), f->displayWidth()});
    }
    // A plain QTableView has no such hook; m_cellText then stays empty and shownText returns
    // nullopt.
    if (auto *own = qobject_cast<mrl::ui::DataGrid *>(grid))
        m_cellText = own->cellTextHook();
}

// Column counts the exported columns from 0, not the data set's fields; the field's slot leads
// from one to the other.
QVariant ExportSource::value(int row, int column) const
{
    return m_dataSet->rowValue(row, m_columns.at(column).field->slot());
}

std::optional<QString> ExportSource::shownText(int row, const Field &field) const
{
    return m_cellText ? m_cellText(*m_dataSet, row, field) : std::nullopt;
}

QString ExportSource::displayText(int row, const Field &field, const QVariant &value) const
{
    if (std::optional<QString> text = shownText(row, field))
        return *text;
    return field.formatValue(value);
}

// --- file names ---------------------------------------------------------------

namespace {

// Separators and the colon are replaced too, so this takes a bare file name: "a/b:c" becomes
// "a_b_c". The folder has to be added afterwards, as ReportFilePath does.
QString replaceForbidden(QString name)
{
    for (QChar c : QStringLiteral(":<>/\\|?*\""))
        name.replace(c, QLatin1Char('_'));
    return name;
}

} // namespace

QString MakeExportFileName(const QString &name)
{
    const QString clean = replaceForbidden(name);
    // The last dot splits off the extension, so it must already be attached: "Price 1.2.xlsx"
    // gives "Price 1.2_", fourteen digits and ".xlsx", while a bare "Price 1.2" would be split
    // before ".2".
    const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? clean : clean.left(dot);
    const QString extension = dot < 0 ? QString() : clean.mid(dot);
    QString result = base;
    if (!result.isEmpty())
        result += QLatin1Char('_');
    return result + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + extension;
}

QString ReportFilePath(const QString &fileName)
{
    const QString folder = Config().reportFolder;
    if (folder.isEmpty())
        return fileName;
    // A folder ending in a separator or a drive colon is joined as it stands: "D:" and "a.xls"
    // give "D:a.xls", while "D:/out" gets a slash first.
    const bool separated = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))
                           || folder.endsWith(QLatin1Char(':'));
    return separated ? folder + fileName : folder + QLatin1Char('/') + fileName;
}

// Column and row count from 1, unlike the zero-based cells SheetWriter uses. Names have at most
// two letters, which covers columns 1 to 702.
QString ExcelCellName(int column, int row)
{
    QString name;
    if (column <= 26) {
        name = QChar(u'A' + (column - 1));
    } else {
        // Subtracting 1 first keeps multiples of 26 in the right group: column 52 gives first = 1
        // and a rest of 25, so "AZ"; column 53 gives "BA".
        const int first = (column - 1) / 26;
        name = QChar(u'A' + (first - 1));
        name += QChar(u'A' + (column - 26 * first - 1));
    }
    return name + QString::number(row);
}

// Looks for a name in the order title, caption of the owning window, the data set's object name,
// the owner's object name. The window caption wins even when the data set has a name; the result
// can be empty.
QString ExportBaseName(const DataSet &dataSet, const QString &title)
{
    if (!title.isEmpty())
        return title;
    QString name = dataSet.objectName();
    if (QObject *owner = dataSet.parent()) {
        auto *form = qobject_cast<QWidget *>(owner);
        if (form && form->isWindow())
            name = form->windowTitle();
        else if (name.isEmpty())
            name = owner->objectName();
    }
    return name;
}

// --- settings and hooks ------------------------------------------------------------

bool IsExcelInstalled() { return true; }

bool UseInternalExcelExport()
{
    // IsExcelInstalled returns true, so the workstation setting alone decides, and without it the
    // answer is false.
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("ExcelPrint"))
               .ReadBool(QStringLiteral("InternalPrint"), false)
           || !IsExcelInstalled();
}

namespace {

// Held as a part of the current session, so the hooks set in one session do not apply in another.
// The accessors below return references, which lets the setters exchange the value in place.
struct TGridExportHooks {
    OpenDocumentHook open;
    FunctionRightCheck rightCheck;
};

OpenDocumentHook &openHook()
{
    return TClientSession::Current().Part<TGridExportHooks>().open;
}

FunctionRightCheck &exportRightCheck()
{
    return TClientSession::Current().Part<TGridExportHooks>().rightCheck;
}

// An installed hook replaces the desktop call entirely, and its result counts as success or
// failure.
bool openDocument(const QString &path)
{
    if (const OpenDocumentHook &hook = openHook())
        return hook(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

// With no check installed the export is allowed; otherwise the check is asked anew for each
// export.
bool exportAllowed()
{
    const FunctionRightCheck &check = exportRightCheck();
    return !check || check(QStringLiteral("EXCEL_ZAGRUZ"));
}

// Returns normally only when the document was opened: OpenWithDialog throws, and the written file
// stays on disk.
void openOrComplain(const QString &path)
{
    if (!openDocument(path))
        OpenWithDialog(QFileInfo(path).absoluteFilePath());
}

// An active data set is not reopened. One opened here is left open after the export.
void openDataSet(DataSet &ds)
{
    if (!ds.isActive())
        ds.open();
}

} // namespace

OpenDocumentHook SetOpenDocumentHook(OpenDocumentHook hook) { return std::exchange(openHook(), std::move(hook)); }

void OpenDocumentOrComplain(const QString &path) { openOrComplain(path); }

FunctionRightCheck SetExportRightCheck(FunctionRightCheck check)
{
    return std::exchange(exportRightCheck(), std::move(check));
}

// --- text export ----------------------------------------------------------------

void AppendExportCatalogLine(const QString &fileName, const QString &title)
{
    const QString setting = TSaveConfig::Create(DestWorkstation, QStringLiteral("Export"))
                                .ReadString(QStringLiteral("MSExPath"), QStringLiteral("msexport.txt"));
    const QFileInfo catalogue(SettingFilePath(setting, Config().clientFolder));
    const QString folder = catalogue.absolutePath();
    const QFileInfo folderInfo(folder);
    // A file where the folder should be: the line cannot be kept, and the
    // user must know, since the export file stays without its entry.
    if (folderInfo.exists() && !folderInfo.isDir())
        throw mrl::Error(QStringLiteral("Каталог экспорта не записан: %1 не папка").arg(QDir::toNativeSeparators(folder)));
    if (!folderInfo.exists() && !QDir().mkpath(folder))
        throw mrl::Error(QStringLiteral("Не удалось создать папку %1").arg(QDir::toNativeSeparators(folder)));
    // Append mode keeps the entries of earlier exports. The file name is stored as an absolute
    // path, so the entry does not depend on the working directory.
    mrl::office::OemTextFile file(catalogue.absoluteFilePath(), mrl::office::OemTextFile::Append);
    file.writeFields({QFileInfo(fileName).absoluteFilePath(), title, FormatDate(QDate::currentDate())});
    file.close();
}

namespace {

// The text export's file: UTF-8 after a byte order mark, which tells the
// spreadsheet programs how to read it. The OEM code page has no «» and no
// dashes, which goods and firm names are full of.
class TabExportFile {
public:
    // An existing file is emptied at once. The byte order mark goes into the buffer first, so it
    // precedes whatever line is written next.
    explicit TabExportFile(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw mrl::Error(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(path, m_file.errorString()));
        m_buffer = QByteArrayLiteral("\xEF\xBB\xBF");
    }

    void writeLine(const QString &text)
    {
        m_buffer += text.toUtf8();
        m_buffer += "\r\n";
        // Lines are collected and written in blocks once 65536 bytes have gathered, which spares a
        // write call per record.
        if (m_buffer.size() >= 1 << 16)
            flush();
    }

    // Has to be called at the end: there is no flushing destructor, so without it the buffered
    // tail would be lost. QFile buffers as well and its close reports no error, hence the explicit
    // flush check before it.
    void close()
    {
        flush();
        if (!m_file.flush())
            fail();
        m_file.close();
    }

private:
    void flush()
    {
        // A short count and the -1 of a failed write both differ from the buffer's size, so one
        // comparison catches either.
        if (m_file.write(m_buffer) != m_buffer.size())
            fail();
        m_buffer.clear();
    }
    [[noreturn]] void fail()
    {
        throw mrl::Error(QStringLiteral("Ошибка записи в файл \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
    }

    QFile m_file;
    QByteArray m_buffer;
};

} // namespace

void ExportDataSetToTabFile(const QString &fileName, const ExportSource &source, const QStringList &headerLines,
                            const QString &title)
{
    mrl::ui::WaitCursor busy;
    // Opened before the catalogue line is added, so a path that cannot be created throws without
    // leaving an entry for it.
    TabExportFile file(fileName);
    AppendExportCatalogLine(fileName, title);
    DataSet &ds = source.dataSet();
    openDataSet(ds);
    for (const QString &line : headerLines)
        file.writeLine(line);
    file.writeLine(title);
    const QList<ExportColumn> &columns = source.columns();
    QStringList values;
    for (const ExportColumn &c : columns)
        values.append(c.caption);
    file.writeLine(values.join(QLatin1Char('\t')));
    const int rows = ds.rowCount();
    QString line;
    for (int row = 0; row < rows; ++row) {
        line.clear();
        for (int c = 0; c < columns.size(); ++c) {
            if (c)
                line += QLatin1Char('\t');
            // A get-text handler's text is what the grid shows (a hidden
            // price stays empty).
            const mrl::data::Field &f = *columns[c].field;
            const QVariant v = source.value(row, c);
            // The grid's own text comes first, then a get-text handler's through formatValue. With
            // neither, toString is used, so this export does not go through the display formatting
            // the workbook cells get.
            if (const std::optional<QString> shown = source.shownText(row, f))
                line += *shown;
            else
                line += f.hasGetText() ? f.formatValue(v) : f.toString(v);
        }
        file.writeLine(line);
    }
    file.close();
}

// Returns an empty string when the user cancels, which ExportDataSetDialog takes as the sign to
// write nothing.
QString ChooseTabExportFile(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Укажите имя файла для экспорта в MS EXCEL"), Config().clientFolder,
                       QStringLiteral("Текст (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
}

void ExportDataSetDialog(const ExportSource &source, const QString &title, const QStringList &headerLines,
                         QWidget *parent)
{
    const QString fileName = ChooseTabExportFile(parent);
    if (!fileName.isEmpty())
        ExportDataSetToTabFile(fileName, source, headerLines, title);
}

// --- workbooks -------------------------------------------------------------------

namespace {

// Writes the cells of one sheet the way the workbook exports lay them out.
class SheetWriter {
public:
    // Keeps a reference to the book and caches its style numbers, so a writer serves one book and
    // must not outlive it.
    explicit SheetWriter(XlsxBook &book) : m_book(book) {}

    static HAlign alignOf(const Field &f)
    {
        return mrl::data::isNumericType(f.type()) ? HAlign::Right : HAlign::Left;
    }

    // Fills column 0 from row 0 on, one row per line; callers therefore put the captions at the
    // row equal to the number of lines.
    void headerLines(const QStringList &lines)
    {
        const int bold = m_book.style({.bold = true, .align = HAlign::Left});
        for (int i = 0; i < lines.size(); ++i)
            m_book.writeText(i, 0, lines[i], bold);
    }

    // Widths and bold captions at Row; Grey fills the row up to FillTo.
    void captions(int row, const ExportSource &source, bool border, bool grey)
    {
        const QList<ExportColumn> &columns = source.columns();
        for (int c = 0; c < columns.size(); ++c) {
            m_book.setColumnWidth(c, qMax(columns[c].width, 1));
            // Bold styles are asked of the book directly, since the cached style() below has no
            // bit for bold and would mix them up with plain ones.
            const CellStyle s{.bold = true, .align = alignOf(*columns[c].field), .border = border, .grey = grey};
            m_book.writeText(row, c, columns[c].caption, m_book.style(s));
        }
    }

    // The cells of one record: nulls without text stay empty; text cells
    // get "@" when AllText or the field is neither a number nor a date; a
    // number cell keeps what Excel would read from the text, a date cell
    // the date.
    void record(int row, const ExportSource &source, int sourceRow, bool allText, bool border, bool grey)
    {
        using mrl::data::FieldType;
        const QList<ExportColumn> &columns = source.columns();
        for (int c = 0; c < columns.size(); ++c) {
            const Field &f = *columns[c].field;
            const QVariant v = source.value(sourceRow, c);
            const HAlign align = alignOf(f);
            // A grid's own text of the row goes in as the grid shows it.
            const std::optional<QString> shown = source.shownText(sourceRow, f);
            const bool numeric = mrl::data::isNumericType(f.type());
            const bool dated = f.type() == FieldType::Date || f.type() == FieldType::DateTime;
            // A date cell needs a real value: nulls, grid texts and the all-text mode go on to the
            // text branch, and so does a date whose shown text cannot be read back.
            if (dated && !allText && !v.isNull() && !shown) {
                const QDateTime when = shownDate(f, v);
                if (when.isValid()) {
                    // Midnight is a date without its time, as the grids show it.
                    const mrl::office::DateFormat date = f.type() == FieldType::Date || when.time().msecsSinceStartOfDay() == 0
                                                             ? mrl::office::DateFormat::Date
                                                             : mrl::office::DateFormat::DateTime;
                    m_book.writeDate(row, c, when, style({.align = align, .border = border, .grey = grey, .date = date}));
                    continue;
                }
            }
            // Whole numbers and floats shown in their shortest form read
            // back as the value itself: no text to make and parse.
            if (numeric && !allText && !v.isNull() && f.displayFormat().isEmpty() && !f.hasGetText() && !shown
                && f.type() != mrl::data::FieldType::Currency) {
                m_book.writeNumber(row, c, v.toDouble(), style({.align = align, .border = border, .grey = grey}));
                continue;
            }
            const QString text = shown ? *shown : f.formatValue(v);
            // A null that a handler words, say as "none", is still written. A grid text that is
            // empty leaves the cell blank even though the record holds a value, which keeps a
            // hidden price hidden.
            if (text.isEmpty() && (v.isNull() || shown)) {
                // A blank cell is needed just to carry a border or grey fill; without either,
                // nothing is written.
                if (border || grey)
                    m_book.writeBlank(row, c, style({.align = align, .border = border, .grey = grey}));
                continue;
            }
            if (allText || !numeric) {
                m_book.writeText(row, c, text,
                                 style({.align = align, .text = true, .border = border, .grey = grey}));
                continue;
            }
            const CellStyle s{.align = align, .border = border, .grey = grey};
            bool isNumber = false;
            // Tries the C locale first, then the platform's own number reader, and at last keeps
            // the text. The finite check is there because words such as "nan" and "inf" also read
            // as doubles.
            const double number = QLocale::c().toDouble(text, &isNumber);
            if (isNumber && std::isfinite(number))
                m_book.writeNumber(row, c, number, style(s));
            else if (const auto typed = mrl::data::format::parseNumber(text))
                m_book.writeNumber(row, c, *typed, style(s));
            else
                m_book.writeText(row, c, text, style(s));
        }
    }

    // Both ends are included, and a start beyond the end writes nothing. With 3 master columns out
    // of 7 fields it greys columns 3 to 6.
    void fill(int row, int fromColumn, int toColumn, const CellStyle &s)
    {
        const int index = m_book.style(s);
        for (int c = fromColumn; c <= toColumn; ++c)
            m_book.writeBlank(row, c, index);
    }

private:
    // The date a date cell shows: its value, or with a get-text handler the
    // date its text reads as (none for a hidden or reworded one).
    static QDateTime shownDate(const Field &f, const QVariant &v)
    {
        // Without a handler the value itself is the date. With one, the shown text must match one
        // of the three formats in full; otherwise the invalid result sends the cell to the text
        // branch, so the handler's wording is kept.
        if (!f.hasGetText())
            return v.toDateTime();
        const QString text = f.formatValue(v).trimmed();
        for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd.MM.yyyy hh:mm:ss"),
                                      QStringLiteral("dd.MM.yyyy hh:mm")}) {
            const QDateTime when = QDateTime::fromString(text, format);
            if (when.isValid())
                return when;
        }
        return {};
    }

    // The few styles of a sheet, looked up without a search per cell.
    int style(const CellStyle &s)
    {
        // Packs the style into 7 bits: alignment in bits 0 and 1, text 4, border 8, grey 16, date
        // from 32 up. A bordered grey cell adds 24 to its alignment. Alignment and date must each
        // stay within 0 to 3, and a new style property needs its own bit and a larger cache.
        const int key = int(s.align) | (s.text << 2) | (s.border << 3) | (s.grey << 4) | (int(s.date) << 5);
        int &index = m_cache[std::size_t(key)];
        if (index < 0)
            index = m_book.style(s);
        return index;
    }

    XlsxBook &m_book;
    // Starts at -1, meaning not asked for yet; a zero fill would pass for a style number already
    // found.
    std::array<int, 128> m_cache = [] {
        std::array<int, 128> a;
        a.fill(-1);
        return a;
    }();
};

// The extension is added before the stamp is made, so a dot inside the title is not mistaken for
// the start of the extension.
QString workbookPath(const DataSet &ds, const QString &title)
{
    return ReportFilePath(MakeExportFileName(ExportBaseName(ds, title) + ".xlsx"));
}

// Opens the data set; an empty one has nothing to show in a workbook.
void openWithRows(DataSet &ds)
{
    openDataSet(ds);
    if (ds.isEmpty())
        throw mrl::Error(QStringLiteral("Печатать нечего!"));
}

// Writes the file afresh under the hourglass, then has it opened.
QString writeAndOpen(const QString &path, const std::function<void(const QString &)> &write)
{
    {
        // The inner block ends the wait cursor before the document is opened. If writing throws,
        // the opening step is not reached.
        mrl::ui::WaitCursor busy;
        QFile::remove(path);
        write(path);
    }
    openOrComplain(path);
    return path;
}

} // namespace

// numberFormat is passed on as the allText argument of record: true writes numbers and dates as
// text cells, false as typed cells.
void WriteDataSetWorkbook(const QString &path, const QString &title, const QStringList &headerLines,
                          const ExportSource &source, bool numberFormat)
{
    DataSet &ds = source.dataSet();
    openDataSet(ds);
    XlsxBook book(path);
    book.setTitle(title);
    SheetWriter sheet(book);
    // With 2 header lines the captions go to row 2 and the records start at row 3; for 10 records
    // the filter covers rows 2 to 12.
    const int captionRow = int(headerLines.size());
    sheet.headerLines(headerLines);
    sheet.captions(captionRow, source, true, false);
    const int rows = ds.rowCount();
    for (int r = 0; r < rows; ++r)
        sheet.record(captionRow + 1 + r, source, r, numberFormat, true, false);
    // The filter spans the data set's fields, hidden ones included.
    book.setAutoFilter(captionRow, 0, captionRow + rows, qMax(ds.fieldCount(), 1) - 1);
    book.close();
}

// Moves the master through its records and relies on the detail data set holding the rows of the
// current master record after each move. The caller's position in the master is put back at the
// end, also on failure.
void WriteMasterDetailWorkbook(const QString &path, const QString &title, const QStringList &headerLines,
                               const ExportSource &master, const ExportSource &detail, bool currentOnly)
{
    DataSet &ms = master.dataSet();
    DataSet &ds = detail.dataSet();
    openDataSet(ms);
    openDataSet(ds);
    const mrl::data::Bookmark mark = ms.bookmark();
    // The grey band runs to the master's field count, hidden fields included, so it can reach past
    // the columns shown.
    const int greyTo = qMax(ms.fieldCount(), 1) - 1;
    try {
        XlsxBook book(path);
        book.setTitle(title);
        SheetWriter sheet(book);
        sheet.headerLines(headerLines);
        int row = int(headerLines.size());
        sheet.captions(row, master, false, true);
        sheet.fill(row, int(master.columns().size()), greyTo, {.grey = true});
        ++row;
        // With currentOnly the cursor stays on the user's record, and the loop below ends after
        // that one.
        if (!currentOnly)
            ms.first();
        while (!ms.isEmpty()) {
            sheet.record(row, master, ms.currentRow(), false, false, true);
            sheet.fill(row, int(master.columns().size()), greyTo, {.grey = true});
            ++row;
            // Counted anew for each master record, since moving the master may change the detail
            // rows.
            const int details = ds.rowCount();
            if (details > 0 && !detail.columns().isEmpty()) {
                sheet.captions(row, detail, true, false);
                for (int d = 0; d < details; ++d)
                    sheet.record(row + 1 + d, detail, d, false, true, false);
                // One caption row plus the records: a master at row 4 with 3 details has captions
                // at 5 and records at 6 to 8, so the next master goes to row 9.
                row += details + 1;
            }
            if (currentOnly)
                break;
            ms.next();
            // Checked after the move, so the last record has been written by the time the loop
            // ends.
            if (ms.eof())
                break;
        }
        // Closed inside the try block, so a failure while finishing the file restores the master's
        // position as well.
        book.close();
    } catch (...) {
        ms.gotoBookmark(mark);
        throw;
    }
    ms.gotoBookmark(mark);
}

QString ExportDataSetToExcel(const QString &title, const QStringList &headerLines, const ExportSource &source)
{
    // The internal way gives an .xls file and, unlike the one below, also accepts a data set
    // without rows.
    if (UseInternalExcelExport())
        return ExportDataSetToXlsFile(source, title, headerLines);
    // A refused right gives an empty path and no message; a caller can tell it from success by
    // that.
    if (!exportAllowed())
        return {};
    DataSet &ds = source.dataSet();
    openWithRows(ds);
    // Defaults to true, so an unset workstation gets text cells.
    const bool numberFormat = TSaveConfig::Create(DestWorkstation, QStringLiteral("ExcelNumber"))
                                  .ReadBool(QStringLiteral("NumberFormat"), true);
    return writeAndOpen(workbookPath(ds, title), [&](const QString &path) {
        WriteDataSetWorkbook(path, title, headerLines, source, numberFormat);
    });
}

QString ExportMasterDetailToExcel(const QString &title, const QStringList &headerLines, const ExportSource &master,
                                  const ExportSource &detail, bool currentOnly)
{
    if (!exportAllowed())
        return {};
    DataSet &ms = master.dataSet();
    // Only the master has to have rows; a record without details gets its grey row alone.
    openWithRows(ms);
    return writeAndOpen(workbookPath(ms, title), [&](const QString &path) {
        WriteMasterDetailWorkbook(path, title, headerLines, master, detail, currentOnly);
    });
}

QString ExportDataSetToXlsFile(const ExportSource &source, const QString &title, const QStringList &headerLines)
{
    DataSet &ds = source.dataSet();
    openDataSet(ds);
    return writeAndOpen(ReportFilePath(MakeExportFileName(ExportBaseName(ds, title) + ".xls")),
                        [&](const QString &path) { ExportDxGridToXls(source, path, headerLines, false); });
}

QString OpenXlsFile(const QString &fileName)
{
    QString path = fileName;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // "ab.12.tmp" becomes "ab.12.xls" in the same folder. The file is moved, not copied, so
    // callers have to go on with the returned path.
    if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx")) {
        // A temporary name: the desktop picks the program by the extension.
        path = QFileInfo(fileName).path() + QLatin1Char('/') + QFileInfo(fileName).completeBaseName() + ".xls";
        // QFile::rename does not overwrite, so a leftover file of that name has to go first.
        QFile::remove(path);
        if (!QFile::rename(fileName, path))
            throw mrl::Error(QStringLiteral("Не удалось переименовать файл %1").arg(QDir::toNativeSeparators(fileName)));
    }
    openOrComplain(path);
    return path;
}

// Shows no dialog itself: it always throws, and the message tells the user that the file was kept
// and where.
void OpenWithDialog(const QString &fileName)
{
    throw mrl::Error(QStringLiteral("Нет программы для открытия файла %1.\nФайл сохранен, откройте его вручную.")
                         .arg(QDir::toNativeSeparators(fileName)));
}

// --- menus -------------------------------------------------------------------------

void AddGridExportActions(QMenu *menu, QTableView *grid, std::function<QString()> title,
                          std::function<QStringList()> headerLines, std::function<void(const QString &)> report)
{
    // Title and header lines are asked for at the click, not when the menu is built, so they match
    // the grid's state at that moment. Either function may be empty and then counts as empty text.
    // An Abort ends the action silently; an Error goes to report, or to a message box without one.
    auto run = [grid, title, headerLines, report](auto &&action) {
        try {
            action(title ? title() : QString(), headerLines ? headerLines() : QStringList());
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            if (report)
                report(e.message());
            else
                QMessageBox::critical(grid, QStringLiteral("Ошибка"), e.message());
        }
    };
    QAction *text = menu->addAction(QStringLiteral("Сохранить для экспорта в MS Excel"));
    // The ExportSource is built at each click, so columns moved or hidden since the menu was made
    // are respected. The connection lasts as long as the menu and holds a bare grid pointer, so
    // the grid must outlive the menu.
    QObject::connect(text, &QAction::triggered, menu, [grid, run] {
        run([grid](const QString &t, const QStringList &h) { ExportDataSetDialog(ExportSource(grid), t, h, grid); });
    });
    menu->addSeparator();
    QAction *sheet = menu->addAction(QStringLiteral("Просмотр в MS Excel"));
    QObject::connect(sheet, &QAction::triggered, menu, [grid, run] {
        run([grid](const QString &t, const QStringList &h) { ExportDataSetToExcel(t, h, ExportSource(grid)); });
    });
}

} // namespace tvrx
