#pragma once
// A relay of framed TCP streams: every frame a client sends goes, unchanged
// and in the order received, to every other connected client; nothing goes
// back to its sender. Frames over the limit are refused and not passed on.
//
// What clients may cost is bounded: connections beyond maxClients(), or
// beyond maxClientsPerAddress() from one address, are closed as they come
// (so one host cannot lock the workstations out); a client that sends
// nothing for idleTimeoutMs() is closed (workstations send an empty frame,
// which is not passed on, more often than that); a client whose unsent output would grow beyond
// kMaxBacklog is dropped (it stopped reading); when the unsent output of all
// clients together grows beyond kMaxTotalBacklog, the clients furthest
// behind are dropped until it is below again, so readers that keep up stay;
// each read takes at most kReadChunk bytes of a sender, so a flooding sender
// cannot hold the relay up while the output of the others waits.

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <algorithm>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace mrl::net {

class FramedSocket;

class FrameRelay : public QObject {
    Q_OBJECT
public:
    // A client whose unsent output would grow beyond this is dropped: some
    // 120,000 change records, or a pause of 0.8 s in a flood of 20 MB/s.
    static constexpr qint64 kMaxBacklog = 16 * 1024 * 1024;
    static constexpr qint64 kMaxTotalBacklog = 64 * 1024 * 1024;
    // What the system may hold of a client's output besides kMaxBacklog.
    // Well above kReadChunk: what one read of a sender adds to a client
    // that reads goes out at the next turn of the event loop.
    static constexpr int kSendBufferSize = 256 * 1024;
    static constexpr qint64 kReadChunk = 64 * 1024;
    static constexpr int kDefaultMaxClients = 256;
    // A terminal server runs many workstations from one address.
    static constexpr int kDefaultMaxClientsPerAddress = 64;
    static constexpr int kDefaultIdleTimeoutMs = 5 * 60 * 1000;

    explicit FrameRelay(QObject *parent = nullptr);
    ~FrameRelay() override;

    // Port 0 takes a free port (see port()). False on failure
    // (errorString()).
    bool listen(const QHostAddress &address, quint16 port);
    void close();
    quint16 port() const;
    QString errorString() const;
    int clientCount() const { return int(m_clients.size()); }
    int maxClients() const { return m_maxClients; }
    void setMaxClients(int count) { m_maxClients = std::max(count, 1); }
    int maxClientsPerAddress() const { return m_maxPerAddress; }
    void setMaxClientsPerAddress(int count) { m_maxPerAddress = std::max(count, 1); }
    // 0: no limit.
    int idleTimeoutMs() const { return m_idleTimeoutMs; }
    void setIdleTimeoutMs(int ms);

signals:
    void clientCountChanged(int count);

private:
    void acceptClients();
    void forward(FramedSocket *from, const QByteArray &payload);
    void drop(FramedSocket *client);
    void dropSlowReader(FramedSocket *client);
    void dropIdleClients();
    void refuse(QTcpSocket *socket, const char *why, quint64 &count);

    struct ClientState {
        QString address;
        qint64 lastHeardMs = 0;
    };

    QTcpServer *m_server;
    QTimer *m_idleCheck;
    QElapsedTimer m_clock;
    QList<FramedSocket *> m_clients;
    QHash<FramedSocket *, ClientState> m_state;
    QHash<QString, int> m_perAddress; // connections of each address
    int m_maxClients = kDefaultMaxClients;
    int m_maxPerAddress = kDefaultMaxClientsPerAddress;
    int m_idleTimeoutMs = 0;
    quint64 m_refused = 0;           // connections closed for want of room
    quint64 m_refusedPerAddress = 0; // closed for their address's share
};

} // namespace mrl::net
