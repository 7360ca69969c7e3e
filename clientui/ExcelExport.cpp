/*
 * Turns the rows of a data set into an .xlsx workbook. The exports for queries, grids and plain
 * tables meet in exportWithStatus, which picks the file name, shows the progress and calls
 * WriteExcelSheet. That function drives one ExcelSheet in a fixed order: heading lines, titles,
 * records, then the column widths gathered on the way. A plain table is first copied into an
 * in-memory data set so that it can take the same path. A cancelled or failed export removes its
 * file.
 */
#include "clientui/ExcelExport.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/MemoryProvider.h"
#include "platform/office/XlsxBook.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

#include <cmath>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;
using mrl::office::CellStyle;
using mrl::office::DateFormat;
using mrl::office::XlsxBook;

namespace {

// The widest column a sheet allows, in characters.
constexpr int kMaxColumnWidth = 255;

enum class CellKind { Number, Date, DateMinutes, Text };

// Only the field's declared type decides here, not the value. A cell of a number or date column
// can still end up as text when its content does not read as one.
CellKind kindOf(const Field &f)
{
    if (f.type() == FieldType::Date)
        return CellKind::Date;
    if (f.type() == FieldType::DateTime)
        return CellKind::DateMinutes;
    return mrl::data::isNumericType(f.type()) ? CellKind::Number : CellKind::Text;
}

// The date a display text reads as: a get-text handler may reword it.
QDateTime dateOfText(const QString &text)
{
    // Each format has to match the whole text, so "05.03.2024 14:30" fails the first one and is
    // read by the second. An invalid result tells the caller to write the text instead.
    for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd.MM.yyyy hh:mm"),
                                  QStringLiteral("dd.MM.yyyy hh:mm:ss")}) {
        const QDateTime when = QDateTime::fromString(text.trimmed(), format);
        if (when.isValid())
            return when;
    }
    return {};
}

// Plain notation with a decimal point is tried first, so "1234.5" never depends on the user's
// locale; only then is the text read as a formatted number. The finite check is needed because
// "inf" and "nan" also convert successfully.
std::optional<double> numberOfText(const QString &text)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (ok && std::isfinite(number))
        return number;
    return mrl::data::format::parseNumber(text);
}

// Writes one sheet and remembers the longest text of each column. It keeps references to the book
// and the source, so both must outlive it.
class ExcelSheet {
public:
    // One width per source column, starting at 0. The three cell styles are requested once here
    // and reused for all records.
    ExcelSheet(XlsxBook &book, const ExportSource &source, ExcelValues values)
        : m_book(book), m_source(source), m_values(values), m_widths(source.columns().size(), 0)
    {
        m_text = book.style({.text = true});
        m_date = book.style({.date = DateFormat::Date});
        m_minutes = book.style({.date = DateFormat::DateMinutes});
    }

    void headingLines(const QStringList &lines)
    {
        for (int i = 0; i < lines.size(); ++i)
            m_book.writeText(i, 0, lines[i]);
    }

    // Captions are measured too, so a column of short values is still wide enough for its title.
    void titles(int row)
    {
        const int bold = m_book.style({.bold = true});
        const QList<ExportColumn> &columns = m_source.columns();
        for (int c = 0; c < columns.size(); ++c) {
            m_book.writeText(row, c, columns[c].caption, bold);
            measure(c, columns[c].caption);
        }
    }

    // Row is the position in the sheet and sourceRow the one in the data set; they differ by the
    // heading lines and the title row.
    void record(int row, int sourceRow)
    {
        const QList<ExportColumn> &columns = m_source.columns();
        for (int c = 0; c < columns.size(); ++c) {
            const Field &f = *columns[c].field;
            const QVariant v = m_source.value(sourceRow, c);
            // A grid's own text of the row goes in as the grid shows it.
            const std::optional<QString> hooked = m_source.shownText(sourceRow, f);
            // With a hook its text alone decides: an empty one leaves the cell out even if the
            // field has a value, and a non-empty one is written even over a Null.
            if (hooked ? hooked->isEmpty() : v.isNull())
                continue;
            const QString shown = hooked ? *hooked : f.formatValue(v);
            // Two texts are kept apart: shown is what the user sees and sets the width, while text
            // is what goes into the cell if it ends up as text. They differ only for an unhooked
            // FieldValue export.
            const QString text = m_values == ExcelValues::DisplayText || hooked ? shown : f.toString(v);
            measure(c, shown);
            switch (kindOf(f)) {
            case CellKind::Number:
                // A hook may have reworded the number, so its text is parsed instead of the value.
                // What does not parse is written as text, so nothing shown is lost.
                if (const auto number = hooked ? numberOfText(shown) : numberOf(f, v, text))
                    m_book.writeNumber(row, c, *number);
                else
                    m_book.writeText(row, c, text);
                break;
            case CellKind::Date:
            case CellKind::DateMinutes: {
                // The date comes from the text where a hook or a get-text handler may have changed
                // it, and straight from the value otherwise.
                const QDateTime when = hooked || (m_values == ExcelValues::DisplayText && f.hasGetText())
                                           ? dateOfText(shown)
                                           : v.toDateTime();
                if (!when.isValid()) {
                    m_book.writeText(row, c, text, m_text);
                    break;
                }
                const bool minutes = kindOf(f) == CellKind::DateMinutes;
                m_book.writeDate(row, c, when, minutes ? m_minutes : m_date);
                // The sheet shows the date in its own format, which can be longer than the display
                // text: "05.03.2024" has 10 characters, "05.03.2024 9:30" has 15. The larger of
                // the two widths stays.
                measure(c, when.toString(minutes ? QStringLiteral("dd.MM.yyyy h:mm") : QStringLiteral("dd.MM.yyyy")));
                break;
            }
            case CellKind::Text: m_book.writeText(row, c, text, m_text); break;
            }
        }
    }

