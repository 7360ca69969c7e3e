#pragma once
// A report that prints a table: the bands of a paged list.
//
// Every page: the header block (the global header lines, only on the pages
// of the first page row), the page header (title centred, page word and page
// number on the right), the boxed column header row and the detail rows;
// after the last record the footer block (the global footer lines).
//
// A table wider than the page prints in column slices: the records of one
// page row are printed once per slice on consecutive pages, and every slice
// repeats the leading fixed column(s). So with three slices pages 1, 2 and 3
// show the same records, and page 4 continues with the next records in
// slice 1. The header block appears on every slice page of the first page
// row, the footer block on every slice page of the last one.
//
// Cell texts are asked for only while a page is painted, so long tables lay
// out in time proportional to their pages, not their cells.

#include "platform/print/Report.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QFontMetricsF;

namespace mrl::print {

struct TableColumn {
    QString caption;
    int displayWidth = 0; // characters (widths of "0" in the column header font)
    Qt::Alignment alignment = Qt::AlignLeft;
};

// One column placed in a slice: its index among the table's columns and its
// width in report units.
struct SliceColumn {
    int column = 0;
    double width = 0;
    bool operator==(const SliceColumn &) const = default;
};
using Slice = std::vector<SliceColumn>;

// Cuts a table into slices. Widths are the natural widths of the columns;
// Limit is the room of a row. Each column takes its width plus 10 units of
// padding, plus 1 for the rule between columns when VerticalLines is on. The
// first FixedColumns columns start every slice; a slice takes the following
// columns while they fit. A fixed column, or the first column after the
// fixed ones, that does not fit is cut to what is left (never below 0); a
// cut fixed column ends the table. No columns: one empty slice.
std::vector<Slice> layoutSlices(const std::vector<double> &widths, double limit, bool verticalLines,
                                int fixedColumns = 1);

class TableReport : public Report {
public:
    using CellText = std::function<QString(int row, int column)>;

    // Where one page stands in the table.
    struct Page {
        int pageRow = 0;  // index of the group of records
        int slice = 0;    // index into slices()
        int firstRow = 0; // first record
        int rowCount = 0;
        bool headerBlock = false; // the global header lines are printed
        bool footerBlock = false; // the global footer lines are printed
    };

    TableReport();

    void setColumns(std::vector<TableColumn> columns) { m_columns = std::move(columns); }
    const std::vector<TableColumn> &columns() const { return m_columns; }
    void setRows(int count, CellText text);
    int rowCount() const { return m_rowCount; }

    void setTitle(const QString &title) { m_title = title; }
    const QString &title() const { return m_title; }
    // The word printed before the page number.
    void setPageWord(const QString &word) { m_pageWord = word; }
    const QString &pageWord() const { return m_pageWord; }
    void setHeaderLines(const QStringList &lines) { m_headerLines = lines; }
    const QStringList &headerLines() const { return m_headerLines; }
    void setFooterLines(const QStringList &lines) { m_footerLines = lines; }
    const QStringList &footerLines() const { return m_footerLines; }

    // Fonts of the header and footer blocks, the page header, the column
    // header and the detail rows. Sizes in points are taken as 96 dpi.
    QFont globalFont, pageHeaderFont, columnHeaderFont, detailFont;
    bool verticalLines = true;   // rules between the columns
    bool horizontalLines = false; // a frame around every detail row
    int fixedColumns = 1;

    // True when a row of the table fits Width units without a second
    // slice.
    bool fitsAcross(double width) const;
    // Turns the page when the rows fit across only that way; true when it
    // turned.
    bool turnPageToFitRows();

    int layout(const QSizeF &printable) override;
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(QPainter &painter, int index) const override;

    const std::vector<Page> &pages() const { return m_pages; }
    const std::vector<Slice> &slices() const { return m_slices; }

private:
    // The natural widths of the columns: caption or display width.
    std::vector<double> columnWidths() const;
    double memoHeight(const QFont &font, const QStringList &lines, Qt::Alignment alignment) const;
    void paintMemo(QPainter &painter, double &y, double height, const QFont &font,
                   const QStringList &lines, Qt::Alignment alignment) const;
    void paintRow(QPainter &painter, const Slice &slice, double y, double height,
                  const std::function<QString(int column)> &text) const;

    std::vector<TableColumn> m_columns;
    int m_rowCount = 0;
    CellText m_text;
    QString m_title;
    QString m_pageWord;
    QStringList m_headerLines;
    QStringList m_footerLines;

    // Last layout.
    QSizeF m_printable;
    std::vector<Slice> m_slices;
    std::vector<Page> m_pages;
    double m_headerBlockHeight = 0;
    double m_footerBlockHeight = 0;
    double m_pageHeaderHeight = 0;
    double m_columnHeaderHeight = 0;
    double m_rowHeight = 0;
};

// Font for report units: a size in points becomes a pixel size at 96 dpi,
// hinting off, so text measures the same on every device.
QFont reportFont(const QFont &font);

} // namespace mrl::print
