#pragma once
// Framed TCP streams: every frame is a 4-byte little-endian payload length
// followed by the payload. A frame whose length exceeds the receiver's limit
// is refused: its bytes are skipped as they arrive, so the frames after it
// still read.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace mrl::net {

// The largest payload a receiver takes unless told otherwise.
constexpr quint32 kMaxFramePayload = 65535;
constexpr int kFrameHeaderSize = 4;

// Header and payload of one frame.
QByteArray EncodeFrame(QByteArrayView payload);

// Cuts a byte stream into frames, whatever pieces the bytes arrive in.
class FrameDecoder {
public:
    struct Output {
        QList<QByteArray> frames;
        QList<quint32> refusedSizes; // announced lengths of refused frames
    };

    explicit FrameDecoder(quint32 maxPayload = kMaxFramePayload) : m_maxPayload(maxPayload) {}

    void feed(QByteArrayView bytes, Output &out);
    void reset();
    // True between the first byte of a frame and its last.
    bool inFrame() const { return !m_header.isEmpty() || m_remaining > 0; }

private:
    quint32 m_maxPayload;
    QByteArray m_header;
    QByteArray m_payload;
    quint64 m_remaining = 0; // payload bytes still to come
    bool m_skipping = false;
};

// One framed connection over a TCP socket.
class FramedSocket : public QObject {
    Q_OBJECT
public:
    explicit FramedSocket(QObject *parent = nullptr);
    // Takes over a connected socket (the server's side).
    explicit FramedSocket(QTcpSocket *socket, QObject *parent = nullptr);
    ~FramedSocket() override;

    void connectToHost(const QString &host, quint16 port);
    // Drops the connection at once, unsent frames included.
    void abort();

    bool isConnected() const;
    // Queues one frame; false (nothing queued) when not connected or the
    // payload exceeds the limit.
    bool sendFrame(QByteArrayView payload);
    qint64 bytesToWrite() const;
    QString errorString() const;
    QString peerName() const;

    void setMaxPayload(quint32 maxPayload);
    quint32 maxPayload() const { return m_maxPayload; }

signals:
    void connected();
    // The socket is closed: the connection was lost, refused or never made.
    void closed();
    void frameReceived(const QByteArray &payload);
    void frameRefused(quint32 announcedSize);

private:
    void attach();
    void readAvailable();

    QTcpSocket *m_socket;
    quint32 m_maxPayload = kMaxFramePayload;
    FrameDecoder m_decoder;
};

} // namespace mrl::net
