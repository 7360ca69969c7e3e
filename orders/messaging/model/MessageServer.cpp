/*
 * Turns a saved change into a small datagram and an incoming datagram into at most one refresh per
 * subscription and tick. Send builds the notice and passes it to a sender function; on the other
 * side the bytes from ReadAll go through Receive, which only marks subscriptions, and
 * ProcessPending does the refreshing later. The Pending flag is the state those two steps share.
 * The server knows no socket and the transport no notice layout, so either can be used without the
 * other. Nothing here locks, so the calls on one server belong on one thread.
 */
#include "orders/messaging/model/MessageServer.h"

#include "client/MarelIni.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/net/Datagram.h"

#include <QtEndian>

namespace orders {

const QUuid RefreshNoticeSignature = QUuid::fromString(u"{5CFF53DC-BE78-4342-A458-9239435703F1}");
const QUuid BusinessOffersChanged = QUuid::fromString(u"{B1F8DC94-0D37-415A-A093-9852DB691BC6}");
const QUuid SupplierOrdersChanged = QUuid::fromString(u"{F376D526-0C69-48A1-A5B3-E2A07AF63439}");
const QUuid AcceptedOrdersChanged = QUuid::fromString(u"{918AAC42-81D4-49B7-B58C-CAC9C6B97F3D}");
const QUuid WayBillsChanged = QUuid::fromString(u"{5614D0B7-1954-44A9-AF0C-06F9174E2386}");

namespace {

constexpr int GuidSize = 16;

QByteArray guidBytes(const QUuid &id)
{
    // The first three groups little-endian, the last eight bytes as written.
    QByteArray b(GuidSize, '\0');
    qToLittleEndian<quint32>(id.data1, b.data());
    qToLittleEndian<quint16>(id.data2, b.data() + 4);
    qToLittleEndian<quint16>(id.data3, b.data() + 6);
    for (int i = 0; i < 8; ++i)
        b[8 + i] = char(id.data4[i]);
    return b;
}

// Reads 16 bytes without a length of its own, so the callers check the size first.
QUuid guidOf(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    return QUuid(qFromLittleEndian<quint32>(u), qFromLittleEndian<quint16>(u + 4), qFromLittleEndian<quint16>(u + 6), u[8],
                 u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
}

} // namespace

QString DatabaseKey(const QString &server, const QString &database)
{
    // The parts are joined without a separator: "sqlite:/srv/demo.db" and "demo" give
    // "sqlite:/srv/demo.dbdemo". Other programs have to build the key the same way.
    return server + database;
}

QByteArray BuildRefreshNotice(const QString &databaseKey, const QUuid &eventId, const QByteArray &payload)
{
    // The length has to fit the single byte written before the key. In cp1251 a character is one
    // byte, so the cut does not split one.
    const QByteArray key = mrl::codepage::toCp1251(databaseKey).left(255);
    QByteArray n = guidBytes(RefreshNoticeSignature);
    n += char(uchar(key.size()));
    n += key;
    n += guidBytes(eventId);
    n += payload;
    // With the longest key the fixed parts take 16 + 1 + 255 + 16 = 288 bytes, which leaves 136
    // for the payload.
    if (n.size() > MaxNoticeSize)
        throw mrl::InternalError(QStringLiteral("Сообщение об обновлении длиннее %1 байт").arg(MaxNoticeSize));
    return n;
}

std::optional<TRefreshNotice> ParseRefreshNotice(const QByteArray &d, QString *why)
{
    const auto refuse = [&](const QString &reason) -> std::optional<TRefreshNotice> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (d.size() > MaxNoticeSize)
        return refuse(QStringLiteral("длиннее %1 байт (%2)").arg(MaxNoticeSize).arg(d.size()));
    // Each check makes the next read possible: the size is tested before the signature is read,
    // and the length byte before the key.
    if (d.size() < GuidSize || guidOf(d.constData()) != RefreshNoticeSignature)
        return refuse(QStringLiteral("не сообщение об обновлении"));
    if (d.size() < GuidSize + 1)
        return refuse(QStringLiteral("нет ключа базы данных"));
    // Read as unsigned, because a key longer than 127 bytes would otherwise give a negative length
    // where char is signed.
    const int n = uchar(d.at(GuidSize));
    if (d.size() < GuidSize + 1 + n)
        return refuse(QStringLiteral("ключ базы данных обрезан"));
    TRefreshNotice r;
    r.databaseKey = mrl::codepage::fromCp1251(d.mid(GuidSize + 1, n));
    const int at = GuidSize + 1 + n;
    // With a key of 23 bytes the event id starts at byte 40 and the payload at 56. When fewer than
    // 16 bytes are left the notice still counts as valid, with a null event id and no payload.
    if (d.size() - at >= GuidSize) {
        r.eventId = guidOf(d.constData() + at);
        r.payload = d.mid(at + GuidSize);
    }
    return r;
}

// --- the server -------------------------------------------------------------

TMessageServer::TMessageServer(QString databaseKey, Sender sender, Log log)
    : m_key(std::move(databaseKey)), m_send(std::move(sender)), m_log(std::move(log))
{
}

TMessageServer::~TMessageServer() = default;

TMessageServer::Subscription *TMessageServer::AddReceiver(const QUuid &eventId, IMessageReciever *receiver)
{
    // Each subscription is allocated on its own, so the pointer handed out stays valid when the
    // vector grows. The receiver is not owned and has to outlive its subscription.
    m_subs.push_back(std::make_unique<Subscription>(Subscription{eventId, receiver, false}));
    return m_subs.back().get();
}

void TMessageServer::RemoveReceiver(Subscription *subscription)
{
    // Only addresses are compared, so an unknown pointer or null removes nothing.
    std::erase_if(m_subs, [&](const std::unique_ptr<Subscription> &s) { return s.get() == subscription; });
}

void TMessageServer::Send(const QUuid &eventId, const QByteArray &payload)
{
    // Built before the sender is looked at, so an oversized payload raises its error even on a
    // server without a sender.
    const QByteArray notice = BuildRefreshNotice(m_key, eventId, payload);
    if (m_send)
        m_send(notice);
}

void TMessageServer::Receive(const QByteArray &datagram)
{
    QString why;
    const std::optional<TRefreshNotice> n = ParseRefreshNotice(datagram, &why);
    if (!n) {
        if (m_log)
            m_log(QStringLiteral("Сообщение об обновлении отброшено: %1").arg(why));
        return;
    }
    // The comparison ignores case. Unlike a damaged datagram, a notice of another database is
    // dropped without a log line.
    if (!mrl::codepage::sameText1251(n->databaseKey, m_key))
        return; // another server or database
    // A subscription already pending is not asked again, so three notices in one tick end in one
    // refresh. Notify must not add or remove subscriptions, because the loop walks the list
    // itself.
    for (const std::unique_ptr<Subscription> &s : m_subs)
        if (s->eventId == n->eventId && !s->Pending)
            s->Pending = s->receiver->Notify(n->eventId, n->payload);
}

void TMessageServer::ProcessPending()
{
    // A refresh may subscribe or leave: walk a copy of the list.
    std::vector<Subscription *> pending;
    for (const std::unique_ptr<Subscription> &s : m_subs)
        if (s->Pending)
            pending.push_back(s.get());
    for (Subscription *s : pending) {
        // An earlier refresh may have removed this subscription, so its address is looked up
        // before anything is read through it.
        if (std::none_of(m_subs.cbegin(), m_subs.cend(), [&](const auto &own) { return own.get() == s; }))
            continue;
        // Cleared before the refresh, so a notice received while it runs marks the subscription
        // again instead of being lost.
        s->Pending = false;
        s->receiver->Refresh(s->eventId, RefreshMode);
    }
}

// --- the transport ----------------------------------------------------------

TNoticeTransport::TNoticeTransport(quint16 port, QString hostList, bool broadcast, TMessageServer::Log log)
    : m_socket(std::make_unique<mrl::net::DatagramSocket>()), m_port(port), m_hosts(std::move(hostList)),
      m_broadcast(broadcast), m_log(std::move(log))
{
    // A port that cannot be opened raises no error; the object stays usable and IsBound tells the
    // state.
    if (!m_socket->bind(port) && m_log)
        m_log(QStringLiteral("Порт сообщений об обновлении %1 не открыт: %2").arg(port).arg(m_socket->errorString()));
}

TNoticeTransport::~TNoticeTransport() = default;

bool TNoticeTransport::IsBound() const
{
    return m_socket->isBound();
}

quint16 TNoticeTransport::Port() const
{
    // Port 0 lets the system choose, so the real number is known only from the bound socket.
    return m_socket->isBound() ? m_socket->localPort() : m_port;
}

void TNoticeTransport::Send(const QByteArray &notice)
{
    const quint16 port = Port();
    int failed = m_broadcast ? m_socket->sendBroadcast(notice, port) : 0;
    for (const mrl::net::HostPort &h : mrl::net::ParseHostList(m_hosts, port)) {
        // QHostAddress takes a literal address and looks up no names, so a host name gives a null
        // address and counts as a failure. The loop goes on with the next entry.
        const QHostAddress address(h.host);
        if (address.isNull() || !m_socket->sendTo(notice, address, h.port))
            ++failed;
    }
    if (failed && m_log)
        m_log(QStringLiteral("Сообщение об обновлении не отправлено (%1 из адресов): %2").arg(failed).arg(m_socket->errorString()));
}

QList<QByteArray> TNoticeTransport::ReadAll()
{
    QList<QByteArray> out;
    while (m_socket->hasPendingDatagram())
        if (std::optional<mrl::net::Datagram> d = m_socket->receive())
            out << d->data;
    return out;
}

quint16 NoticePortFromIni()
{
    const int port = tvrx::TMarelIni().readInteger(QStringLiteral("SERVER"), QStringLiteral("SCM REFRESH PORT"), DefaultNoticePort);
    // Checked while still an int: 70000 cast straight to 16 bits would become port 4464.
    return port > 0 && port <= 65535 ? quint16(port) : DefaultNoticePort;
}

QString NoticeHostsFromIni()
{
    return tvrx::TMarelIni().readString(QStringLiteral("SERVER"), QStringLiteral("SCM REFRESH HOSTS"));
}

} // namespace orders
