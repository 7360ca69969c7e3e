/*
 * Opens the file first and judges it afterwards: the checks run on the descriptor already held, so
 * what is measured is what is read, even if the name is pointed elsewhere meanwhile. Failures
 * leave through one helper that throws, and the holder's destructor closes the descriptor on the
 * way out. The other half compares device and inode numbers to tell whether a name still leads to
 * an open file.
 */
#include "platform/base/RegularFile.h"

#include "platform/base/Errors.h"
#include "platform/base/InputText.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mrl {

namespace {

[[noreturn]] void regularFileFailure(const QString &what, const QString &path, const QString &reason)
{
    // All three strings go into one arg() call: in chained calls, a "%1" inside a path would be
    // taken for a placeholder.
    throw Error(QStringLiteral("%1 %2: %3").arg(what, quoteInput(path), reason));
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

class RegularFileHandle {
public:
    explicit RegularFileHandle(int fd) : fd(fd) {}
    ~RegularFileHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
    RegularFileHandle(const RegularFileHandle &) = delete;
    RegularFileHandle &operator=(const RegularFileHandle &) = delete;
    const int fd;
};

} // namespace

QByteArray readRegularFile(const QString &path, qint64 maxBytes, const QString &what)
{
    if (path.isEmpty())
        regularFileFailure(what, path, QStringLiteral("имя файла не задано"));
    // Non-blocking, so that opening a named pipe does not wait for a writer.
    const RegularFileHandle file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0)
        regularFileFailure(what, path, systemReason(errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        regularFileFailure(what, path, systemReason(errno));
    if (!S_ISREG(st.st_mode))
        regularFileFailure(what, path, QStringLiteral("это не обычный файл"));
    const QString tooLarge = QStringLiteral("файл больше %1 байт").arg(maxBytes);
    if (st.st_size > maxBytes)
        regularFileFailure(what, path, tooLarge);

    QByteArray bytes;
    // The size check above bounds this reservation by maxBytes.
    bytes.reserve(qsizetype(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0) {
            // A signal came before any byte was read; nothing is lost by asking again.
            if (errno == EINTR)
                continue;
            regularFileFailure(what, path, systemReason(errno));
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + n > maxBytes)
            regularFileFailure(what, path, tooLarge);
        bytes.append(chunk, n);
    }
    return bytes;
}

TOpenFileId TOpenFileId::Of(const QFile &file)
{
    TOpenFileId id;
    struct stat st {};
    // A closed file has the handle -1; the id then stays invalid and names() is false for every
    // path.
    if (file.handle() >= 0 && ::fstat(file.handle(), &st) == 0)
        id = {quint64(st.st_dev), quint64(st.st_ino), true};
    return id;
}

bool TOpenFileId::names(const QString &path) const
{
    struct stat st {};
    // stat follows links, so a link to the open file counts as its name too.
    return valid && ::stat(QFile::encodeName(path).constData(), &st) == 0 && quint64(st.st_dev) == device &&
           quint64(st.st_ino) == inode;
}

} // namespace mrl
