// The single-instance guard, on the program itself: a second copy ends at
// once while the first keeps running.

#include "platform/base/Folders.h"
#include "testing/BuildTree.h"
#include "platform/base/SingleInstance.h"
#include "tvrx_cs/shell/StartupModule.h"

#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// Both copies run in this test's sandbox (the MAREL_* folders of its own
// environment) on the offscreen platform.
void prepare(QProcess &process)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProgram(marel::testing::BuildTreePath(QStringLiteral(TVRX_CS_BINARY)));
    process.setWorkingDirectory(qEnvironmentVariable("MAREL_TEST_SANDBOX"));
}

// Waits until Process holds the program's lock (or has ended).
bool waitForLock(const QProcess &process)
{
    const QString lockPath =
        mrl::folders::runtimeFolder() + mrl::SingleInstanceLock::lockFileName(kFirstInstanceMutex);
    for (int i = 0; i < 3000 && process.state() == QProcess::Running; ++i) {
        qint64 pid = 0;
        QString host;
        QString application;
        if (QLockFile(lockPath).getLockInfo(&pid, &host, &application) && pid == process.processId())
            return true;
        QThread::msleep(10);
    }
    return false;
}

TEST(SingleInstance, SecondCopyEndsAtOnceWhileTheFirstRuns)
{
    ASSERT_TRUE(QFileInfo::exists(marel::testing::BuildTreePath(QStringLiteral(TVRX_CS_BINARY))));

    QProcess first;
    prepare(first);
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitForLock(first)) << first.readAllStandardError().toStdString();

    QProcess second;
    prepare(second);
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    const bool ended = second.waitForFinished(60000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());

    EXPECT_EQ(first.state(), QProcess::Running);
    if (!ended)
        second.kill();
    second.waitForFinished();
    first.kill();
    first.waitForFinished();
}

} // namespace
} // namespace tvrx::test
