// The fault report, seen from outside: a child process faults and the
// parent reads what it wrote and how it ended.

#include "platform/base/CrashReport.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace mrl::test {
namespace {

// Carries the report's path from the parent to the child, which inherits the environment.
constexpr char kCrashReportVariable[] = "MAREL_CRASH_TEST_REPORT";

// A chain of calls deeper than the report shows, faulting at its end.
__attribute__((noinline)) int crashDeep(volatile int *p, int depth)
{
    if (depth == 0)
        return *p;
    const int r = crashDeep(p, depth - 1);
    return r + depth; // not a tail call: every frame stays
}

// Faults in the way the signal asks for. The volatile values keep the compiler from settling the
// outcome beforehand, and std::exit uses the result. Should no fault come, the child exits
// normally and the KilledBySignal check fails.
void crashInChild(int sig)
{
    InstallCrashReport(qEnvironmentVariable(kCrashReportVariable));
    if (sig == SIGSEGV) {
        volatile int *null = nullptr;
        // Depth 30 makes 31 calls of crashDeep, from 30 down to 0.
        std::exit(crashDeep(null, 30));
    }
    // Relies on the processor trapping an integer division by zero, as x86 does; the system turns
    // the trap into SIGFPE.
    volatile int zero = 0;
    std::exit(7 / zero);
}

class CrashReportTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(m_dir.isValid());
        // The child runs the test again from the start: it keeps the
        // parent's file.
        m_report = qEnvironmentVariable(kCrashReportVariable);
        if (m_report.isEmpty()) {
            m_report = m_dir.filePath(QStringLiteral("crash.txt"));
            qputenv(kCrashReportVariable, m_report.toUtf8());
            m_owner = true;
        }
    }
    // The variable must go before the next signal's test, which would otherwise take itself for a
    // child and keep a path in a folder already deleted. A child leaves it alone, since it did not
    // set it.
    void TearDown() override
    {
        if (m_owner)
            qunsetenv(kCrashReportVariable);
    }
    // A report that cannot be opened reads as empty text. Split, that is a single line, so the
    // test stops at its check for at least 4.
    QString report() const
    {
        QFile f(m_report);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir m_dir;
    QString m_report;
    bool m_owner = false;
};

TEST_P(CrashReportTest, ChildEndsByItsSignalWithTheReport)
{
    const int sig = GetParam();
    // The child ends inside this statement and only the parent goes on to read the file. The
    // pattern is matched against the child's stderr, so the report is expected there as well as in
    // the file.
    EXPECT_EXIT(crashInChild(sig), ::testing::KilledBySignal(sig), "Call stack:");
    const QString text = report();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4) << text.toStdString();
    EXPECT_TRUE(lines[0].startsWith(sig == SIGSEGV ? QLatin1String("Access violation at address ")
                                                   : QLatin1String("Division by zero at address ")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Call stack:"));
    EXPECT_EQ(lines[2], QStringLiteral("Address\t\tFrame\t\tLogical addr\tModule"));
    EXPECT_EQ(lines[3], QString());

    // Both program paths are made canonical before they are compared, so starting the tests
    // through a link makes no difference.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // Four columns divided by tabs. The address and the module are captured; the two between are
    // checked for their form only.
    static const QRegularExpression frame(QStringLiteral("^([0-9a-f]{16})\t[0-9a-f]{16}\t[0-9a-f]{4}:[0-9a-f]{8}\t(.+)$"));
    int frames = 0;
    // Skips the four heading lines; the text after the last CR LF comes out of split() as an empty
    // line and is passed over.
    for (const QString &line : lines.mid(4)) {
        if (line.isEmpty())
            continue;
        const auto m = frame.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        if (frames == 0) {
            // The fault itself first, in the test program.
            EXPECT_TRUE(lines[0].contains(m.captured(1))) << line.toStdString();
            EXPECT_EQ(QFileInfo(m.captured(2)).canonicalFilePath(), program);
        }
        ++frames;
    }
    // The deep chain must fill the report to its limit. The division faults close to the test's
    // own code, where the depth depends on the callers, so only a range is asked for.
    if (sig == SIGSEGV) {
        EXPECT_EQ(frames, kCrashReportFrames);
        EXPECT_TRUE(lines[0].endsWith(QLatin1String(". Access of address 0000000000000000")));
    } else {
        EXPECT_GE(frames, 2);
        EXPECT_LE(frames, kCrashReportFrames);
    }
    // Permissions() is the empty set: neither the group nor others may read the report.
    EXPECT_EQ(QFile(m_report).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReportTest, ::testing::Values(SIGSEGV, SIGFPE),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == SIGSEGV ? "NullPointer" : "DivisionByZero");
                         });

TEST(CrashReportSent, ASignalFromOutsideIsToldAsSent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // raise() makes the process signal itself without touching bad memory, so the report must name
    // a sender and not an access violation. 11 is the number of SIGSEGV on Linux.
    EXPECT_EXIT(
        {
            InstallCrashReport(QString());
            raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "Signal 11 sent by process [0-9]+ at address [0-9a-f]{16}");
}

TEST(CrashReportExceptions, ThrownErrorsKeepTheirMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With the report installed, an exception that is caught must stay an ordinary one: the child
    // prints its message and ends with code 0, not by a signal.
    EXPECT_EXIT(
        {
            InstallCrashReport(QString());
            try {
                throw mrl::Error(QStringLiteral("Нет базы данных sklad"));
            } catch (const mrl::Error &e) {
                std::fprintf(stderr, "caught: %s\n", e.message().toUtf8().constData());
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "caught: Нет базы данных sklad\n");
}

} // namespace
} // namespace mrl::test
