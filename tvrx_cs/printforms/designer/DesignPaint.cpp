#include "tvrx_cs/printforms/designer/DesignPaint.h"

#include <QCache>
#include <QFontMetrics>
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

// The window's picture a widget's painter draws into, when it can be read.
QImage *deviceImage(const QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *target = engine ? engine->paintDevice() : nullptr;
    return target && target->devType() == QInternal::Image ? static_cast<QImage *>(target) : nullptr;
}

// What of Area (on the device) the painter's clip and the window's part
// being painted leave to a drawing.
QRegion paintedPart(const QPainter &painter, const QImage &image, QPoint shift, const QRect &area)
{
    QRegion clip = painter.paintEngine()->systemClip();
    if (clip.isEmpty())
        clip = image.rect();
    if (painter.hasClipping())
        clip &= painter.clipRegion().translated(shift);
    return clip & area;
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
    const QImage *image = deviceImage(painter);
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
        const QRegion clip = paintedPart(painter, *image, shift, area);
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

namespace {

void drawBandDirectly(QPainter &painter, const QRect &rect, const QString &caption, const QColor &fill,
                      const QColor &line, const QColor &ink)
{
    const QRect r = rect.adjusted(0, 0, -1, -1);
    painter.fillRect(rect, fill);
    painter.setPen(QPen(line, 1, Qt::DashLine));
    painter.drawRect(r);
    painter.setPen(ink);
    // from the band's corner: a band lower than its caption puts it above
    painter.translate(rect.topLeft());
    painter.drawText(QRect(QPoint(2, 0), r.size()).adjusted(0, 0, -2, -1), Qt::AlignLeft | Qt::AlignBottom, caption);
    painter.translate(-rect.topLeft());
}

// What a band's drawing depends on but its place.
struct BandLook {
    int width, height;
    QString caption;
    QFont font;
    QRgb fill, line, ink;
    int dpi, hints;
    QImage::Format format;
    bool operator==(const BandLook &o) const
    {
        return width == o.width && height == o.height && fill == o.fill && line == o.line && ink == o.ink
               && dpi == o.dpi && hints == o.hints && format == o.format && caption == o.caption && font == o.font;
    }
};

size_t qHash(const BandLook &k, size_t seed = 0)
{
    return qHashMulti(seed, k.width, k.height, k.caption, k.font, k.fill, k.line, k.ink, k.dpi, k.hints);
}

// One drawing of a band: its look, where it lay on the device (a dashed line
// running off the device is cut before it is dashed) and what of it the clip
// left, from the band's corner (empty: all of it).
struct PlacedBand {
    BandLook look;
    QRect onDevice;
    QSize device;
    QRegion cut;
    bool operator==(const PlacedBand &o) const
    {
        return onDevice == o.onDevice && device == o.device && look == o.look && cut == o.cut;
    }
};

size_t qHash(const PlacedBand &k, size_t seed = 0)
{
    return qHashMulti(seed, k.look, k.onDevice.x(), k.onDevice.y(), k.device.width(), k.device.height());
}

// Whether the band's drawing stays within its rectangle (a caption longer
// or taller than the band runs past it): only then do its pixels not depend
// on what lay under it, the fill covering the rest.
bool bandStaysInside(const BandLook &look, const QString &caption, const QColor &fill, const QColor &line,
                     const QColor &ink)
{
    const QRect rect(0, 0, look.width, look.height);
    const QRect text = QFontMetrics(look.font).boundingRect(QRect(2, 0, look.width - 3, look.height - 2),
                                                            Qt::AlignLeft | Qt::AlignBottom, caption);
    const int margin = 8;
    const QRect all = (rect | text).adjusted(-margin, -margin, margin, margin);
    QImage scratch(all.size(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QPainter p(&scratch);
        p.setRenderHints(QPainter::RenderHints(look.hints));
        p.setFont(look.font);
        p.translate(-all.topLeft());
        drawBandDirectly(p, rect, caption, fill, line, ink);
    }
    // every pixel around the band's rectangle left clear
    const QRect inside = rect.translated(-all.topLeft());
    const int width = scratch.width();
    for (int y = 0; y < scratch.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
        const bool beside = y >= inside.top() && y <= inside.bottom();
        for (int x = 0; x < width; ++x) {
            if (beside && x == inside.left())
                x = inside.right() + 1;
            if (x < width && pixels[x] != 0)
                return false;
        }
    }
    return true;
}

} // namespace

void drawBand(QPainter &painter, const QRect &rect, const QString &caption, const QColor &fill, const QColor &line,
              const QColor &ink)
{
    const QImage *image = deviceImage(painter);
    if (!image || image->depth() != 32 || !painter.device() || !plainTranslation(painter) || rect.isEmpty()
        || painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.layoutDirection() == Qt::RightToLeft || fill.alpha() != 255) {
        drawBandDirectly(painter, rect, caption, fill, line, ink);
        return;
    }
    const QPoint shift(int(painter.deviceTransform().dx()), int(painter.deviceTransform().dy()));
    const QRect onDevice = rect.translated(shift);
    const QRect area = onDevice & image->rect();
    if (area.isEmpty()) {
        drawBandDirectly(painter, rect, caption, fill, line, ink);
        return;
    }
    PlacedBand key{{rect.width(), rect.height(), caption, painter.font(), fill.rgba(), line.rgba(), ink.rgba(),
                    painter.device()->logicalDpiY(), int(painter.renderHints()), image->format()},
                   onDevice,
                   image->size(),
                   {}};
    const QRegion clip = paintedPart(painter, *image, shift, area);
    if (clip.isEmpty()) { // nothing of it shows, but a caption running past it might
        drawBandDirectly(painter, rect, caption, fill, line, ink);
        return;
    }
    if (clip != QRegion(area))
        key.cut = clip.translated(-onDevice.topLeft());

    // a few screens of bands of a few forms, by their bytes
    static QCache<PlacedBand, QImage> placed(16 << 20);
    static QCache<BandLook, bool> inside(256);
    if (const QImage *drawn = placed.object(key)) {
        // copied within the painter's clip, as the band would be drawn
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area.topLeft() - shift, *drawn);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(ink);
        return;
    }
    drawBandDirectly(painter, rect, caption, fill, line, ink);
    const qsizetype cost = qsizetype(area.width()) * area.height() * 4;
    if (cost > placed.maxCost())
        return;
    bool stays = false;
    if (const bool *known = inside.object(key.look)) {
        stays = *known;
    } else {
        stays = bandStaysInside(key.look, caption, fill, line, ink);
        inside.insert(key.look, new bool(stays));
    }
    if (stays)
        placed.insert(key, new QImage(image->copy(area)), cost);
}

void drawDotGrid(QPainter &painter, const QRect &rect, int step)
{
    if (rect.isEmpty() || step <= 0)
        return;
    if (!plainTranslation(painter)) {
        // The painter scales the tile itself, so one tile serves every
        // scale of a grid step; the page is painted again at each scroll.
        static QImage tile;
        if (tile.width() != step) {
            tile = QImage(step, step, QImage::Format_RGB32);
            tile.fill(Qt::white);
            tile.setPixel(0, 0, qRgb(0, 0, 0));
        }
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
