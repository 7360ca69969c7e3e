#pragma once
// A relay of framed TCP streams: every frame a client sends goes, unchanged
// and in the order received, to every other connected client; nothing goes
// back to its sender. Frames over the limit are refused and not passed on.
//
// What clients may cost is bounded: connections beyond maxClients() are
// closed as they come; a client whose unsent output would grow beyond
// kMaxBacklog is dropped (it stopped reading); when the unsent output of all
// clients together grows beyond kMaxTotalBacklog, the clients furthest
// behind are dropped until it is below again, so readers that keep up stay;
// each read takes at most kReadChunk bytes of a sender, so a flooding sender
// cannot hold the relay up while the output of the others waits.

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <algorithm>

class QTcpServer;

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

signals:
    void clientCountChanged(int count);

private:
    void acceptClients();
    void forward(FramedSocket *from, const QByteArray &payload);
    void drop(FramedSocket *client);
    void dropSlowReader(FramedSocket *client);

    QTcpServer *m_server;
    QList<FramedSocket *> m_clients;
    int m_maxClients = kDefaultMaxClients;
    quint64 m_refused = 0; // connections closed for want of room
};

} // namespace mrl::net
