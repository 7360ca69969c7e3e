#include "platform/ui/KeptPictures.h"

#include "platform/ui/KeptForPainting.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace mrl::ui {

namespace {

// Palettes and fonts seen, each by a number: comparing one with those seen
// is cheaper than writing out its every brush or its description. A
// palette with a pattern or a gradient (laid by the surface's own origin)
// has none.
template <class T>
class Numbered {
public:
    using Acceptable = bool (*)(const T &);
    explicit Numbered(Acceptable acceptable) : m_acceptable(acceptable) {}
    int numberOf(const T &value)
    {
        for (const auto &[seen, number] : m_seen)
            if (seen == value)
                return number;
        if (m_seen.size() >= 32)
            m_seen.clear(); // pictures of the dropped ones are not found again
        const int number = m_acceptable(value) ? ++m_last : 0;
        m_seen.emplace_back(value, number);
        return number;
    }
    // Let go of as the application goes, with the pictures (the numbers go on).
    void clear() { m_seen.clear(); }

private:
    Acceptable m_acceptable;
    std::vector<std::pair<T, int>> m_seen;
    int m_last = 0;
};

bool plainBrush(const QBrush &b) { return b.style() == Qt::NoBrush || b.style() == Qt::SolidPattern; }

bool plainPalette(const QPalette &palette)
{
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            if (!plainBrush(palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role))))
                return false;
    return true;
}

Numbered<QPalette> &palettesSeen()
{
    static Numbered<QPalette> seen(plainPalette);
    return seen;
}

Numbered<QFont> &fontsSeen()
{
    static Numbered<QFont> seen([](const QFont &) { return true; });
    return seen;
}

// Called where pictures are kept (the program's thread, its application there).
int paletteNumber(const QPalette &palette)
{
    static bool clearedAtExit = false;
    if (!clearedAtExit) {
        clearedAtExit = true;
        qAddPostRoutine([] {
            palettesSeen().clear();
            fontsSeen().clear();
            clearedAtExit = false;
        });
    }
    return palettesSeen().numberOf(palette);
}

int fontNumber(const QFont &font) { return fontsSeen().numberOf(font); }

// The key: the raw values of everything a part is drawn from, written into
// a buffer of its own (a key too long for it keeps nothing).
class KeyWriter {
public:
    template <class T>
    KeyWriter &operator<<(const T &value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        write(&value, sizeof value);
        return *this;
    }
    KeyWriter &operator<<(const QString &text)
    {
        *this << text.size();
        write(text.constData(), size_t(text.size()) * sizeof(QChar));
        return *this;
    }
    KeyWriter &operator<<(const QRect &r) { return *this << r.x() << r.y() << r.width() << r.height(); }
    KeyWriter &operator<<(const QSize &s) { return *this << s.width() << s.height(); }
    KeyWriter &operator<<(const QPoint &p) { return *this << p.x() << p.y(); }
    KeyWriter &operator<<(const QColor &c) { return *this << int(c.spec()) << c.rgba64(); }
    KeyWriter &operator<<(const QFont &f) { return *this << fontNumber(f); }
    bool brush(const QBrush &b)
    {
        if (!plainBrush(b))
            return false;
        *this << int(b.style()) << b.color();
        return true;
    }
    // An icon's key is its picture's own: an equal icon made anew is another.
    KeyWriter &operator<<(const QIcon &icon) { return *this << (icon.isNull() ? qint64(0) : icon.cacheKey()); }
    bool complete() const { return m_size <= sizeof m_buffer; }
    QByteArray key() const { return QByteArray(m_buffer, qsizetype(m_size)); }

private:
    void write(const void *data, size_t size)
    {
        if (m_size + size <= sizeof m_buffer)
            std::memcpy(m_buffer + m_size, data, size);
        m_size += size;
    }
    char m_buffer[4096];
    size_t m_size = 0;
};

bool writePen(KeyWriter &w, const QPen &pen)
{
    w << int(pen.style()) << pen.widthF() << int(pen.capStyle()) << int(pen.joinStyle()) << pen.isCosmetic();
    if (pen.style() == Qt::CustomDashLine)
        return false;
    return w.brush(pen.brush());
}

// The fields of the options of the kept parts, their versions as known here.
template <class Option>
const Option *exactly(const QStyleOption *option)
{
    return option->type == Option::Type && option->version == Option::Version ? static_cast<const Option *>(option)
                                                                              : nullptr;
}

