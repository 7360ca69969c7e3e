/*
 * Keeps a framed connection to a relay open while the slot is active and queues the messages that
 * arrive until they are read. Activation connects; a closed connection starts a one-shot timer
 * that connects again, so attempts repeat for as long as the slot stays active. While connected, a
 * second timer sends empty frames as a sign of life, and empty frames that arrive are discarded.
 * The m_active flag decides whether a close leads to a new attempt, so it changes before the
 * socket is touched.
 */
#include "client/TcpSlot.h"

#include "platform/net/Frames.h"

#include <QTimer>

#include <algorithm>

namespace tvrx {

TCPSlotImpl::TCPSlotImpl(const QString &host, quint16 port)
    : m_host(host), m_port(port), m_socket(std::make_unique<mrl::net::FramedSocket>()),
      m_reconnect(std::make_unique<QTimer>()), m_keepAlive(std::make_unique<QTimer>())
{
    m_reconnect->setSingleShot(true);
    m_keepAlive->setInterval(DefaultKeepAliveMs);
    // The socket is the context object of these connections, so they end when it is destroyed.
    QObject::connect(m_keepAlive.get(), &QTimer::timeout, m_socket.get(), [this] {
        if (m_socket->isConnected())
            m_socket->sendFrame(QByteArray());
    });
    QObject::connect(m_reconnect.get(), &QTimer::timeout, m_socket.get(), [this] { connectNow(); });
    QObject::connect(m_socket.get(), &mrl::net::FramedSocket::connected, m_socket.get(), [this] {
        // The flag limits the log to one warning per outage and one line when the connection is
        // back.
        if (m_reportedDown)
            qInfo("notifications: connected to the relay %s:%u again", qPrintable(m_host), m_port);
        m_reportedDown = false;
        m_keepAlive->start();
    });
    QObject::connect(m_socket.get(), &mrl::net::FramedSocket::closed, m_socket.get(), [this] { connectionClosed(); });
    QObject::connect(m_socket.get(), &mrl::net::FramedSocket::frameReceived, m_socket.get(),
                     [this](const QByteArray &payload) { received(payload); });
    QObject::connect(m_socket.get(), &mrl::net::FramedSocket::frameRefused, m_socket.get(), [this](quint32 size) {
        qWarning("notifications: frame of %u bytes from the relay %s:%u refused", size, qPrintable(m_host), m_port);
    });
    m_socket->setMaxPayload(MessageSize);
}

TCPSlotImpl::~TCPSlotImpl()
{
    // Cleared first, so a close signalled while the socket is torn down does not start the
    // reconnect timer again.
    m_active = false;
    m_reconnect->stop();
    m_keepAlive->stop();
    m_socket.reset();
}

void TCPSlotImpl::connectNow()
{
    if (m_active)
        m_socket->connectToHost(m_host, m_port);
}

void TCPSlotImpl::connectionClosed()
{
    m_keepAlive->stop();
    if (!m_active)
        return;
    if (!m_reportedDown)
        qWarning("notifications: no connection to the relay %s:%u (%s); trying again every %d ms",
                 qPrintable(m_host), m_port, qPrintable(m_socket->errorString()), m_reconnectDelayMs);
    m_reportedDown = true;
    m_reconnect->start(m_reconnectDelayMs);
}

void TCPSlotImpl::SetActive(bool active)
{
    if (active == m_active)
        return;
    // Set before abort() for the same reason: connectionClosed() then returns without planning
    // another attempt. Deactivation also discards unread messages.
    m_active = active;
    if (active) {
        connectNow();
    } else {
        m_reconnect->stop();
        m_keepAlive->stop();
        m_socket->abort();
        m_inbox.clear();
    }
}

bool TCPSlotImpl::IsConnected() const
{
    return m_socket->isConnected();
}

void TCPSlotImpl::Write(const QByteArray &message)
{
    // A message over MessageSize, or one written while inactive, is dropped without a log entry.
    if (message.size() > MessageSize || !m_active)
        return;
    // Without a connection the message is lost, not queued for later; the outage has its own
    // warning, so none is added here.
    if (!m_socket->sendFrame(message) && m_socket->isConnected())
        qWarning("notifications: cannot send to the relay %s:%u: %s", qPrintable(m_host), m_port,
                 qPrintable(m_socket->errorString()));
}

void TCPSlotImpl::SetKeepAliveInterval(int milliseconds)
{
    // At least 1 ms, because a QTimer with interval 0 fires on every pass of the event loop.
    m_keepAlive->setInterval(std::max(milliseconds, 1));
}

void TCPSlotImpl::received(const QByteArray &payload)
{
    if (payload.isEmpty())
        return; // a sign of life, no message
    // A full queue loses its oldest message to make room for the new one. Only the first loss
    // since the queue was last read empty is logged here; Read() reports the number.
    if (m_inbox.size() >= MaxQueued) {
        m_inbox.dequeue();
        ++m_droppedTotal;
        if (m_dropped++ == 0)
            qWarning("notifications: frames from the relay %s:%u come faster than they are read; the oldest are "
                     "dropped",
                     qPrintable(m_host), m_port);
    }
    m_inbox.enqueue(payload);
}

QByteArray TCPSlotImpl::Read()
{
    // Empty payloads are not queued, so an empty result means that no message is waiting.
    if (m_inbox.isEmpty())
        return QByteArray();
    const QByteArray message = m_inbox.dequeue();
    // The loss is summed up once the backlog is read: after 5 drops, one line reports 5 and the
    // count starts again, while m_droppedTotal keeps its value.
    if (m_inbox.isEmpty() && m_dropped > 0) {
        qWarning("notifications: %llu frames from the relay %s:%u were dropped unread", qulonglong(m_dropped),
                 qPrintable(m_host), m_port);
        m_dropped = 0;
    }
    return message;
}

bool TCPSlotImpl::HasMessage()
{
    return !m_inbox.isEmpty();
}

} // namespace tvrx
