// The element views' captions and dotted frames, drawn from what is kept
// between paints, equal to the pixel what QPainter draws for them directly:
// wrapped, clipped, aligned, broken by new lines, drawn again from the kept
// layout, at an offset as a child widget's painter is, and frames scrolled
// partly out of the window; the bands' fills, outlines and captions drawn
// again at their places.

#include "tvrx_cs/printforms/designer/DesignPaint.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

QImage canvas() {
    QImage image(420, 340, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 250));
    return image;
}

QFont viewFont(int pixels, bool bold, bool italic = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

struct TextCase {
    const char *what;
    QString text;
    QRect rect;
    int align;
    int pixels;
    bool bold;
    bool italic = false;
};

TEST(DesignPaint, WrappedTextsAreDrawnAsQPainterDrawsThem)
{
    const TextCase cases[] = {
        {"one line that fits", QStringLiteral("Итого"), {0, 0, 95, 15}, Qt::AlignLeft, 11, false},
        {"wrapped, the second line clipped", QStringLiteral("Текст <<НОМЕР>> 1.2"), {0, 0, 95, 15}, Qt::AlignLeft, 11,
         false},
        {"several lines shown whole, left", QStringLiteral("Сумма прописью по счёту за месяц и год"), {4, 6, 120, 70},
         Qt::AlignLeft, 13, false},
        {"centred", QStringLiteral("Сумма прописью по счёту за месяц и год"), {4, 6, 120, 70}, Qt::AlignHCenter, 13, true},
        {"right", QStringLiteral("Сумма прописью по счёту за месяц и год"), {4, 6, 121, 70}, Qt::AlignRight, 12, false},
        {"new lines, tab and return", QStringLiteral("Первая\nВторая\tи\rтретья"), {0, 0, 200, 60}, Qt::AlignLeft, 11,
         false},
        {"a word wider than the view", QStringLiteral("Оченьдлинноеслово"), {0, 0, 30, 15}, Qt::AlignHCenter, 11, false},
        {"trailing spaces, right", QStringLiteral("Итого   "), {0, 0, 80, 15}, Qt::AlignRight, 11, false},
        {"taller than its lines", QStringLiteral("[NAME]"), {2, 2, 60, 100}, Qt::AlignLeft, 9, false},
        {"an empty view", QStringLiteral("Текст"), {0, 0, 0, 0}, Qt::AlignLeft, 11, false},
        {"italic", QStringLiteral("Сумма прописью по счёту"), {0, 0, 90, 40}, Qt::AlignLeft, 12, false, true},
        {"bold italic", QStringLiteral("Итого: №"), {0, 0, 90, 40}, Qt::AlignRight, 14, true, true},
        {"mixed scripts", QStringLiteral("Сумма € ∑ ☺ 名 abc"), {0, 0, 60, 60}, Qt::AlignLeft, 12, false},
    };
    for (const TextCase &c : cases) {
        QImage direct = canvas(), kept = canvas();
        for (int round = 0; round < 2; ++round) { // the second from the kept layout
            for (QImage *image : {&direct, &kept}) {
                QPainter p(image);
                p.translate(17 + 150 * round, 23 + 80 * round); // a child view's origin in its window
                p.setFont(viewFont(c.pixels, c.bold, c.italic));
                p.setPen(QColor(20, 20, 120));
                if (image == &direct)
                    p.drawText(c.rect, c.align | Qt::AlignTop | Qt::TextWordWrap, c.text);
                else
                    drawWrappedText(p, c.rect, c.align, c.text);
            }
        }
        EXPECT_TRUE(direct == kept) << c.what;
    }
}

// A text drawn again over the pixels it was drawn over before is copied from
// what it gave then: over other pixels, in another colour, or cut by a clip
// it is drawn anew, and never leaves what the glyphs would not.
TEST(DesignPaint, TextsDrawnAgainGiveThePixelsQPainterGives)
{
    struct Step {
        const char *what;
        QPoint at;
        QColor under; // the background laid first where the text goes
        QColor pen;
        QRect clip; // empty: none
    };
    // on the same dots where the same pixels are meant, apart by more than a line
    const Step steps[] = {
        {"first", {26, 26}, QColor(250, 250, 250), QColor(20, 20, 120), {}},
        {"again, elsewhere over the same", {202, 50}, QColor(250, 250, 250), QColor(20, 20, 120), {}},
        {"over other pixels", {26, 122}, QColor(255, 255, 225), QColor(20, 20, 120), {}},
        {"in another colour", {202, 122}, QColor(255, 255, 225), Qt::red, {}},
        {"cut by a clip", {26, 194}, QColor(250, 250, 250), QColor(20, 20, 120), {26, 194, 40, 9}},
        {"cut the same way again", {202, 194}, QColor(250, 250, 250), QColor(20, 20, 120), {202, 194, 40, 9}},
        {"whole after the cut ones", {202, 258}, QColor(250, 250, 250), QColor(20, 20, 120), {}},
        {"kept whole, then cut", {26, 258}, QColor(250, 250, 250), QColor(20, 20, 120), {46, 250, 200, 30}},
        {"off the device's edge", {380, 320}, QColor(250, 250, 250), QColor(20, 20, 120), {}},
    };
    const struct {
        QString text;
        QRect rect;
        int align;
        bool italic = false;
    } texts[] = {
        {QStringLiteral("Текст <<НОМЕР>> 1.2"), {0, 0, 95, 15}, Qt::AlignLeft}, // clipped to its view
        {QStringLiteral("Итого по счёту"), {0, 0, 120, 40}, Qt::AlignHCenter},
        {QStringLiteral("Оченьдлинноеслово"), {0, 0, 30, 15}, Qt::AlignRight}, // wider than its view
        {QStringLiteral("fff: ЙЖ"), {0, 0, 70, 40}, Qt::AlignRight, true},    // italic glyphs past the box
    };
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (const auto &t : texts) {
            QImage direct(420, 340, format), kept(420, 340, format);
            for (QImage *image : {&direct, &kept}) {
                image->fill(Qt::white);
                QPainter p(image);
                for (int x = 0; x < 420; x += 8) // a few dots under the texts, as the page's grid
                    for (int y = 0; y < 340; y += 8)
                        p.drawPoint(x, y);
            }
            for (const Step &step : steps) {
                for (QImage *image : {&direct, &kept}) {
                    QPainter p(image);
                    p.translate(step.at);
                    p.fillRect(t.rect, step.under);
                    if (!step.clip.isEmpty())
                        p.setClipRect(step.clip.translated(-step.at));
                    p.setFont(viewFont(12, false, t.italic));
                    p.setPen(step.pen);
                    if (image == &direct)
                        p.drawText(t.rect, t.align | Qt::AlignTop | Qt::TextWordWrap, t.text);
                    else
                        drawWrappedText(p, t.rect, t.align, t.text);
                }
                EXPECT_TRUE(direct == kept) << step.what << ", " << t.text.toStdString() << ", format " << format;
            }
        }
}

TEST(DesignPaint, DottedFramesAreDrawnAsQPainterDrawsThem)
{
    const QRect rects[] = {{0, 0, 95, 15}, {0, 0, 96, 16}, {0, 0, 0, 0},  {0, 0, 1, 1},
                           {0, 0, 6, 300}, {0, 0, 300, 7}, {2, 3, 40, 20}, {0, 0, 27, 27},
                           // scrolled partly out of the window, on each side
                           {-12, -9, 40, 20}, {-30, 100, 41, 17}, {395, 300, 60, 60}};
    const QColor colors[] = {QColor(190, 190, 190), Qt::black};
    for (const QRect &r : rects)
        for (const QColor &color : colors) {
            QImage direct = canvas(), kept = canvas();
            for (int round = 0; round < 2; ++round) // the second from the kept dots
                for (QImage *image : {&direct, &kept}) {
                    QPainter p(image);
                    p.translate(5 + 9 * round, 7 + 11 * round);
                    if (image == &direct) {
                        p.setPen(QPen(color, 1, Qt::DotLine));
                        p.drawRect(r);
                    } else {
                        drawDottedFrame(p, r, color);
                    }
                }
            EXPECT_TRUE(direct == kept) << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ' '
                                        << color.name().toStdString();
        }
}

// A band drawn as the page drew it with QPainter: the fill, the dashed
// outline and the caption at its bottom left, from the band's corner.
void drawBandPlainly(QPainter &p, const QRect &rect, const QString &caption, const QColor &fill, const QColor &line,
                     const QColor &ink)
{
    const QRect r = rect.adjusted(0, 0, -1, -1);
    p.fillRect(rect, fill);
    p.setPen(QPen(line, 1, Qt::DashLine));
    p.drawRect(r);
    p.setPen(ink);
    p.translate(rect.topLeft());
    p.drawText(QRect(QPoint(2, 0), r.size()).adjusted(0, 0, -2, -1), Qt::AlignLeft | Qt::AlignBottom, caption);
    p.translate(-rect.topLeft());
}

// Each step draws over what the steps before left: a band drawn again at the
// same place is copied from what it gave there, and anything changed (its
// place, size, colours, caption, the clip) draws it anew.
TEST(DesignPaint, BandsDrawnAgainGiveThePixelsQPainterGives)
{
    struct Step {
        const char *what;
        QRect rect;
        QString caption;
        QColor fill;
        QRect clip; // empty: none
    };
    const QColor grey(250, 250, 250), cream(255, 255, 225);
    const QString title = QStringLiteral("QRBand1 (rbTitle)"), detail = QStringLiteral("Band5 (rbDetail)");
    const Step steps[] = {
        {"first", {10, 10, 300, 60}, title, grey, {}},
        {"again at the same place", {10, 10, 300, 60}, title, grey, {}},
        {"moved", {10, 90, 300, 60}, title, grey, {}},
        {"resized in place", {10, 90, 300, 72}, title, grey, {}},
        {"narrower than before", {10, 90, 250, 72}, title, grey, {}},
        {"recoloured", {10, 90, 250, 72}, title, cream, {}},
        {"re-captioned", {10, 90, 250, 72}, detail, cream, {}},
        {"lower than its caption, which goes above", {10, 180, 250, 6}, detail, grey, {}},
        {"the same again over other pixels", {10, 180, 250, 6}, detail, grey, {}},
        {"narrower than its caption", {300, 180, 30, 40}, detail, grey, {}},
        {"running off the device's right edge", {200, 240, 300, 50}, detail, grey, {}},
        {"the same again", {200, 240, 300, 50}, detail, grey, {}},
        {"cut by a clip", {10, 240, 160, 50}, title, grey, {40, 250, 60, 20}},
        {"cut the same way again", {10, 240, 160, 50}, title, grey, {40, 250, 60, 20}},
        {"cut another way", {10, 240, 160, 50}, title, grey, {20, 230, 200, 40}},
        {"whole after the cut ones", {10, 240, 160, 50}, title, grey, {}},
        {"off the device", {-400, 10, 300, 60}, title, grey, {}},
    };
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        QImage direct(420, 340, format), kept(420, 340, format);
        for (QImage *image : {&direct, &kept}) {
            image->fill(Qt::white);
            QPainter p(image);
            for (int x = 0; x < 420; x += 8) // the page's dots under the bands
                for (int y = 0; y < 340; y += 8)
                    p.drawPoint(x, y);
        }
        int stepNo = 0;
        for (const Step &step : steps) {
            ++stepNo;
            for (QImage *image : {&direct, &kept}) {
                QPainter p(image);
                p.translate(3, 2); // a child's origin in its window
                if (stepNo % 3 == 0) // other pixels under the next band
                    p.fillRect(QRect(0, 170, 420, 30), QColor(200, 220, 255));
                if (!step.clip.isEmpty())
                    p.setClipRect(step.clip);
                p.setFont(viewFont(9, false));
                if (image == &direct)
                    drawBandPlainly(p, step.rect, step.caption, step.fill, QColor(150, 150, 150),
                                    QColor(120, 120, 120));
                else
                    drawBand(p, step.rect, step.caption, step.fill, QColor(150, 150, 150), QColor(120, 120, 120));
            }
            EXPECT_TRUE(direct == kept) << step.what << ", format " << format;
        }
    }
}