bool writeOption(KeyWriter &w, const QStyleOption *o)
{
    const int palette = paletteNumber(o->palette);
    if (palette == 0)
        return false;
    w << o->type << o->version << int(o->state) << int(o->direction) << o->rect << palette
      << int(o->palette.currentColorGroup());
    if (const auto *tab = exactly<QStyleOptionTab>(o)) {
        w << int(tab->shape) << tab->text << tab->icon << tab->row << int(tab->position) << int(tab->selectedPosition)
          << int(tab->cornerWidgets) << tab->iconSize << tab->documentMode << tab->leftButtonSize
          << tab->rightButtonSize << int(tab->features) << tab->tabIndex;
        return true;
    }
    if (const auto *base = exactly<QStyleOptionTabBarBase>(o)) {
        w << int(base->shape) << base->tabBarRect << base->selectedTabRect << base->documentMode;
        return true;
    }
    if (const auto *frame = exactly<QStyleOptionFrame>(o)) {
        w << frame->lineWidth << frame->midLineWidth << int(frame->features) << int(frame->frameShape);
        return true;
    }
    if (const auto *button = exactly<QStyleOptionButton>(o)) {
        w << int(button->features) << button->text << button->icon << button->iconSize;
        return true;
    }
    if (const auto *slider = exactly<QStyleOptionSlider>(o)) {
        w << int(slider->subControls) << int(slider->activeSubControls) << int(slider->orientation)
          << slider->minimum << slider->maximum << int(slider->tickPosition) << slider->tickInterval
          << slider->upsideDown << slider->sliderPosition << slider->sliderValue << slider->singleStep
          << slider->pageStep << slider->notchTarget << slider->dialWrapping << int(slider->keyboardModifiers);
        return true;
    }
    if (const auto *box = exactly<QStyleOptionGroupBox>(o)) {
        w << int(box->subControls) << int(box->activeSubControls) << int(box->features) << box->text
          << int(box->textAlignment) << box->textColor << box->lineWidth << box->midLineWidth;
        return true;
    }
    if (const auto *item = exactly<QStyleOptionViewItem>(o)) {
        if (!w.brush(item->backgroundBrush))
            return false;
        w << int(item->displayAlignment) << int(item->decorationAlignment) << int(item->textElideMode)
          << int(item->decorationPosition) << item->decorationSize << item->font << item->showDecorationSelected
          << int(item->features) << int(item->checkState) << item->icon << item->text << int(item->viewItemPosition);
        return true;
    }
    if (const auto *tool = exactly<QStyleOptionToolButton>(o)) {
        w << int(tool->subControls) << int(tool->activeSubControls) << int(tool->features) << tool->icon
          << tool->iconSize << tool->text << int(tool->arrowType) << int(tool->toolButtonStyle) << tool->pos
          << tool->font;
        return true;
    }
    return false;
}

// The parts kept: each drawn from its option alone, in its rectangle.
bool isKeptPart(KeptPart kind, int element)
{
    switch (kind) {
    case KeptPart::Primitive:
        return element == QStyle::PE_PanelLineEdit || element == QStyle::PE_FrameTabBarBase;
    case KeptPart::Control:
        return element == QStyle::CE_TabBarTab || element == QStyle::CE_PushButton;
    case KeptPart::Complex:
        return element == QStyle::CC_ScrollBar || element == QStyle::CC_GroupBox || element == QStyle::CC_ToolButton;
    case KeptPart::PlainCell:
        return true;
    }
    return false;
}

bool onPixels(const QTransform &t)
{
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

// What a painter draws with, beside the part's option.
bool writePainter(KeyWriter &w, QPainter *painter)
{
    if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->backgroundMode() != Qt::TransparentMode || !writePen(w, painter->pen())
        || !w.brush(painter->brush()))
        return false;
    const QTransform device = painter->deviceTransform();
    const QTransform world = painter->worldTransform();
    w << painter->font() << int(painter->renderHints()) << int(painter->layoutDirection()) << painter->brushOrigin()
      << device.dx() << device.dy() << world.dx() << world.dy();
    return true;
}

