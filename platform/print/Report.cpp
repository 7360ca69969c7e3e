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
    return mm * UnitsPerInch / 25.4;
}

QPageLayout PageSetup::pageLayout() const
{
    return QPageLayout(QPageSize(paper), orientation, marginsMm, QPageLayout::Millimeter);
}

QSizeF PageSetup::printableSize() const
{
    const QRectF rect = pageLayout().paintRect(QPageLayout::Millimeter);
    return {mmToUnits(rect.width()), mmToUnits(rect.height())};
}

Report::~Report() = default;

int renderReport(Report &report, QPagedPaintDevice &device, int fromPage, int toPage, int copies)
{
    // The device keeps its own layout when it refuses ours (a printer's
    // hardware margins): the report is then laid out on what it has.
    device.setPageLayout(report.pageSetup().pageLayout());
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    const QRect paintRect = device.pageLayout().paintRectPixels(dpiX);
    const double sx = dpiX / UnitsPerInch;
    const double sy = dpiY / UnitsPerInch;
    const int pages = report.layout(QSizeF(paintRect.width() / sx, paintRect.height() / sy));

    const int first = std::max(1, fromPage);
    const int last = toPage <= 0 ? pages : std::min(toPage, pages);
    if (first > last)
        return 0;

    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Не удалось начать печать отчета"));
    int painted = 0;
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        for (int page = first; page <= last; ++page) {
            if (painted > 0 && !device.newPage()) {
                painter.end();
                throw Error(QStringLiteral("Не удалось начать новую страницу отчета"));
            }
            painter.save();
            painter.scale(sx, sy);
            report.paintPage(painter, page - 1);
            painter.restore();
            ++painted;
        }
    }
    if (!painter.end())
        throw Error(QStringLiteral("Не удалось завершить печать отчета"));
    return painted;
}

void exportPdf(Report &report, const QString &path)
{
    {
        // QPdfWriter says nothing when it cannot open its file.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw Error(QStringLiteral("Не удалось создать файл %1").arg(path));
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Марел"));
    renderReport(report, writer);
}

} // namespace mrl::print
