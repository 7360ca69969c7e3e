/*
 * Runs one pass of the idle work, in which notifications are polled before a due cash exchange,
 * and passes changes on to the child windows.
 */
#include "tvrx_cs/shell/MainWindow.h"

#include "client/MailSlot.h"
#include "client/MailSlotThread.h"
#include "clientui/MarelChild.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include <QDateTime>

namespace tvrx {

// ---- idle work ----------------------------------------------------------------------------------

void TForm512::SetAutoExchange(bool on, int minutes)
{
    m_autoExchange = on;
    m_exchangeMinutes = minutes;
}

void TForm512::BroadcastChange(quint8 kind, const QList<int> &ids, qint16 subKind, double lowDate, double highDate,
                               quint32 flags)
{
    tvrx::BroadcastChange(*m_mailSlot, kind, ids, subKind, lowDate, highDate, flags);
}

void TForm512::RefreshChildWindows()
{
    for (TMarelChild *child : childWindows())
        child->RefreshChanges();
}

void TForm512::AppIdle()
{
    m_poll->Poll();
    StartupSteps().AppIdle(*this);
    if (!m_autoExchange)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With a period of 5 minutes the exchange waits until more than 300000 ms have passed; qint64
    // keeps the product from overflowing int.
    if (now - m_exchangeStartTime <= qint64(m_exchangeMinutes) * 60000)
        return;
    try {
        StartupSteps().RunOfflineCashExchange(*this);
        // Counted from the end of the exchange, so a long one is not due again at once.
        m_exchangeStartTime = QDateTime::currentMSecsSinceEpoch();
    } catch (...) {
        // A failing exchange is not retried every idle moment.
        m_autoExchange = false;
        throw;
    }
}

} // namespace tvrx
