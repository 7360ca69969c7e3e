/*
 * Copies a file block by block and raises each failure as an error naming the file and the reason.
 * For the target the reason is drawn from errno, which is cleared before each write and before the
 * close so that a stale code is not reported. An error leaves by exception, and the QFile
 * destructors then close both files.
 */
#include "platform/base/FileCopy.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace mrl {

QString fileFailureReason(int error, const QString &systemText)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("на диске не хватает места");
    return systemText;
}

void copyFileChecked(const QString &from, const QString &to)
{
    const auto quoted = [](const QString &path) { return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path)); };
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл %1: %2").arg(quoted(from), in.errorString()));
    // Unbuffered: a write that fails says so at once, with its errno.
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Не удалось создать файл %1: %2")
                        .arg(quoted(to), fileFailureReason(errno, out.errorString())));
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            throw Error(QStringLiteral("Не удалось прочитать файл %1: %2").arg(quoted(from), in.errorString()));
        if (n == 0)
            break;
        errno = 0;
        // A short write counts as a failure too, even when errno stayed zero.
        if (out.write(block.constData(), n) != n) {
            // Kept at once, since building the message may itself change errno.
            const int error = errno;
            throw Error(QStringLiteral("Не удалось записать файл %1: %2")
                            .arg(quoted(to), fileFailureReason(error, out.errorString())));
        }
    }
    // Closing can still report an error, so success is known only after it.
    errno = 0;
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Не удалось записать файл %1: %2")
                        .arg(quoted(to), fileFailureReason(errno, out.errorString())));
}

} // namespace mrl
