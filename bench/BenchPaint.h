#pragma once
// The paint a window's change asks for, timed once.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace bench {

// Runs the events a show or a rebuild posted, as the program's event loop
// does, the paint of Widget among them. Only where the platform paints
// nothing by itself (a window it does not expose) is Widget grabbed instead:
// either way its screen is painted once, as the user sees it, not a second
// time for the benchmark.
inline void PaintPending(QWidget *widget)
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    widget->installEventFilter(&counter);
    QApplication::processEvents();
    widget->removeEventFilter(&counter);
    if (counter.paints == 0)
        widget->grab();
}

} // namespace bench
