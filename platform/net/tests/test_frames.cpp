// Cutting a byte stream into frames, and the relay passing frames between
// clients on the loopback.

#include "platform/net/FrameRelay.h"
#include "platform/net/Frames.h"

#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace mrl::net::test {
namespace {

// A bare header, for announcing a length that need not match a real payload or pass the limit of
// sendFrame().
QByteArray header(quint32 size)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(size, bytes.data());
    return bytes;
}

struct DecodeCase {
    const char *name;
    QByteArray stream;
    QList<int> cuts; // the stream arrives in pieces ending at these offsets
    QList<QByteArray> frames;
    QList<quint32> refused;
    quint32 limit = kMaxFramePayload;
};

// Lets the test framework print the case's name in a failure instead of the bytes of its fields.
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class FrameDecoding : public ::testing::TestWithParam<DecodeCase> {};

// The stream goes through one decoder piece by piece, and the collected output must not depend on
// the cuts. For "xy" and "z" cut at 1, 3 and 7, the third piece holds the last header byte of the
// first frame, its payload and the first byte of the next header.
TEST_P(FrameDecoding, GivesTheFramesWhateverThePieces)
{
    const DecodeCase &c = GetParam();
    FrameDecoder decoder(c.limit);
    FrameDecoder::Output out;
    int from = 0;
    QList<int> cuts = c.cuts;
    // The end of the stream is the last cut, so a case without cuts is a single read. Offsets must
    // ascend, as each piece starts where the one before ended.
    cuts << int(c.stream.size());
    for (int cut : cuts) {
        decoder.feed(QByteArrayView(c.stream).sliced(from, cut - from), out);
        from = cut;
    }
    EXPECT_EQ(out.frames, c.frames);
    EXPECT_EQ(out.refusedSizes, c.refused);
    // Every case ends on a frame border, so a leftover here means that bytes were miscounted.
    EXPECT_FALSE(decoder.inFrame());
}

const QByteArray kRecord(134, 'r');

// In the oversized case the last cut falls 2 bytes into the header after the skipped payload, so
// the switch from skipping to reading is tested with a split header as well. The last case sets
// the limit to 4: 5 bytes are refused, 3 pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDecoding,
    ::testing::Values(
        DecodeCase{"OneRead", EncodeFrame("abc") + EncodeFrame("de"), {}, {"abc", "de"}, {}},
        DecodeCase{"HeaderThenPayloadInTwoReads", EncodeFrame(kRecord), {4, 60}, {kRecord}, {}},
        DecodeCase{"SplitInsideTheHeader", EncodeFrame("xy") + EncodeFrame("z"), {1, 3, 7}, {"xy", "z"}, {}},
        DecodeCase{"EmptyPayload", EncodeFrame("") + EncodeFrame("a"), {}, {"", "a"}, {}},
        // The length is never cut to 16 bits: 65536 + 134 announced bytes
        // are skipped whole and the record after them still reads.
        DecodeCase{"OversizedFrameSkippedWhole",
                   header(65536 + 134) + QByteArray(65536 + 134, 'x') + EncodeFrame(kRecord),
                   {4, 1000, 65536 + 134 + 4 + 2}, {kRecord}, {65536 + 134}},
        DecodeCase{"OverASmallLimit", EncodeFrame("12345") + EncodeFrame("123"), {}, {"123"}, {5}, 4}),
    [](const auto &info) { return std::string(info.param.name); });

// A client of the relay that remembers what it receives.
struct Client {
    FramedSocket socket;
    QList<QByteArray> received;

    explicit Client(quint16 port)
    {
        // Connected before the connection is started, so no frame can be missed.
        QObject::connect(&socket, &FramedSocket::frameReceived,
                         [this](const QByteArray &payload) { received << payload; });
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    }
};

class Relay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(relay.listen(QHostAddress::LocalHost, 0)) << relay.errorString().toStdString(); }

    bool waitForClients(int count)
    {
        // The wait runs the event loop, which relay and clients share in this thread; a plain
        // sleep would stop them all.
        return QTest::qWaitFor([&] { return relay.clientCount() == count; }, 5000);
    }

    FrameRelay relay;
};

