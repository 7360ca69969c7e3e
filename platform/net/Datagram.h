#pragma once
// UDP datagrams: a socket bound to a port that other programs of the host may
// bind too (so that several copies hear one broadcast), read without waiting,
// and sending to one address or to the broadcast address of every network
// interface.

#include <QHostAddress>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QUdpSocket;

namespace mrl::net {

struct Datagram {
    QByteArray data;
    QHostAddress sender;
    quint16 senderPort = 0;
};

// One entry of a host list: a name or address and its port.
struct HostPort {
    QString host;
    quint16 port = 0;

    bool operator==(const HostPort &) const = default;
};

// Splits a list of "host" or "host:port" items separated by commas,
// semicolons or blanks; an item without a port gets DefaultPort. IPv6
// addresses with a port are written "[addr]:port". Items whose port is not a
// number from 1 to 65535 are skipped and named in Rejected when given.
QList<HostPort> ParseHostList(const QString &text, quint16 defaultPort, QStringList *rejected = nullptr);

class DatagramSocket {
public:
    DatagramSocket();
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket &) = delete;
    DatagramSocket &operator=(const DatagramSocket &) = delete;

    // Binds Port (0: any free port) on Address, shared with other sockets of
    // the host. False on failure; errorString() says why.
    bool bind(quint16 port, const QHostAddress &address = QHostAddress(QHostAddress::AnyIPv4));
    void close();
    bool isBound() const;
    quint16 localPort() const;

    bool hasPendingDatagram() const;
    // The next whole datagram, or nothing when none waits. A failed read
    // gives nothing too and leaves its reason in errorString().
    std::optional<Datagram> receive();

    // False when the datagram could not be sent (errorString()).
    bool sendTo(const QByteArray &data, const QHostAddress &address, quint16 port);
    // Sends to the broadcast address of every interface that is up and can
    // broadcast (the limited broadcast address when there is none). Returns
    // how many sends failed.
    int sendBroadcast(const QByteArray &data, quint16 port);

    QString errorString() const;
    // The QAbstractSocket::SocketError of the last failure.
    int errorCode() const { return m_lastCode; }

private:
    void keepError();

    std::unique_ptr<QUdpSocket> m_socket;
    QString m_lastError;
    int m_lastCode = -1;
};

} // namespace mrl::net
