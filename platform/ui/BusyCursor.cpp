#include "platform/ui/BusyCursor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace mrl::ui {

namespace {
TCursorThread *g_busyCursor = nullptr;
} // namespace

TCursorThread::TCursorThread()
{
    g_busyCursor = this;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(app->thread()))
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { idle(); });
    }
}

TCursorThread::~TCursorThread()
{
    show(false);
    if (g_busyCursor == this)
        g_busyCursor = nullptr;
}

TCursorThread *TCursorThread::instance() { return g_busyCursor; }

void TCursorThread::show(bool busy)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (!busy) {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
        m_shown = false;
        m_busy = false;
        return;
    }
    if (!m_shown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!m_busy)
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    m_shown = true;
    m_busy = true;
}

void TCursorThread::enter()
{
    ++m_depth;
    show(true);
}

void TCursorThread::leave()
{
    if (m_depth > 0)
        --m_depth;
    if (m_depth == 0)
        show(false);
}

void TCursorThread::idle()
{
    // The loop of a modal dialog (or the program's own) waits for the user.
    if (m_shown && m_busy)
        show(false);
}

bool TCursorThread::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && m_depth > 0 && watched->isWidgetType()) {
        const auto *w = static_cast<QWidget *>(watched);
        // The command that opened the dialog goes on: busy again.
        if (w->isWindow() && w->isModal() && !QApplication::activeModalWidget())
            show(true);
    }
    return false;
}

void MarkInterfaceIdle()
{
    if (g_busyCursor)
        g_busyCursor->idle();
}

TBusyCommand::TBusyCommand()
{
    if (g_busyCursor)
        g_busyCursor->enter();
}

TBusyCommand::~TBusyCommand()
{
    if (g_busyCursor)
        g_busyCursor->leave();
}

} // namespace mrl::ui
