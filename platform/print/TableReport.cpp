/*
 * Lays out a table as pages and paints them one at a time. layout() measures the fonts, cuts the
 * columns into slices and the records into groups, and stores one page for each pair of group and
 * slice; paintPage() then reads those stored results. Layout must therefore run first, and again
 * after a change of columns, rows, fonts or page size. Measuring and painting have to apply the
 * same paddings, rule width and reportFont(), or text will no longer fit the room kept for it.
 */
#include "platform/print/TableReport.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mrl::print {

namespace {

// Padding on each side of a cell, and the room a vertical rule takes.
constexpr double CellPadding = 5;
constexpr double RuleWidth = 1;
// Room around the page header's text and inside the framed rows.
constexpr double PageHeaderPadding = 8;
constexpr double RowPadding = 2;

constexpr int TextFlags = Qt::AlignVCenter | Qt::TextSingleLine;

} // namespace

// A size in points is converted, so 12 pt becomes 16 pixels at 96 dpi. A font already sized in
// pixels keeps its size, so a second pass changes nothing.
QFont reportFont(const QFont &font)
{
    QFont result = font;
    if (font.pixelSize() <= 0)
        result.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * UnitsPerInch / 72.0))));
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

// Widths 100, 100, 100 with limit 250, rules on and one fixed column: the first two columns end at
// 221 and the third would end at 332, so it waits. The second slice repeats column 0 and adds
// column 2, giving {0, 1} and {0, 2}.
std::vector<Slice> layoutSlices(const std::vector<double> &widths, double limit, bool verticalLines,
                                int fixedColumns)
{
    const int count = int(widths.size());
    if (count == 0)
        return {Slice{}};
    std::vector<Slice> slices;
    int start = 0;
    bool more = true;
    while (more) {
        Slice slice;
        double position = 0;
        // One past the count means that no column was left over; it stays so when the loop runs to
        // its end.
        int end = count + 1;
        for (int i = 0; i < count; ++i) {
            const int placed = int(slice.size());
            // Columns are visited from 0, so the first ones placed are the fixed ones, whatever
            // the start of this slice.
            const bool fixed = placed < fixedColumns;
            if (!fixed && i < start)
                continue;
            double width = widths[std::size_t(i)];
            position += width + 2 * CellPadding;
            if (position > limit) {
                // A column that has the row to itself is cut; any other
                // waits for the next slice.
                if (fixed || placed == fixedColumns) {
                    // The excess comes off the text width, not the padding: width 300 at limit 250
                    // reaches 310 and is cut to 240, which with 10 of padding fills the row.
                    width = std::max(0.0, width - (position - limit));
                    slice.push_back({i, width});
                    // Going on after the cut column, rather than at it, keeps the loop from
                    // offering the same column forever. A cut fixed column would be cut again in
                    // every slice, so the table ends there.
                    end = fixed ? count : i + 1;
                } else {
                    end = i;
                }
                break;
            }
            // The rule is added after the fit test, so the one behind the last column never pushes
            // that column out.
            slice.push_back({i, width});
            if (verticalLines)
                position += RuleWidth;
        }
        slices.push_back(std::move(slice));
        more = count > end;
        start = end;
    }
    return slices;
}

TableReport::TableReport()
{
    // Sized in pixels, so reportFont() leaves the size as it is.
    QFont base(QStringLiteral("DejaVu Serif"));
    base.setPixelSize(13);
    globalFont = pageHeaderFont = columnHeaderFont = detailFont = base;
}

void TableReport::setRows(int count, CellText text)
{
    m_rowCount = std::max(0, count);
    m_text = std::move(text);
}

// Needs m_printable from the current layout. The width is that of paintMemo(), 1 unit in from each
// side, so lines wrap alike in both; the huge height keeps the measure from being limited.
double TableReport::memoHeight(const QFont &font, const QStringList &lines, Qt::Alignment alignment) const
{
    if (lines.isEmpty())
        return 0;
    const QFontMetricsF metrics(reportFont(font));
    const QRectF room(0, 0, std::max(1.0, m_printable.width() - 2), 1e7);
    return metrics.boundingRect(room, int(alignment) | Qt::TextWordWrap, lines.join(u'\n')).height();
}