TEST_F(Relay, PassesEveryFrameToTheOtherClientsInOrder)
{
    Client a(relay.port()), b(relay.port()), c(relay.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.socket.isConnected() && b.socket.isConnected() && c.socket.isConnected(); }, 5000));
    // A client can be connected before the relay has accepted it, and a frame sent in between
    // would not reach it. Hence both waits.
    ASSERT_TRUE(waitForClients(3));

    ASSERT_TRUE(a.socket.sendFrame("one"));
    ASSERT_TRUE(a.socket.sendFrame("two"));
    ASSERT_TRUE(b.socket.sendFrame("three"));
    const QList<QByteArray> fromA{"one", "two"};
    // Each client gets what the others sent: c all three, b the two of a, and a the one of b.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.received.size() == 3 && b.received.size() == 2 && a.received.size() == 1; }, 5000));
    EXPECT_EQ(b.received, fromA);
    EXPECT_EQ(a.received, QList<QByteArray>{"three"});
    // Frames of one sender keep their order; those of two senders interleave.
    QList<QByteArray> atC = c.received;
    EXPECT_EQ(atC.removeAll("three"), 1);
    EXPECT_EQ(atC, fromA);

    // A client that leaves is forgotten; the others keep exchanging.
    a.socket.abort();
    // The relay learns of the departure from its own end of the connection, so the count falls a
    // little later.
    ASSERT_TRUE(waitForClients(2));
    ASSERT_TRUE(c.socket.sendFrame("four"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.received.size() == 3; }, 5000));
    EXPECT_EQ(b.received.last(), "four");
}

TEST_F(Relay, RefusesAnOversizedFrameAndStillReadsTheNext)
{
    Client b(relay.port());
    // A plain socket, because FramedSocket refuses to send a payload of this size.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, relay.port());
    // Blocking is possible here: the system completes the connection for a listening port before
    // the relay accepts it.
    ASSERT_TRUE(raw.waitForConnected(5000));
    ASSERT_TRUE(waitForClients(2));

    // One byte over the limit, 65536, the smallest size that is refused.
    const QByteArray big(int(kMaxFramePayload) + 1, 'b');
    raw.write(header(quint32(big.size())) + big + EncodeFrame("after"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.received.isEmpty(); }, 5000));
    // Only the second frame arrives, so the first was neither passed on nor taken for the start of
    // another.
    EXPECT_EQ(b.received, QList<QByteArray>{"after"});

    // A sender never queues what a receiver would refuse.
    EXPECT_FALSE(b.socket.sendFrame(big));
}

TEST_F(Relay, ClosesConnectionsBeyondItsLimitAndTakesNewOnesWhenOneLeaves)
{
    relay.setMaxClients(2);
    Client a(relay.port()), b(relay.port());
    ASSERT_TRUE(waitForClients(2));

    bool extraClosed = false;
    Client extra(relay.port());
    // Connecting the signal after the constructor is early enough: the relay can close the
    // connection only once the event loop runs, in the wait below.
    QObject::connect(&extra.socket, &FramedSocket::closed, [&] { extraClosed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return extraClosed; }, 5000));
    EXPECT_EQ(relay.clientCount(), 2);
    ASSERT_TRUE(a.socket.sendFrame("to b only"));
    // Once b has the frame, the relay has finished passing it on, and extra must still be empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.received.size() == 1; }, 5000));
    EXPECT_TRUE(extra.received.isEmpty());

    a.socket.abort();
    // The place is free only when the relay has dropped a; a client arriving before that would be
    // refused.
    ASSERT_TRUE(waitForClients(1));
    Client late(relay.port());
    ASSERT_TRUE(waitForClients(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.socket.isConnected(); }, 5000));
    ASSERT_TRUE(b.socket.sendFrame("welcome"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.received.size() == 1; }, 5000));
}

TEST(FramedSocketState, ReportsARefusedConnectionAsClosed)
{
    // Listening and closing again yields a port number on which a connection should be refused.
    FrameRelay probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.port();
    probe.close(); // nothing listens there now

    FramedSocket socket;
    bool closed = false;
    QObject::connect(&socket, &FramedSocket::closed, [&] { closed = true; });
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // The socket was never connected, so this relies on closed() following the socket's state and
    // not a lost connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
    EXPECT_FALSE(socket.isConnected());
    EXPECT_FALSE(socket.sendFrame("lost"));
}

} // namespace
} // namespace mrl::net::test
