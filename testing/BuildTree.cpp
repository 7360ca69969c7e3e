#include "testing/BuildTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace marel::testing {

namespace {

// The build's root is the nearest folder above the test program that holds
// CMakeCache.txt.
QString buildRoot()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))))
            return dir.absolutePath();
    } while (dir.cdUp());
    return QCoreApplication::applicationDirPath();
}

} // namespace

QString BuildTreePath(const QString &relative)
{
    static const QString root = buildRoot();
    return QDir::cleanPath(root + QLatin1Char('/') + relative);
}

bool InstallBuiltFile(const QString &relative, const QString &target)
{
    const QFileInfo source(BuildTreePath(relative));
    const QFileInfo there(target);
    if (there.exists() && there.size() == source.size() && there.lastModified() >= source.lastModified())
        return true;
    QDir().mkpath(there.absolutePath());
    const QString copy = target + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile::remove(copy);
    if (!QFile::copy(source.absoluteFilePath(), copy))
        return false;
    return std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) == 0;
}

} // namespace marel::testing