// The wider of caption and display width counts: 10 characters of 8 units make 80, but a caption
// of 95 gives 95. Cell texts are not measured.
std::vector<double> TableReport::columnWidths() const
{
    const QFontMetricsF captions(reportFont(columnHeaderFont));
    const double charWidth = captions.horizontalAdvance(u'0');
    std::vector<double> widths;
    widths.reserve(m_columns.size());
    for (const TableColumn &column : m_columns)
        widths.push_back(std::max(captions.horizontalAdvance(column.caption), column.displayWidth * charWidth));
    return widths;
}

// Runs the same slicing as layout(), with the same 1 unit taken off. A single slice is not proof
// enough: a cut fixed column leaves later columns out, and a cut last column is there but
// narrower, hence the tests of count and widths. A table without columns fits.
bool TableReport::fitsAcross(double width) const
{
    const std::vector<double> widths = columnWidths();
    const std::vector<Slice> slices = layoutSlices(widths, width - 1, verticalLines, fixedColumns);
    // One slice of every column, none of them cut to the page.
    return slices.size() == 1 && slices.front().size() == widths.size()
           && std::all_of(slices.front().begin(), slices.front().end(),
                          [&](const SliceColumn &c) { return c.width >= widths[std::size_t(c.column)]; });
}

bool TableReport::turnPageToFitRows()
{
    PageSetup &page = pageSetup();
    if (fitsAcross(page.printableSize().width()))
        return false;
    // Tried on a copy, so the page setup stays untouched when turning does not help. Existing
    // pages are not laid out again here.
    PageSetup turned = page;
    turned.orientation =
        page.orientation == QPageLayout::Portrait ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (!fitsAcross(turned.printableSize().width()))
        return false;
    page = turned;
    return true;
}

int TableReport::layout(const QSizeF &printable)
{
    // Stored first, because memoHeight() below takes its width from it.
    m_printable = printable;

    const QFontMetricsF captions(reportFont(columnHeaderFont));
    m_slices = layoutSlices(columnWidths(), printable.width() - 1, verticalLines, fixedColumns);

    m_pageHeaderHeight = QFontMetricsF(reportFont(pageHeaderFont)).height() + PageHeaderPadding;
    m_columnHeaderHeight = captions.height() + RowPadding;
    m_rowHeight = QFontMetricsF(reportFont(detailFont)).height() + RowPadding;

    // At least one row high even on a page too small for its headers, so the heights derived from
    // it do not turn negative.
    const double body = std::max(m_rowHeight, printable.height() - m_pageHeaderHeight - m_columnHeaderHeight);
    // Blocks never crowd out the last row a page must hold.
    m_headerBlockHeight = std::min(memoHeight(globalFont, m_headerLines, Qt::AlignHCenter), body - m_rowHeight);
    // Kept at full height here; the room it really gets is limited per page row below and again
    // when painted.
    m_footerBlockHeight = memoHeight(globalFont, m_footerLines, Qt::AlignLeft);

    // Records of each page row; the last page row keeps room for the footer
    // block, so that it follows the last record on the same page.
    struct Group {
        int first, count;
    };
    std::vector<Group> groups;
    int row = 0;
    // Runs at least once, so a table without records still gets a page with its headers and footer
    // block.
    do {
        const double room = groups.empty() ? body - m_headerBlockHeight : body;
        const int capacity = std::max(1, int(std::floor(room / m_rowHeight)));
        // Limited so that at least one record can stand above the footer block.
        const double footer = std::min(m_footerBlockHeight, room - m_rowHeight);
        const int remaining = m_rowCount - row;
        int take = std::min(capacity, remaining);
        if (take == remaining && remaining > 0) {
            const int withFooter = std::max(1, int(std::floor((room - footer) / m_rowHeight)));
            // Room 200, rows of 20 and a footer of 50: 10 rows fit, but only 7 with the footer.
            // With 9 records left, 8 are taken and the last moves on to share a page with the
            // footer. At least 2 records remain in this case, so the page never ends up empty.
            if (remaining > withFooter)
                take = remaining - 1;
        }
        groups.push_back({row, take});
        row += take;
    } while (row < m_rowCount);

    m_pages.clear();
    m_pages.reserve(groups.size() * m_slices.size());
    // Slices run inside the groups, which puts all slices of the same records on consecutive
    // pages: with 3 slices, index 3 is the second group's first page.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t s = 0; s < m_slices.size(); ++s) {
            m_pages.push_back({.pageRow = int(g),
                               .slice = int(s),
                               .firstRow = groups[g].first,
                               .rowCount = groups[g].count,
                               .headerBlock = g == 0 && m_headerBlockHeight > 0,
                               .footerBlock = g + 1 == groups.size() && m_footerBlockHeight > 0});
        }
    }
    return int(m_pages.size());
}

