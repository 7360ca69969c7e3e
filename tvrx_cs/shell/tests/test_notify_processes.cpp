// Two running programs: a change announced by one reaches the refresh of an
// open child window of the other through its idle poll, over datagrams and
// over the relay. The other program is this test executable started again
// in peer mode.

#include "ShellTestSupport.h"
#include "testing/BuildTree.h"

#include "platform/base/Folders.h"
#include "client/SaveConfig.h"
#include "client/MailSlot.h"
#include "client/MailSlotThread.h"
#include "clientui/MarelChild.h"
#include "client/PendingChanges.h"
#include "tvrx_cs/shell/StartupModule.h"
#include "clientui/WindowFactory.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QUdpSocket>

#include <cstdio>

namespace tvrx::test {

// The peer's list window: it takes its kind when it refreshes.
class TPeerListWindow : public TMarelSave {
    Q_OBJECT
public:
    static inline quint32 takenFlags = 0;
    void RefreshChanges() override
    {
        double low = 0;
        double high = 0;
        quint32 flags = 0;
        if (TakePendingChange(19, 0, low, high, flags))
            takenFlags = flags;
    }
};

namespace {

constexpr int kWarehouse = 7;
constexpr quint8 kKind = 19; // tied to warehouses: the peer must have chosen 7

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// The notification settings of this process's variraze.ini.
void writeNotifySettings(const QString &remoteHost, int remotePort, int udpPort, const QString &udpHosts)
{
    TSaveConfig section = TSaveConfig::Create(1, QStringLiteral("NotifySrv"));
    section.WriteString(QStringLiteral("remotehost"), remoteHost);
    section.WriteInteger(QStringLiteral("remoteport"), remotePort);
    section.WriteInteger(QStringLiteral("udpport"), udpPort);
    section.WriteString(QStringLiteral("udphosts"), udpHosts);
}

// A main window in its session with the slot on, as the settings switch it.
std::unique_ptr<TForm512> runningForm()
{
    Config().warehouseIds = {QString::number(kWarehouse)};
    Config().warehouseNames = {QStringLiteral("Склад")};
    auto form = std::make_unique<TForm512>();
    form->show();
    form->StartSession();
    form->MailSlot().SetActive(true);
    form->PollObject().SetInterval(0);
    return form;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class NotifyPeerTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        StartupModule();
    }
    void TearDown() override
    {
        FinalizeModule();
        // The relay and port settings would switch on notifications in the
        // later tests of this executable.
        TSaveConfig::Create(1, QStringLiteral("NotifySrv")).EraseSection();
        ShellTest::TearDown();
    }

    // Starts the peer with its settings; waits for its "READY".
    bool startPeer(const QStringList &settings)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MAREL_PEER_SETTINGS"), settings.join(u'|'));
        m_peer.setProcessEnvironment(env);
        m_peer.setProgram(QCoreApplication::applicationFilePath());
        m_peer.setArguments({"--gtest_also_run_disabled_tests", "--gtest_filter=NotifyPeerTest.DISABLED_Peer"});
        m_peer.start();
        return m_peer.waitForStarted(10000)
            && waitFor([this] { return m_output.append(m_peer.readAllStandardOutput()).contains("READY"); }, 20000);
    }

    // Announces the change until the peer says its window took it.
    bool announceUntilTaken(quint32 flags)
    {
        return waitFor(
            [&] {
                NotifyDataChanged(kKind, {kWarehouse}, 0, 0, 0, flags);
                for (int i = 0; i < 10; ++i)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                m_output.append(m_peer.readAllStandardOutput());
                return m_output.contains("TAKEN " + QByteArray::number(flags));
            },
            20000);
    }

    void TearDownPeer()
    {
        m_peer.waitForFinished(20000);
        if (m_peer.state() != QProcess::NotRunning)
            m_peer.kill();
    }

    QProcess m_peer;
    QByteArray m_output;
};

// Peer mode: the settings come from the environment; prints READY, then
// TAKEN <flags> once its window took the change.
TEST_F(NotifyPeerTest, DISABLED_Peer)
{
    const QStringList s = qEnvironmentVariable("MAREL_PEER_SETTINGS").split(u'|');
    ASSERT_EQ(s.size(), 4);
    writeNotifySettings(s[0], s[1].toInt(), s[2].toInt(), s[3]);
    RegisterChildClass(TPeerListWindow::staticMetaObject, [] { return new TPeerListWindow; });
    auto form = runningForm();
    form->ShowChildForm(QStringLiteral("TPeerListWindow"));
    std::printf("READY\n");
    std::fflush(stdout);
    ASSERT_TRUE(waitFor([] { return TPeerListWindow::takenFlags != 0; }, 30000));
    std::printf("TAKEN %u\n", TPeerListWindow::takenFlags);
    std::fflush(stdout);
}

TEST_F(NotifyPeerTest, AChangeReachesTheOtherProgramOverDatagrams)
{
    const quint16 mine = freeUdpPort();
    const quint16 theirs = freeUdpPort();
    ASSERT_NE(mine, theirs);
    writeNotifySettings(QString(), 4567, mine, QStringLiteral("127.0.0.1:%1").arg(theirs));
    auto form = runningForm();
    ASSERT_TRUE(startPeer({QString(), "4567", QString::number(theirs), QStringLiteral("127.0.0.1:%1").arg(mine)}))
        << m_output.constData();
    EXPECT_TRUE(announceUntilTaken(21)) << m_output.constData();
    TearDownPeer();
}

TEST_F(NotifyPeerTest, AChangeReachesTheOtherProgramOverTheRelay)
{
    QProcess relay;
    relay.setProgram(marel::testing::BuildTreePath(QStringLiteral(MAREL_NOTIFY_RELAY)));
    relay.setArguments({"--listen", "127.0.0.1", "--port", "0"});
    relay.start();
    ASSERT_TRUE(relay.waitForStarted(10000));
    QByteArray line;
    ASSERT_TRUE(waitFor([&] { return line.append(relay.readAllStandardOutput()).contains('\n'); }, 10000));
    const auto match = QRegularExpression(QStringLiteral("listening on 127.0.0.1:(\\d+)")).match(QString::fromLatin1(line));
    ASSERT_TRUE(match.hasMatch()) << line.constData();
    const QString port = match.captured(1);

    writeNotifySettings(QStringLiteral("127.0.0.1"), port.toInt(), freeUdpPort(), QString());
    auto form = runningForm();
    ASSERT_TRUE(startPeer({QStringLiteral("127.0.0.1"), port, QString::number(freeUdpPort()), QString()}))
        << m_output.constData();
    EXPECT_TRUE(announceUntilTaken(42)) << m_output.constData();
    TearDownPeer();
    relay.kill();
    relay.waitForFinished(10000);
}

} // namespace
} // namespace tvrx::test

#include "test_notify_processes.moc"
