// The relay program with the workstations' relay slots: records go through
// it to the other workstations, never back to their sender, and the slots
// find the relay again after it restarts.

#include "client/MailSlotThread.h"
#include "testing/BuildTree.h"
#include "client/PendingChanges.h"
#include "client/TcpSlot.h"
#include "tvrx_cs/shell/tests/NotifyTestSupport.h"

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
    explicit RawClient(quint16 port, int receiveBuffer = 0) : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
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
};

TEST(NotifyRelay, ASlowReaderFloodNeitherStarvesAGoodClientNorGrowsTheRelay)
{
    using Clock = std::chrono::steady_clock;
    RelayProcess relay;
    ASSERT_TRUE(relay.start(0));

    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<RawClient>(relay.port(), 4096));
        ASSERT_TRUE(slow.back()->ok());
    }
    RawClient good(relay.port()), marker(relay.port()), flood(relay.port());
    ASSERT_TRUE(good.ok() && marker.ok() && flood.ok());

    // The good client notes when each mark arrives; the marker throws away what it gets.
    std::mutex lock;
    std::condition_variable arrived;
    std::map<int, Clock::time_point> marks;
    bool probed = false;
    std::atomic<bool> stop{false};
    std::thread goodReader([&] {
        good.readFrames(stop, [&](const QByteArray &frame) {
            if (frame.size() > 16)
                return; // the flood
            const std::lock_guard<std::mutex> guard(lock);
            if (frame.startsWith("mark "))
                marks.emplace(frame.mid(5).toInt(), Clock::now());
            else if (frame == "probe")
                probed = true;
            arrived.notify_all();
        });
    });
    std::thread markerDrain([&] { marker.readFrames(stop, [](const QByteArray &) {}); });
    std::thread flooder;
    const auto joinAll = qScopeGuard([&] {
        stop = true;
        for (std::thread *t : {&goodReader, &markerDrain, &flooder})
            if (t->joinable())
                t->join();
    });

    // The relay takes its clients in on its own time: probe until the good one hears.
    {
        std::unique_lock<std::mutex> guard(lock);
        for (int attempt = 0; attempt < 100 && !probed; ++attempt) {
            marker.send("probe");
            arrived.wait_for(guard, std::chrono::milliseconds(50), [&] { return probed; });
        }
        ASSERT_TRUE(probed);
    }

    // 64 KB frames at 20 MB/s for three seconds, and a mark every 150 ms meanwhile.
    const auto start = Clock::now();
    const auto floodTime = std::chrono::seconds(3);
    flooder = std::thread([&] {
        const QByteArray payload(int(mrl::net::kMaxFramePayload), 'f');
        const auto step = std::chrono::microseconds(1000000 * payload.size() / (20 * 1024 * 1024));
        for (auto next = start; Clock::now() - start < floodTime && !stop; next += step) {
            std::this_thread::sleep_until(next);
            if (!flood.send(payload))
                return;
        }
    });
    std::map<int, Clock::time_point> sent;
    for (int n = 0; Clock::now() - start < floodTime; ++n) {
        std::this_thread::sleep_until(start + n * std::chrono::milliseconds(150));
        sent.emplace(n, Clock::now());
        EXPECT_TRUE(marker.send("mark " + QByteArray::number(n)));
    }
    flooder.join();

    {
        std::unique_lock<std::mutex> guard(lock);
        arrived.wait_for(guard, std::chrono::seconds(5), [&] { return marks.size() >= sent.size(); });
        EXPECT_EQ(marks.size(), sent.size());
        for (const auto &[n, at] : sent) {
            const auto it = marks.find(n);
            if (it == marks.end()) {
                ADD_FAILURE() << "mark " << n << " never arrived";
                continue;
            }
            EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(it->second - at).count(), 1000)
                << "mark " << n;
        }
    }
    const qint64 peakKb = relay.peakMemoryKb();
    RecordProperty("relay_peak_kb", int(peakKb));
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 256 * 1024) << "the relay held " << peakKb / 1024 << " MB";
    // The readers that never read were dropped.
    int dropped = 0;
    for (const auto &client : slow)
        dropped += client->closedByPeer(5000) ? 1 : 0;
    EXPECT_EQ(dropped, 100);
}

} // namespace
} // namespace tvrx::test
