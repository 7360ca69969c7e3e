#pragma once
// The title-bar icons of the run's style made once and given again: a
// sub-window's system menu takes five as it is made, and the style decodes
// their images at every call. And Fusion's plain frames (the styled panel of
// labels, lists and grids) drawn as the four one-pixel rectangles they are:
// the style strokes them as a path, a scan of every line of the frame's
// height. And Fusion's one-line item texts (labels, buttons, tabs, titles)
// drawn from layouts kept by text and font: drawText shapes them at every
// paint. And Fusion's antialiased parts (tabs, buttons, tool buttons, scroll
// bars, group boxes, frames, the line edits' frames) given again from
// pictures kept where they are drawn over the same pixels (KeptPictures.h).
// Everything else is the style's own, drawn by the style it wraps.
//
//   mrl::ui::KeepTitleBarIcons();   // once the application exists, before its first window

#include <QProxyStyle>

#include <map>
#include <utility>

namespace mrl::ui {

class TitleBarIconStyle : public QProxyStyle {
public:
    explicit TitleBarIconStyle(QStyle *base) : QProxyStyle(base) {}
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option, const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette, bool enabled,
                      const QString &text, QPalette::ColorRole role = QPalette::NoRole) const override;

private:
    mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> m_icons;
};

// Wraps the application's style (one the style factory makes: the run's
// own, or one chosen with -style) once; does nothing without a widget
// application or a second time.
void KeepTitleBarIcons();

// The style that draws for Style: the one it wraps when Style is the
// title-bar icons' keeper, else Style itself.
const QStyle *DrawingStyle(const QStyle *style);

} // namespace mrl::ui
