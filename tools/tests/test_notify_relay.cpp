// The relay program with the workstations' relay slots: records go through
// it to the other workstations, never back to their sender, and the slots
// find the relay again after it restarts.

#include "client/MailSlotThread.h"
#include "testing/BuildTree.h"
#include "client/PendingChanges.h"
#include "client/TcpSlot.h"
#include "tvrx_cs/shell/tests/NotifyTestSupport.h"

#include "platform/net/FrameRelay.h"
#include "platform/net/Frames.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tvrx::test {
namespace {

// The relay program on 127.0.0.1.
class RelayProcess {
public:
    ~RelayProcess() { stop(); }

    // Port 0: a free one. False when it did not come up. With CaptureLog
    // its standard error is kept for log() instead of shown.
    bool start(quint16 port, const QStringList &options = {}, bool captureLog = false)
    {
        m_process.setProgram(marel::testing::BuildTreePath(QStringLiteral(MAREL_NOTIFY_RELAY)));
        m_process.setArguments(QStringList{"--listen", "127.0.0.1", "--port", QString::number(port)} + options);
        m_process.setProcessChannelMode(captureLog ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        m_process.setReadChannel(QProcess::StandardOutput);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray line;
        while (!line.endsWith('\n')) {
            if (!m_process.waitForReadyRead(10000))
                return false;
            line += m_process.readAllStandardOutput();
        }
        const auto match = QRegularExpression(QStringLiteral("listening on 127.0.0.1:(\\d+)")).match(line);
        m_port = match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
        // Nothing more comes on standard output; waits are for the log.
        m_process.setReadChannel(QProcess::StandardError);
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
    // Waits until the relay's log holds Text (a safety bound only).
    bool logSays(const QString &text, int ms = 60000)
    {
        for (const QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
            m_log += QString::fromUtf8(m_process.readAllStandardError());
            if (m_log.contains(text))
                return true;
            m_process.waitForReadyRead(50);
        }
        return false;
    }
    const QString &log() const { return m_log; }
    // The most memory the relay has held so far, in kilobytes (VmHWM).
    qint64 peakMemoryKb() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const auto match = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)")).match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_log;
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
        slot.SetActive(true);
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

// A plain blocking socket to the relay, for clients that misbehave on
// purpose and for load from threads of their own.
class RawClient {
public:
    // A small receive buffer makes a client that never reads fill up at once.
    // From: the loopback address the connection comes from (127.0.0.2 ...),
    // another host as the relay sees it.
    explicit RawClient(quint16 port, int receiveBuffer = 0, const char *from = nullptr)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool ok() const { return m_fd >= 0; }
    bool send(const QByteArray &payload)
    {
        const QByteArray frame = mrl::net::EncodeFrame(payload);
        for (qsizetype done = 0; done < frame.size();) {
            const ssize_t n = ::send(m_fd, frame.constData() + done, size_t(frame.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    // Frames as they come, until the connection ends or Stop is set.
    void readFrames(const std::atomic<bool> &stop, const std::function<void(const QByteArray &)> &onFrame)
    {
        timeval tick{0, 50000}; // so that Stop is seen
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
        mrl::net::FrameDecoder decoder;
        char buffer[65536];
        while (!stop) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                return;
            if (n < 0)
                continue;
            mrl::net::FrameDecoder::Output out;
            decoder.feed(QByteArrayView(buffer, n), out);
            for (const QByteArray &frame : out.frames)
                onFrame(frame);
        }
    }
    // The next frame, waiting up to Ms milliseconds (a safety bound only).
    std::optional<QByteArray> nextFrame(int ms = 60000)
    {
        timeval tick{0, 50000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
        char buffer[65536];
        for (const QDeadlineTimer deadline(ms); m_pending.isEmpty() && !deadline.hasExpired();) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break;
            if (n < 0)
                continue;
            mrl::net::FrameDecoder::Output out;
            m_decoder.feed(QByteArrayView(buffer, n), out);
            m_pending += out.frames;
        }
        if (m_pending.isEmpty())
            return std::nullopt;
        return m_pending.takeFirst();
    }
    // Whether the relay has closed the connection: what it had sent before
    // is read and thrown away, for up to Ms milliseconds.
    bool closedByPeer(int ms)
    {
        timeval tick{0, 50000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
        char buffer[65536];
        for (const QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET))
                return true;
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
        }
        return false;
    }

private:
    int m_fd;
    mrl::net::FrameDecoder m_decoder;
    QList<QByteArray> m_pending;
};

// Sent until To hears it: the relay passes frames only to the clients it
// has taken in, and a client cannot see when that happened.
bool reaches(RawClient &from, RawClient &to, const QByteArray &probe)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (!from.send(probe))
            return false;
        if (const auto frame = to.nextFrame(100); frame && *frame == probe)
            return true;
    }
    return false;
}

// No clock decides here: the flood goes as fast as the good client reads
// it, and every slow reader falls further behind until it is dropped.
TEST(NotifyRelay, ASlowReaderFloodNeitherStarvesAGoodClientNorGrowsTheRelay)
{
    RelayProcess relay;
    // Every client here comes from 127.0.0.1.
    ASSERT_TRUE(relay.start(0, {"--max-per-address", "200"}));

    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<RawClient>(relay.port(), 4096));
        ASSERT_TRUE(slow.back()->ok());
    }
    RawClient good(relay.port()), flood(relay.port());
    ASSERT_TRUE(good.ok() && flood.ok());
    ASSERT_TRUE(reaches(flood, good, "probe"));
    // The last slow reader came before the good one: the relay has them all.

