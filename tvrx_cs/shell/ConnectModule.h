#pragma once
// The connections of a tvrx_cs run and the login.
//
// TDataModuleConnect owns, from the first login to the end of the run, the
// three databases of the session: "MARELMAIN" (the company database),
// "MARELSCLAD" (a second connection with the same parameters) and
// "MarelPdx" (the workstation's local store in the client folder). After a
// login the pool (DBPool.h) clones MARELMAIN.
//
//   if (!LoginUser(IsProfileMode())) ...   // dialog, connection, pool
//   OpenLocalPdx(*ConnectModule(), Config().clientFolder);
//
// Passwords live in memory only: they are never written to a file, and the
// remembered logon keeps server, database and user.

#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

namespace tvrx {

// The four parameters of a company-database connection as marel.ini names
// them: server ("sqlite:" + path, or a PostgreSQL host[:port]), database,
// user and password.
struct TDbLoginParams {
    QString server;
    QString database;
    QString user;
    QString password;
};

// A named connection whose parameters can be changed between openings.
class TAliasDatabase {
public:
    explicit TAliasDatabase(QString aliasName) : m_alias(std::move(aliasName)) {}

    const QString &AliasName() const { return m_alias; }
    TDbLoginParams Params;

    // Connects with Params under the alias, replacing the connection it had.
    // Raises mrl::Error / SqlError; the alias is then not connected.
    void Open();
    void Close();
    bool Connected() const;
    mrl::db::Database Handle() const { return mrl::db::Database::find(m_alias); }

private:
    QString m_alias;
};

class TDataModuleConnect : public QObject {
    Q_OBJECT
public:
    explicit TDataModuleConnect(QObject *parent = nullptr);
    ~TDataModuleConnect() override;

    TAliasDatabase DatabaseMain{QStringLiteral("MARELMAIN")};
    TAliasDatabase DatabaseSclad{QStringLiteral("MARELSCLAD")};
    // The local store "MarelPdx": its folder once opened.
    QString MarelPdxPath;
};

// Makes a new connection module the program's one (the earlier one, if
// any, is freed with its connections closed).
void CreateConnectModule();
// The program's connection module; null before the first login.
TDataModuleConnect *ConnectModule();
// Frees the module and closes its connections (tests, the end of the run).
void FreeConnectModule();

// The parameters of MARELMAIN; empty before login.
TDbLoginParams MainDatabaseParams();
// select user_name() on the company database; empty when not connected.
QString DbUserNameOrEmpty();

// The login: profile mode asks server, database and user in the connection
// dialog; otherwise the login dialog asks user and password. The client
// folders (and, outside profile mode, the server settings) are checked
// first, so their messages come before the password is asked. A refused
// password ("Ошибка ввода пароля !!!") or an unreachable server (its
// message) lets the user try again; Cancel gives false.
bool LoginUser(bool profileMode);
// Connects MARELMAIN and MARELSCLAD with the server settings of marel.ini
// and initialises the pool. Raises the database's error when refused.
bool ConnectDatabases(TDataModuleConnect &module, const QString &userName, const QString &password);
// MARELSCLAD takes MARELMAIN's parameters and the pool is made again.
void ReconnectScladDatabase(TDataModuleConnect &module);
// Raises "Имя сервера не задано" / "Имя базы не задано".
bool CheckServerSettings();
// Raises the [CLIENT] message when the client or report folder is not set
// or the client folder is missing.
void CheckClientFolders();
// Opens the local store in Folder; raises the [CLIENT] message as above.
bool OpenLocalPdx(TDataModuleConnect &module, const QString &folder);
bool FolderExists(const QString &folder);

// The connection dialog on Database; true for OK (Database is then open).
bool ShowConnectDialog(TAliasDatabase &database, bool resetToDefaults);
// The login dialog; true for OK with the entered user name and password.
// It proposes the user and password of the [SERVER] settings, or with
// FromSettings off the values passed in (a second try).
bool ShowLoginDialog(QString &userName, QString &password, bool fromSettings = true);

// The ini file that stands in for the current user's registry, and the
// keys of the remembered logon.
QString RegistryIniPath();
extern const QString kSetConnectKey;        // "Software\Marel\Tavrix7\SetConnect"
extern const QString kSetConnectServersKey; // its sub-key "Servers"

} // namespace tvrx
