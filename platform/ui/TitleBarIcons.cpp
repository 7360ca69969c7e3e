#include "platform/ui/TitleBarIcons.h"

#include "platform/ui/KeptForPainting.h"
#include "platform/ui/KeptPictures.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>
#include <QStyleFactory>
#include <QTextLayout>

#include <cmath>
#include <cstring>
#include <memory>

namespace mrl::ui {

namespace {

bool isTitleBarIcon(QStyle::StandardPixmap pixmap)
{
    switch (pixmap) {
    case QStyle::SP_TitleBarMenuButton:
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarNormalButton:
        return true;
    default:
        return false;
    }
}

bool isFusion(const QStyle *style) { return std::strcmp(style->metaObject()->className(), "QFusionStyle") == 0; }

} // namespace

QIcon TitleBarIconStyle::standardIcon(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const
{
    // Asked without an option the answer depends only on the pixmap and the
    // run's direction.
    if (option || !isTitleBarIcon(pixmap))
        return QProxyStyle::standardIcon(pixmap, option, widget);
    const auto key = std::pair(pixmap, QGuiApplication::layoutDirection());
    auto found = m_icons.find(key);
    if (found == m_icons.end())
        found = m_icons.emplace(key, QProxyStyle::standardIcon(pixmap, nullptr, widget)).first;
    return found->second;
}

namespace {

// Fusion's plain frame: the rectangle's edge in its outline colour,
// lightened, with a pen one pixel wide. True when drawn; false leaves it to
// the style: a frame it draws otherwise (a drop-down list's), a window brush
// with a pattern, a painter whose stroke would not land on whole pixels
// (antialiased, scaled, off the pixel grid), fills the rectangle (a brush) or
// draws other than on pixels, and a frame smaller than its own four edges.
bool drawPlainFusionFrame(const QStyle *base, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    if (!option || !painter || !isFusion(base)
        || (widget && widget->inherits("QComboBoxPrivateContainer")))
        return false;
    const QBrush &window = option->palette.window();
    const QPaintEngine *engine = painter->paintEngine();
    const auto onPixels = [](const QTransform &t) {
        return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    };
    if (window.style() == Qt::TexturePattern || !engine || engine->type() != QPaintEngine::Raster
        || painter->testRenderHint(QPainter::Antialiasing) || painter->brush().style() != Qt::NoBrush
        || !onPixels(painter->combinedTransform()) || !onPixels(painter->deviceTransform()))
        return false;
    // The style's stroke paints a corner twice where the frame runs off the
    // surface painted on (seen through a see-through colour), so only a
    // frame wholly on it is drawn here.
    const QRect r = option->rect;
    const QPaintDevice *surface = engine->paintDevice();
    if (r.width() < 3 || r.height() < 3 || !surface
        || !QRect(0, 0, surface->width(), surface->height()).contains(painter->deviceTransform().mapRect(r)))
        return false;
    const QColor color = window.color().darker(140).lighter(108);
    painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), color);
    painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), color);
    return true;
}

} // namespace

void TitleBarIconStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (element == PE_Frame && drawPlainFusionFrame(baseStyle(), option, painter, widget))
        return;
    const auto draw = [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); };
    if (!isFusion(baseStyle()) || !DrawKeptPicture(KeptPart::Primitive, element, baseStyle(), option, painter, widget, draw))
        draw();
}

void TitleBarIconStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const auto draw = [&] { QProxyStyle::drawControl(element, option, painter, widget); };
    if (!isFusion(baseStyle()) || !DrawKeptPicture(KeptPart::Control, element, baseStyle(), option, painter, widget, draw))
        draw();
}

void TitleBarIconStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                           const QWidget *widget) const
{
    const auto draw = [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); };
    // A transient scroll bar fades by the style's own clock.
    const bool animated = control == CC_ScrollBar && styleHint(SH_ScrollBar_Transient, option, widget);
    if (animated || !isFusion(baseStyle())
        || !DrawKeptPicture(KeptPart::Complex, control, baseStyle(), option, painter, widget, draw))
        draw();
}

namespace {

// A one-line text as the painter's drawText(rect, flags, text) lays it out:
// on a line of no width limit at (0, 0).
struct ItemText {
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;   // the line's natural width
    qreal height = 0;  // the line's height, unrounded
    qreal advance = 0; // the line's advance
};

struct ItemTextKey {
    QString text;
    QFont font;
    int dpi;
    Qt::LayoutDirection direction;
    bool operator==(const ItemTextKey &o) const
    {
        return dpi == o.dpi && direction == o.direction && text == o.text && font == o.font;
    }
};

size_t qHash(const ItemTextKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.dpi, int(k.direction));
}

