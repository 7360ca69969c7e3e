#include "platform/net/FrameRelay.h"

#include "platform/net/Frames.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace mrl::net {

FrameRelay::FrameRelay(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FrameRelay::acceptClients);
}

FrameRelay::~FrameRelay()
{
    close();
}

bool FrameRelay::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}

void FrameRelay::close()
{
    m_server->close();
    const QList<FramedSocket *> clients = std::exchange(m_clients, {});
    for (FramedSocket *client : clients)
        delete client;
    if (!clients.isEmpty())
        emit clientCountChanged(0);
}

quint16 FrameRelay::port() const
{
    return m_server->serverPort();
}

QString FrameRelay::errorString() const
{
    return m_server->errorString();
}

void FrameRelay::acceptClients()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_clients.size() >= m_maxClients) {
            // One line now and then: a storm of connections must not become a storm of log lines.
            if (m_refused++ % 100 == 0)
                qWarning("relay: %s refused: %d clients are connected (%llu refused so far)",
                         qPrintable(socket->peerAddress().toString()), m_maxClients, qulonglong(m_refused));
            socket->abort();
            delete socket;
            continue;
        }
        socket->setReadBufferSize(kReadChunk);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferSize);
        auto *client = new FramedSocket(socket, this);
        m_clients << client;
        connect(client, &FramedSocket::frameReceived, this,
                [this, client](const QByteArray &payload) { forward(client, payload); });
        connect(client, &FramedSocket::frameRefused, this, [client](quint32 size) {
            qWarning("relay: frame of %u bytes from %s refused", size, qPrintable(client->peerName()));
        });
        connect(client, &FramedSocket::closed, this, [this, client] { drop(client); });
        emit clientCountChanged(clientCount());
    }
}

void FrameRelay::forward(FramedSocket *from, const QByteArray &payload)
{
    const qint64 frameSize = kFrameHeaderSize + payload.size();
    qint64 total = 0;
    const QList<FramedSocket *> clients = m_clients;
    for (FramedSocket *client : clients) {
        if (client != from && client->isConnected()) {
            if (client->bytesToWrite() + frameSize > kMaxBacklog) {
                dropSlowReader(client);
                continue;
            }
            client->sendFrame(payload);
        }
        total += client->bytesToWrite();
    }
    while (total > kMaxTotalBacklog) {
        FramedSocket *furthestBehind = nullptr;
        for (FramedSocket *client : std::as_const(m_clients))
            if (!furthestBehind || client->bytesToWrite() > furthestBehind->bytesToWrite())
                furthestBehind = client;
        if (!furthestBehind || furthestBehind->bytesToWrite() == 0)
            break;
        total -= furthestBehind->bytesToWrite();
        dropSlowReader(furthestBehind);
    }
}

void FrameRelay::dropSlowReader(FramedSocket *client)
{
    qWarning("relay: %s does not read its frames (%lld bytes waiting); dropped", qPrintable(client->peerName()),
             qlonglong(client->bytesToWrite()));
    client->abort(); // closed() removes it
}

void FrameRelay::drop(FramedSocket *client)
{
    if (!m_clients.removeOne(client))
        return;
    client->deleteLater();
    emit clientCountChanged(clientCount());
}

} // namespace mrl::net
