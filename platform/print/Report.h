#pragma once
// The report engine: a report lays itself out on the printable area of a
// page and paints one page at a time, so the same pages go to a printer, to
// the preview and to PDF.
//
// Drawing units are report pixels, 1/96 inch, on every device: the painter
// handed to paintPage() is scaled to them and fonts are sized in pixels, so
// a layout does not depend on the device's resolution.
//
//   TableReport report;                     // or any Report
//   report.setPageSetup({QPageSize::A4, QPageLayout::Landscape, {10, 10, 10, 10}});
//   mrl::print::exportPdf(report, "/tmp/list.pdf");
//   mrl::print::renderReport(report, printer, 2, 3, 2); // pages 2-3, twice

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QString;

namespace mrl::print {

constexpr double UnitsPerInch = 96.0;
double mmToUnits(double mm);

// Paper, orientation and margins (millimetres) that a report asks of the
// device it is printed on.
struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm; // left, top, right, bottom

    bool operator==(const PageSetup &o) const
    {
        return paper == o.paper && orientation == o.orientation && marginsMm == o.marginsMm;
    }

    QPageLayout pageLayout() const;
    // The printable area in report units.
    QSizeF printableSize() const;
};

class Report {
public:
    virtual ~Report();

    const PageSetup &pageSetup() const { return m_pageSetup; }
    PageSetup &pageSetup() { return m_pageSetup; }
    void setPageSetup(const PageSetup &setup) { m_pageSetup = setup; }

    // Lays the report out on a printable area of Printable units and
    // returns the number of pages (at least 1, but 0 when a script of the
    // report cancelled it).
    virtual int layout(const QSizeF &printable) = 0;
    // Pages of the last layout.
    virtual int pageCount() const = 0;
    // The paper of page Index of the last layout, or of the page at hand
    // while streamPages() hands it over: a report whose pages differ (a
    // landscape page after portrait ones) says so here; the default is the
    // report's own page setup.
    virtual PageSetup pageSetupOf(int index) const;
    // Paints page Index (0-based) of the last layout; the painter works in
    // report units with its origin at the printable area's top left.
    virtual void paintPage(QPainter &painter, int index) const = 0;

    // layout() on the printable area of the report's own page setup.
    int layoutOnPage() { return layout(m_pageSetup.printableSize()); }

    // Lays the report out on Printable and hands each page to Sink, in
    // order, with the call that paints it (valid during Sink only); returns
    // the number of pages. A report that lays out page by page keeps only the
    // page at hand, so a long one prints in the memory of a page; the pages
    // of an earlier layout() are then gone. The default lays out whole, then
    // hands the pages over.
    using PagePaint = std::function<void(QPainter &)>;
    using PageSink = std::function<void(int index, const PagePaint &paint)>;
    virtual int streamPages(const QSizeF &printable, const PageSink &sink);

private:
    PageSetup m_pageSetup;
};

// Applies the report's page setup to Device, lays the report out on it and
// paints pages From..To (1-based; 0 means from the first / to the last page)
// Copies times, collated: each page is painted as it is laid out
// (streamPages), each copy laid out anew. Returns the number of pages
// painted. Raises mrl::Error when the device cannot be painted on.
int renderReport(Report &report, QPagedPaintDevice &device, int fromPage = 0, int toPage = 0,
                 int copies = 1);

// The whole report as a PDF file. Raises mrl::Error when the file cannot be
// written.
void exportPdf(Report &report, const QString &path);
// Raises mrl::Error when Path cannot be written (it is left empty).
void checkOutputFile(const QString &path);

} // namespace mrl::print
