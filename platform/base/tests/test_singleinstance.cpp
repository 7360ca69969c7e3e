/*
 * Checks mrl::SingleInstanceLock between two processes and within one. For the process tests the
 * test program starts itself again, filtered down to HoldLock, and hands it the lock name and the
 * folder through two environment variables. The child answers on stdout, and the parent ends it by
 * closing its stdin or by killing it. The tests that take a lock each use a fresh name, so files
 * left behind and parallel runs do not collide.
 */
#include "platform/base/Folders.h"
#include "platform/base/SingleInstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

using mrl::SingleInstanceLock;

namespace {

// Unset in an ordinary run, so HoldLock then returns at once and passes.
const char ChildMutexVar[] = "MAREL_TEST_LOCK_CHILD";
const char ChildRuntimeVar[] = "MAREL_TEST_LOCK_CHILD_RUNTIME";
// Must stay the suite and test name of HoldLock: with a filter that matches nothing the child
// exits without a marker and startHolder() returns false.
const char ChildSource[] = "SingleInstanceChild.HoldLock";

QString uniqueName() { return "Marel\\Test " + QUuid::createUuid().toString(QUuid::Id128); }

// Runs only as the child of the tests below: takes the lock, says so on
// stdout and holds it until its stdin closes.
TEST(SingleInstanceChild, HoldLock)
{
    const QString mutex = qEnvironmentVariable(ChildMutexVar);
    if (mutex.isEmpty())
        return;
    // The child's own sandbox is not the parent's: use the parent's runtime folder.
    qputenv("MAREL_RUNTIME_DIR", qgetenv(ChildRuntimeVar));
    SingleInstanceLock lock(mutex);
    std::printf(lock.tryAcquire() ? "LOCKED\n" : "BUSY\n");
    // Stdout is a pipe here and buffered in full: without the flush the parent would not see the
    // marker while the child waits below.
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // Starts a child that holds the lock of Mutex; true once it holds it.
    bool startHolder(QProcess &child, const QString &mutex)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ChildMutexVar, mutex);
        env.insert(ChildRuntimeVar, mrl::folders::runtimeFolder());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + ChildSource});
        if (!child.waitForStarted(30000))
            return false;
        // gtest prints its own lines before ours.
        QByteArray out;
        // The marker can arrive split over two reads, so the output is gathered and searched as a
        // whole. BUSY ends the loop as well, which gives false without waiting for the timeout.
        while (!out.contains("LOCKED\n") && !out.contains("BUSY\n")) {
            if (!child.waitForReadyRead(30000))
                return false;
            out += child.readAllStandardOutput();
        }
        return out.contains("LOCKED\n");
    }
};

TEST_F(SingleInstanceTest, ASecondProcessCannotTakeTheLockWhileTheFirstHoldsIt)
{
    const QString mutex = uniqueName();
    QProcess child;
    ASSERT_TRUE(startHolder(child, mutex));

    SingleInstanceLock lock(mutex);
    EXPECT_FALSE(lock.tryAcquire());
    EXPECT_FALSE(lock.isAcquired());

    child.closeWriteChannel(); // lets the child go
    // The child has to be gone before the second try, or the two would race for the lock.
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_TRUE(lock.tryAcquire());
    EXPECT_TRUE(lock.isAcquired());
}

TEST_F(SingleInstanceTest, TheLockOfAProcessThatDiedDoesNotBlock)
{
    const QString mutex = uniqueName();
    QProcess child;
    ASSERT_TRUE(startHolder(child, mutex));
    // Kills without cleanup: no destructor runs in the child, so its lock file stays.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));

    SingleInstanceLock lock(mutex);
    ASSERT_TRUE(QFileInfo::exists(lock.lockFilePath())); // left behind by the dead process
    EXPECT_TRUE(lock.tryAcquire());
}

TEST_F(SingleInstanceTest, OneHolderWithinAProcessToo)
{
    const QString mutex = uniqueName();
    SingleInstanceLock first(mutex);
    SingleInstanceLock second(mutex);
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_TRUE(first.tryAcquire()); // already held
    EXPECT_FALSE(second.tryAcquire());
    first.release();
    EXPECT_FALSE(first.isAcquired());
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstance, FileNameIsSafeAndPerUserInTheSharedTempFolder)
{
    const QString name = SingleInstanceLock::lockFileName("Global\\Марел/tvrx cs");
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.contains('\\'));
    EXPECT_TRUE(name.contains("Марел"));
    EXPECT_TRUE(name.endsWith(".lock"));
    EXPECT_FALSE(name.contains(QString::number(::getuid()) + ".lock"));
    EXPECT_TRUE(SingleInstanceLock("x").lockFilePath().startsWith(mrl::folders::runtimeFolder()));

    const QByteArray saved = qgetenv("MAREL_RUNTIME_DIR");
    const QByteArray savedXdg = qgetenv("XDG_RUNTIME_DIR");
    // qgetenv() gives an empty value for an unset variable too; this tells the two apart when
    // restoring.
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qunsetenv("MAREL_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString shared = SingleInstanceLock::lockFileName("tvrx");
    qputenv("MAREL_RUNTIME_DIR", saved);
    if (hadXdg)
        qputenv("XDG_RUNTIME_DIR", savedXdg);
    // For user id 1000 the name is "tvrx-1000.lock".
    EXPECT_EQ(shared, QStringLiteral("tvrx-%1.lock").arg(::getuid()));
}

} // namespace
