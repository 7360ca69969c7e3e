#pragma once
// A workbook template (.xlsx, .xltx or an .xlt that is such a package)
// filled in memory and saved as a new .xlsx: the printed forms' stand-in for
// driving the spreadsheet program.
//
//   XlsxTemplate t(templatePath);          // raises "Error." with path and reason
//   t.setText(10, 3, requisites);
//   t.insertRowCopy(29, 29);               // the line row repeats with its format
//   t.addRowBreak(40);                     // a page starts at row 40
//   const QString written = t.saveUnique(folder, QStringLiteral("МХ-1 № 12"));
//
// Rows and columns are 1-based, as the forms name them. What the template
// carries beyond the cells (styles, column widths, print set-up, headers and
// footers, drawings) is kept as it is; row heights, merged cells, row breaks
// and formulas move with inserted rows. Texts are written as text, numbers
// as numbers, each in the style the cell already has.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace mrl::office {

struct CellRange {
    int firstRow, firstColumn, lastRow, lastColumn;
    bool operator==(const CellRange &) const = default;
};

class XlsxTemplate {
public:
    static constexpr qint64 kDefaultMaxBytes = qint64(32) << 20;

    // Reads the template whole. A missing file, one over MaxBytes (on disk or
    // unpacked), not a zip, without a sheet or with a damaged part raises
    // mrl::Error "Error." followed by the path and the reason.
    explicit XlsxTemplate(const QString &path, qint64 maxBytes = kDefaultMaxBytes);
    ~XlsxTemplate();
    XlsxTemplate(const XlsxTemplate &) = delete;
    XlsxTemplate &operator=(const XlsxTemplate &) = delete;

    QString path() const;
    int sheetCount() const;
    QString sheetName(int sheet) const;
    // The sheet the calls below work on (1-based); the first at the start.
    void selectSheet(int sheet);
    int currentSheet() const;

    // --- cells -----------------------------------------------------------
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    // Values across a row from Column on: a double (or any number) as a
    // number, anything else as its text, a null as an empty cell.
    void setRange(int row, int column, const QVariantList &values);
    // Empties the cell and keeps its style.
    void clearContents(int row, int column);
    // Text or double of the cell (a shared string resolved), null when empty;
    // a formula cell gives its formula with a leading "=".
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    // The cell's format: its index into the workbook's cell formats, -1 for none.
    int cellFormat(int row, int column) const;

    // --- rows ------------------------------------------------------------
    // The last row holding anything (cells, a height, a style).
    int lastRow() const;
    // Whether the row holds a cell (a value or a formatted blank).
    bool hasRow(int row) const;
    // Inserts Count empty rows at Row; Row and the rows below move down.
    void insertRows(int row, int count = 1);
    // Inserts a copy of Source (cells, styles, height, merges within the
    // row) at Row, as copying a row and inserting it does.
    void insertRowCopy(int source, int row);
    void clearRowContents(int row); // values only
    void clearRow(int row);         // values, styles and merges of the row
    double rowHeight(int row) const; // the sheet's default for rows without one
    void setRowHeight(int row, double points);
    // Every cell of the row (and the row's own style) in bold or not, in the
    // font Name.
    void setRowFont(int row, bool bold, const QString &name);
    // A manual page break before Row.
    void addRowBreak(int row);
    QList<int> rowBreaks() const; // the rows that start a page, ascending
    QList<CellRange> merges() const;

    // --- saving ----------------------------------------------------------
    // Writes the workbook to Path (replacing it) through a file beside it.
    // Raises mrl::Error naming the file when it cannot.
    void saveAs(const QString &path) const;
    // Writes "<BaseName>.xlsx" into Folder (made when missing), or
    // "<BaseName> (2).xlsx" and so on: never over another file. Characters
    // a file name cannot hold become "_". Returns the path written.
    QString saveUnique(const QString &folder, const QString &baseName) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mrl::office
