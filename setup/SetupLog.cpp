/*
 * Keeps the setup library's failure log in one of two places and reads its newest entry back. Both
 * paths come from the library's own path, so writer and reader find the same files without sharing
 * any state. Writing tries the folder of the library first and turns to the state folder only when
 * that fails; reading therefore has to compare both files. The reader relies on the one-line
 * entries that the writer makes.
 */
#include "setup/SetupLog.h"

#include "platform/base/Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <sys/stat.h>

namespace setup {

namespace {

// Only the last extension is cut, and a dot in first place is kept, so that a name such as ".so"
// does not become empty.
QString setupLogName(const QString &libraryPath)
{
    QString name = QFileInfo(libraryPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return name + QStringLiteral(".log");
}

// The flush matters: buffered bytes may fail only when they reach the disk, and the caller must
// learn of it to try the other place.
bool setupLogWrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

QString SetupLogBeside(const QString &libraryPath)
{
    return QFileInfo(libraryPath).absoluteDir().filePath(setupLogName(libraryPath));
}

QString SetupLogInStateFolder(const QString &libraryPath)
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is ignored like an empty one; otherwise the log's place would depend on the
    // current folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base) + QStringLiteral("/marel/") + setupLogName(libraryPath);
}

void SetupLog::append(const QString &message) const
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // An entry is one line: CR LF starts the next.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    const QString line = QString(message).replace(lineBreaks, QStringLiteral(" "));
    const QByteArray entry = (QStringLiteral("\r\n") + line + u' ' + locale.toString(now.date(), QLocale::ShortFormat)
                              + u' ' + locale.toString(now.time(), QLocale::LongFormat))
                                 .toUtf8();
    const QString beside = SetupLogBeside(m_library);
    if (setupLogWrite(beside, entry)) {
        m_writtenTo = beside;
        return;
    }
    const QString state = SetupLogInStateFolder(m_library);
    const QString folder = QFileInfo(state).absolutePath();
    // The state folder is the user's own.
    if (!QFileInfo(folder).isDir() && (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0))
        throw mrl::Error(QStringLiteral("Не удалось создать папку журнала %1").arg(folder));
    if (!setupLogWrite(state, entry))
        throw mrl::Error(QStringLiteral("Не удалось записать журнал ни в %1, ни в %2").arg(beside, state));
    m_writtenTo = state;
}

QString LastSetupLogEntry(const QString &libraryPath)
{
    QString newest;
    QDateTime newestTime;
    for (const QString &path : {SetupLogBeside(libraryPath), SetupLogInStateFolder(libraryPath)}) {
        const QFileInfo info(path);
        // With equal times the file beside the library wins, as it is looked at first.
        if (info.isFile() && (newest.isEmpty() || info.lastModified() > newestTime)) {
            newest = path;
            newestTime = info.lastModified();
        }
    }
    QFile log(newest);
    if (newest.isEmpty() || !log.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(log.readAll());
    // Entries begin with CR LF and hold no other line break, so what follows the last one is the
    // newest entry in full.
    return text.mid(text.lastIndexOf(QStringLiteral("\r\n")) + 2);
}

QString WithoutSecret(QString message, const QString &secret)
{
    // Replacing an empty text would put the stars between all the characters of the message.
    if (!secret.isEmpty())
        message.replace(secret, QStringLiteral("***"));
    return message;
}

} // namespace setup
