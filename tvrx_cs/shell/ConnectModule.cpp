/*
 * Owns the session's database connections and carries out the login that opens them. LoginUser
 * checks the settings, makes a new module, asks for the name and password, opens the main
 * connection, then the second one and the pool, and finally records the user in CurrentUser and
 * Config. The module is a single shared object, null before CreateConnectModule and after
 * FreeConnectModule. Connections are found by alias, so an old module has to be gone before a new
 * one opens its own.
 */
#include "tvrx_cs/shell/ConnectModule.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/db/Catalogue.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/SqlError.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/LocalTables.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/LoginDialogs.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace tvrx {

const QString kSetConnectKey = QStringLiteral("Software\\Marel\\Tavrix7\\SetConnect");
const QString kSetConnectServersKey = QStringLiteral("Software\\Marel\\Tavrix7\\SetConnect\\Servers");

namespace {
std::unique_ptr<TDataModuleConnect> &connectModule()
{
    // Made on first use and empty until a module is created, so callers of ConnectModule must
    // expect null.
    static std::unique_ptr<TDataModuleConnect> module;
    return module;
}

mrl::db::ConnectionParams toConnectionParams(const TDbLoginParams &p)
{
    mrl::db::ConnectionParams params = mrl::db::ConnectionParams::fromServerName(
        p.server, p.database, p.user, p.password, Config().clientFolder);
    // Any other file is refused as it is, not made into an empty database.
    params.requiredTable = QStringLiteral("SCLAD_R");
    // SQLite runs its procedures in the program always.
    if (params.engine == mrl::db::Engine::PostgreSQL) {
        params.procedureServer = GetProcedureServerName();
        params.procedureServerFingerprint = GetProcedureServerFingerprint();
    }
    return params;
}

bool isLoginRefused(const mrl::db::SqlError &e)
{
    return e.kind() == mrl::db::SqlError::Kind::LoginFailed;
}
} // namespace

QString RegistryIniPath()
{
    return mrl::folders::withSlash(mrl::folders::windowsFolder()) + QStringLiteral("marelreg.ini");
}

// ---- TAliasDatabase -----------------------------------------------------------

void TAliasDatabase::Open()
{
    // The alias has to be free before it is opened again. If the open then throws, the previous
    // connection is already gone.
    Close();
    mrl::db::Database::open(toConnectionParams(Params), m_alias);
}

void TAliasDatabase::Close()
{
    if (mrl::db::Database db = Handle(); !db.isNull())
        db.remove();
}

bool TAliasDatabase::Connected() const
{
    const mrl::db::Database db = Handle();
    // False both when nothing is registered under the alias and when the connection exists but is
    // closed.
    return !db.isNull() && db.isOpen();
}

// ---- the module ------------------------------------------------------------------

TDataModuleConnect::TDataModuleConnect(QObject *parent)
    : QObject(parent)
{
}

TDataModuleConnect::~TDataModuleConnect()
{
    // The pool's clones hang on MARELMAIN; they go first.
    FreeDatabasePool();
    DatabaseSclad.Close();
    DatabaseMain.Close();
    // The local store is opened by OpenLocalPdx under a fixed alias and has no member object, so
    // it is looked up by name.
    if (mrl::db::Database pdx = mrl::db::Database::find(QString::fromLatin1(ClientLocalAlias)); !pdx.isNull())
        pdx.remove();
}

void CreateConnectModule()
{
    // The old module is destroyed before the new one is built. Assignment alone would build first
    // and destroy after, and the old destructor, which works by alias and on the shared pool,
    // would run with the new module already in existence.
    connectModule().reset();
    connectModule() = std::make_unique<TDataModuleConnect>();
}

TDataModuleConnect *ConnectModule()
{
    return connectModule().get();
}

void FreeConnectModule()
{
    connectModule().reset();
}

TDbLoginParams MainDatabaseParams()
{
    return ConnectModule() ? ConnectModule()->DatabaseMain.Params : TDbLoginParams{};
}

QString DbUserNameOrEmpty()
{
    // An empty name covers three cases: no module, a closed main connection, and a query that
    // fails with mrl::Error.
    if (!ConnectModule() || !ConnectModule()->DatabaseMain.Connected())
        return QString();
    try {
        return ConnectModule()->DatabaseMain.Handle().catalogue().currentUser();
    } catch (const mrl::Error &) {
        return QString();
    }
}

// ---- login ---------------------------------------------------------------------------

