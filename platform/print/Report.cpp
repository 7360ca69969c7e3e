/*
 * Paints a report's pages on a paged device, whatever its resolution. renderReport sets up the
 * device, derives the scale from its dpi and passes streamPages a sink that picks the pages,
 * switches paper and paints; exportPdf takes the same path with a PDF writer. One painter stays
 * open over all pages and copies, so they form a single job.
 */
#include "platform/print/Report.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace mrl::print {

double mmToUnits(double mm)
{
    // 25.4 mm give 96 units, so a 210 mm width gives about 793.7.
    return mm * UnitsPerInch / 25.4;
}

QPageLayout PageSetup::pageLayout() const
{
    return QPageLayout(QPageSize(paper), orientation, marginsMm, QPageLayout::Millimeter);
}

QSizeF PageSetup::printableSize() const
{
    // A4 portrait with 10 mm margins leaves 190 x 277 mm, about 718.1 x 1046.9 units.
    const QRectF rect = pageLayout().paintRect(QPageLayout::Millimeter);
    return {mmToUnits(rect.width()), mmToUnits(rect.height())};
}

Report::~Report() = default;

PageSetup Report::pageSetupOf(int) const
{
    return m_pageSetup;
}

int Report::streamPages(const QSizeF &printable, const PageSink &sink)
{
    const int pages = layout(printable);
    for (int i = 0; i < pages; ++i)
        sink(i, [this, i](QPainter &painter) { paintPage(painter, i); });
    return pages;
}

int renderReport(Report &report, QPagedPaintDevice &device, int fromPage, int toPage, int copies)
{
    // The device keeps its own layout when it refuses ours (a printer's
    // hardware margins): the report is then laid out on what it has.
    device.setPageLayout(report.pageSetup().pageLayout());
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    const QRect paintRect = device.pageLayout().paintRectPixels(dpiX);
    // At 600 dpi this is 6.25 device pixels to a report unit.
    const double sx = dpiX / UnitsPerInch;
    const double sy = dpiY / UnitsPerInch;
    const QSizeF printable(paintRect.width() / sx, paintRect.height() / sy);

    const int first = std::max(1, fromPage);
    QPainter painter;
    int painted = 0;
    PageSetup current = report.pageSetup();
    const Report::PageSink sink = [&](int index, const Report::PagePaint &paint) {
        const int page = index + 1;
        // Pages outside the range are still laid out, just not painted; with 2 to 3, indexes 1 and
        // 2 pass.
        if (page < first || (toPage > 0 && page > toPage))
            return;
        // A page of its own paper: the layout goes to the device before
        // the page begins.
        if (const PageSetup wanted = report.pageSetupOf(index); !(wanted == current)) {
            device.setPageLayout(wanted.pageLayout());
            // Kept across copies, so a copy that starts in portrait after a landscape last page
            // switches the device back.
            current = wanted;
        }
        // begin() opens the first page itself, so newPage() is called only from the second on. A
        // range that matches no page never starts the painter, and 0 is returned.
        if (painted == 0) {
            if (!painter.begin(&device))
                throw Error(QStringLiteral("Не удалось начать печать отчета"));
        } else if (!device.newPage()) {
            painter.end();
            throw Error(QStringLiteral("Не удалось начать новую страницу отчета"));
        }
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(sx, sy);
        paint(painter);
        painter.restore();
        ++painted;
    };
    // The painted count runs on, so a second copy starts with newPage(); copies below 1 count as
    // one.
    for (int copy = 0; copy < std::max(1, copies); ++copy)
        report.streamPages(printable, sink);
    if (painted > 0 && !painter.end())
        throw Error(QStringLiteral("Не удалось завершить печать отчета"));
    return painted;
}

// Opening for writing creates the file or empties an existing one, so call this only for a path
// about to be written.
void checkOutputFile(const QString &path)
{
    // PDF writers say nothing when they cannot open their file.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Не удалось создать файл %1").arg(path));
}

void exportPdf(Report &report, const QString &path)
{
    checkOutputFile(path);
    QPdfWriter writer(path);
    // Set before renderReport, which reads the dpi to work out its scale.
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Марел"));
    renderReport(report, writer);
}

} // namespace mrl::print