// The state a part must leave as it found it (else what is drawn after it would differ).
struct PainterState {
    QPen pen;
    QBrush brush;
    QFont font;
    QPointF brushOrigin;
    QTransform world;
    QPainter::RenderHints hints;
    Qt::LayoutDirection direction;
    qreal opacity;
    QPainter::CompositionMode mode;
    Qt::BGMode background;
    bool clipping;
    explicit PainterState(const QPainter *p)
        : pen(p->pen()), brush(p->brush()), font(p->font()), brushOrigin(p->brushOrigin()), world(p->worldTransform()),
          hints(p->renderHints()), direction(p->layoutDirection()), opacity(p->opacity()), mode(p->compositionMode()),
          background(p->backgroundMode()), clipping(p->hasClipping())
    {
    }
    bool operator==(const PainterState &o) const
    {
        return pen == o.pen && brush == o.brush && font == o.font && brushOrigin == o.brushOrigin && world == o.world
            && hints == o.hints && direction == o.direction && opacity == o.opacity && mode == o.mode
            && background == o.background && clipping == o.clipping;
    }
};

// The 32-bit image a painter draws on, written in place; null for anything else.
QImage *surfaceOf(QPainter *painter)
{
    QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if (image->depth() != 32 || image->devicePixelRatio() != 1.0 || !image->isDetached())
        return nullptr;
    return image;
}

// The region a painter can paint, in the surface's pixels.
QRegion paintableRegion(QPainter *painter, const QImage &surface)
{
    QRegion region = painter->paintEngine()->systemClip();
    if (region.isEmpty())
        region = QRect(QPoint(0, 0), surface.size());
    else
        region &= QRect(QPoint(0, 0), surface.size());
    if (painter->hasClipping())
        region &= painter->deviceTransform().map(painter->clipRegion());
    return region;
}

// Rows of 32-bit pixels of an image, from a rectangle's left edge.
class Rows {
public:
    Rows(const QImage &image, QPoint from)
        : m_first(image.constBits() + qsizetype(from.y()) * image.bytesPerLine() + qsizetype(from.x()) * 4),
          m_line(image.bytesPerLine())
    {
    }
    const uchar *operator[](int y) const { return m_first + qsizetype(y) * m_line; }

private:
    const uchar *m_first;
    qsizetype m_line;
};

bool samePixels(const QImage &surface, const QRect &where, const QImage &picture, QPoint from = {})
{
    const Rows now(surface, where.topLeft());
    const Rows was(picture, from);
    const size_t bytes = size_t(where.width()) * 4;
    for (int y = 0; y < where.height(); ++y)
        if (std::memcmp(now[y], was[y], bytes) != 0)
            return false;
    return true;
}

struct Piece {
    QRect rect;
    QImage pixels;
};

struct Picture {
    // Seen once: a picture is taken the second time only, so that what is
    // drawn once (a grid scrolled through) costs no more than a key.
    enum { Seen, Refused, Kept } state = Seen;
    // Refused: drew beyond what was watched, or changed the painter.
    QRect around;              // the surface's pixels watched: the rectangle and a margin
    QRegion paintable;         // what of them could be painted
    std::vector<Piece> before; // the pixels it was drawn over, by the rectangles of Paintable
    std::vector<Piece> after;  // what it left where it changed anything
};

std::vector<Piece> piecesOf(const QImage &surface, const QRegion &region)
{
    std::vector<Piece> pieces;
    for (const QRect &r : region)
        pieces.push_back({r, surface.copy(r)});
    return pieces;
}

// The pictures' pixels kept, at most: a window's parts take some 3 MB.
constexpr int KeptKilobytes = 16384;

// Margin around the rectangle watched as a part is first drawn: a tab
// overlaps the next one by a pixel or two.
constexpr int Watched = 8;

// The box of the pixels of Where that differ between the surface and Picture
// (taken at From); empty where none does.
QRect changedPixels(const QImage &surface, const QRect &where, const QImage &picture, QPoint from)
{
    QRect box;
    const Rows nowRows(surface, where.topLeft());
    const Rows wasRows(picture, from);
    for (int y = 0; y < where.height(); ++y) {
        const auto *now = reinterpret_cast<const quint32 *>(nowRows[y]);
        const auto *was = reinterpret_cast<const quint32 *>(wasRows[y]);
        if (std::memcmp(now, was, size_t(where.width()) * 4) == 0)
            continue;
        int first = 0;
        while (now[first] == was[first])
            ++first;
        int last = where.width() - 1;
        while (now[last] == was[last])
            --last;
        box |= QRect(where.x() + first, where.y() + y, last - first + 1, 1);
    }
    return box;
}

} // namespace

