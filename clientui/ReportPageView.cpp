#include "clientui/ReportPageView.h"

#include "platform/print/PreviewPages.h"
#include "platform/print/Report.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tvrx {

namespace {

constexpr qreal kGap = 10; // screen pixels around and between pages

qreal pointsToUnits(qreal points)
{
    return points * mrl::print::UnitsPerInch / 72.0;
}

} // namespace

TReportPageView::TReportPageView(mrl::print::Report &report, QWidget *parent)
    : QAbstractScrollArea(parent), m_report(report)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    updatePreview();
}

TReportPageView::~TReportPageView() = default;

void TReportPageView::updatePreview()
{
    try {
        if (m_pages)
            m_pages->refresh();
        else
            m_pages = std::make_unique<mrl::print::PreviewPages>(m_report);
    } catch (const std::exception &e) {
        qWarning("the preview could not lay the report out: %s", e.what());
    }
    placePages();
    emit previewChanged();
}

int TReportPageView::pageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

QSizeF TReportPageView::paperOf(int index) const
{
    const QPageLayout layout = (m_pages ? m_pages->pageSetupOf(index) : m_report.pageSetup()).pageLayout();
    const QSizeF points = layout.fullRectPoints().size();
    return {pointsToUnits(points.width()), pointsToUnits(points.height())};
}

qreal TReportPageView::effectiveZoom() const
{
    if (m_mode == CustomZoom || pageCount() == 0)
        return m_zoom;
    // the first page's paper: pages of another paper are rare and the zoom
    // must not change while scrolling
    const QSizeF paper = paperOf(0);
    const QSize room = viewport()->size();
    const qreal byWidth = (room.width() - 2 * kGap) / paper.width();
    if (m_mode == FitToWidth)
        return std::max<qreal>(0.05, byWidth);
    return std::max<qreal>(0.05, std::min(byWidth, (room.height() - 2 * kGap) / paper.height()));
}

void TReportPageView::placePages()
{
    const int count = pageCount();
    m_tops.assign(std::size_t(count), 0);
    qreal y = 0, width = 0;
    for (int i = 0; i < count; ++i) {
        const QSizeF paper = paperOf(i);
        m_tops[std::size_t(i)] = y;
        y += paper.height();
        width = std::max(width, paper.width());
    }
    m_width = width;
    m_height = y;
    const qreal zoom = effectiveZoom();
    const int contentWidth = int(std::ceil(m_width * zoom + 2 * kGap));
    const int contentHeight = int(std::ceil(m_height * zoom + (count + 1) * kGap));
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    viewport()->update();
}

int TReportPageView::pageAt(qreal y) const
{
    // the last page whose top (with the gaps before it) is above Y
    const qreal zoom = effectiveZoom();
    int lo = 0, hi = pageCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (m_tops[std::size_t(mid)] * zoom + (mid + 1) * kGap <= y)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int TReportPageView::currentPage() const
{
    if (pageCount() == 0)
        return 0;
    return pageAt(verticalScrollBar()->value() + viewport()->height() / 2.0) + 1;
}

void TReportPageView::setCurrentPage(int page)
{
    if (page < 1 || page > pageCount())
        return;
    const qreal zoom = effectiveZoom();
    const qreal top = m_tops[std::size_t(page - 1)] * zoom + page * kGap;
    verticalScrollBar()->setValue(int(top - kGap));
    // a page lower than the view: its top stays in sight as the current one
    viewport()->update();
    emit previewChanged();
}

void TReportPageView::setZoomMode(ZoomMode mode)
{
    const int page = currentPage();
    m_mode = mode;
    placePages();
    setCurrentPage(page);
}

void TReportPageView::setZoomFactor(qreal factor)
{
    const int page = currentPage();
    m_mode = CustomZoom;
    m_zoom = std::max<qreal>(0.05, factor);
    placePages();
    setCurrentPage(page);
}

void TReportPageView::resizeEvent(QResizeEvent *event)
{
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    placePages();
    if (m_mode != CustomZoom)
        setCurrentPage(page);
}

void TReportPageView::scrollContentsBy(int, int)
{
    viewport()->update();
    emit previewChanged();
}

void TReportPageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int count = pageCount();
    if (count == 0)
        return;
    const qreal zoom = effectiveZoom();
    const qreal dx = -horizontalScrollBar()->value(), dy = -verticalScrollBar()->value();
    const QRectF visible = event->rect();
    const qreal contentWidth = m_width * zoom + 2 * kGap;
    const qreal left = std::max(qreal(0), (viewport()->width() - contentWidth) / 2);
    for (int i = pageAt(visible.top() - dy); i < count; ++i) {
        const QSizeF paper = paperOf(i) * zoom;
        const QRectF rect(dx + left + kGap + (m_width * zoom - paper.width()) / 2,
                          dy + m_tops[std::size_t(i)] * zoom + (i + 1) * kGap, paper.width(), paper.height());
        if (rect.top() > visible.bottom())
            break;
        if (!rect.intersects(visible))
            continue;
        painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 80));
        // the picture is played onto an image of the part in sight: played
        // straight onto the widget it loses its pens and places
        const QRect part = rect.intersected(visible).toAlignedRect();
        QImage image(part.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            const QRectF paintRect = m_pages->pageSetupOf(i).pageLayout().paintRectPoints();
            QPainter onImage(&image);
            onImage.translate(rect.topLeft() - part.topLeft() +
                              QPointF(pointsToUnits(paintRect.left()), pointsToUnits(paintRect.top())) * zoom);
            onImage.scale(zoom, zoom);
            onImage.drawPicture(QPointF(0, 0), m_pages->page(i));
        }
        painter.drawImage(part.topLeft(), image);
    }
}

} // namespace tvrx