// The page's dots against one tile repeated by a brush, on the window's
// formats: rectangles off the grid, past the kept picture's side, partly off
// the device and under a moved painter.
TEST(DesignPaint, DotGridIsFilledAsATiledBrushFillsIt)
{
    QPixmap tile(8, 8);
    tile.fill(Qt::white);
    QPainter(&tile).drawPoint(0, 0);
    const QRect rects[] = {{0, 0, 420, 340},  {3, 5, 100, 61},   {9, 17, 1, 1},   {-20, -13, 90, 70},
                           {0, 0, 1300, 1100}, {250, 200, 900, 900}, {7, 7, 0, 5}};
    const QPoint moves[] = {{0, 0}, {5, 3}, {-11, -1030}};
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (const QRect &r : rects)
            for (const QPoint &move : moves) {
                QImage direct(1400, 1200, format), kept(1400, 1200, format);
                direct.fill(QColor(200, 30, 30));
                kept.fill(QColor(200, 30, 30));
                {
                    QPainter p(&direct);
                    p.translate(move);
                    p.fillRect(r, QBrush(tile));
                }
                {
                    QPainter p(&kept);
                    p.translate(move);
                    drawDotGrid(p, r, 8);
                }
                EXPECT_TRUE(direct == kept) << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height()
                                            << " moved " << move.x() << ',' << move.y() << " format " << format;
            }
}

