/*
 * Gives the programs their folder paths and does small jobs on files, texts, dates and edit masks.
 * The functions keep no state of their own. The folder functions return paths that end in '/', so
 * a file name can be appended directly; GetFilesDir also touches the disk, making the folder and
 * setting its permissions on every call.
 */
#include "client/CrmRoutines.h"

#include "platform/base/Folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tvrx {

QString GetExeDir()
{
    return mrl::folders::withSlash(mrl::folders::programFolder());
}

QString GetTemplatesDir()
{
    return GetExeDir() + QStringLiteral("templates/");
}

QString GetFilesDir()
{
    QString dir = qEnvironmentVariable("MAREL_FILES_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/marel/files");
    dir = mrl::folders::withSlash(dir);
    mrl::folders::ensureFolder(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QString AddPathDelimiter(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString MakeUniqueFileName(const QString &path)
{
    const QFileInfo f(path);
    const QString folder = AddPathDelimiter(f.path());
    // For /tmp/a.txt the tries are /tmp/0a.txt, /tmp/1a.txt and so on. Only the name is chosen;
    // the file is not created.
    for (int n = 0;; ++n) {
        const QString candidate = folder + QString::number(n) + f.fileName();
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool DeleteDirTree(const QString &folder, bool removeItself)
{
    QDir dir(folder);
    if (!dir.exists())
        return false;
    bool ok = true;
    for (const QFileInfo &e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link to a folder goes to the other branch and is removed as a link, so the folder it
        // points to is not emptied.
        if (e.isDir() && !e.isSymLink()) {
            // The call stands before "&& ok" so that an earlier failure does not stop the rest
            // from being deleted.
            ok = DeleteDirTree(e.filePath(), true) && ok;
        } else {
            QFile::setPermissions(e.filePath(), QFile::permissions(e.filePath()) | QFileDevice::WriteOwner);
            ok = QFile::remove(e.filePath()) && ok;
        }
    }
    if (removeItself && ok && !dir.isRoot())
        ok = QDir().rmdir(dir.absolutePath());
    return ok;
}

QStringList SplitString(const QString &text, QChar separator)
{
    return text.isEmpty() ? QStringList() : text.split(separator);
}

QString RemoveQuotes(const QString &text)
{
    return QString(text).remove(u'"');
}

void DeleteLastChars(QString &text, int n)
{
    if (!text.isEmpty())
        text.chop(n);
}

namespace {

QString masked(QString format, const QString &letters)
{
    for (QChar &c : format)
        if (letters.contains(c))
            c = u'9';
    return format;
}

} // namespace

QString GetDateEditMask()
{
    return masked(QStringLiteral("dd.MM.yyyy"), QStringLiteral("DdMmYy"));
}

QString GetTimeEditMask()
{
    return masked(QStringLiteral("HH:mm:ss"), QStringLiteral("HhMmSs"));
}

bool DateDiff(int unit, qint64 &result, const QDateTime &a, const QDateTime &b)
{
    const qint64 ms = std::abs(a.msecsTo(b));
    // For moments 90061 seconds apart days is 1 and rest 3661000, which gives 25 hours, 1501
    // minutes or 90061 seconds. Days stop at 65535, while rest is still taken from the full
    // difference.
    const qint64 days = std::min<qint64>(ms / 86400000, 65535);
    const qint64 rest = ms % 86400000;
    switch (unit) {
    case 0: result = days; return true;
    case 1: result = days * 24 + rest / 3600000; return true;
    case 2: result = days * 1440 + rest / 60000; return true;
    case 3: result = days * 86400 + rest / 1000; return true;
    case 4:
        if (days >= 2)
            return false;
        result = days * 86400000 + rest;
        return true;
    default: return false;
    }
}

void GetFileDates(const QString &fileName, QDateTime &modified, QDateTime &created)
{
    const QFileInfo info(fileName);
    // Both are cleared first, so a missing file or an unknown creation time leaves no old value
    // behind.
    modified = created = QDateTime();
    if (!info.exists())
        return;
    modified = info.lastModified().toLocalTime();
    const QDateTime birth = info.birthTime();
    if (birth.isValid())
        created = birth.toLocalTime();
}

QString NormaliseCrmValue(const QString &text, bool upper)
{
    const QString t = RemoveQuotes(text);
    return upper ? t.toUpper() : t;
}

} // namespace tvrx
