#pragma once
// The hourglass for the life of a scope, the cursor before it restored also
// when the work raises. Nothing happens in a program without windows.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace mrl::ui {

class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~WaitCursor()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_set = false;
};

} // namespace mrl::ui
