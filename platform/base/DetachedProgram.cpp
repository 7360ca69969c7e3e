#include "platform/base/DetachedProgram.h"

#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mrl::base {

bool StartDetachedWithInput(const QString &program, const QStringList &arguments, const QString &folder,
                            const QByteArray &input, QString *error, qint64 *pid)
{
    // The write end is filled and closed before the start (a pipe holds far
    // more than a login), so the child reads the input and then its end.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    qsizetype written = 0;
    while (written < input.size()) {
        const ssize_t n = ::write(fds[1], input.constData() + written, size_t(input.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fds[1]);
    if (written < input.size()) {
        ::close(fds[0]);
        if (error)
            *error = QStringLiteral("the input does not fit the pipe");
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // The child opens the read end it inherited from the fork, before exec
    // closes the original descriptor.
    process.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(fds[0]));
    const bool started = process.startDetached(pid);
    ::close(fds[0]);
    if (!started && error)
        *error = process.errorString();
    return started;
}

} // namespace mrl::base