// A text drawText lays out on one line from its first letter to its last:
// no line break, tab, mnemonic, length variants or spaces at its ends.
bool IsOneLine(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'&' || c == QChar(0x9c) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    return !text.front().isSpace() && !text.back().isSpace();
}

// A one-line text laid out as drawText lays it out.
std::unique_ptr<ItemText> LaidOutItemText(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    auto t = std::make_unique<ItemText>();
    t->layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    t->layout->setTextOption(option);
    t->layout->setCacheEnabled(true);
    t->layout->beginLayout();
    QTextLine line = t->layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    t->layout->createLine();
    t->layout->endLayout();
    t->height = line.ascent() + line.descent(); // line.height() is rounded up
    t->width = line.naturalTextWidth();
    t->advance = line.horizontalAdvance();
    return t;
}

// Item texts as laid out last: the labels, buttons, tabs and titles of a
// window draw the same texts at every paint, and drawText shapes them each
// time. Null where nothing is kept (another thread paints).
const ItemText *ItemTextFor(const QString &text, const QFont &font, int dpi, Qt::LayoutDirection direction)
{
    QCache<ItemTextKey, ItemText> *kept = KeptForPainting<ItemTextKey, ItemText, 1024>();
    if (!kept)
        return nullptr;
    ItemTextKey key{text, font, dpi, direction};
    if (const ItemText *found = kept->object(key))
        return found;
    std::unique_ptr<ItemText> made = LaidOutItemText(text, font, direction);
    const ItemText *laid = made.get();
    kept->insert(key, made.release());
    return laid;
}

// Fusion's item text (the painter's pen from Role, drawText in Rect) for a
// one-line text read from left to right, its layout kept; false leaves it to
// the style.
bool drawKeptItemText(const QStyle *base, QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                      const QString &text, QPalette::ColorRole role)
{
    const int known = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextShowMnemonic | Qt::TextHideMnemonic
        | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextExpandTabs | Qt::TextForceLeftToRight;
    const QFont &font = painter->font();
    // A painter left to its own direction reads the text's; a label forces
    // left to right.
    const Qt::LayoutDirection direction =
        flags & Qt::TextForceLeftToRight ? Qt::LeftToRight : painter->layoutDirection();
    if (!isFusion(base) || (flags & ~known) || (flags & Qt::AlignJustify)
        || !painter->device() || direction == Qt::RightToLeft || font.underline() || font.overline() || font.strikeOut()
        || !IsOneLine(text) || (direction == Qt::LayoutDirectionAuto && text.isRightToLeft()))
        return false;
    const ItemText *kept = ItemTextFor(text, font, painter->device()->logicalDpiY(), direction);
    if (!kept)
        return false;
    const ItemText &t = *kept;
    const QPen saved = painter->pen();
    if (role != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(role), saved.widthF()));
    if (painter->pen().style() != Qt::NoPen) {
        const int align = QStyle::visualAlignment(Qt::LeftToRight, Qt::Alignment(flags));
        const QRectF r(rect);
        qreal x = 0;
        qreal y = 0;
        if (align & Qt::AlignBottom)
            y = r.height() - t.height;
        else if (align & Qt::AlignVCenter)
            y = (r.height() - t.height) / 2;
        if (align & Qt::AlignRight)
            x = r.width() - t.width;
        else if (align & Qt::AlignHCenter)
            x = (r.width() - t.width) / 2;
        const bool clip = !(flags & Qt::TextDontClip) && !r.contains(QRectF(r.x() + x, r.y() + y, t.width, t.height));
        if (clip) {
            painter->save();
            painter->setClipRect(r, Qt::IntersectClip);
        }
        if (align & Qt::AlignRight)
            x = r.width() - t.advance;
        else if (align & Qt::AlignHCenter)
            x = (r.width() - t.advance) / 2;
        else
            x = 0;
        t.layout->lineAt(0).draw(painter, QPointF(r.x() + x, r.y() + y));
        if (clip)
            painter->restore();
    }
    painter->setPen(saved);
    return true;
}

} // namespace

void TitleBarIconStyle::drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                                     bool enabled, const QString &text, QPalette::ColorRole role) const
{
    if (text.isEmpty() || !painter || !drawKeptItemText(baseStyle(), painter, rect, flags, palette, text, role))
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
}

void KeepTitleBarIcons()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || dynamic_cast<const TitleBarIconStyle *>(QApplication::style()))
        return;
    // Made anew: the application deletes the style it replaces.
    const QString name = QApplication::style()->name();
    if (QStyle *base = name.isEmpty() ? nullptr : QStyleFactory::create(name))
        QApplication::setStyle(new TitleBarIconStyle(base));
}

const QStyle *DrawingStyle(const QStyle *style)
{
    const auto *keeper = dynamic_cast<const TitleBarIconStyle *>(style);
    return keeper ? keeper->baseStyle() : style;
}

} // namespace mrl::ui