    // What the spreadsheet's own fitting of the table would give.
    void widths()
    {
        // Two characters are added as a margin, then the sheet's limit applies: a longest text of
        // 10 gives 12, one of 300 gives 255.
        for (int c = 0; c < int(m_widths.size()); ++c)
            m_book.setColumnWidth(c, qMin(m_widths[std::size_t(c)] + 2, kMaxColumnWidth));
    }

private:
    // Used only for cells without a hook. A display-text export reads the number back from its
    // text, so a rounded display is exported rounded.
    std::optional<double> numberOf(const Field &f, const QVariant &v, const QString &text) const
    {
        if (m_values == ExcelValues::DisplayText)
            return numberOfText(text);
        // Fixed4 values are integers counting ten-thousandths: 125000 stands for 12.5. The general
        // conversion below would export them 10000 times too large.
        if (f.type() == FieldType::Fixed4)
            return double(v.toLongLong()) / 10000.0;
        bool ok = false;
        const double number = v.toDouble(&ok);
        return ok && std::isfinite(number) ? std::optional<double>(number) : numberOfText(text);
    }

    void measure(int column, const QString &text)
    {
        int &width = m_widths[std::size_t(column)];
        width = qMax(width, int(text.size()));
    }

    XlsxBook &m_book;
    const ExportSource &m_source;
    ExcelValues m_values;
    std::vector<int> m_widths;
    int m_text = 0;
    int m_date = 0;
    int m_minutes = 0;
};

// The nearest window title above a widget: a child window's own caption
// rather than the main window's.
QString titleAbove(const QWidget *w)
{
    // The search starts at the widget itself and skips blank titles; an empty result means that
    // nothing up to the top window has one.
    for (; w; w = w->parentWidget())
        if (const QString title = w->windowTitle().trimmed(); !title.isEmpty())
            return title;
    return {};
}

QString exportWithStatus(const ExportSource &source, const QString &title, const QStringList &headingLines,
                         ExcelValues values, QWidget *parent)
{
    DataSet &ds = source.dataSet();
    // A closed data set is opened here and stays open afterwards.
    if (!ds.isActive())
        ds.open();
    const QString path = ReportFilePath(MakeExportFileName(ExportBaseName(ds, title) + ".xlsx"));
    QProgressDialog status(parent);
    status.setWindowTitle(QStringLiteral("Выгрузка таблицы в Excel"));
    status.setCancelButtonText(QStringLiteral("Отмена"));
    status.setWindowModality(Qt::WindowModal);
    // By default the dialog resets and hides itself once the value reaches the maximum. That would
    // happen at the last record, while the widths and the closing of the book are still to come.
    status.setAutoReset(false);
    status.setAutoClose(false);
    status.setMinimumDuration(0);
    const bool written = WriteExcelSheet(path, source, headingLines, values, [&](int row, int total) {
        if (row == 0) {
            status.setLabelText(QStringLiteral("Всего записей : %1").arg(total));
            // With no records the maximum becomes 1, because a range of 0 to 0 turns the bar into
            // an endless busy indicator.
            status.setMaximum(qMax(total, 1));
            status.show();
        }
        // Events only now and then: a large register stays quick, and
        // "Отмена" is still heard at once.
        if (row == 0 || row == total || row % 64 == 0) {
            status.setValue(row);
            QCoreApplication::processEvents();
        }
        return !status.wasCanceled();
    });
    status.close();
    if (!written)
        return {};
    OpenXlsFile(path);
    return path;
}

} // namespace

