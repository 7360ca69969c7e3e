/*
 * Collects change reasons as bits in one byte and turns a burst of them into one signal when the
 * event loop next runs. NotifyChange sets a bit and arms the timer, flush empties the byte and
 * emits, and SetDocument drops what was pending for the previous document.
 */
#include "tvrx_cs/printforms/inspector/model/ObjectManager.h"

namespace tvrx {

TObjectManager::TObjectManager(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TObjectManager::flush);
}

void TObjectManager::SetDocument(QObject *document)
{
    m_document = document;
    m_pending = 0;
    m_timer.stop();
    emit reloadElements();
}

void TObjectManager::NotifyChange(QObject *document, int reason)
{
    if (!document || document != m_document || reason < 0 || reason > 7)
        return;
    m_pending |= quint8(1u << reason);
    if (!m_timer.isActive())
        m_timer.start();
}

bool TObjectManager::IsSettled() const
{
    return !(m_pending & ((1u << ElementsChanged) | (1u << SelectionChanged)));
}

void TObjectManager::flush()
{
    m_timer.stop();
    // Copied and cleared before emitting, so a slot that calls NotifyChange starts a new round
    // instead of losing its bit.
    const quint8 pending = m_pending;
    m_pending = 0;
    if (!pending)
        return;
    // a reload shows the selection too, so it wins over a reselection
    if (pending & (1u << ElementsChanged))
        emit reloadElements();
    else
        emit reselect();
}

} // namespace tvrx