bool CheckServerSettings()
{
    // A name made only of spaces counts as missing. The function reports trouble by throwing; its
    // result is never false.
    if (GetServerName().trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Имя сервера не задано"));
    if (GetMainDatabaseName().trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Имя базы не задано"));
    return true;
}

bool ConnectDatabases(TDataModuleConnect &module, const QString &userName, const QString &password)
{
    CheckServerSettings();
    // Open reads Params, so they are filled first. Only the user name is trimmed; spaces in a
    // password are kept.
    module.DatabaseMain.Params = TDbLoginParams{GetServerName(), GetMainDatabaseName(), userName.trimmed(), password};
    module.DatabaseMain.Open();
    // A procedure server that cannot be reached is said at the login, not
    // at the first save.
    mrl::db::CheckProcedureServer(module.DatabaseMain.Handle());
    ReconnectScladDatabase(module);
    return true;
}

void ReconnectScladDatabase(TDataModuleConnect &module)
{
    // The second connection uses the same server, database, user and password as the main one, so
    // the main Params must be set before this call.
    module.DatabaseSclad.Params = module.DatabaseMain.Params;
    module.DatabaseSclad.Open();
    // The clones of an earlier login carry its user: the pool is made anew.
    FreeDatabasePool();
    // The pool is built on the main handle, so the main connection must already be open here.
    InitDatabasePool(GetConnectMode(), module.DatabaseMain.Handle());
}

bool LoginUser(bool profileMode)
{
    // Settings that cannot make a session are reported before the password is asked.
    CheckClientFolders();
    if (!profileMode)
        CheckServerSettings();
    // Made only after the checks, so bad settings leave an earlier module and its connections
    // untouched. From here on the earlier session is closed, even if the user cancels the dialog.
    CreateConnectModule();
    TDataModuleConnect &module = *ConnectModule();
    QString userName;
    QString password;
    if (profileMode) {
        if (!ShowConnectDialog(module.DatabaseMain, true))
            return false;
        // In this mode the dialog works on DatabaseMain itself, so the name and password are read
        // back from its Params, and only the second connection and the pool remain to be opened.
        userName = module.DatabaseMain.Params.user;
        password = module.DatabaseMain.Params.password;
        ReconnectScladDatabase(module);
    } else {
        bool proposed = false;
        for (;;) {
            if (proposed) {
                // A second try starts from what the user typed.
                if (!ShowLoginDialog(userName, password, false))
                    return false;
            } else if (!ShowLoginDialog(userName, password)) {
                return false;
            }
            proposed = true;
            // Only an SqlError leads to another try; an mrl::Error about a missing server name,
            // for example, leaves LoginUser. After a refused login as "user1" the dialog comes
            // back with "user1" and an empty password. A half-finished attempt needs no cleanup
            // here, because Open closes its alias first.
            try {
                ConnectDatabases(module, userName, password);
                break;
            } catch (const mrl::db::SqlError &e) {
                // Wrong password and unreachable server alike: the user may try again.
                ShowError(isLoginRefused(e) ? QStringLiteral("Ошибка ввода пароля !!!") : e.message());
                password.clear();
            }
        }
    }

    // Reached only after a successful login. Values of an earlier user are dropped so that the new
    // session cannot show the old group or ids.
    TCurrentUser &current = CurrentUser();
    current.dbUserName.clear();
    current.groupName.clear();
    current.loginName = userName.trimmed();
    current.userId = -1;
    current.loginSid = -1;

    TConfigType &config = Config();
    config.loginName = userName.trimmed();
    config.loginPassword = password;
    // Asked over the main connection, so it has to follow the login; it stays empty if the name
    // cannot be read.
    config.userName = DbUserNameOrEmpty();
    return true;
}

// ---- local store --------------------------------------------------------------------

bool FolderExists(const QString &folder)
{
    // A search for "*.*" finds at least "." in any existing folder; an empty
    // path searches the current folder.
    return QFileInfo(folder.isEmpty() ? QDir::currentPath() : folder).isDir();
}

void CheckClientFolders()
{
    const TConfigType &config = Config();
    // The client folder is tested for being empty separately, because FolderExists takes an empty
    // path as the current folder and would accept it. The report folder only has to be named.
    if (config.reportFolder.isEmpty() || config.clientFolder.isEmpty() || !FolderExists(config.clientFolder))
        throw mrl::Error(QStringLiteral("Одна из папок указанных в секции [CLIENT] файла MAREL'.INI или не указана "
                                        "или не существует MarelDir= %1, ReportDir=%2")
                             .arg(config.clientFolder, config.reportFolder));
}

bool OpenLocalPdx(TDataModuleConnect &module, const QString &folder)
{
    CheckClientFolders();
    OpenLocalDatabase(folder, QString::fromLatin1(ClientLocalAlias));
    // Recorded after the open, so an exception there leaves the previous path in place.
    module.MarelPdxPath = folder;
    return true;
}

} // namespace tvrx