// A painter that does not map onto whole pixels gets what QPainter draws.
TEST(DesignPaint, ScaledPaintersAreDrawnDirectly)
{
    QImage direct = canvas(), kept = canvas();
    for (QImage *image : {&direct, &kept}) {
        QPainter p(image);
        p.translate(0.5, 0.25);
        p.scale(1.5, 1.5);
        p.setFont(viewFont(11, false));
        const QRect r(3, 3, 95, 31);
        if (image == &direct) {
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QStringLiteral("Текст <<НОМЕР>> 1.2"));
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(r);
        } else {
            drawWrappedText(p, r, Qt::AlignLeft, QStringLiteral("Текст <<НОМЕР>> 1.2"));
            drawDottedFrame(p, r, Qt::black);
        }
    }
    EXPECT_TRUE(direct == kept);
    QPixmap tile(8, 8);
    tile.fill(Qt::white);
    QPainter(&tile).drawPoint(0, 0);
    for (QImage *image : {&direct, &kept}) {
        QPainter p(image);
        p.translate(0.5, 0.25);
        p.scale(1.5, 1.5);
        if (image == &direct)
            p.fillRect(QRect(10, 10, 150, 90), QBrush(tile));
        else
            drawDotGrid(p, QRect(10, 10, 150, 90), 8);
    }
    EXPECT_TRUE(direct == kept);
}

