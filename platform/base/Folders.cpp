/*
 * Finds the suite's folders and checks paths against them. The folder getters take an environment
 * variable when it is set and not empty, else a default, and pass the result through normalized,
 * so callers can append a file name directly. isInside compares paths twice, first as text and
 * then with symbolic links resolved, and both must agree. Only ensureFolder changes the disk.
 */
#include "platform/base/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mrl::folders {

namespace {

// An absolute, clean folder path with a trailing '/'.
QString normalized(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // cleanPath drops a trailing slash except on the root, hence the test before one is added.
    p = QDir::cleanPath(QDir(p).absolutePath());
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString fromEnvironment(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return normalized(value.isEmpty() ? fallback : value);
}

QString executableFolder()
{
    // applicationDirPath needs the application object; before it exists the link to the running
    // executable is followed instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.canonicalFilePath();
    return target.isEmpty() ? QDir::currentPath() : QFileInfo(target).absolutePath();
}

// The nearest existing ancestor of Path resolved through symbolic links,
// followed by the part that does not exist yet.
QString canonicalized(const QString &cleanAbsolute)
{
    // Names are peeled off the end until what is left exists. With /a/link leading to /b and no
    // "new" in it, /a/link/new/x peels "x" and "new", resolves /a/link and gives /b/new/x.
    QString existing = cleanAbsolute;
    QString rest;
    while (!existing.isEmpty()) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty())
            return QDir::cleanPath(rest.isEmpty() ? canonical : canonical + QLatin1Char('/') + rest);
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        const QString tail = existing.mid(slash + 1);
        rest = rest.isEmpty() ? tail : tail + QLatin1Char('/') + rest;
        existing.truncate(slash);
    }
    return cleanAbsolute;
}

bool lexicallyInside(const QString &folder, const QString &path)
{
    if (path == folder)
        return true;
    // The slash keeps a sibling out: /data/ab starts with /data/a but is not inside it.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

} // namespace

QString windowsFolder()
{
    return fromEnvironment("MAREL_WINDOWS_DIR",
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/marel"));
}

QString appDataFolder()
{
    return fromEnvironment("MAREL_APPDATA_DIR",
                           QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString tempFolder()
{
    return fromEnvironment("MAREL_TEMP_DIR", QDir::tempPath());
}

QString programFolder()
{
    return fromEnvironment("MAREL_PROGRAM_DIR", executableFolder());
}

QString runtimeFolder()
{
    const QString own = qEnvironmentVariable("MAREL_RUNTIME_DIR");
    if (!own.isEmpty())
        return normalized(own);
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty())
        return normalized(xdg);
    return tempFolder();
}

bool ensureFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    QDir().mkpath(path);
    // The disk is asked again rather than mkpath, so a folder another process has just made counts
    // as success, and a plain file of that name does not.
    return QFileInfo(path).isDir();
}

QString withSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

QString resolveIn(const QString &folder, const QString &name)
{
    // An absolute name ignores the folder, and ".." is not resolved, so the result may lie outside
    // it; isInside is the check for that.
    if (QDir::isAbsolutePath(name))
        return name;
    return withSlash(folder) + name;
}

bool isInside(const QString &folder, const QString &path)
{
    // An empty folder would otherwise stand for the current directory.
    if (folder.isEmpty() || path.isEmpty())
        return false;
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString absFolder = QDir::cleanPath(QDir(f).absolutePath());
    // A relative path is taken from the folder, not from the current directory.
    const QString absPath = QDir::cleanPath(QDir::isAbsolutePath(p) ? p : absFolder + QLatin1Char('/') + p);
    // By now ".." is resolved, so with /data/a the name "../b" becomes /data/b and is refused
    // here.
    if (!lexicallyInside(absFolder, absPath))
        return false;
    // A symbolic link inside the folder may still lead out of it.
    return lexicallyInside(canonicalized(absFolder), canonicalized(absPath));
}

} // namespace mrl::folders
