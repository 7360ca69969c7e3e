#include "tvrx_cs/printforms/designer/DesignPaint.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QPixmap>
#include <QTextLayout>

#include <cmath>
#include <cstring>
#include <memory>

namespace tvrx {

namespace {

// Whether the painter maps the view's pixels onto whole device pixels, as a
// widget's painter does: only then are the kept layouts and frames exact.
bool plainTranslation(const QPainter &painter)
{
    const QTransform &t = painter.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

struct WrappedTextKey {
    QString text;
    QFont font;
    int width, height, align, dpi;
    bool operator==(const WrappedTextKey &o) const
    {
        return width == o.width && height == o.height && align == o.align && dpi == o.dpi && text == o.text
               && font == o.font;
    }
};

size_t qHash(const WrappedTextKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.width, k.height, k.align, k.dpi);
}

// The lines of one text laid out and shaped as QPainter::drawText lays
// them out in a rectangle at (0, 0): where each line starts and whether the
// text is clipped to the rectangle. (Drawn as QTextLine draws them: glyph
// runs drawn alone differ from it for some texts.)
// The pixels one drawing of a text gave: the device's pixels of Area (from
// the rectangle's corner) before and after it, on a device of Format with a
// pen of Color and the painter's hints. Drawn again over the same pixels,
// the text gives the same pixels: they are copied instead of blended glyph
// by glyph.
struct DrawnText {
    QRect area;
    QRgb color = 0;
    QImage::Format format = QImage::Format_Invalid;
    int hints = 0;
    QRegion cut; // what of Area a clip left to the drawing, from the corner; empty: all of it
    QImage before, after;
};

// the kept pictures' bytes, all texts together: a few screens of captions
qsizetype &drawnTextBytes()
{
    static qsizetype bytes = 0;
    return bytes;
}
constexpr qsizetype DrawnTextBudget = 32 << 20;

struct WrappedText {
    QTextLayout layout;
    QList<qreal> lineX;
    bool clipped = false;
    // A line starting left of the rectangle is placed as a painter at the
    // rectangle's corner places it (positions are rounded toward zero).
    bool startsLeft = false;
    // how far past the rectangle an unclipped text's glyphs may reach
    int reach = 0;
    std::unique_ptr<DrawnText> drawn;
    void keep(std::unique_ptr<DrawnText> d)
    {
        forget();
        drawnTextBytes() += d->before.sizeInBytes() + d->after.sizeInBytes();
        drawn = std::move(d);
    }
    void forget()
    {
        if (drawn)
            drawnTextBytes() -= drawn->before.sizeInBytes() + drawn->after.sizeInBytes();
        drawn.reset();
    }
    ~WrappedText() { forget(); }
};

std::unique_ptr<WrappedText> layOut(const QString &text, const QFont &font, const QRectF &r, int hAlign)
{
    QString shown = text;
    for (QChar &ch : shown) {
        if (ch == u'\r' || ch == u'\t')
            ch = u' ';
        else if (ch == u'\n')
            ch = QChar::LineSeparator;
    }
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    auto out = std::make_unique<WrappedText>();
    QTextLayout &layout = out->layout;
    layout.setText(shown);
    layout.setFont(font);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const QFontMetricsF metrics(font);
    const qreal leading = metrics.leading();
    out->reach = int(std::ceil(metrics.height())) + 2;
    qreal height = -leading, width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(0, r.width()));
        height += leading;
        height = std::ceil(height); // lines on whole pixels
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent(); // not line.height(), which is rounded up
        width = std::max(width, line.naturalTextWidth());
        if (height >= r.height())
            break;
    }
    layout.endLayout();
    qreal x = 0;
    if (hAlign & Qt::AlignRight)
        x = r.width() - width;
    else if (hAlign & Qt::AlignHCenter)
        x = qRound((r.width() - width) / 2);
    out->clipped = !QRectF(QPointF(), r.size()).contains(QRectF(x, 0, width, height));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        x = 0;
        if (hAlign & Qt::AlignRight)
            x = r.width() - advance;
        else if (hAlign & Qt::AlignHCenter)
            x = (r.width() - advance) / 2;
        out->lineX.append(x);
        out->startsLeft = out->startsLeft || x < 0;
    }
    return out;
}

