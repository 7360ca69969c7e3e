/*
 * Writes a one-sheet xlsx file through libxlsxwriter. Formats are registered with style(), whose
 * small numbers the write methods take, 0 standing for no format. Error codes of the sheet calls
 * go through Impl::check(), which turns them into exceptions. The file itself is written in
 * close(); the destructor closes a book left open but does not report a failure.
 */
#include "platform/office/XlsxBook.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <vector>

namespace mrl::office {

struct XlsxBook::Impl {
    QString path;
    QByteArray tmpdir;
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    std::vector<std::pair<CellStyle, lxw_format *>> styles; // index - 1
    lxw_doc_properties properties{};
    QByteArray title;
    // Texts go to the library through one reused buffer: no allocation
    // per cell.
    QStringEncoder utf8{QStringEncoder::Utf8};
    QByteArray buffer;

    // A number that style() has not given out falls back to no format, as 0 does.
    lxw_format *format(int index) const
    {
        return index > 0 && index <= int(styles.size()) ? styles[std::size_t(index - 1)].second : nullptr;
    }
    void check(lxw_error error) const
    {
        // A table too large for a sheet is the user's data; anything else
        // is a slip of the caller. The file itself is only written by close().
        if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            throw mrl::Error(QStringLiteral("Таблица не помещается на лист: строк не более %1, колонок не более %2")
                                 .arg(LXW_ROW_MAX)
                                 .arg(LXW_COL_MAX));
        if (error != LXW_NO_ERROR)
            throw mrl::InternalError(QStringLiteral("Ошибка записи книги %1: %2")
                                         .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(error))));
    }
};

XlsxBook::XlsxBook(const QString &path, bool rowByRow) : d(std::make_unique<Impl>())
{
    d->path = path;
    d->tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // With rowByRow the library keeps only the current row in memory and moves finished ones to a
    // temporary file, so cells have to be written from top to bottom; a row already left cannot be
    // revisited.
    options.constant_memory = rowByRow ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = d->tmpdir.data();
    // ZIP64 lets the sheet inside the package grow past 4 GB.
    options.use_zip64 = LXW_TRUE;
    const QByteArray name = QFile::encodeName(path);
    d->book = workbook_new_opt(name.constData(), &options);
    if (!d->book)
        throw mrl::Error(QStringLiteral("Не удалось создать файл %1").arg(QDir::toNativeSeparators(path)));
    d->sheet = workbook_add_worksheet(d->book, nullptr);
}

XlsxBook::~XlsxBook()
{
    if (d->book)
        workbook_close(d->book);
}

int XlsxBook::style(const CellStyle &style)
{
    if (style == CellStyle{})
        return 0;
    // Equal styles share one number: two different ones get 1 and 2, and asking for the first
    // again gives 1. The search is linear, so a caller does better to keep the number than to ask
    // for every cell.
    for (std::size_t i = 0; i < d->styles.size(); ++i)
        if (d->styles[i].first == style)
            return int(i + 1);
    lxw_format *f = workbook_add_format(d->book);
    if (style.bold)
        format_set_bold(f);
    switch (style.align) {
    case HAlign::General: break;
    case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    }
    // The text format wins over a date format when both are set.
    if (style.text)
        format_set_num_format(f, "@");
    else if (style.date == DateFormat::Date)
        format_set_num_format(f, "dd.mm.yyyy");
    else if (style.date == DateFormat::DateTime)
        format_set_num_format(f, "dd.mm.yyyy hh:mm:ss");
    else if (style.date == DateFormat::DateMinutes)
        format_set_num_format(f, "dd.mm.yyyy h:mm");
    if (style.border)
        format_set_border(f, LXW_BORDER_THIN);
    if (style.grey) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, 0xC0C0C0);
    }
    d->styles.emplace_back(style, f);
    return int(d->styles.size());
}

void XlsxBook::setTitle(const QString &title)
{
    d->title = title.toUtf8();
    d->properties.title = d->title.data();
    d->check(workbook_set_properties(d->book, &d->properties));
}

void XlsxBook::writeText(int row, int column, const QString &text, int style)
{
    // A UTF-16 unit takes at most three bytes in UTF-8, and one more holds the closing zero: "Дом"
    // reserves 10 and uses 7. The buffer only grows, so leftovers of a longer text stay behind the
    // zero, where they are not read.
    const qsizetype room = text.size() * 3 + 1;
    if (d->buffer.size() < room)
        d->buffer.resize(room);
    char *end = d->utf8.appendToBuffer(d->buffer.data(), text);
    *end = '\0';
    writeText(row, column, d->buffer.constData(), style);
}

void XlsxBook::writeText(int row, int column, const char *utf8, int style)
{
    d->check(worksheet_write_string(d->sheet, lxw_row_t(row), lxw_col_t(column), utf8, d->format(style)));
}

void XlsxBook::writeNumber(int row, int column, double value, int style)
{
    d->check(worksheet_write_number(d->sheet, lxw_row_t(row), lxw_col_t(column), value, d->format(style)));
}

void XlsxBook::writeDate(int row, int column, const QDateTime &value, int style)
{
    // Days since 30.12.1899 and the part of the day gone: the serial
    // number of every date from March 1900 on.
    static const QDate epoch(1899, 12, 30);
    // Noon on 01.01.2024 is 45292 + 43200000 / 86400000 = 45292.5. The cell shows as a date only
    // under a style with a date format.
    const double day = double(epoch.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
    writeNumber(row, column, day, style);
}

void XlsxBook::writeBlank(int row, int column, int style)
{
    // The library skips a blank cell that has no format, so style 0 writes nothing.
    d->check(worksheet_write_blank(d->sheet, lxw_row_t(row), lxw_col_t(column), d->format(style)));
}

void XlsxBook::setColumnWidth(int column, double width, int style)
{
    d->check(worksheet_set_column(d->sheet, lxw_col_t(column), lxw_col_t(column), width, d->format(style)));
}

void XlsxBook::setAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    d->check(worksheet_autofilter(d->sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                  lxw_col_t(lastColumn)));
}

void XlsxBook::close()
{
    // The pointer is cleared before closing because the library frees the book even when it fails;
    // neither a second close() nor the destructor then touches it. The sheet goes with the book,
    // so nothing may be written afterwards.
    lxw_workbook *book = std::exchange(d->book, nullptr);
    if (!book)
        return;
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2")
                             .arg(QDir::toNativeSeparators(d->path), QString::fromUtf8(lxw_strerror(error))));
}

} // namespace mrl::office
