#pragma once
// The slot that goes through a notification relay over TCP: every message
// written is one frame to the relay, and the relay passes on the frames of
// the other workstations. Used in place of the datagram slot when
// [NotifySrv] remotehost of variraze.ini names a relay.
//
// The slot connects only once it is switched on (after the login, when the
// main window polls it); while it is on, a lost or refused connection is
// tried again after a pause; messages written while there is no connection
// are dropped (the windows still refresh on their own changes). Frames
// longer than a message are skipped unread, and at most MaxQueued frames
// wait to be read: when more arrive, the oldest are dropped and logged, so
// a flood costs bounded memory and the newest records stay. While
// connected, the slot sends an empty frame every KeepAliveMs, which the
// relay takes as a sign of life and passes to nobody: a relay closes
// connections that stay silent (its idle timeout, minutes), and a
// workstation that has nothing to tell must not lose its place.

#include "client/MailSlot.h"

#include <QQueue>

class QTimer;

namespace mrl::net {
class FramedSocket;
}

namespace tvrx {

class TCPSlotImpl : public TAMailSlotImpl {
public:
    static constexpr quint16 DefaultPort = 4567;
    static constexpr int DefaultReconnectDelayMs = 5000;
    // Four idle moments' worth of the poll (TMailSlotThread).
    static constexpr int MaxQueued = 1024;
    static constexpr int DefaultKeepAliveMs = 60 * 1000;

    // Switched off: nothing connects until SetActive(true).
    TCPSlotImpl(const QString &host, quint16 port);
    ~TCPSlotImpl() override;

    void Write(const QByteArray &message) override;
    // The frames received from the relay, in their order.
    QByteArray Read() override;
    bool HasMessage() override;
    bool GetActive() const override { return m_active; }
    void SetActive(bool active) override;

    bool IsConnected() const;
    void SetReconnectDelay(int milliseconds) { m_reconnectDelayMs = milliseconds; }
    void SetKeepAliveInterval(int milliseconds);
    int QueuedCount() const { return int(m_inbox.size()); }
    // Frames dropped unread since the slot was made.
    quint64 DroppedCount() const { return m_droppedTotal; }

private:
    void connectNow();
    void connectionClosed();
    void received(const QByteArray &payload);

    QString m_host;
    quint16 m_port;
    bool m_active = false;
    bool m_reportedDown = false;
    int m_reconnectDelayMs = DefaultReconnectDelayMs;
    std::unique_ptr<mrl::net::FramedSocket> m_socket;
    std::unique_ptr<QTimer> m_reconnect;
    std::unique_ptr<QTimer> m_keepAlive;
    QQueue<QByteArray> m_inbox;
    quint64 m_dropped = 0; // since the last report
    quint64 m_droppedTotal = 0;
};

} // namespace tvrx
