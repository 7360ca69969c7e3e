// The datagram slot: its switches and errors, and two workstations on the
// loopback exchanging change records through it.

#include "NotifyTestSupport.h"

#include "platform/net/Datagram.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "client/MailSlotThread.h"
#include "client/PendingChanges.h"

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// Runs the datagram slot over real loopback sockets and checks its switches, its size limit, the
// exchange between two workstations and the choice of transport from the settings. Ports come from
// a probe socket bound to port 0, which lets the system pick a free one and releases it on return;
// 0 reports that the bind failed. A change broadcast on one slot is picked up by the other side's
// poll, which notes it in a table of pending changes, and the tests read that table. Polling is
// done by the tests themselves, so nothing shows up in a table until Poll() has run.
quint16 freeSlotPort()
{
    mrl::net::DatagramSocket probe;
    return probe.bind(0, QHostAddress::LocalHost) ? probe.localPort() : 0;
}

// A workstation: a datagram slot on its own port that sends to 127.0.0.1
// (computer name "", no broadcast) and to the host list, and its poll.
struct Workstation {
    TMailSlot slot;
    TPendingChangeTable table;
    // Declared after slot and table, which it is constructed with: members are built in this order
    // and destroyed in reverse, so both outlive the poll.
    TMailSlotThread poll;
    int refreshes = 0;

    Workstation(quint16 port, const QString &hosts, const QByteArray &sender)
        : slot(std::make_unique<TMailSlotImpl>(port, hosts)),
          poll(slot, [this] { ++refreshes; }, sender, {}, &table)
    {
        slot.SetComputerName(QString());
        slot.SetActive(true);
    }

    bool waitForPending(quint8 kind)
    {
        // Polls inside the waiting condition, because a datagram may arrive some time after the
        // send. A record that does not come ends the wait with false.
        return WaitFor([&] {
            poll.Poll();
            return table.IsChangePending(kind);
        }, 5000);
    }
};

TEST(DatagramSlot, SwitchesAndSizes)
{
    TMailSlot slot(std::make_unique<TMailSlotImpl>(freeSlotPort()));
    EXPECT_EQ(slot.ComputerName(), "*");
    EXPECT_EQ(slot.MailSlotName(), "slot1");
    EXPECT_EQ(slot.MailSlotSize(), 400);
    EXPECT_FALSE(slot.Active());

    try {
        // One below the message size of 400, so a slot of this size could not hold a full message.
        slot.SetMailSlotSize(399);
        ADD_FAILURE() << "size 399 taken";
    } catch (const TKTZException &e) {
        EXPECT_EQ(e.message(), "MailSlot size less then Message size");
    }
    // An empty name is accepted here; the error comes when the slot is opened.
    slot.SetMailSlotName(QString());
    try {
        slot.SetActive(true);
        ADD_FAILURE() << "opened without a name";
    } catch (const TKTZException &e) {
        EXPECT_EQ(e.message(), "No Mailslot name");
    }
    slot.SetMailSlotName("slot1");
    slot.SetActive(true);
    EXPECT_TRUE(slot.Active());
    slot.SetMailSlotName("slot2"); // reopens
    EXPECT_TRUE(slot.Active());
    slot.SetActive(false);
    EXPECT_FALSE(slot.Active());
}