void TableReport::paintMemo(QPainter &painter, double &y, double height, const QFont &font,
                            const QStringList &lines, Qt::Alignment alignment) const
{
    // A block without height draws nothing and leaves y alone, so what follows moves up.
    if (height <= 0)
        return;
    painter.setFont(reportFont(font));
    painter.drawText(QRectF(1, y, m_printable.width() - 2, height), int(alignment) | Qt::TextWordWrap,
                     lines.join(u'\n'));
    y += height;
}

// Walks across in the same steps as layoutSlices(): padding, cell, padding, rule. The caller sets
// font and pen; the text function gets the column's index in the table, not its place in the
// slice.
void TableReport::paintRow(QPainter &painter, const Slice &slice, double y, double height,
                           const std::function<QString(int column)> &text) const
{
    double x = 0;
    for (std::size_t i = 0; i < slice.size(); ++i) {
        const SliceColumn &placed = slice[i];
        x += CellPadding;
        const QRectF cell(x, y, placed.width, height);
        painter.drawText(cell, int(m_columns[std::size_t(placed.column)].alignment) | TextFlags,
                         text(placed.column));
        x += placed.width + CellPadding;
        if (verticalLines) {
            // No rule after the last column; x still moves on, which has no effect there.
            if (i + 1 < slice.size())
                painter.drawLine(QPointF(x, y), QPointF(x, y + height));
            x += RuleWidth;
        }
    }
}

void TableReport::paintPage(QPainter &painter, int index) const
{
    if (index < 0 || index >= pageCount())
        return;
    // Indexes into the last layout, which also set the heights used below.
    const Page &page = m_pages[std::size_t(index)];
    const Slice &slice = m_slices[std::size_t(page.slice)];
    const double width = m_printable.width();
    // Frames sit half a line inside the band, so the page edge never cuts them.
    const double left = 0.5;
    const double right = width - 0.5;

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    double y = 0;
    if (page.headerBlock)
        paintMemo(painter, y, m_headerBlockHeight, globalFont, m_headerLines, Qt::AlignHCenter);

    painter.setFont(reportFont(pageHeaderFont));
    const QRectF pageHeader(0, y, width, m_pageHeaderHeight);
    painter.drawText(pageHeader, Qt::AlignCenter | Qt::TextSingleLine, m_title);
    // Every slice page has its own number, so pages showing the same records are numbered apart.
    painter.drawText(pageHeader, Qt::AlignRight | TextFlags,
                     m_pageWord + u' ' + QString::number(index + 1));
    y += m_pageHeaderHeight;

    painter.setFont(reportFont(columnHeaderFont));
    painter.drawRect(QRectF(left, y, right - left, m_columnHeaderHeight));
    paintRow(painter, slice, y, m_columnHeaderHeight,
             [this](int column) { return m_columns[std::size_t(column)].caption; });
    y += m_columnHeaderHeight;

    painter.setFont(reportFont(detailFont));
    for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
        // Cell text is fetched here, for the columns of this slice only; without a text function
        // the cells stay empty.
        paintRow(painter, slice, y, m_rowHeight,
                 [this, row](int column) { return m_text ? m_text(row, column) : QString(); });
        if (horizontalLines) {
            const double bottom = y + m_rowHeight;
            // Left, right and bottom only: the top edge is the line already drawn by the row above
            // or by the column header's box.
            painter.drawLine(QPointF(left, y), QPointF(left, bottom));
            painter.drawLine(QPointF(right, y), QPointF(right, bottom));
            painter.drawLine(QPointF(left, bottom), QPointF(right, bottom));
        }
        y += m_rowHeight;
    }

    // Starts right below the last record and gets at most what is left of the page; with nothing
    // left paintMemo() draws nothing.
    if (page.footerBlock)
        paintMemo(painter, y, std::min(m_footerBlockHeight, m_printable.height() - y), globalFont,
                  m_footerLines, Qt::AlignLeft);
}

} // namespace mrl::print
