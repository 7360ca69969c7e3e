// The relay slot before and after it is switched on: no connection while it
// is off (nothing would read what comes), and a flood it cannot read in
// time costs a bounded queue that keeps the newest records.

#include "client/TcpSlot.h"
#include "tvrx_cs/shell/tests/NotifyTestSupport.h"

#include "platform/net/Frames.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

TEST(TcpSlotTest, ConnectsOnlyWhenOnAndKeepsTheNewestFramesOfAFlood)
{
    QTcpServer relay;
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
    TCPSlotImpl slot(QStringLiteral("127.0.0.1"), relay.serverPort());
    EXPECT_FALSE(slot.GetActive());

    // A later client gets through; the slot, made first, never tried.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, relay.serverPort());
    ASSERT_TRUE(WaitFor([&] { return relay.hasPendingConnections(); }));
    QTcpSocket *first = relay.nextPendingConnection();
    ASSERT_TRUE(WaitFor([&] { return probe.state() == QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(first->peerPort(), probe.localPort());
    EXPECT_FALSE(slot.IsConnected());

    slot.SetActive(true);
    ASSERT_TRUE(WaitFor([&] { return relay.hasPendingConnections(); }));
    QTcpSocket *peer = relay.nextPendingConnection();
    ASSERT_TRUE(WaitFor([&] { return slot.IsConnected(); }));

    // 20,000 records nobody reads, an oversized frame, then the one that matters.
    const int flood = 20000;
    QByteArray bytes;
    for (int i = 0; i < flood; ++i)
        bytes += mrl::net::EncodeFrame(PackChangeRecord(MakeRecord(1, {}, "flood#1", 0, quint32(i))));
    bytes += mrl::net::EncodeFrame(QByteArray(TAMailSlotImpl::MessageSize + 1, 'x'));
    bytes += mrl::net::EncodeFrame(PackChangeRecord(MakeRecord(2, {}, "good#1")));
    peer->write(bytes);
    const quint64 total = flood + 1;
    ASSERT_TRUE(WaitFor([&] { return quint64(slot.QueuedCount()) + slot.DroppedCount() == total; }, 20000))
        << slot.QueuedCount() << " queued, " << slot.DroppedCount() << " dropped";
    EXPECT_EQ(slot.QueuedCount(), TCPSlotImpl::MaxQueued);

    // The oldest went; what is left is the newest, in order, the good record last.
    QList<std::optional<TChangeRecord>> left;
    while (slot.HasMessage())
        left << UnpackChangeRecord(slot.Read());
    ASSERT_EQ(left.size(), TCPSlotImpl::MaxQueued);
    ASSERT_TRUE(left.first() && left.last());
    EXPECT_EQ(left.first()->flags, quint32(flood - TCPSlotImpl::MaxQueued + 1));
    EXPECT_EQ(left.last()->kind, 2);
    EXPECT_EQ(left.last()->sender, QByteArray("good#1"));
}

// A connected slot sends empty frames now and then, so that a relay that
// closes silent connections keeps it; an empty frame that comes is no message.
TEST(TcpSlotTest, SendsSignsOfLifeAndTakesNoneForAMessage)
{
    QTcpServer relay;
    ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0));
    TCPSlotImpl slot(QStringLiteral("127.0.0.1"), relay.serverPort());
    slot.SetKeepAliveInterval(20);
    slot.SetActive(true);
    ASSERT_TRUE(WaitFor([&] { return relay.hasPendingConnections(); }));
    QTcpSocket *peer = relay.nextPendingConnection();
    ASSERT_TRUE(WaitFor([&] { return slot.IsConnected(); }));

    mrl::net::FrameDecoder decoder;
    mrl::net::FrameDecoder::Output out;
    ASSERT_TRUE(WaitFor([&] {
        decoder.feed(peer->readAll(), out);
        return out.frames.size() >= 2;
    }, 20000));
    for (const QByteArray &frame : std::as_const(out.frames))
        EXPECT_TRUE(frame.isEmpty());

    peer->write(mrl::net::EncodeFrame(QByteArray()) + mrl::net::EncodeFrame(PackChangeRecord(MakeRecord(3, {}, "a#1"))));
    ASSERT_TRUE(WaitFor([&] { return slot.HasMessage(); }, 20000));
    const auto first = UnpackChangeRecord(slot.Read());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, 3);
    EXPECT_FALSE(slot.HasMessage());
}

} // namespace
} // namespace tvrx::test
