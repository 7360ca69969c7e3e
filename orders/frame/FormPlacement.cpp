#include "orders/frame/FormPlacement.h"

#include "orders/frame/model/OrderSettings.h"

#include "client/IniStorage.h"
#include "platform/base/Errors.h"
#include "clientui/MarelChild.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>

#include <algorithm>

namespace orders {

namespace {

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

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            m_frame = frame();
            if (m_frame != m_window)
                m_frame->installEventFilter(this);
            restore();
        } else if (watched == m_frame && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            if (!(m_frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
                m_normal = m_frame->geometry();
        } else if (watched == m_window && event->type() == QEvent::Close && m_frame) {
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

void RestoreSplitSizes(const QString &section, QSplitter *rows, QSplitter *columns)
{
    try {
        tvrx::TValueStore store(GetUserSettingsFile(QStringLiteral("forms.ini")));
        const tvrx::TIniStorage forms(store, section);
        const auto whole = [](const QSplitter *s) { return s->sizes().value(0) + s->sizes().value(1); };
        if (const int h = forms.ReadInteger(QStringLiteral("HSplit"), -1); h > 0 && h < 10000)
            rows->setSizes({h, std::max(1, whole(rows) - h)});
        if (const int v = forms.ReadInteger(QStringLiteral("VSplit"), -1); v > 0 && v < 10000)
            columns->setSizes({std::max(1, whole(columns) - v), v});
    } catch (const mrl::Error &) {
        // the window keeps its design
    }
}

void StoreSplitSizes(const QString &section, const QSplitter *rows, const QSplitter *columns)
{
    try {
        tvrx::TValueStore store(GetUserSettingsFile(QStringLiteral("forms.ini")));
        tvrx::TIniStorage forms(store, section);
        forms.WriteInteger(QStringLiteral("HSplit"), rows->sizes().value(0));
        forms.WriteInteger(QStringLiteral("VSplit"), columns->sizes().value(1));
    } catch (const mrl::Error &) {
        // an unwritable forms.ini costs only the sizes
    }
}

} // namespace orders