bool DrawKeptPicture(KeptPart kind, int element, const QStyle *style, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget, const std::function<void()> &draw)
{
    thread_local int depth = 0; // a part inside a kept part is kept with it
    if (depth > 0 || !option || !painter || !widget || !isKeptPart(kind, element)
        || option->fontMetrics != widget->fontMetrics())
        return false;
    QImage *surface = surfaceOf(painter);
    if (!surface || !onPixels(painter->deviceTransform()))
        return false;
    QCache<QByteArray, Picture> *kept = KeptForPainting<QByteArray, Picture, KeptKilobytes>();
    if (!kept)
        return false;
    KeyWriter w;
    // The style, and what it may read of the widget beside the option (its kind and its parent's).
    w << char(kind) << element << style << style->metaObject() << surface->format() << surface->size()
      << widget->metaObject() << (widget->parentWidget() ? widget->parentWidget()->metaObject() : nullptr);
    if (!writePainter(w, painter) || !writeOption(w, option))
        return false;
    const QRect rect = painter->deviceTransform().mapRect(option->rect);
    const QRect bounds(QPoint(0, 0), surface->size());
    // A plain cell clips itself to its rectangle.
    const int margin = kind == KeptPart::PlainCell ? 0 : Watched;
    const QRect around = rect.adjusted(-margin, -margin, margin, margin) & bounds;
    // What of it can be painted now; one rectangle or more is another road through the painter.
    const QRegion paintable = paintableRegion(painter, *surface);
    const QRegion watched = paintable & around;
    if (rect.isEmpty() || !watched.intersects(rect))
        return false;
    w << (paintable.rectCount() == 1);
    if (!w.complete())
        return false;
    const QByteArray key = w.key();

    ++depth;
    const auto leave = qScopeGuard([] { --depth; });
    Picture *found = kept->object(key);
    if (!found || found->state == Picture::Refused) {
        if (!found)
            kept->insert(key, new Picture, 1);
        draw();
        return true;
    }
    if (found->state == Picture::Kept) {
        // Given again only over the same pixels, painted through the same clip.
        const bool same = found->around == around && watched == found->paintable
            && std::all_of(found->before.begin(), found->before.end(),
                           [&](const Piece &piece) { return samePixels(*surface, piece.rect, piece.pixels); });
        if (same) {
            // written in place: the surface is the painter's alone (detached)
            uchar *bits = surface->bits();
            const qsizetype line = surface->bytesPerLine();
            for (const Piece &piece : found->after) {
                const Rows from(piece.pixels, {});
                uchar *to = bits + qsizetype(piece.rect.y()) * line + qsizetype(piece.rect.x()) * 4;
                for (int y = 0; y < piece.rect.height(); ++y)
                    std::memcpy(to + qsizetype(y) * line, from[y], size_t(piece.rect.width()) * 4);
            }
            return true;
        }
    }
    std::vector<Piece> before = piecesOf(*surface, watched);
    const PainterState state(painter);
    draw();
    auto made = std::make_unique<Picture>();
    QRect changed;
    for (const Piece &piece : before)
        for (const QRect &r : QRegion(piece.rect) - rect)
            changed |= changedPixels(*surface, r, piece.pixels, r.topLeft() - piece.rect.topLeft());
    const QRect area = rect | changed;
    // A change at the watched margin's edge may have gone on beyond it (the
    // surface's own edge aside).
    if (!(PainterState(painter) == state) || (margin > 0 && !around.contains(area.adjusted(-2, -2, 2, 2) & bounds))) {
        made->state = Picture::Refused;
        kept->insert(key, made.release(), 1);
        return true;
    }
    made->state = Picture::Kept;
    made->around = around;
    made->paintable = watched;
    made->before = std::move(before);
    made->after = piecesOf(*surface, watched & area);
    qint64 pixels = 0;
    for (const auto *pieces : {&made->before, &made->after})
        for (const Piece &piece : *pieces)
            pixels += qint64(piece.rect.width()) * piece.rect.height();
    kept->insert(key, made.release(), std::max(1, int(pixels * 4 / 1024)));
    return true;
}

} // namespace mrl::ui
