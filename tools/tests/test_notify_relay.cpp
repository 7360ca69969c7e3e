// The relay program with the workstations' relay slots: records go through
// it to the other workstations, never back to their sender, and the slots
// find the relay again after it restarts.

#include "tvrx_cs/shell/MailSlotThread.h"
#include "testing/BuildTree.h"
#include "tvrx_cs/shell/PendingChanges.h"
#include "tvrx_cs/shell/TcpSlot.h"
#include "tvrx_cs/shell/tests/NotifyTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// The relay program on 127.0.0.1.
class RelayProcess {
public:
    ~RelayProcess() { stop(); }

    // Port 0: a free one. False when it did not come up.
    bool start(quint16 port)
    {
        m_process.setProgram(marel::testing::BuildTreePath(QStringLiteral(MAREL_NOTIFY_RELAY)));
        m_process.setArguments({"--listen", "127.0.0.1", "--port", QString::number(port)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray line;
        while (!line.endsWith('\n')) {
            if (!m_process.waitForReadyRead(10000))
                return false;
            line += m_process.readAll();
        }
        const auto match = QRegularExpression(QStringLiteral("listening on 127.0.0.1:(\\d+)")).match(line);
        m_port = match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
        return m_port != 0;
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

struct Workstation {
    TCPSlotImpl *impl;
    TMailSlot slot;
    TPendingChangeTable table;
    TMailSlotThread poll;
    QByteArray sender;

    Workstation(quint16 port, const QByteArray &name)
        : impl(new TCPSlotImpl(QStringLiteral("127.0.0.1"), port)), slot(std::unique_ptr<TAMailSlotImpl>(impl)),
          poll(slot, {}, name, {}, &table), sender(name)
    {
        impl->SetReconnectDelay(50);
    }

    void send(quint8 kind, quint32 flags)
    {
        BroadcastChange(slot, kind, {}, 0, 0, 0, flags, sender);
    }
    // Polls until an entry of Kind is pending.
    bool heard(quint8 kind, int ms = 300)
    {
        return WaitFor([&] {
            poll.Poll();
            return table.IsChangePending(kind);
        }, ms);
    }
};

// The relay passes a frame only to clients it has already taken in, and a
// client cannot see when that happened: send until the other one hears.
bool deliver(Workstation &from, Workstation &to, quint8 kind)
{
    for (int attempt = 0; attempt < 30; ++attempt) {
        from.send(kind, 0);
        if (to.heard(kind))
            return true;
    }
    return false;
}

TEST(NotifyRelay, PassesRecordsToTheOtherWorkstationsOnly)
{
    RelayProcess relay;
    ASSERT_TRUE(relay.start(0));
    Workstation a(relay.port(), "petrov#1"), b(relay.port(), "petrov#2"), c(relay.port(), "sidorov#1");
    ASSERT_TRUE(WaitFor([&] { return a.impl->IsConnected() && b.impl->IsConnected() && c.impl->IsConnected(); }));
    ASSERT_TRUE(deliver(a, b, 1));
    ASSERT_TRUE(deliver(a, c, 2));

    // Once the relay knows all three, every frame reaches the other two, in order.
    for (quint32 flags = 1; flags <= 3; ++flags)
        a.send(5, flags);
    QList<quint32> order;
    ASSERT_TRUE(WaitFor([&] {
        while (b.slot.HasMessage())
            if (const auto r = UnpackChangeRecord(b.slot.Read()); r && r->kind == 5)
                order << r->flags;
        return order.size() >= 3;
    }));
    EXPECT_EQ(order, (QList<quint32>{1, 2, 3}));
    ASSERT_TRUE(c.heard(5, 5000));
    c.send(6, 0);
    ASSERT_TRUE(a.heard(6, 5000));
    // Nothing a sent came back to it.
    for (quint8 kind : {1, 2, 5})
        EXPECT_FALSE(a.table.IsChangePending(kind)) << int(kind);
}

TEST(NotifyRelay, WorkstationsFindTheRelayAgainAfterItRestarts)
{
    RelayProcess relay;
    ASSERT_TRUE(relay.start(0));
    const quint16 port = relay.port();
    relay.stop();

    // With the relay down the slots are on, lose what they send, raise nothing.
    Workstation a(port, "a#1"), b(port, "b#1");
    EXPECT_TRUE(a.slot.Active());
    a.send(3, 0);
    EXPECT_FALSE(b.heard(3));

    ASSERT_TRUE(relay.start(port));
    ASSERT_TRUE(WaitFor([&] { return a.impl->IsConnected() && b.impl->IsConnected(); }));
    ASSERT_TRUE(deliver(a, b, 4));

    relay.stop();
    ASSERT_TRUE(WaitFor([&] { return !a.impl->IsConnected() && !b.impl->IsConnected(); }));
    ASSERT_TRUE(relay.start(port));
    ASSERT_TRUE(WaitFor([&] { return a.impl->IsConnected() && b.impl->IsConnected(); }));
    ASSERT_TRUE(deliver(b, a, 7));

    // Switched off, a slot stays away from the relay.
    a.slot.SetActive(false);
    EXPECT_FALSE(a.impl->IsConnected());
    EXPECT_FALSE(a.slot.Active());
}

} // namespace
} // namespace tvrx::test
