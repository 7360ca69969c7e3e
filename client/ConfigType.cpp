/*
 * Fills and answers questions about the session configuration, and resolves file paths from
 * settings. LoadClientSettings takes folders, user and status flag from marel.ini, while
 * SetServerVersion classifies the server from its version text. The warehouse methods read two
 * parallel lists, ids and names, matched by index. Config() and CurrentUser() hand out the objects
 * of whichever session is current.
 */
#include "client/ConfigType.h"

#include "client/ClientSession.h"

#include "platform/base/Errors.h"
#include "client/MarelIni.h"

#include <QDir>
#include <QRegularExpression>

namespace tvrx {

namespace {

// A folder of marel.ini as a full path without a trailing separator; an
// empty value stays empty (it must not become the current folder).
QString expandedFolder(const QString &value)
{
    QString path = value.trimmed();
    if (path.isEmpty())
        return path;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // The length test keeps the root "/" from being cut to nothing.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.trimmed();
}

} // namespace

bool TConfigType::LoadClientSettings()
{
    const TMarelIni ini;
    const QString client = QStringLiteral("CLIENT");
    currentWarehouseIndex = 0;
    clientFolder = expandedFolder(ini.readString(client, QStringLiteral("MARELDIR")));
    reportFolder = expandedFolder(ini.readString(client, QStringLiteral("REPORTDIR")));
    userName = ini.readString(client, QStringLiteral("USER NAME"));
    loginPassword = ini.readString(client, QStringLiteral("LOGIN ID"));
    statusLine = ini.readBool(client, QStringLiteral("STATUS"), false);
    return true;
}

void TConfigType::SetServerVersion(const QString &text)
{
    // Kind and edition are reset first because the fallback below recognises an edition not yet
    // set by its unknown value; a second call would otherwise keep the earlier edition.
    m_serverVersion.clear();
    serverKind = ServerKindUnknown;
    serverEdition = ServerKindUnknown;

    const auto has = [&text](const char *what) { return text.contains(QLatin1String(what), Qt::CaseSensitive); };
    // The search texts contain two blanks before the version and match only in that spelling.
    if (has("Microsoft SQL Server  6")) {
        serverKind = ServerKindSql6;
    } else if (has("Microsoft SQL Server  7")) {
        serverKind = has("MSDE") ? ServerKindDesktop : ServerKindSql7;
    } else if (has("Microsoft SQL Server  2000")) {
        if (!has("MSDE") && !has("Desktop Engine")) {
            // A full 2000 server shares its kind with version 7, and only the edition tells them
            // apart: kind 3 with edition 5, against 3 and 3. The desktop variant gets 2 and 4.
            serverKind = ServerKindSql7;
            serverEdition = ServerEditionSql2000;
        } else {
            serverKind = ServerKindDesktop;
            serverEdition = ServerEditionMsde2000;
        }
    }
    if (serverEdition == ServerKindUnknown)
        serverEdition = serverKind;

    // A line break with its tab shrinks to one blank, while a break without a tab stays. This must
    // run before the plain tab replacement, which would remove the tabs it looks for.
    static const QRegularExpression breakThenTab(QStringLiteral("(\\r\\n|\\n|\\r)\\t"));
    QString flat = text;
    flat.replace(breakThenTab, QStringLiteral(" "));
    flat.replace(QLatin1Char('\t'), QLatin1Char(' '));
    m_serverVersion = flat;
}

int TConfigType::WarehouseCount() const
{
    return int(warehouseIds.size());
}

int TConfigType::GetWarehouseId(int n) const
{
    if (n < 0 || n >= warehouseIds.size())
        return -1;
    const QString &id = warehouseIds.at(n);
    bool ok = false;
    const int value = id.toInt(&ok, 10);
    if (!ok)
        throw mrl::Error(QStringLiteral("'%1' не является целым числом").arg(id));
    return value;
}

QString TConfigType::GetWarehouseIdList() const
{
    return warehouseIds.join(QLatin1Char(','));
}

QString TConfigType::GetWarehouseNames() const
{
    if (allWarehouses)
        return QStringLiteral(" ВСЕ СКЛАДЫ");
    QStringList names;
    names.reserve(warehouseNames.size());
    for (const QString &name : warehouseNames)
        names << name.trimmed();
    return names.join(QStringLiteral(", "));
}

QString TConfigType::GetWarehouseName(int id) const
{
    for (qsizetype i = 0; i < warehouseIds.size(); ++i) {
        bool ok = false;
        // toInt gives 0 for a text that is no number, so without the ok test such an entry would
        // match id 0. The first matching id wins.
        if (warehouseIds.at(i).toInt(&ok, 10) == id && ok)
            return warehouseNames.value(i);
    }
    return QString();
}

// The reference belongs to the session current at the call; a TCurrentSessionScope opened later
// does not redirect a reference already held.
TConfigType &Config()
{
    return TClientSession::Current().config;
}

TCurrentUser &CurrentUser()
{
    return TClientSession::Current().user;
}

QString SettingFilePath(const QString &setting, const QString &clientFolder)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QDir folder(clientFolder);
    if (setting.contains(u'\\') || drive.match(setting).hasMatch()) {
        // The three cuts drop everything up to the last backslash, slash and colon, so
        // "C:CATALOG.FLK", which has no backslash, also comes down to CATALOG.FLK.
        const QString name = setting.section(u'\\', -1).section(u'/', -1).section(u':', -1);
        return folder.filePath(name);
    }
    // filePath returns an absolute setting unchanged and puts a relative one under the folder;
    // cleanPath then resolves any "..".
    return QDir::cleanPath(folder.filePath(setting));
}

} // namespace tvrx
