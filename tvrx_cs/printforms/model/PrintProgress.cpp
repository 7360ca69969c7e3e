/*
 * Times a print by the given clock and drives its window through the view: start() sets the times
 * that pulse() measures from, and finish() hides what pulse() showed.
 */
#include "tvrx_cs/printforms/model/PrintProgress.h"

namespace tvrx {

TPrintProgress::TPrintProgress(QString formName, View &view, std::function<Clock::time_point()> now)
    : m_formName(std::move(formName)), m_view(view), m_now(std::move(now)), m_started(m_now()), m_pumped(m_started)
{
}

void TPrintProgress::start()
{
    // m_aborted is left alone, so a stopped print stays stopped in its next layout.
    m_started = m_now();
    m_pumped = m_started;
}

bool TPrintProgress::pulse()
{
    if (m_aborted)
        return false;
    const Clock::time_point now = m_now();
    if (!m_shown) {
        if (now - m_started < ShowAfter)
            return true;
        m_shown = true;
        m_view.show(caption());
    } else if (now - m_pumped < PumpEvery) {
        return true;
    }
    m_pumped = now;
    m_view.pump();
    // pump() may have led to abort(), so the flag is read again.
    return !m_aborted;
}

void TPrintProgress::finish()
{
    if (m_shown)
        m_view.hide();
    m_shown = false;
}

QString TPrintProgress::caption() const { return QStringLiteral("Печать формы «%1»...").arg(m_formName); }

} // namespace tvrx
