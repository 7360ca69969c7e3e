/*
 * Messages leave and arrive through two separate UDP sockets: the slot counts as active while the
 * receiver is bound, and Write does not ask for that. Host names are resolved in the background
 * into a table that sending reads. Changing a name or the size of an active slot binds the
 * receiver again. TMailSlot forwards calls to its implementation and carries names and size over
 * when that is exchanged.
 */
#include "client/MailSlot.h"

#include <QHostAddress>
#include <QHostInfo>

namespace tvrx {

namespace {

// How long the addresses of a host name are used before they are looked up again.
constexpr int kLookupLifetimeMs = 5 * 60 * 1000;

} // namespace

TKTZException TransportError(int code)
{
    return TKTZException(
        QStringLiteral("Произошла ошибка при передаче сообщения об обновлении \r\nс другого компьютера %1").arg(code));
}

// ---- TMailSlotImpl ---------------------------------------------------------------

TMailSlotImpl::TMailSlotImpl(quint16 port, const QString &hostList) : m_port(port)
{
    QStringList rejected;
    m_hosts = mrl::net::ParseHostList(hostList, port, &rejected);
    for (const QString &item : rejected)
        qWarning("notifications: host \"%s\" of the host list is no host or port; skipped", qPrintable(item));
    // Names are looked up already here so that addresses can be ready by the first message;
    // literal addresses need no lookup.
    for (const mrl::net::HostPort &host : std::as_const(m_hosts))
        if (QHostAddress(host.host).isNull())
            lookUp(host.host);
}

void TMailSlotImpl::lookUp(const QString &host)
{
    Lookup &lookup = m_lookups[host];
    if (lookup.running)
        return;
    lookup.running = true;
    QHostInfo::lookupHost(host, &m_lookupContext, [this, host](const QHostInfo &info) {
        // The entry is found again by name, because a reference kept from the call could dangle
        // once another host joins the hash. A failed lookup also starts the five minutes, so an
        // unknown host is not asked for with every message.
        Lookup &done = m_lookups[host];
        done.running = false;
        done.renewAt = QDeadlineTimer(kLookupLifetimeMs);
        done.addresses.clear();
        for (const QHostAddress &a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                done.addresses << a;
        if (done.addresses.isEmpty())
            qWarning("notifications: host %s not found: %s", qPrintable(host), qPrintable(info.errorString()));
    });
}

TMailSlotImpl::~TMailSlotImpl() = default;

void TMailSlotImpl::open()
{
    if (m_receiver.isBound())
        return;
    if (m_mailSlotName.isEmpty())
        throw TKTZException(QStringLiteral("No Mailslot name"));
    if (!m_receiver.bind(m_port)) {
        qWarning("notifications: cannot listen on UDP port %u: %s", m_port,
                 qPrintable(m_receiver.errorString()));
        throw TransportError(m_receiver.errorCode());
    }
}

void TMailSlotImpl::reopen()
{
    // A slot that is off stays off when a setter runs. For a bound one, close must come first,
    // since open returns at once while the socket is bound.
    if (!m_receiver.isBound())
        return;
    m_receiver.close();
    open();
}

bool TMailSlotImpl::GetActive() const
{
    return m_receiver.isBound();
}

void TMailSlotImpl::SetActive(bool active)
{
    if (!active) {
        m_receiver.close();
        return;
    }
    open();
    if (!m_receiver.isBound())
        throw mrl::Abort();
}

void TMailSlotImpl::SetComputerName(const QString &name)
{
    if (name == m_computerName)
        return;
    m_computerName = name;
    reopen();
}

void TMailSlotImpl::SetMailSlotName(const QString &name)
{
    if (name == m_mailSlotName)
        return;
    m_mailSlotName = name;
    reopen();
}

void TMailSlotImpl::SetMailSlotSize(int size)
{
    // Checked before anything is stored: 399 raises and keeps the old size, 400 passes.
    if (size < MessageSize)
        throw TKTZException(QStringLiteral("MailSlot size less then Message size"));
    m_mailSlotSize = size;
    reopen();
}

void TMailSlotImpl::sendToHost(const QByteArray &message, const mrl::net::HostPort &target)
{
    const QHostAddress address(target.host);
    bool sent = false;
    if (!address.isNull()) {
        sent = m_sender.sendTo(message, address, target.port);
    } else {
        const Lookup &lookup = m_lookups[target.host];
        // A name first met here, such as one from SetComputerName, has an expired timer by
        // default: its lookup starts and this message skips it. For a known host, the old
        // addresses serve until the new answer comes.
        if (!lookup.running && lookup.renewAt.hasExpired())
            lookUp(target.host);
        if (lookup.addresses.isEmpty())
            return; // not known (yet): said once by the lookup
        // The first address that takes the datagram ends the loop, so a host with several
        // addresses is not sent a copy on each.
        for (const QHostAddress &a : lookup.addresses)
            if ((sent = m_sender.sendTo(message, a, target.port)))
                break;
    }
    if (!sent)
        qWarning("notifications: cannot send to %s:%u: %s", qPrintable(target.host), target.port,
                 qPrintable(m_sender.errorString()));
}

void TMailSlotImpl::Write(const QByteArray &message)
{
    // 400 bytes still go out, 401 are dropped without a log entry.
    if (message.size() > MessageSize)
        return;
    if (m_computerName == u"*") {
        if (const int failed = m_sender.sendBroadcast(message, m_port))
            qWarning("notifications: %d broadcast sends failed: %s", failed, qPrintable(m_sender.errorString()));
    } else {
        sendToHost(message, {m_computerName.isEmpty() ? QStringLiteral("127.0.0.1") : m_computerName, m_port});
    }
    // Listed hosts are served in both cases, each on its own port, so one that also hears the
    // broadcast can get the message twice.
    for (const mrl::net::HostPort &host : std::as_const(m_hosts))
        sendToHost(message, host);
}

bool TMailSlotImpl::HasMessage()
{
    return m_receiver.hasPendingDatagram();
}

// An empty result can also mean a failed read or a datagram without data; HasMessage tells whether
// one waits.
QByteArray TMailSlotImpl::Read()
{
    if (!m_receiver.hasPendingDatagram())
        return {};
    if (auto datagram = m_receiver.receive())
        return datagram->data;
    qWarning("notifications: cannot read a datagram: %s", qPrintable(m_receiver.errorString()));
    return {};
}

// ---- TMailSlot -------------------------------------------------------------------

TMailSlot::TMailSlot(std::unique_ptr<TAMailSlotImpl> impl)
    : m_impl(impl ? std::move(impl) : std::make_unique<TMailSlotImpl>())
{
    m_impl->SetComputerName(QStringLiteral("*"));
    m_impl->SetMailSlotName(QStringLiteral("slot1"));
    m_impl->SetMailSlotSize(TAMailSlotImpl::MessageSize);
}

TMailSlot::~TMailSlot() = default;

void TMailSlot::SetImplementation(std::unique_ptr<TAMailSlotImpl> impl)
{
    if (!impl)
        return;
    // Copies are needed because the getters return references into the old implementation, which
    // the assignment below frees. The active state is not carried over; the caller switches the
    // new one on.
    const QString computer = m_impl->ComputerName(), name = m_impl->MailSlotName();
    const int size = m_impl->MailSlotSize();
    m_impl = std::move(impl);
    m_impl->SetComputerName(computer);
    m_impl->SetMailSlotName(name);
    m_impl->SetMailSlotSize(size);
}

} // namespace tvrx
