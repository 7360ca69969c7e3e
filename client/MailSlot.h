#pragma once
// The carrier of change records between workstations. TMailSlot holds one
// implementation: TMailSlotImpl sends UDP datagrams (to the broadcast
// address of the local network and to a host list from settings) and reads
// those sent to its port; TCPSlotImpl (TcpSlot.h) goes through a
// notification relay instead.
//
// Sending and receiving never raise: a failure is logged and the slot stays
// open, so one unreachable host does not stop the notifications of the run.

#include "platform/base/Errors.h"
#include "platform/net/Datagram.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace tvrx {

// The error of the transport.
class TKTZException : public mrl::Error {
public:
    using mrl::Error::Error;
};

// "Произошла ошибка при передаче сообщения об обновлении \r\nс другого
// компьютера %d" with Code.
TKTZException TransportError(int code);

class TAMailSlotImpl {
public:
    // The largest message a slot takes.
    static constexpr int MessageSize = 400;

    virtual ~TAMailSlotImpl() = default;

    // Sends one message; a message longer than MessageSize is dropped.
    virtual void Write(const QByteArray &message) = 0;
    // The next whole message, consumed; empty when none waits.
    virtual QByteArray Read() = 0;
    virtual bool HasMessage() = 0;
    virtual bool GetActive() const = 0;
    virtual void SetActive(bool active) = 0;

    virtual void SetComputerName(const QString &name) { m_computerName = name; }
    virtual void SetMailSlotName(const QString &name) { m_mailSlotName = name; }
    virtual void SetMailSlotSize(int size) { m_mailSlotSize = size; }
    const QString &ComputerName() const { return m_computerName; }
    const QString &MailSlotName() const { return m_mailSlotName; }
    int MailSlotSize() const { return m_mailSlotSize; }

protected:
    QString m_computerName;
    QString m_mailSlotName;
    int m_mailSlotSize = MessageSize;
};

// The datagram slot. The slot's port and the host list come from settings
// (TNotifySettings). Targets of a message: with computer name "*" the
// broadcast address of every local network and the host list; with an
// empty name this computer (127.0.0.1) and the host list; with another name
// that computer and the host list. Several copies of the program on one
// computer share the port, and all of them hear a broadcast.
class TMailSlotImpl : public TAMailSlotImpl {
public:
    static constexpr quint16 DefaultPort = 4568;

    explicit TMailSlotImpl(quint16 port = DefaultPort, const QString &hostList = QString());
    ~TMailSlotImpl() override;

    void Write(const QByteArray &message) override;
    QByteArray Read() override;
    bool HasMessage() override;
    bool GetActive() const override;
    // Switching on binds the port: an empty slot name raises "No Mailslot
    // name", a failed bind TKTZException with the socket's error code.
    void SetActive(bool active) override;

    void SetComputerName(const QString &name) override;
    void SetMailSlotName(const QString &name) override;
    // Below MessageSize raises "MailSlot size less then Message size".
    void SetMailSlotSize(int size) override;

    quint16 Port() const { return m_port; }
    const QList<mrl::net::HostPort> &Hosts() const { return m_hosts; }

private:
    // Addresses of a host name, looked up in the background so that a slow
    // name server never holds up the window that sends.
    struct Lookup {
        QList<QHostAddress> addresses;
        QDeadlineTimer renewAt;
        bool running = false;
    };

    void open();
    void reopen();
    void sendToHost(const QByteArray &message, const mrl::net::HostPort &target);
    void lookUp(const QString &host);

    quint16 m_port;
    QList<mrl::net::HostPort> m_hosts;
    QHash<QString, Lookup> m_lookups;
    QObject m_lookupContext; // ends the answers of lookups still running when the slot goes
    mrl::net::DatagramSocket m_receiver;
    mrl::net::DatagramSocket m_sender;
};

class TMailSlot {
public:
    // With a TMailSlotImpl of the default port when Impl is null; computer
    // name "*", slot name "slot1", size 400, switched off.
    explicit TMailSlot(std::unique_ptr<TAMailSlotImpl> impl = nullptr);
    ~TMailSlot();
    TMailSlot(const TMailSlot &) = delete;
    TMailSlot &operator=(const TMailSlot &) = delete;

    // Frees the current implementation and uses Impl from now on; Impl
    // gets the slot's names and size.
    void SetImplementation(std::unique_ptr<TAMailSlotImpl> impl);
    TAMailSlotImpl &Implementation() const { return *m_impl; }

    bool Active() const { return m_impl->GetActive(); }
    void SetActive(bool active) { m_impl->SetActive(active); }
    bool HasMessage() { return m_impl->HasMessage(); }
    void Write(const QByteArray &message) { m_impl->Write(message); }
    QByteArray Read() { return m_impl->Read(); }

    QString ComputerName() const { return m_impl->ComputerName(); }
    QString MailSlotName() const { return m_impl->MailSlotName(); }
    int MailSlotSize() const { return m_impl->MailSlotSize(); }
    void SetComputerName(const QString &name) { m_impl->SetComputerName(name); }
    void SetMailSlotName(const QString &name) { m_impl->SetMailSlotName(name); }
    void SetMailSlotSize(int size) { m_impl->SetMailSlotSize(size); }

private:
    std::unique_ptr<TAMailSlotImpl> m_impl;
};

} // namespace tvrx