    // Past the backlog a client may have: each slow reader is dropped.
    const QByteArray payload(int(mrl::net::kMaxFramePayload), 'f');
    const int frames = int(mrl::net::FrameRelay::kMaxBacklog / payload.size()) + 64;
    constexpr int kWindow = 16; // frames the flood may be ahead of the good client
    std::mutex lock;
    std::condition_variable progress;
    int received = 0, marks = 0;
    bool inOrder = true, ended = false;
    std::atomic<bool> stop{false};
    std::thread goodReader([&] {
        int expectedMark = 0;
        for (;;) {
            const auto frame = good.nextFrame(120000);
            const std::lock_guard<std::mutex> guard(lock);
            if (!frame) {
                ended = true;
                progress.notify_all();
                return;
            }
            if (frame->startsWith("mark ")) {
                inOrder = inOrder && frame->mid(5).toInt() == expectedMark++;
                ++marks;
            } else if (frame->size() == payload.size()) {
                ++received;
            }
            progress.notify_all();
            if (received == frames || stop)
                return;
        }
    });
    const auto joinReader = qScopeGuard([&] {
        stop = true;
        if (goodReader.joinable())
            goodReader.join();
    });
    for (int n = 0; n < frames; ++n) {
        {
            std::unique_lock<std::mutex> guard(lock);
            ASSERT_TRUE(progress.wait_for(guard, std::chrono::seconds(120), [&] { return ended || n - received < kWindow; }));
            ASSERT_FALSE(ended) << "the good client was cut off after " << received << " frames";
        }
        ASSERT_TRUE(flood.send(payload));
        // Marks between the frames of the flood keep their order.
        if (n % 16 == 0) {
            ASSERT_TRUE(flood.send("mark " + QByteArray::number(n / 16)));
        }
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(progress.wait_for(guard, std::chrono::seconds(120), [&] { return ended || received == frames; }));
        EXPECT_EQ(received, frames);
        EXPECT_EQ(marks, (frames + 15) / 16);
        EXPECT_TRUE(inOrder);
    }
    const qint64 peakKb = relay.peakMemoryKb();
    RecordProperty("relay_peak_kb", int(peakKb));
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 256 * 1024) << "the relay held " << peakKb / 1024 << " MB";
    // The readers that never read were dropped.
    int dropped = 0;
    for (const auto &client : slow)
        dropped += client->closedByPeer(60000) ? 1 : 0;
    EXPECT_EQ(dropped, 100);
}

// One host holding connections takes its share and no more: a workstation
// elsewhere still gets in, and the relay's log tells whom it refused.
TEST(NotifyRelay, OneAddressTakesItsShareAndWorkstationsStillConnect)
{
    RelayProcess relay;
    ASSERT_TRUE(relay.start(0, {"--max-per-address", "3", "--max-clients", "8"}, true));
    std::vector<std::unique_ptr<RawClient>> hog;
    for (int i = 0; i < 6; ++i) {
        hog.push_back(std::make_unique<RawClient>(relay.port(), 0, "127.0.0.2"));
        ASSERT_TRUE(hog.back()->ok()) << i;
    }
    // Taken in the order they came: the first three stay, the others are closed.
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(hog[std::size_t(i)]->closedByPeer(60000)) << i;
    EXPECT_TRUE(relay.logSays("relay: 127.0.0.2 refused: it has 3 connections, the most one address may have"))
        << relay.log().toStdString();
    EXPECT_TRUE(reaches(*hog[0], *hog[2], "held"));

    Workstation a(relay.port(), "petrov#1"), b(relay.port(), "sidorov#1");
    ASSERT_TRUE(WaitFor([&] { return a.impl->IsConnected() && b.impl->IsConnected(); }, 60000));
    ASSERT_TRUE(deliver(a, b, 1));
    // A place given back is taken again.
    hog[0].reset();
    EXPECT_TRUE(WaitFor([&] {
        RawClient again(relay.port(), 0, "127.0.0.2");
        return again.ok() && reaches(again, *hog[1], "again");
    }, 60000));
}

// A connection that stays silent is closed, with a line in the log; the
// empty frames workstations send to stay are passed to nobody.
TEST(NotifyRelay, ASilentConnectionIsClosedAndSignsOfLifeGoNowhere)
{
    {
        RelayProcess relay;
        ASSERT_TRUE(relay.start(0, {"--idle-timeout", "1"}, true));
        RawClient silent(relay.port());
        ASSERT_TRUE(silent.ok());
        EXPECT_TRUE(silent.closedByPeer(60000));
        EXPECT_TRUE(relay.logSays("sent nothing for")) << relay.log().toStdString();
    }
    RelayProcess relay;
    ASSERT_TRUE(relay.start(0));
    RawClient a(relay.port()), b(relay.port());
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_TRUE(reaches(a, b, "probe"));
    ASSERT_TRUE(a.send(QByteArray()) && a.send("after"));
    // Probes that were still on their way come first.
    std::optional<QByteArray> next;
    do
        next = b.nextFrame();
    while (next && *next == "probe");
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, "after");
}

} // namespace
} // namespace tvrx::test
