#pragma once
// The page view of the report preview: the pages one under another on a
// grey ground, zoomed to the whole page, to the page width or by a factor,
// painted as they come into sight from the report's pages made on demand
// (mrl::print::PreviewPages), so a long report previews in the memory of
// a few pages. The current page is the one across the middle of the view.

#include <QAbstractScrollArea>

#include <memory>
#include <vector>

namespace mrl::print {
class PreviewPages;
class Report;
} // namespace mrl::print

namespace tvrx {

class TReportPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum ZoomMode { CustomZoom, FitToWidth, FitInView };

    explicit TReportPageView(mrl::print::Report &report, QWidget *parent = nullptr);
    ~TReportPageView() override;

    int pageCount() const;
    // 1-based; 0 without pages.
    int currentPage() const;
    // Scrolls page Page (1-based) to the top of the view.
    void setCurrentPage(int page);

    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode mode);
    // Report units to screen pixels (1: the paper at 96 dots an inch).
    qreal zoomFactor() const { return m_zoom; }
    void setZoomFactor(qreal factor);
    void fitInView() { setZoomMode(FitInView); }
    void fitToWidth() { setZoomMode(FitToWidth); }

    // Lays the report out again; Qt's print preview's name.
    void updatePreview();
    mrl::print::PreviewPages &pages() { return *m_pages; }

signals:
    // The pages, the current page or the zoom changed.
    void previewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A page's paper in report units.
    QSizeF paperOf(int index) const;
    void placePages();
    // The 0-based page at height Y of the whole column of pages.
    int pageAt(qreal y) const;
    qreal effectiveZoom() const;

    mrl::print::Report &m_report;
    std::unique_ptr<mrl::print::PreviewPages> m_pages;
    ZoomMode m_mode = CustomZoom;
    qreal m_zoom = 1;
    std::vector<qreal> m_tops; // each page's top in report units, gaps included
    qreal m_width = 0, m_height = 0;
};

} // namespace tvrx
