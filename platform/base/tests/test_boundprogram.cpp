// Programs bound to the run: ended at the run's end (asked, then killed),
// ended by the system when the run dies, and quitting on SIGTERM when they
// ask for it.

#include "platform/base/BoundProgram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char ChildModeVar[] = "MAREL_TEST_BOUND_CHILD";
const char ChildTest[] = "BoundProgramChild.Run";

// Gone, or a zombie waiting for a parent that is not ours to reap it.
bool gone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

bool goneWithin(qint64 pid, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!gone(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// This test program started again as a child of the tests below.
QProcess *startChild(const char *mode, QObject *owner)
{
    auto *child = new QProcess(owner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildModeVar), QString::fromLatin1(mode));
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + ChildTest});
    return child;
}

// The child's next line of its own (gtest's lines pass by).
QByteArray readLineWithin(QProcess &process, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("CHILD "))
                return line.mid(6);
        }
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    return {};
}

// Runs only as the child of the tests below.
TEST(BoundProgramChild, Run)
{
    const QByteArray mode = qgetenv(ChildModeVar);
    if (mode == "parent") {
        // Starts a bound program, says its id and waits to be killed.
        qint64 pid = 0;
        if (!mrl::base::StartBoundProgram(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}, QString(), nullptr, &pid))
            std::printf("CHILD FAILED\n");
        std::printf("CHILD %lld\n", pid);
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    } else if (mode == "quit") {
        mrl::base::QuitOnTerminate();
        QTimer::singleShot(0, [] {
            std::printf("CHILD READY\n");
            std::fflush(stdout);
        });
        QTimer::singleShot(30000, [] { QCoreApplication::exit(3); });
        const int result = QCoreApplication::exec();
        std::printf("CHILD QUIT %d\n", result);
        std::fflush(stdout);
    }
}

TEST(BoundProgram, TheRunsEndEndsItsProgramsPolitelyThenByForce)
{
    struct Case {
        const char *what;
        const char *script;
        bool ignoresTerm;
    };
    const Case cases[] = {
        {"one that ends when asked", "exec sleep 60", false},
        {"one that ignores the request", "trap '' TERM; while :; do sleep 0.05; done", true},
    };
    const int grace = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        qint64 pid = 0;
        QString error;
        ASSERT_TRUE(mrl::base::StartBoundProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)},
                                                 QString(), &error, &pid))
            << error.toStdString();
        // Let the shell take its trap before it is asked.
        QThread::msleep(200);
        EXPECT_EQ(mrl::base::RunningBoundPrograms(), 1);
        QElapsedTimer took;
        took.start();
        mrl::base::EndBoundPrograms(grace);
        EXPECT_TRUE(gone(pid));
        EXPECT_EQ(mrl::base::RunningBoundPrograms(), 0);
        if (c.ignoresTerm)
            EXPECT_GE(took.elapsed(), grace) << "given its grace time first";
        else
            EXPECT_LT(took.elapsed(), grace);
    }
    QString error;
    EXPECT_FALSE(mrl::base::StartBoundProgram(QStringLiteral("/no/such/program"), {}, QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(mrl::base::RunningBoundPrograms(), 0);
}

TEST(BoundProgram, ARunThatDiesTakesItsProgramsWithIt)
{
    QObject owner;
    QProcess *run = startChild("parent", &owner);
    ASSERT_TRUE(run->waitForStarted());
    bool ok = false;
    const qint64 pid = readLineWithin(*run, 20000).toLongLong(&ok);
    ASSERT_TRUE(ok && pid > 0);
    EXPECT_FALSE(gone(pid));
    run->kill();
    run->waitForFinished();
    EXPECT_TRUE(goneWithin(pid, 5000));
}

TEST(BoundProgram, AProgramThatAsksQuitsItsEventLoopOnTerm)
{
    QObject owner;
    QProcess *program = startChild("quit", &owner);
    ASSERT_TRUE(program->waitForStarted());
    ASSERT_EQ(readLineWithin(*program, 20000), "READY");
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(10000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << "not killed by the signal";
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_EQ(readLineWithin(*program, 1000), "QUIT 0");
}

} // namespace