QCache<WrappedTextKey, WrappedText> &wrappedTexts()
{
    // a few screens of several forms
    static QCache<WrappedTextKey, WrappedText> cache(4000);
    return cache;
}

} // namespace

void drawWrappedText(QPainter &painter, const QRect &rect, int align, const QString &text)
{
    const QFont &font = painter.font();
    const int hAlign = align & (Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight);
    if (text.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    if (!plainTranslation(painter) || painter.layoutDirection() == Qt::RightToLeft || font.underline()
        || font.strikeOut() || font.overline() || text.contains(QChar(0x9c)) || !painter.device()) {
        painter.drawText(rect, hAlign | Qt::AlignTop | Qt::TextWordWrap, text);
        return;
    }
    const QRectF r(rect);
    const WrappedTextKey key{text, font, rect.width(), rect.height(), hAlign, painter.device()->logicalDpiY()};
    QCache<WrappedTextKey, WrappedText> &cache = wrappedTexts();
    WrappedText *kept = cache.object(key);
    if (!kept) {
        kept = layOut(text, font, r, hAlign).release();
        cache.insert(key, kept);
    }
    const auto draw = [&] {
        if (kept->clipped) {
            painter.save();
            painter.setClipRect(r, Qt::IntersectClip);
        }
        const QPointF corner = r.topLeft();
        const bool moved = kept->startsLeft && !corner.isNull();
        if (moved)
            painter.translate(corner);
        const QPointF origin = moved ? QPointF() : corner;
        for (int i = 0; i < kept->lineX.size(); ++i)
            kept->layout.lineAt(i).draw(&painter, QPointF(origin.x() + kept->lineX[i], origin.y()));
        if (moved)
            painter.translate(-corner);
        if (kept->clipped)
            painter.restore();
    };

    // The device's pixels under the text, when they can be read: a
    // widget's painter draws into its window's picture.
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *target = engine ? engine->paintDevice() : nullptr;
    const QImage *image = target && target->devType() == QInternal::Image ? static_cast<QImage *>(target) : nullptr;
    if (!image || image->depth() != 32 || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.pen().brush().style() != Qt::SolidPattern) {
        draw();
        return;
    }
    const QPoint shift(int(painter.deviceTransform().dx()), int(painter.deviceTransform().dy()));
    const QRect onDevice = rect.translated(shift);
    const int reach = kept->clipped ? 0 : kept->reach;
    const QRect area = onDevice.adjusted(-reach, -reach, reach, reach) & image->rect();
    const QRect fromCorner = area.translated(-onDevice.topLeft());
    const QRgb color = painter.pen().color().rgba();
    const int hints = int(painter.renderHints());
    if (area.isEmpty()) {
        draw();
        return;
    }
    // What of the area the painter's clip and the window's part being
    // painted leave to the drawing, from the rectangle's corner.
    // Shown: whether it leaves anything.
    const auto leftOf = [&](bool &shown) {
        QRegion clip = engine->systemClip();
        if (clip.isEmpty())
            clip = image->rect();
        if (painter.hasClipping())
            clip &= painter.clipRegion().translated(shift);
        clip &= area;
        shown = !clip.isEmpty();
        return clip == QRegion(area) ? QRegion() : clip.translated(-onDevice.topLeft());
    };
    bool shown = true;
    const DrawnText *drawn = kept->drawn.get();
    if (drawn && drawn->area == fromCorner && drawn->color == color && drawn->format == image->format()
        && drawn->hints == hints && (drawn->cut.isEmpty() || leftOf(shown) == drawn->cut)) {
        const qsizetype lineBytes = qsizetype(area.width()) * 4;
        bool same = true;
        for (int y = 0; y < area.height() && same; ++y)
            same = std::memcmp(image->constScanLine(area.top() + y) + qsizetype(area.left()) * 4,
                               drawn->before.constScanLine(y), std::size_t(lineBytes))
                   == 0;
        if (same) {
            // copied within the painter's clip, as the glyphs would be drawn
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(area.topLeft() - shift, drawn->after);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            return;
        }
    }
    // Cut by a clip, the pixels kept serve only where the same clip cuts the
    // drawing the same way (an element cut by its band, or by the window's
    // edge in every window opened on the form alike).
    if (area.width() * area.height() > 1 << 16
        || drawnTextBytes() + 8 * qsizetype(area.width()) * area.height() > DrawnTextBudget) {
        draw();
        return;
    }
    QRegion cut = leftOf(shown);
    if (!shown) {
        draw(); // nothing of it shows
        return;
    }
    auto made = std::make_unique<DrawnText>();
    made->cut = std::move(cut);
    made->area = fromCorner;
    made->color = color;
    made->format = image->format();
    made->hints = hints;
    made->before = image->copy(area);
    draw();
    made->after = image->copy(area);
    kept->keep(std::move(made));
}

namespace {

struct FrameKey {
    int width, height;
    QRgb color;
    bool operator==(const FrameKey &o) const { return width == o.width && height == o.height && color == o.color; }
};

size_t qHash(const FrameKey &k, size_t seed = 0) { return qHashMulti(seed, k.width, k.height, k.color); }

// A one-pixel dotted outline of a rectangle of Size in Color at (0, 0), the
// rest transparent; null when its pixels are not all opaque or clear (then
// drawing the picture would not give the same pixels).
QImage frameOf(QSize size, const QColor &color)
{
    QImage image(size.width() + 2, size.height() + 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setPen(QPen(color, 1, Qt::DotLine));
        p.drawRect(QRect(QPoint(0, 0), size));
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (const int alpha = qAlpha(line[x]); alpha != 0 && alpha != 255)
                return {};
    }
    return image;
}

} // namespace

void drawDottedFrame(QPainter &painter, const QRect &rect, const QColor &color)
{
    // the pictures of a few screens of frames, by their pixels
    static QCache<FrameKey, QImage> kept(1 << 22);
    // A line running off the device is cut before it is dotted, which moves
    // its dots: such frames are drawn by QPainter itself.
    const QPaintDevice *device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const bool plain = device && plainTranslation(painter) && !painter.testRenderHint(QPainter::Antialiasing)
                       && painter.compositionMode() == QPainter::CompositionMode_SourceOver
                       && painter.opacity() == 1.0 && rect.width() >= 0 && rect.height() >= 0
                       && QRect(0, 0, device->width(), device->height())
                              .contains(painter.deviceTransform().mapRect(rect.adjusted(0, 0, 1, 1)));
    const QImage *frame = nullptr;
    if (plain) {
        const FrameKey key{rect.width(), rect.height(), color.rgba()};
        frame = kept.object(key);
        if (!frame) {
            auto made = std::make_unique<QImage>(frameOf(rect.size(), color));
            const qsizetype cost = made->width() * made->height();
            frame = made.get();
            if (!kept.insert(key, made.release(), cost)) // too large to keep: drawn directly
                frame = nullptr;
        }
    }
    if (!frame || frame->isNull()) {
        painter.setPen(QPen(color, 1, Qt::DotLine));
        painter.drawRect(rect);
        return;
    }
    painter.drawImage(rect.topLeft(), *frame);
}

void drawDotGrid(QPainter &painter, const QRect &rect, int step)
{
    if (rect.isEmpty() || step <= 0)
        return;
    if (!plainTranslation(painter)) {
        QPixmap tile(step, step);
        tile.fill(Qt::white);
        QPainter(&tile).drawPoint(0, 0);
        painter.fillRect(rect, QBrush(tile));
        return;
    }
    // A tiled brush fetches and blends every pixel of the page through the
    // texture, on the raster engine's threads; a picture of the dots is
    // copied line by line. Large rectangles are copied in pieces of it.
    static QImage dots;
    static int dotsStep = 0;
    const int side = step * ((1024 + step - 1) / step);
    if (dotsStep != step) {
        dots = QImage(side, side, QImage::Format_RGB32);
        dots.fill(Qt::white);
        for (int y = 0; y < side; y += step)
            for (int x = 0; x < side; x += step)
                dots.setPixel(x, y, qRgb(0, 0, 0));
        dotsStep = step;
    }
    const auto below = [step](int v) { return v >= 0 ? v - v % step : v - ((v % step) + step) % step; };
    for (int y = below(rect.top()); y <= rect.bottom(); y += side)
        for (int x = below(rect.left()); x <= rect.right(); x += side) {
            const QRect piece = rect & QRect(x, y, side, side);
            painter.drawImage(piece, dots, piece.translated(-x, -y));
        }
}

} // namespace tvrx
