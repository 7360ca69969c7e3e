/*
 * Turns the ini file and the command line into start values, and those into an open database or a
 * list of databases. Arguments are applied after the file and so override it. Opening and listing
 * both take their parameters from StartParams and both reduce a refusal to one message, which does
 * not tell what was wrong.
 */
#include "stockmini/model/StockminiStart.h"
#include "stockmini/model/StockminiState.h"

#include "client/ServerDatabases.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace stockmini {

namespace {

const QString ServerSection = QStringLiteral("SERVER");
const char *const PasswordKey = "PASSWORD";

QString connectFailure()
{
    return QStringLiteral("Ошибка подключения");
}

} // namespace

QString SettingsFilePath()
{
    return QDir(mrl::folders::appDataFolder()).filePath(QStringLiteral("stockmini/pmx_sclad.ini"));
}

StartValues ReadStartValues(const QString &iniPath, const QStringList &arguments)
{
    const mrl::IniFile ini(iniPath);
    StartValues v;
    v.server = ini.readString(ServerSection, QStringLiteral("SERVER NAME"));
    v.user = ini.readString(ServerSection, QStringLiteral("USER NAME"));
    v.database = ini.readString(ServerSection, QStringLiteral("DATABASE MAIN"));
    // Pairs each argument prefix with the field it fills. No key is the beginning of another, so
    // one argument sets at most one value.
    const struct {
        const char *key;
        QString StartValues::*value;
    } keys[] = {{"SERVER NAME", &StartValues::server},
                {"DATABASE MAIN", &StartValues::database},
                {"USER NAME", &StartValues::user},
                {PasswordKey, &StartValues::password}};
    for (const QString &argument : arguments)
        for (const auto &k : keys)
            if (argument.startsWith(QLatin1String(k.key))) {
                // Only the first "=" separates, so a value may contain more of them:
                // "PASSWORD=a=b" gives "a=b".
                const qsizetype eq = argument.indexOf(u'=');
                v.*k.value = (eq < 0 ? argument : argument.mid(eq + 1)).left(100);
            }
    return v;
}

// Must run after the arguments have been read: where they are taken from this same argv, a later
// reading would find only the filler.
void BlankPasswordArguments(int argc, char **argv)
{
    const std::size_t keyLength = std::strlen(PasswordKey);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], PasswordKey, keyLength) != 0)
            continue;
        char *eq = std::strchr(argv[i], '=');
        // Without "=" ReadStartValues takes the whole argument as the password, so here the whole
        // argument is overwritten too.
        char *value = eq ? eq + 1 : argv[i];
        // Fills exactly the old length, which leaves the terminating zero in place.
        std::memset(value, 'x', std::strlen(value));
    }
}

void RememberLogin(const QString &iniPath, const StartValues &values)
{
    // The folder may not exist before the first login is remembered; mkpath also succeeds when it
    // is already there.
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    mrl::IniFile ini(iniPath);
    ini.writeString(ServerSection, QStringLiteral("SERVER NAME"), values.server);
    ini.writeString(ServerSection, QStringLiteral("DATABASE MAIN"), values.database);
    ini.writeString(ServerSection, QStringLiteral("USER NAME"), values.user);
}

// The user name is trimmed but the password is passed as typed, since blanks can belong to it.
mrl::db::ConnectionParams StartParams(const StartValues &values, const QString &database)
{
    mrl::db::ConnectionParams p =
        mrl::db::ConnectionParams::fromServerName(values.server, database, values.user.trimmed(), values.password);
    // Another file is refused, never made into an empty database.
    p.createIfMissing = false;
    p.requiredTable = QStringLiteral("SCLAD_R");
    return p;
}

mrl::db::Database ConnectStockmini(const StartValues &values, const QString &connectionName)
{
    // A blank server is refused before any attempt to open a connection.
    if (values.server.trimmed().isEmpty())
        throw mrl::Error(connectFailure());
    try {
        return mrl::db::Database::open(StartParams(values, values.database), connectionName);
    } catch (const mrl::Error &) {
        throw mrl::Error(connectFailure());
    }
}

QStringList StockminiDatabases(const StartValues &values)
{
    if (values.server.trimmed().isEmpty())
        throw mrl::Error(connectFailure());
    const mrl::db::ConnectionParams p = StartParams(values, values.database);
    try {
        return tvrx::ListCompanyDatabases(p, QString());
    } catch (const mrl::Error &e) {
        // Having no other databases is a normal answer, not a failure. It is recognised by its
        // message text alone; any other mrl::Error becomes the connection message.
        if (e.message() == QString::fromUtf8(tvrx::NoOtherDatabasesText))
            return {};
        throw mrl::Error(connectFailure());
    }
}

QString NextConnectionName()
{
    // Raised before use, so the first name is PMXMAIN1 and none repeats within a run.
    static int next = 0;
    return QStringLiteral("PMXMAIN%1").arg(++next);
}

} // namespace stockmini
