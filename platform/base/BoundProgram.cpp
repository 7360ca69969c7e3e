/*
 * Starts child processes through QProcess and keeps them in one list, from which they are counted
 * and ended. A child is tied to the run twice: aboutToQuit leads to EndBoundPrograms, and a
 * parent-death signal set in the child covers a run that dies without it. On the receiving side, a
 * SIGTERM handler only writes to a pipe, and a notifier on its other end quits the event loop.
 */
#include "platform/base/BoundProgram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace mrl::base {

namespace {

// A finished process deletes itself later, which turns its entry null but leaves it in the list,
// so readers test the pointer first.
QList<QPointer<QProcess>> &boundPrograms()
{
    static QList<QPointer<QProcess>> programs;
    return programs;
}

// The signal handler's way into the event loop: one byte per SIGTERM.
int g_terminatePipe[2] = {-1, -1};

void onTerminate(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_terminatePipe[1], &byte, 1);
    errno = saved;
}

} // namespace

bool StartBoundProgram(const QString &program, const QStringList &arguments, const QString &folder, QString *error,
                       qint64 *pid)
{
    QCoreApplication *app = QCoreApplication::instance();
    auto *process = new QProcess(app);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(folder);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        // Ends with this run even when the run is killed; a run gone before
        // this line is no parent to wait for.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::raise(SIGTERM);
    });
    process->start();
    if (!process->waitForStarted()) {
        if (error)
            *error = process->errorString();
        delete process;
        return false;
    }
    if (pid)
        *pid = process->processId();
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A static, so the connection is made once however many programs are started.
    static const bool boundToTheRun =
        app && QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { EndBoundPrograms(); });
    (void)boundToTheRun;
    boundPrograms() << process;
    return true;
}

void EndBoundPrograms(int graceMs)
{
    QList<QProcess *> running;
    // Taking the list out leaves it empty, so a later call, such as the one at aboutToQuit, finds
    // none of these programs again.
    for (const QPointer<QProcess> &p : std::exchange(boundPrograms(), {}))
        if (p && p->state() != QProcess::NotRunning)
            running << p.data();
    for (QProcess *p : running)
        p->terminate();
    // One deadline for all: of 10000 ms, a first program that takes 4000 leaves 6000 for the next.
    // Negative values are raised to 0 because QDeadlineTimer reads -1 as no limit.
    const QDeadlineTimer deadline(std::max(graceMs, 0));
    for (QProcess *p : running) {
        if (p->waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1))))
            continue;
        p->kill();
        p->waitForFinished(3000);
    }
}

int RunningBoundPrograms()
{
    return int(std::count_if(boundPrograms().cbegin(), boundPrograms().cend(), [](const QPointer<QProcess> &p) {
        return p && p->state() != QProcess::NotRunning;
    }));
}

void QuitOnTerminate()
{
    // An open pipe marks the work as done; if no pipe can be made, SIGTERM keeps its former
    // action.
    if (g_terminatePipe[0] >= 0 || ::pipe2(g_terminatePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_terminatePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        // The pipe does not block, so the loop ends once it is empty, and several signals make one
        // quit.
        while (::read(g_terminatePipe[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace mrl::base
