/*
 * Accepts TCP connections, wraps each accepted socket in a FramedSocket and copies the non-empty
 * frames it reads to the other connections. m_clients, m_state and m_perAddress describe the same
 * set of connections, so they must change together: acceptClients() fills them, drop() and close()
 * empty them. A silent or slow client is only aborted; its closed() signal then runs drop() within
 * the same call, which keeps the bookkeeping in one place. Sockets and timer work through signals,
 * so the relay needs a running event loop.
 */
#include "platform/net/FrameRelay.h"

#include "platform/net/Frames.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace mrl::net {

namespace {

// The address a client is counted under: an IPv4 peer of a dual-stack
// socket as the IPv4 address it is.
QString relayPeerAddress(const QTcpSocket &socket)
{
    const QHostAddress peer = socket.peerAddress();
    bool v4 = false;
    const quint32 ip4 = peer.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).toString() : peer.toString();
}

} // namespace

FrameRelay::FrameRelay(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_idleCheck(new QTimer(this))
{
    m_clock.start();
    connect(m_server, &QTcpServer::newConnection, this, &FrameRelay::acceptClients);
    connect(m_idleCheck, &QTimer::timeout, this, &FrameRelay::dropIdleClients);
    setIdleTimeoutMs(kDefaultIdleTimeoutMs);
}

// A negative value counts as 0, which stops the check. With the default of 300000 ms the timer
// fires every 75000 ms, so a silent client goes 300 to 375 s after it was last heard.
void FrameRelay::setIdleTimeoutMs(int ms)
{
    m_idleTimeoutMs = std::max(ms, 0);
    if (m_idleTimeoutMs == 0) {
        m_idleCheck->stop();
        return;
    }
    // A silent client goes within a quarter of the timeout after it.
    m_idleCheck->start(std::max(m_idleTimeoutMs / 4, 50));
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
    m_state.clear();
    m_perAddress.clear();
    // The list is emptied before the deletes, and ~FramedSocket() disconnects from its socket
    // first, so drop() does not run here and listeners get a single clientCountChanged(0).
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

// Each reason has its own counter, passed in by reference: refusals 1, 101, 201 and so on are
// logged, the others only counted.
void FrameRelay::refuse(QTcpSocket *socket, const char *why, quint64 &count)
{
    // One line now and then: a storm of connections must not become a storm of log lines.
    if (count++ % 100 == 0)
        qWarning("relay: %s refused: %s (%llu refused so far)", qPrintable(relayPeerAddress(*socket)), why,
                 qulonglong(count));
    socket->abort();
    delete socket;
}

void FrameRelay::acceptClients()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied each
    // time.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_clients.size() >= m_maxClients) {
            refuse(socket, qPrintable(QStringLiteral("%1 clients are connected").arg(m_maxClients)), m_refused);
            continue;
        }
        const QString address = relayPeerAddress(*socket);
        // This creates the entry at 0 for a new address. The limit is at least 1, so a refused
        // address already had an entry and no zero entry is left behind.
        int &fromAddress = m_perAddress[address];
        if (fromAddress >= m_maxPerAddress) {
            refuse(socket,
                   qPrintable(QStringLiteral("it has %1 connections, the most one address may have").arg(m_maxPerAddress)),
                   m_refusedPerAddress);
            continue;
        }
        ++fromAddress;
        socket->setReadBufferSize(kReadChunk);
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBufferSize);
        auto *client = new FramedSocket(socket, this);
        m_clients << client;
        m_state.insert(client, {address, m_clock.elapsed()});
        connect(client, &FramedSocket::frameReceived, this, [this, client](const QByteArray &payload) {
            // One read can yield several frames, and the client may be dropped while they are
            // still being emitted; its state is then gone, so the lookup can fail.
            const auto state = m_state.find(client);
            if (state != m_state.end())
                state->lastHeardMs = m_clock.elapsed();
            // An empty frame only tells that the workstation is there.
            if (!payload.isEmpty())
                forward(client, payload);
        });
        connect(client, &FramedSocket::frameRefused, this, [this, client](quint32 size) {
            const auto state = m_state.find(client);
            if (state != m_state.end())
                state->lastHeardMs = m_clock.elapsed();
            qWarning("relay: frame of %u bytes from %s refused", size, qPrintable(client->peerName()));
        });
        connect(client, &FramedSocket::closed, this, [this, client] { drop(client); });
        emit clientCountChanged(clientCount());
    }
}

void FrameRelay::dropIdleClients()
{
    const qint64 now = m_clock.elapsed();
    // A copy, because abort() leads to drop(), which takes the client out of m_clients during the
    // loop.
    const QList<FramedSocket *> clients = m_clients;
    for (FramedSocket *client : clients) {
        const auto state = m_state.constFind(client);
        if (state == m_state.cend() || now - state->lastHeardMs <= m_idleTimeoutMs)
            continue;
        qWarning("relay: %s sent nothing for %d s; disconnected", qPrintable(client->peerName()),
                 int((now - state->lastHeardMs) / 1000));
        client->abort(); // closed() removes it
    }
}

void FrameRelay::forward(FramedSocket *from, const QByteArray &payload)
{
    // The header counts too. With 16777000 bytes waiting, a payload of 200 still fits (16777204),
    // one of 300 does not (16777304 is over 16777216).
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
        // The sender's own backlog is part of the total, though it gets no copy of this frame.
        total += client->bytesToWrite();
    }
    while (total > kMaxTotalBacklog) {
        FramedSocket *furthestBehind = nullptr;
        for (FramedSocket *client : std::as_const(m_clients))
            if (!furthestBehind || client->bytesToWrite() > furthestBehind->bytesToWrite())
                furthestBehind = client;
        if (!furthestBehind || furthestBehind->bytesToWrite() == 0)
            break;
        // Subtracted before the drop, since abort() discards the unsent bytes and the count would
        // then be 0. The drop also removes the client from m_clients, so the next round finds
        // another.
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
    // A client already removed stops here, so the address count goes down once per connection.
    if (!m_clients.removeOne(client))
        return;
    if (const auto state = m_state.find(client); state != m_state.end()) {
        if (--m_perAddress[state->address] <= 0)
            m_perAddress.remove(state->address);
        m_state.erase(state);
    }
    // Deletion waits for the event loop: this runs inside a signal of the client itself, and
    // forward() may still hold the pointer in its copy of the list.
    client->deleteLater();
    emit clientCountChanged(clientCount());
}

} // namespace mrl::net
