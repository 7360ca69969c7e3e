#include "platform/ui/TitleBarIcons.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>
#include <QStyleFactory>

#include <cmath>
#include <cstring>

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
    if (!option || !painter || std::strcmp(base->metaObject()->className(), "QFusionStyle") != 0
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
    QProxyStyle::drawPrimitive(element, option, painter, widget);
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