TEST(DatagramSlot, TwoWorkstationsExchangeRecords)
{
    // Both ports are needed before either workstation is built, since each has the other's in its
    // host list.
    const quint16 portA = freeSlotPort(), portB = freeSlotPort();
    ASSERT_TRUE(portA && portB);
    // Config() is shared by the whole process, so the list is put back at the end. The 3 is the
    // warehouse that the first broadcast names.
    QStringList savedIds = Config().warehouseIds;
    Config().warehouseIds = {"3"};

    // One user name, two copies of the program: each still hears the other.
    Workstation a(portA, QStringLiteral("127.0.0.1:%1").arg(portB), "ivanov#0000000a");
    Workstation b(portB, QStringLiteral("127.0.0.1:%1").arg(portA), "ivanov#0000000b");

    // Carries a's own sender text, which differs from b's after the # although the user name is
    // the same; b therefore keeps the record and a drops it.
    BroadcastChange(a.slot, kChangeDocumentReports, {3}, 0, ToOleDate(QDate(2024, 5, 1)), 0, 9,
                    "ivanov#0000000a");
    ASSERT_TRUE(b.waitForPending(19));
    double low, high;
    quint32 flags;
    // Hands back what was sent: the date as the lower bound and the 9 as flags.
    ASSERT_TRUE(b.table.TakePendingChange(19, 0, low, high, flags));
    EXPECT_EQ(FromOleDate(low).date(), QDate(2024, 5, 1));
    EXPECT_EQ(flags, 9u);
    EXPECT_EQ(b.refreshes, 1);

    BroadcastChange(b.slot, kChangeCurrencyQuotes, {}, 1, 0, 0, 0, "ivanov#0000000b");
    ASSERT_TRUE(a.waitForPending(10));

    // Each one's own record came back to it through 127.0.0.1 and was dropped.
    b.poll.Poll();
    EXPECT_FALSE(b.table.IsChangePending(10));
    // No further poll is needed for a: its own record went out before b's record of kind 10, which
    // a has already received.
    EXPECT_FALSE(a.table.IsChangePending(19));

    Config().warehouseIds = savedIds;
}

TEST(DatagramSlot, SendsNothingLongerThanAMessage)
{
    // A bare socket, so it sees the datagrams as they are sent, with no slot or poll in between.
    mrl::net::DatagramSocket listener;
    ASSERT_TRUE(listener.bind(0, QHostAddress::LocalHost));
    TMailSlot slot(std::make_unique<TMailSlotImpl>(freeSlotPort(), QStringLiteral("127.0.0.1:%1").arg(listener.localPort())));
    slot.SetComputerName(QString());
    // Sent first on purpose: had it gone out, it would be the first datagram received and the
    // comparison with the 'y' block would fail.
    slot.Write(QByteArray(401, 'x')); // dropped without a word
    // Exactly 400 bytes still go out, and without SetActive(true): writing does not need an open
    // slot.
    slot.Write(QByteArray(400, 'y'));
    ASSERT_TRUE(WaitFor([&] { return listener.hasPendingDatagram(); }));
    EXPECT_EQ(listener.receive()->data, QByteArray(400, 'y'));
}

TEST(DatagramSlot, SettingsChooseTheTransport)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, "NotifySrv");
    cfg.EraseSection(); // the defaults, whatever an earlier test of the run wrote
    EXPECT_EQ(ReadNotifySettings().remotePort, 4567);
    EXPECT_EQ(ReadNotifySettings().udpPort, 4568);
    cfg.WriteString("remotehost", " relay1 ");
    // Above 65535, the highest port number.
    cfg.WriteString("remoteport", "70000"); // no port: the default stays
    cfg.WriteInteger("udpport", 4999);
    cfg.WriteString("udphosts", "sklad2 10.0.0.7:5001 bad:port");
    TNotifySettings settings = ReadNotifySettings();
    // Cleared before the checks; the values are already held in settings, so a failed check leaves
    // nothing behind for later tests.
    cfg.EraseSection();
    EXPECT_EQ(settings.remoteHost, "relay1");
    EXPECT_EQ(settings.remotePort, 4567);
    EXPECT_EQ(settings.udpPort, 4999);

    // The remote host decides the transport: empty gives datagrams, a name gives TCP.
    settings.remoteHost.clear();
    const auto udp = CreateNotifyImplementation(settings);
    const auto *datagrams = dynamic_cast<const TMailSlotImpl *>(udp.get());
    ASSERT_TRUE(datagrams);
    EXPECT_EQ(datagrams->Port(), 4999);
    // A host without a port takes the slot's own 4999, one with a port keeps its 5001, and
    // "bad:port" is left out because its port is no number.
    EXPECT_EQ(datagrams->Hosts(), (QList<mrl::net::HostPort>{{"sklad2", 4999}, {"10.0.0.7", 5001}}));

    settings.remoteHost = "127.0.0.1";
    settings.remotePort = freeSlotPort();
    const auto tcp = CreateNotifyImplementation(settings);
    EXPECT_TRUE(dynamic_cast<const TCPSlotImpl *>(tcp.get()));
}

} // namespace
} // namespace tvrx::test
