#pragma once
// A relay of framed TCP streams: every frame a client sends goes, unchanged
// and in the order received, to every other connected client; nothing goes
// back to its sender. Frames over the limit are refused and not passed on.

#include <QHostAddress>
#include <QList>
#include <QObject>

class QTcpServer;

namespace mrl::net {

class FramedSocket;

class FrameRelay : public QObject {
    Q_OBJECT
public:
    // A client whose unsent output grows beyond this is dropped: it stopped
    // reading, and the relay must not keep its frames without end.
    static constexpr qint64 kMaxBacklog = 16 * 1024 * 1024;

    explicit FrameRelay(QObject *parent = nullptr);
    ~FrameRelay() override;

    // Port 0 takes a free port (see port()). False on failure
    // (errorString()).
    bool listen(const QHostAddress &address, quint16 port);
    void close();
    quint16 port() const;
    QString errorString() const;
    int clientCount() const { return int(m_clients.size()); }

signals:
    void clientCountChanged(int count);

private:
    void acceptClients();
    void forward(FramedSocket *from, const QByteArray &payload);
    void drop(FramedSocket *client);

    QTcpServer *m_server;
    QList<FramedSocket *> m_clients;
};

} // namespace mrl::net
