#include "platform/ui/TitleBarIcons.h"

#include <QApplication>
#include <QStyleFactory>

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
