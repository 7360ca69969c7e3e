/*
 * Turns payloads into length-prefixed frames and a received byte stream back into payloads.
 * FramedSocket passes whatever its socket has read to a FrameDecoder, which keeps a half-read
 * header or payload between calls, and then emits the completed frames as signals. The decoder
 * state belongs to one connection, so it is reset when the socket closes and before a new
 * connection starts.
 */
#include "platform/net/Frames.h"

#include <QTcpSocket>
#include <QtEndian>

namespace mrl::net {

QByteArray EncodeFrame(QByteArrayView payload)
{
    QByteArray frame(kFrameHeaderSize + payload.size(), Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(payload.size()), frame.data());
    std::copy(payload.begin(), payload.end(), frame.begin() + kFrameHeaderSize);
    return frame;
}

void FrameDecoder::feed(QByteArrayView bytes, Output &out)
{
    while (!bytes.isEmpty()) {
        // Nothing remaining and nothing to skip means the next bytes are a header. It may come in
        // pieces: after 1 byte, need is 3.
        if (m_remaining == 0 && !m_skipping) {
            const qsizetype need = kFrameHeaderSize - m_header.size();
            const qsizetype take = std::min(need, bytes.size());
            m_header.append(bytes.first(take));
            bytes = bytes.sliced(take);
            if (m_header.size() < kFrameHeaderSize)
                return;
            const quint32 size = qFromLittleEndian<quint32>(m_header.constData());
            m_header.clear();
            // Checked before the reserve below, so an announced length of 4 GB costs no memory;
            // only the count of bytes to skip is kept.
            if (size > m_maxPayload) {
                out.refusedSizes << size;
                m_skipping = true;
                m_remaining = size;
                continue;
            }
            // An empty frame is complete with its header. No payload byte will follow to finish it
            // further down.
            if (size == 0) {
                out.frames << QByteArray();
                continue;
            }
            m_remaining = size;
            m_payload.clear();
            m_payload.reserve(size);
            continue;
        }
        const qsizetype take = qsizetype(std::min<quint64>(m_remaining, quint64(bytes.size())));
        if (!m_skipping)
            m_payload.append(bytes.first(take));
        bytes = bytes.sliced(take);
        m_remaining -= quint64(take);
        if (m_remaining == 0) {
            if (!m_skipping)
                out.frames << std::exchange(m_payload, QByteArray());
            m_skipping = false;
        }
    }
}

void FrameDecoder::reset()
{
    m_header.clear();
    m_payload.clear();
    m_remaining = 0;
    m_skipping = false;
}

FramedSocket::FramedSocket(QObject *parent) : FramedSocket(new QTcpSocket, parent) {}

FramedSocket::FramedSocket(QTcpSocket *socket, QObject *parent) : QObject(parent), m_socket(socket)
{
    // The socket now lives and dies with this object, also when it came from a server that owned
    // it.
    m_socket->setParent(this);
    attach();
}

FramedSocket::~FramedSocket()
{
    // Closing from the destructor must not call back into a half-destroyed owner.
    m_socket->disconnect(this);
    m_socket->abort();
}

void FramedSocket::attach()
{
    connect(m_socket, &QTcpSocket::connected, this, &FramedSocket::connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &FramedSocket::readAvailable);
    // The state is watched rather than disconnected(), which a failed connection attempt does not
    // emit.
    connect(m_socket, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState) {
            m_decoder.reset();
            emit closed();
        }
    });
}

void FramedSocket::connectToHost(const QString &host, quint16 port)
{
    // On an open connection this emits closed() before the new attempt begins.
    m_socket->abort();
    m_decoder.reset();
    m_socket->connectToHost(host, port);
}

void FramedSocket::abort()
{
    m_socket->abort();
}

bool FramedSocket::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool FramedSocket::sendFrame(QByteArrayView payload)
{
    if (!isConnected() || quint64(payload.size()) > m_maxPayload)
        return false;
    const QByteArray frame = EncodeFrame(payload);
    return m_socket->write(frame) == frame.size();
}

// Counts what the socket object still holds; bytes already handed to the system are not included.
qint64 FramedSocket::bytesToWrite() const
{
    return m_socket->bytesToWrite();
}

QString FramedSocket::errorString() const
{
    return m_socket->errorString();
}

QString FramedSocket::peerName() const
{
    return m_socket->peerAddress().toString() + u':' + QString::number(m_socket->peerPort());
}

// The decoder takes its limit at construction, so it is replaced, and a partly read frame is
// forgotten. Set the limit before data flows.
void FramedSocket::setMaxPayload(quint32 maxPayload)
{
    m_maxPayload = maxPayload;
    m_decoder = FrameDecoder(maxPayload);
}

void FramedSocket::readAvailable()
{
    // The whole read is decoded into a local before any signal goes out, so a receiver that closes
    // the socket and thereby resets the decoder does not disturb the frames still to be emitted.
    FrameDecoder::Output out;
    m_decoder.feed(m_socket->readAll(), out);
    // The socket may be closed by a receiver below; signals stay in order.
    for (quint32 size : out.refusedSizes)
        emit frameRefused(size);
    for (const QByteArray &frame : out.frames)
        emit frameReceived(frame);
}

} // namespace mrl::net
