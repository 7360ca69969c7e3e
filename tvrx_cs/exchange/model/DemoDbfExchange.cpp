#include "tvrx_cs/exchange/model/DemoDbfExchange.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"

#include <QDir>

namespace tvrx {

QString WriteDemoDbfExchangeFolder(const QString &clientFolder)
{
    const QString folder = QDir(clientFolder).filePath(QStringLiteral("dbf"));
    if (!QDir().mkpath(folder))
        throw mrl::Error(QStringLiteral("Не удалось создать каталог %1").arg(folder));
    mrl::IniFile ini(QDir(clientFolder).filePath(QStringLiteral("variraze.ini")));
    for (const char *key : {"labeldirPriem", "labeldirExp", "labeldirImp", "labelDirNsb"})
        ini.writeString(QStringLiteral("Transdbf"), QString::fromLatin1(key), folder);
    return folder;
}

} // namespace tvrx
