// The preview's pages made on demand: what they show, how many are held and
// when the report is laid out again.

#include "platform/print/PreviewPages.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;

// Pages each marked by a bar as wide as their number; counts its layouts.
class NumberedReport : public pr::Report {
public:
    explicit NumberedReport(int pages) : m_count(pages) {}
    int layout(const QSizeF &) override
    {
        ++layouts;
        m_pages = m_count;
        return m_pages;
    }
    int pageCount() const override { return m_pages; }
    void paintPage(QPainter &painter, int index) const override
    {
        painter.fillRect(QRectF(0, 0, index + 1, 5), Qt::black);
    }
    void setCount(int pages) { m_count = pages; }
    int layouts = 0;

private:
    int m_count;
    int m_pages = 0;
};

// The width of the bar a picture draws.
int barOf(const QPicture &picture)
{
    QImage image(200, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawPicture(0, 0, picture);
    }
    int width = 0;
    while (width < image.width() && image.pixel(width, 2) != qRgb(255, 255, 255))
        ++width;
    return width;
}

TEST(PreviewPages, ShowsEveryPageHoldingOnlyAFew)
{
    NumberedReport report(100);
    pr::PreviewPages pages(report, {}, 8);
    ASSERT_EQ(pages.pageCount(), 100);
    EXPECT_EQ(pages.layouts(), 1);
    // The last pages (the totals) come from the counting pass, as the first.
    EXPECT_EQ(barOf(pages.page(99)), 100);
    EXPECT_EQ(barOf(pages.page(98)), 99);
    EXPECT_EQ(barOf(pages.page(0)), 1);
    EXPECT_EQ(pages.layouts(), 1);
    EXPECT_EQ(pages.keptPages(), 8);

    // paging through from the first page to the last and back
    int layouts = pages.layouts();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(barOf(pages.page(i)), i + 1) << i;
        EXPECT_LE(pages.keptPages(), 8);
    }
    // once every six pages or so forward, not on every page
    EXPECT_LE(pages.layouts() - layouts, 100 / 6 + 1);
    layouts = pages.layouts();
    EXPECT_EQ(barOf(pages.page(99)), 100);
    EXPECT_EQ(barOf(pages.page(98)), 99);
    EXPECT_EQ(pages.layouts(), layouts); // near the page shown: kept
    EXPECT_EQ(barOf(pages.page(3)), 4);
    EXPECT_EQ(pages.layouts(), layouts + 1);

    // out of range: nothing, and no layout
    EXPECT_TRUE(pages.page(-1).isNull());
    EXPECT_TRUE(pages.page(100).isNull());
    EXPECT_EQ(pages.layouts(), layouts + 1);
}

TEST(PreviewPages, ShortReportIsLaidOutOnce)
{
    NumberedReport report(3);
    pr::PreviewPages pages(report);
    for (int round = 0; round < 2; ++round)
        for (int i : {2, 0, 1})
            EXPECT_EQ(barOf(pages.page(i)), i + 1);
    EXPECT_EQ(report.layouts, 1);
    EXPECT_EQ(pages.keptPages(), 3);
}

TEST(PreviewPages, RefreshTakesTheNewPages)
{
    NumberedReport report(40);
    pr::PreviewPages pages(report, {}, 4);
    EXPECT_EQ(barOf(pages.page(30)), 31);
    report.setCount(2);
    pages.refresh();
    EXPECT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(barOf(pages.page(1)), 2);
    EXPECT_TRUE(pages.page(30).isNull());

    report.setCount(0); // a script cancelled the report
    pages.refresh();
    EXPECT_EQ(pages.pageCount(), 0);
    EXPECT_TRUE(pages.page(0).isNull());
}

} // namespace
