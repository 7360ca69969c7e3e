#pragma once
// A one-sheet .xlsx workbook written with libxlsxwriter.
//
//   mrl::office::XlsxBook book(path);
//   const int bold = book.style({.bold = true});
//   book.writeText(0, 0, "Итого", bold);
//   book.close(); // raises mrl::Error when the file cannot be written
//
// Rows and columns are 0-based. A cell style is a small value; equal styles
// share one format of the workbook, so callers may ask for a style per cell.

#include <QDateTime>
#include <QString>

#include <memory>

namespace mrl::office {

enum class HAlign : quint8 { General, Left, Center, Right };
// Number formats of date cells: "dd.mm.yyyy", "dd.mm.yyyy hh:mm:ss" and
// "dd.mm.yyyy h:mm" (a time of day to the minute, as the CRM shows it).
enum class DateFormat : quint8 { None, Date, DateTime, DateMinutes };

struct CellStyle {
    bool bold = false;
    HAlign align = HAlign::General;
    bool text = false;   // number format "@": Excel keeps what is typed as text
    bool border = false; // thin border on all four sides
    bool grey = false;   // solid silver background
    DateFormat date = DateFormat::None;
    bool operator==(const CellStyle &) const = default;
};

class XlsxBook {
public:
    // Options: rows are flushed to a temporary file as soon as a later row
    // is written (far less memory on large sheets; cells must then be
    // written row by row).
    explicit XlsxBook(const QString &path, bool rowByRow = false);
    ~XlsxBook(); // closes when close() was not called, errors swallowed

    XlsxBook(const XlsxBook &) = delete;
    XlsxBook &operator=(const XlsxBook &) = delete;

    // The format index of Style; 0 is "no format".
    int style(const CellStyle &style);

    void setTitle(const QString &title);
    void writeText(int row, int column, const QString &text, int style = 0);
    void writeText(int row, int column, const char *utf8, int style = 0);
    void writeNumber(int row, int column, double value, int style = 0);
    // A date (and time) as the spreadsheet's serial number; give it a style
    // with a date format to show it as one.
    void writeDate(int row, int column, const QDateTime &value, int style);
    // An empty cell that still shows its style (borders, background).
    void writeBlank(int row, int column, int style);
    // Width in characters; Style 0 leaves the column's cells unformatted.
    void setColumnWidth(int column, double width, int style = 0);
    void setAutoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn);

    // Writes the file. Raises mrl::Error naming the file when it cannot.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mrl::office
