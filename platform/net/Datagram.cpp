/*
 * Turns user-written host lists into host and port pairs, and wraps a UDP socket for sending and
 * polling datagrams. Broadcasting asks the system for its network interfaces on each call and
 * passes every address found through the same path as a single send. Socket calls that fail in
 * binding, reading or sending copy their reason into the object; a later success does not clear
 * it, so it means something only right after a reported failure.
 */
#include "platform/net/Datagram.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QUdpSocket>

namespace mrl::net {

namespace {

// 0 when Text is not a port number.
quint16 parsePort(const QString &text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    // The range test must precede the narrowing cast: 70000 would otherwise wrap to port 4464.
    return ok && port <= 65535 ? quint16(port) : 0;
}

QList<QHostAddress> broadcastAddresses()
{
    QList<QHostAddress> result;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || !(flags & QNetworkInterface::CanBroadcast) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress address = entry.broadcast();
            // Interfaces sharing a subnet report the same broadcast address; without the duplicate
            // test, listeners there would get the datagram twice.
            if (!address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol
                && !result.contains(address))
                result << address;
        }
    }
    if (result.isEmpty())
        result << QHostAddress(QHostAddress::Broadcast);
    return result;
}

} // namespace

QList<HostPort> ParseHostList(const QString &text, quint16 defaultPort, QStringList *rejected)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QList<HostPort> result;
    const QStringList items = text.split(separators, Qt::SkipEmptyParts);
    for (const QString &item : items) {
        QString host = item;
        quint16 port = defaultPort;
        if (item.startsWith(u'[')) {
            const qsizetype close = item.indexOf(u']');
            const QString rest = close < 0 ? QString() : item.mid(close + 1);
            // For "[::1]:80", close is 4, so host becomes "::1" and rest ":80". A missing bracket
            // leaves host empty, which rejects the item below.
            host = close < 0 ? QString() : item.mid(1, close - 1);
            if (rest.startsWith(u':'))
                port = parsePort(rest.mid(1));
            else if (!rest.isEmpty())
                port = 0;
        } else if (item.count(u':') == 1) {
            // Exactly one colon means host:port. A bare IPv6 address such as "fe80::1" has more,
            // so it stays whole and takes the default port.
            const qsizetype colon = item.indexOf(u':');
            host = item.left(colon);
            port = parsePort(item.mid(colon + 1));
        }
        // A defaultPort of 0 therefore rejects items that name no port.
        if (host.isEmpty() || port == 0) {
            if (rejected)
                *rejected << item;
            continue;
        }
        result << HostPort{host, port};
    }
    return result;
}

DatagramSocket::DatagramSocket() : m_socket(std::make_unique<QUdpSocket>()) {}

// Defined here, where QUdpSocket is a complete type, because the unique_ptr must be able to delete
// it.
DatagramSocket::~DatagramSocket() = default;

bool DatagramSocket::bind(quint16 port, const QHostAddress &address)
{
    // Releases any earlier binding first, so a failed call leaves the socket unbound.
    close();
    if (!m_socket->bind(address, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        keepError();
        return false;
    }
    return true;
}

void DatagramSocket::keepError()
{
    m_lastError = m_socket->errorString();
    m_lastCode = int(m_socket->error());
}

void DatagramSocket::close()
{
    m_socket->close();
}

bool DatagramSocket::isBound() const
{
    return m_socket->state() == QAbstractSocket::BoundState;
}

quint16 DatagramSocket::localPort() const
{
    return m_socket->localPort();
}

bool DatagramSocket::hasPendingDatagram() const
{
    return isBound() && m_socket->hasPendingDatagrams();
}

std::optional<Datagram> DatagramSocket::receive()
{
    if (!hasPendingDatagram())
        return std::nullopt;
    const QNetworkDatagram datagram = m_socket->receiveDatagram();
    if (!datagram.isValid()) {
        keepError();
        return std::nullopt;
    }
    return Datagram{datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort())};
}

bool DatagramSocket::sendTo(const QByteArray &data, const QHostAddress &address, quint16 port)
{
    if (m_socket->writeDatagram(data, address, port) != data.size()) {
        keepError();
        return false;
    }
    return true;
}

int DatagramSocket::sendBroadcast(const QByteArray &data, quint16 port)
{
    int failures = 0;
    // One failure doesn't stop the rest; the stored error describes the last one.
    for (const QHostAddress &address : broadcastAddresses())
        if (!sendTo(data, address, port))
            ++failures;
    return failures;
}

QString DatagramSocket::errorString() const
{
    return m_lastError;
}

} // namespace mrl::net
