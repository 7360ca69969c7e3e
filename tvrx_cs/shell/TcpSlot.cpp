/*
 * Carries notification messages over one framed TCP connection and keeps that connection alive
 * while the slot is on. Received frames queue in m_inbox until Read() takes them, and Write()
 * sends directly. When the socket closes, connectionClosed() starts a single-shot timer whose
 * timeout calls connectNow() again, so retries go on until SetActive(false) or destruction.
 */
#include "tvrx_cs/shell/TcpSlot.h"

#include "platform/net/Frames.h"

#include <QTimer>

namespace tvrx {

TCPSlotImpl::TCPSlotImpl(const QString &host, quint16 port)
    : m_host(host), m_port(port), m_socket(std::make_unique<mrl::net::FramedSocket>()),
      m_reconnect(std::make_unique<QTimer>())
{
    m_reconnect->setSingleShot(true);
    // The socket is the context object of these connections, so the lambdas holding this end with
    // it.
    QObject::connect(m_reconnect.get(), &QTimer::timeout, m_socket.get(), [this] { connectNow(); });
    QObject::connect(m_socket.get(), &mrl::net::FramedSocket::connected, m_socket.get(), [this] {
        if (m_reportedDown)
            qInfo("notifications: connected to the relay %s:%u again", qPrintable(m_host), m_port);
        m_reportedDown = false;
    });
    QObject::connect(m_socket.get(), &mrl::net::FramedSocket::closed, m_socket.get(), [this] { connectionClosed(); });
    QObject::connect(m_socket.get(), &mrl::net::FramedSocket::frameReceived, m_socket.get(),
                     [this](const QByteArray &payload) { m_inbox.enqueue(payload); });
    QObject::connect(m_socket.get(), &mrl::net::FramedSocket::frameRefused, m_socket.get(), [this](quint32 size) {
        qWarning("notifications: frame of %u bytes from the relay %s:%u refused", size, qPrintable(m_host), m_port);
    });
    SetActive(true);
}

TCPSlotImpl::~TCPSlotImpl()
{
    // Cleared before the socket goes, so that a closed signal on the way out cannot start the
    // timer again.
    m_active = false;
    m_reconnect->stop();
    m_socket.reset();
}

void TCPSlotImpl::connectNow()
{
    if (m_active)
        m_socket->connectToHost(m_host, m_port);
}

void TCPSlotImpl::connectionClosed()
{
    if (!m_active)
        return;
    // Warns once per outage: m_reportedDown stays set through failed retries until a connection
    // succeeds.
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
    // Set before abort(), so that connectionClosed() sees the slot off and plans no retry.
    m_active = active;
    if (active) {
        connectNow();
    } else {
        m_reconnect->stop();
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
    if (message.size() > MessageSize || !m_active)
        return;
    // A failed send without a connection stays silent, as connectionClosed() reports the outage.
    if (!m_socket->sendFrame(message) && m_socket->isConnected())
        qWarning("notifications: cannot send to the relay %s:%u: %s", qPrintable(m_host), m_port,
                 qPrintable(m_socket->errorString()));
}

QByteArray TCPSlotImpl::Read()
{
    return m_inbox.isEmpty() ? QByteArray() : m_inbox.dequeue();
}

bool TCPSlotImpl::HasMessage()
{
    return !m_inbox.isEmpty();
}

} // namespace tvrx