bool WriteExcelSheet(const QString &path, const ExportSource &source, const QStringList &headingLines,
                     ExcelValues values, const ExcelProgress &progress)
{
    DataSet &ds = source.dataSet();
    // Holds until the function returns or throws, so moving through the rows does not drive the
    // attached controls.
    const mrl::data::DisabledControls detached(ds);
    QFile::remove(path);
    bool stopped = false;
    try {
        // Row by row: a register of any size in little memory.
        XlsxBook book(path, true);
        ExcelSheet sheet(book, source, values);
        sheet.headingLines(headingLines);
        // Rows count from 0 here: two heading lines take rows 0 and 1, the titles go to row 2 and
        // the first record to row 3.
        const int titleRow = int(headingLines.size());
        sheet.titles(titleRow);
        const int rows = ds.rowCount();
        // An empty progress function never stops the export. A stop at this first call writes no
        // record at all.
        stopped = progress && !progress(0, rows);
        for (int r = 0; r < rows && !stopped; ++r) {
            sheet.record(titleRow + 1 + r, r);
            stopped = progress && !progress(r + 1, rows);
        }
        // Has to wait for the last record, as the longest texts are known only then.
        sheet.widths();
        book.close();
    } catch (...) {
        // The book is local to the try block, so it has already been destroyed when the file is
        // removed.
        QFile::remove(path);
        throw;
    }
    if (stopped)
        QFile::remove(path);
    return !stopped;
}

QString ExportQueryToExcel(DataSet &query, const QStringList &headingLines, QWidget *parent)
{
    return exportWithStatus(ExportSource(query), QString(), headingLines, ExcelValues::DisplayText, parent);
}

// The grid's own values are exported, and the file is named after the nearest titled window above
// the grid.
QString ExportGridToExcel(QTableView *grid, const QStringList &headingLines)
{
    const ExportSource source(grid);
    return exportWithStatus(source, titleAbove(grid), headingLines, ExcelValues::FieldValue, grid);
}

QString ExportTableWidgetToExcel(QTableWidget *grid, const QStringList &headingLines)
{
    // The visible columns in the order the user sees them, typed by what
    // their cells hold: numbers and dates stay numbers and dates.
    QList<int> shown;
    const QHeaderView *header = grid->horizontalHeader();
    // Walks the positions on screen and collects logical column numbers. With columns 0, 1, 2,
    // where 2 was dragged to the front and 1 is hidden, the result is 2, 0.
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int logical = header->logicalIndex(visual); !grid->isColumnHidden(logical))
            shown << logical;
    QList<mrl::data::ColumnInfo> columns;
    for (int c = 0; c < shown.size(); ++c) {
        FieldType type = FieldType::String;
        bool first = true;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem *item = grid->item(r, shown[c]);
            const QVariant v = item ? item->data(kCellValueRole) : QVariant();
            // Cells with neither a value nor a text have no say in the column's type, so gaps do
            // not turn a number column into text.
            if (!v.isValid() && (!item || item->text().isEmpty()))
                continue;
            const int id = v.metaType().id();
            const FieldType t = id == QMetaType::QDate ? FieldType::Date
                                : (id == QMetaType::Double || id == QMetaType::Int || id == QMetaType::LongLong) ? FieldType::Float
                                                                                                                   : FieldType::String;
            // The first filled cell sets the type and any disagreement makes it String for good: 5
            // and 7.5 give Float, while 5 and a date give String. A column without filled cells
            // stays String.
            type = first || t == type ? t : FieldType::String;
            first = false;
        }
        // The generated names F1, F2 and so on stay unique even when captions repeat or are
        // missing; the captions are set as labels further down.
        columns << mrl::data::ColumnInfo{QStringLiteral("F%1").arg(c + 1), type, type == FieldType::String ? 255 : 0};
    }
    auto provider = std::make_shared<mrl::data::MemoryProvider>(columns);
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->isRowHidden(r))
            continue;
        QVariantList values;
        for (int c = 0; c < shown.size(); ++c) {
            const QTableWidgetItem *item = grid->item(r, shown[c]);
            const QVariant v = item ? item->data(kCellValueRole) : QVariant();
            QString text = item ? item->text() : QString();
            if (item && item->data(Qt::CheckStateRole).isValid())
                text = item->checkState() == Qt::Checked ? QStringLiteral("Да") : QStringLiteral("Нет");
            // A text column takes what the cell shows, a typed one the value behind it. An empty
            // cell in a typed column passes an invalid QVariant.
            values << (columns[c].type == FieldType::String ? QVariant(text) : v);
        }
        provider->addRow(values);
    }
    DataSet set;
    // The window title travels as the set's name, because ExportQueryToExcel passes no title.
    set.setObjectName(grid->window()->windowTitle());
    set.setProvider(provider);
    set.open();
    for (int c = 0; c < shown.size(); ++c)
        if (const QTableWidgetItem *h = grid->horizontalHeaderItem(shown[c]))
            set.fieldByName(columns[c].name).setDisplayLabel(h->text());
    return ExportQueryToExcel(set, headingLines, grid);
}

} // namespace tvrx
