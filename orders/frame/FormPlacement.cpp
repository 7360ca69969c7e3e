/*
 * Keeps window placements and splitter sizes in the user's forms.ini. Both keepers watch their
 * window through an event filter and restore at its first Show, when the surrounding frame and the
 * real sizes exist. TPlacementKeeper writes back on Close, TKeptSplitters in its destructor. Each
 * opens the file afresh for reading and writing, and failures are swallowed so that they do not
 * disturb the window.
 */
#include "orders/frame/FormPlacement.h"

#include "orders/frame/model/OrderSettings.h"

#include "client/IniStorage.h"
#include "platform/base/Errors.h"
#include "clientui/MarelChild.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>

namespace orders {

namespace {

// A child of the window it watches, so it needs no owner and goes with the window. It follows the
// frame's geometry as it changes and stores the last ordinary one.
class TPlacementKeeper : public QObject {
public:
    explicit TPlacementKeeper(QWidget *window) : QObject(window), m_window(window), m_class(tvrx::WindowClassName(window))
    {
        window->installEventFilter(this);
    }

private:
    // The sub-window the window sits in, else the window itself.
    QWidget *frame() const
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
        return sub ? static_cast<QWidget *>(sub) : m_window;
    }

    // Returns false throughout: the keeper only observes, and the window still gets its events.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            // Found only now because the window is usually put into its sub-window after its
            // constructor, where the keeper is made.
            m_frame = frame();
            if (m_frame != m_window)
                m_frame->installEventFilter(this);
            restore();
        } else if (watched == m_frame && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            // A minimised or maximised frame gets these events too; its geometry then is not the
            // one to come back to.
            if (!(m_frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
                m_normal = m_frame->geometry();
        } else if (watched == m_window && event->type() == QEvent::Close && m_frame) {
            // Needs m_frame, so a window closed without having been shown leaves its record alone.
            store();
        }
        return false;
    }

    void restore()
    {
        try {
            tvrx::TValueStore forms(GetUserSettingsFile(QStringLiteral("forms.ini")));
            QRect rect;
            int state = tvrx::WindowNormal;
            if (tvrx::ReadWindowPlacement(forms, m_class, rect, state)) {
                // The ordinary rectangle is set before the maximised state is added.
                m_frame->setGeometry(rect);
                if (state == tvrx::WindowMaximised)
                    m_frame->setWindowState(m_frame->windowState() | Qt::WindowMaximized);
            }
        } catch (...) {
            // the window opens as designed
        }
        m_normal = m_frame->geometry();
    }

    void store()
    {
        try {
            tvrx::TValueStore forms(GetUserSettingsFile(QStringLiteral("forms.ini")));
            // A minimised window is recorded as normal, so it does not reopen minimised.
            const int state = m_frame->windowState() & Qt::WindowMaximized ? tvrx::WindowMaximised : tvrx::WindowNormal;
            tvrx::WriteWindowPlacement(forms, m_class, m_normal, state);
        } catch (...) {
            // an unwritable forms.ini costs only the placement
        }
    }

    QWidget *m_window;
    QPointer<QWidget> m_frame;
    QString m_class;
    QRect m_normal;
    bool m_restored = false;
};

} // namespace

void KeepFormPlacement(QWidget *window)
{
    new TPlacementKeeper(window);
}

TKeptSplitters::TKeptSplitters(QWidget *window, const QString &section)
    : m_window(window), m_class(section.isEmpty() ? tvrx::WindowClassName(window) : section)
{
    window->installEventFilter(this);
}

// Reads the sizes from live splitters, so it has to run before the window's child widgets are
// deleted, as it does for a member of the window. A splitter already gone is skipped.
TKeptSplitters::~TKeptSplitters()
{
    // Never shown: no sizes of its own.
    if (!m_shown)
        return;
    try {
        tvrx::TValueStore store(GetUserSettingsFile(QStringLiteral("forms.ini")));
        tvrx::TIniStorage forms(store, m_class);
        for (const TSplit &s : m_splits)
            if (s.splitter)
                forms.WriteInteger(s.key, s.splitter->sizes().value(s.pane));
    } catch (...) {
        // an unwritable forms.ini costs only the sizes
    }
}

// Call it before the window is first shown: a splitter added later is stored at the end but not
// restored in this run.
void TKeptSplitters::Keep(const QString &key, QSplitter *splitter, int pane)
{
    m_splits.append({key, splitter, pane});
}

bool TKeptSplitters::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Show || m_shown)
        return false;
    // The stored sizes need the window's own: once it is first shown.
    m_shown = true;
    try {
        tvrx::TValueStore store(GetUserSettingsFile(QStringLiteral("forms.ini")));
        const tvrx::TIniStorage forms(store, m_class);
        for (const TSplit &s : m_splits) {
            // A stored size fixes the other pane only when there are exactly two.
            if (!s.splitter || s.splitter->count() != 2)
                continue;
            const QList<int> sizes = s.splitter->sizes();
            // The default of -1 marks a missing entry; like the 0 of a collapsed pane it is
            // refused below.
            const int whole = sizes.value(0) + sizes.value(1), size = forms.ReadInteger(s.key, -1);
            // A size that does not fit keeps the design.
            if (size <= 0 || size >= whole)
                continue;
            // Of a whole of 600, a stored 200 for pane 1 gives {400, 200}; a stored 600 would
            // leave the other pane nothing and is ignored.
            s.splitter->setSizes(s.pane == 0 ? QList<int>{size, whole - size} : QList<int>{whole - size, size});
        }
    } catch (...) {
        // the window opens as designed
    }
    return false;
}

} // namespace orders
