#pragma once
// The slot that goes through a notification relay over TCP: every message
// written is one frame to the relay, and the relay passes on the frames of
// the other workstations. Used in place of the datagram slot when
// [NotifySrv] remotehost of variraze.ini names a relay.
//
// While the slot is on, a lost or refused connection is tried again after a
// pause; messages written while there is no connection are dropped (the
// windows still refresh on their own changes).

#include "tvrx_cs/shell/MailSlot.h"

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

    // Starts connecting at once: the slot is on from its creation.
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

private:
    void connectNow();
    void connectionClosed();

    QString m_host;
    quint16 m_port;
    bool m_active = false;
    bool m_reportedDown = false;
    int m_reconnectDelayMs = DefaultReconnectDelayMs;
    std::unique_ptr<mrl::net::FramedSocket> m_socket;
    std::unique_ptr<QTimer> m_reconnect;
    QQueue<QByteArray> m_inbox;
};

} // namespace tvrx
