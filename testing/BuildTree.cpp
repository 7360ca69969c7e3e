#include "testing/BuildTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

} // namespace marel::testing
