#pragma once
// MarelOrder's refresh notices. An editor that saved tells every copy of
// the program on the same server and database (its own included) through
// a UDP datagram; registers subscribed to the event are marked and, at the
// next tick of the main window's timer, refresh once however many notices
// came.
//
// A notice (at most 424 bytes): the signature {5CFF53DC-BE78-4342-A458-
// 9239435703F1} in the 16-byte GUID layout (DC 53 FF 5C 78 BE 42 43 …), a
// length byte and the database key (server name then database, cp1251, at
// most 255 bytes), the event id (16 bytes), then any payload.
//
//   TMessageServer server(DatabaseKey(server, database), transport.sender());
//   auto sub = server.AddReceiver(SupplierOrdersChanged, &register);
//   server.Send(SupplierOrdersChanged);     // after a save
//   server.Receive(datagram);               // from the transport
//   server.ProcessPending();                // every tick

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace mrl::net {
class DatagramSocket;
}

namespace orders {

constexpr int MaxNoticeSize = 424;
extern const QUuid RefreshNoticeSignature;
extern const QUuid BusinessOffersChanged, SupplierOrdersChanged, AcceptedOrdersChanged, WayBillsChanged;

// The server name followed by the database's name, as the notices carry it.
QString DatabaseKey(const QString &server, const QString &database);

// Raises mrl::InternalError when the notice would pass MaxNoticeSize.
QByteArray BuildRefreshNotice(const QString &databaseKey, const QUuid &eventId, const QByteArray &payload = {});

struct TRefreshNotice {
    QString databaseKey;
    QUuid eventId; // null when fewer than 16 bytes are left
    QByteArray payload;
};
// Nothing for a datagram of another kind (no signature), one cut short in
// its key, or one longer than MaxNoticeSize; Why says which.
std::optional<TRefreshNotice> ParseRefreshNotice(const QByteArray &datagram, QString *why = nullptr);

class IMessageReciever {
public:
    virtual ~IMessageReciever() = default;
    // A notice of the event came; true when a refresh is now pending.
    virtual bool Notify(const QUuid &eventId, const QByteArray &payload) = 0;
    // Mode 1: refresh the window; 0: show that its data changed.
    virtual void Refresh(const QUuid &eventId, int mode) = 0;
};

class TMessageServer {
public:
    using Sender = std::function<void(const QByteArray &notice)>;
    using Log = std::function<void(const QString &line)>;

    TMessageServer(QString databaseKey, Sender sender, Log log = {});
    ~TMessageServer();

    struct Subscription;
    // The register's subscription; it ends with RemoveReceiver.
    Subscription *AddReceiver(const QUuid &eventId, IMessageReciever *receiver);
    void RemoveReceiver(Subscription *subscription);

    void Send(const QUuid &eventId, const QByteArray &payload = {});
    // Checks one datagram: another kind, another database or a damaged one
    // is dropped (and logged); else each subscription of its event that is
    // not pending yet is asked.
    void Receive(const QByteArray &datagram);
    // The pending refreshes, each once, in subscription order.
    void ProcessPending();

    int RefreshMode = 1;

private:
    QString m_key;
    Sender m_send;
    Log m_log;
    std::vector<std::unique_ptr<Subscription>> m_subs;
};

struct TMessageServer::Subscription {
    QUuid eventId;
    IMessageReciever *receiver = nullptr;
    bool Pending = false;
};

// The datagrams of the notices: one socket on the program's own port,
// shared with the other copies on the host; sends go to the broadcast
// address of every network and to the host list. A failed send is logged
// and the next one is tried the same way.
class TNoticeTransport {
public:
    TNoticeTransport(quint16 port, QString hostList, bool broadcast, TMessageServer::Log log = {});
    ~TNoticeTransport();
    bool IsBound() const;
    quint16 Port() const;
    void Send(const QByteArray &notice);
    // Every datagram that waits, without waiting.
    QList<QByteArray> ReadAll();

private:
    std::unique_ptr<mrl::net::DatagramSocket> m_socket;
    quint16 m_port;
    QString m_hosts;
    bool m_broadcast;
    TMessageServer::Log m_log;
};

// The port of the notices: marel.ini [SERVER] "SCM REFRESH PORT" (a
// command-line key first), DefaultNoticePort when absent or no port.
constexpr quint16 DefaultNoticePort = 4569;
quint16 NoticePortFromIni();
// [SERVER] "SCM REFRESH HOSTS": workstations that broadcast does not reach.
QString NoticeHostsFromIni();

} // namespace orders
