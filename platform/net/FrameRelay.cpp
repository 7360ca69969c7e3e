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
    const QList<FramedSocket *> clients = m_clients;
    for (FramedSocket *client : clients) {
        if (client == from || !client->isConnected())
            continue;
        if (client->bytesToWrite() > kMaxBacklog) {
            qWarning("relay: %s does not read its frames; dropped", qPrintable(client->peerName()));
            client->abort(); // closed() removes it
            continue;
        }
        client->sendFrame(payload);
    }
}

void FrameRelay::drop(FramedSocket *client)
{
    if (!m_clients.removeOne(client))
        return;
    client->deleteLater();
    emit clientCountChanged(clientCount());
}

} // namespace mrl::net