// A device that draws nothing and keeps the texture of each fill it gets.
class TextureLog : public QPaintDevice {
public:
    QList<qint64> textures;
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 400;
        case PdmHeight:
            return 300;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextureLog &log) : QPaintEngine(AllFeatures), m_log(log) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyBrush)
                m_brush = state.brush();
        }
        void drawRects(const QRect *, int) override { fill(); }
        void drawRects(const QRectF *, int) override { fill(); }
        void drawPath(const QPainterPath &) override { fill(); }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { fill(); }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        Type type() const override { return User; }

    private:
        void fill()
        {
            if (m_brush.style() == Qt::TexturePattern)
                m_log.textures << m_brush.textureImage().cacheKey();
        }
        TextureLog &m_log;
        QBrush m_brush;
    };
    mutable Engine m_engine{*this};
};

// The page scaled is painted again at every scroll: its grid's tile is made
// once for a step and kept while the step stays, the scale changed or not.
TEST(DesignPaint, AScaledGridKeepsItsTileWhileItsStepStays)
{
    TextureLog device;
    for (const auto &[scale, step] : {std::pair{1.5, 8}, {1.5, 8}, {2.0, 8}, {1.5, 10}, {1.5, 10}}) {
        QPainter p(&device);
        p.scale(scale, scale);
        drawDotGrid(p, QRect(10, 10, 150, 90), step);
    }
    ASSERT_EQ(device.textures.size(), 5);
    EXPECT_EQ(device.textures[1], device.textures[0]);
    EXPECT_EQ(device.textures[2], device.textures[0]);
    EXPECT_NE(device.textures[3], device.textures[0]);
    EXPECT_EQ(device.textures[4], device.textures[3]);
}

} // namespace
