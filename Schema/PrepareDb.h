#pragma once
// The server job: the one object through which the setup library and the
// administrator work on a database server. It owns the connection, lists,
// creates and drops databases, keeps logins, users and groups, grants,
// runs SQL files, checks a database and hands out backup and restore jobs.
//
//   auto job = schema::CreateMakeDBReady("sqlite:/srv/marel");   // or "dbhost:5432", "(local)"
//   job->SetLogin("admin"); job->SetPassword(password);
//   job->SetConnected(true);
//   job->Databases()->Create("sklad");
//   job->SetDatabaseName("sklad");
//   job->ApplySchemaFiles({"/opt/marel/schema/goods.scm"}, true);
//
// Servers. "sqlite:" + a data folder: a database is the file <name>.db
// there, and the login and password open each file whose catalogue knows
// them (a login belongs to one file and is its user at once). Any other
// name is a PostgreSQL server "host[:port]"; "(local)" is the local socket.
// The operating-system authentication is the system user over the local
// socket, without a password. Connections speak UTF-8 with DateStyle ISO.
//
// Logins and users. On PostgreSQL a login is a role of the server; it is a
// user of a database while that database's list (MRL_USERS) has it. A
// user's name is its login's. Database, login and group names follow
// LoginCatalogue::isValidName and are quoted, never spliced.
//
// Failures raise mrl::Error (the server's own message where it gave one).

#include "Schema/BackupRestore.h"
#include "Schema/FileSystem.h"
#include "Schema/Idb.h"

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace schema {

// Which objects a grant covers (one byte). Every caller passes kGrantDefault.
enum GrantFlag : int {
    kGrantUserTables = 1,
    kGrantSystemTables = 2,
    kGrantUserViews = 4,
    kGrantSystemViews = 8,
    kGrantUserProcedures = 16,
    kGrantSystemProcedures = 32,
    kGrantDefault = kGrantUserTables | kGrantUserViews | kGrantUserProcedures,
};

// A database's state as IDatabases::List gives it.
enum DatabaseState : int {
    kDatabaseSuspect = 1,    // cannot be opened or its schema read ("SP")
    kDatabaseRecovering = 2, // the server recovers, or a hot journal is left ("RC")
};

struct TLoginMapping {
    QString DatabaseName;
    QString UserName;
};

// The findings of CheckDatabase: what the engine's checks reported (before
// and after the repair) and whether the database is sound now.
struct TCheckReport {
    QStringList findings;
    bool sound = false;
};

class IGroup {
public:
    virtual ~IGroup() = default;
    virtual QString GetName() const = 0;
    // "public", the administrators' role and the server's pg_* roles.
    virtual bool IsFixedRole() const = 0;
    virtual int MemberCount() const = 0;
    virtual QString GetMember(int index) const = 0;
};

class IUser {
public:
    virtual ~IUser() = default;
    virtual void ListGroups(QStringList &list) = 0;
    virtual void AddToGroup(const QString &role) = 0;
    virtual QString GetName() const = 0;
    virtual QString GetLogin() const = 0;
    virtual void LeaveGroup(const QString &role) = 0;
};

class ILogin {
public:
    virtual ~ILogin() = default;
    virtual QString GetName() const = 0;
    // The databases where the login is a user, read on first use.
    virtual int MappingCount() = 0;
    virtual TLoginMapping GetMapping(int index) = 0;
    virtual void SetPassword(const QString &password) = 0;
};

class IDatabases {
public:
    virtual ~IDatabases() = default;
    // Names in order; States, when given, gets each name's DatabaseState bits.
    // A leftover of an interrupted restore is listed as suspect.
    virtual void List(QStringList &list, QList<int> *states = nullptr) = 0;
    // Owned by the job's login, with the login catalogue and the rights
    // tables' protection in place; a failure half-way drops it again.
    virtual void Create(const QString &name) = 0;
    // Refused while somebody has the database open, or for no such database.
    virtual void Drop(const QString &name) = 0;
};

class IGroups {
public:
    virtual ~IGroups() = default;
    virtual void List(QStringList &list) = 0;
    // Those of Groups that are fixed roles (IGroup::IsFixedRole), told at
    // once for a whole page of groups.
    virtual QStringList FixedRoles(const QStringList &groups) = 0;
    virtual void Add(const QString &name) = 0;
    virtual std::shared_ptr<IGroup> Get(const QString &name) = 0;
    virtual void Delete(const QString &name) = 0;
};

class IUsers {
public:
    virtual ~IUsers() = default;
    // The application users: every user of the current database but its owner.
    virtual void List(QStringList &list) = 0;
    virtual std::shared_ptr<IUser> Get(const QString &name) = 0;
    // UserName empty or the login's own; Group empty for none.
    virtual void Add(const QString &login, const QString &userName, int grantFlags, const QString &group) = 0;
    virtual void Drop(const QString &name) = 0;
};

class ILogins {
public:
    virtual ~ILogins() = default;
    virtual void List(QStringList &list) = 0;
    virtual std::shared_ptr<ILogin> Get(const QString &name) = 0;
    // Removes the login's user from every database first; refused while the
    // login owns a database.
    virtual void Drop(const QString &name) = 0;
    virtual void Add(const QString &name, const QString &password) = 0;
};

class IMakeDBReady {
public:
    virtual ~IMakeDBReady() = default;

    virtual QString GetDatabaseName() const = 0;
    virtual void SetDatabaseName(const QString &name) = 0;
    virtual void SetServerName(const QString &name) = 0;
    virtual QString GetServerName() const = 0;
    virtual QString GetPassword() const = 0;
    virtual void SetPassword(const QString &password) = 0;
    virtual QString GetLogin() const = 0;
    virtual void SetLogin(const QString &login) = 0;

    // Each connects first; the lists work on the current database.
    virtual std::shared_ptr<IDatabases> Databases() = 0;
    virtual std::shared_ptr<IGroups> Groups() = 0;
    virtual std::shared_ptr<IUsers> Users() = 0;
    virtual std::shared_ptr<ILogins> Logins() = 0;

    virtual bool GetConnected() = 0;
    // Nothing when the state already matches.
    virtual void SetConnected(bool on) = 0;
    virtual void ListLoginsWithoutUser(QStringList &list) = 0;
    virtual std::shared_ptr<TBackup> GetBackup() = 0;
    // Without a current database the restore has no target until
    // TRestore::SetDatabase names one.
    virtual std::shared_ptr<TRestore> GetRestore() = 0;
    virtual void SetWindowsAuth(bool on) = 0;
    // The file read as IBM866, run batch by batch ("GO" lines) on the
    // current database. Messages gets the server's messages as
    // "Severity=%d, MessageNumber=%d, MessageState=%d, Message=%s"; a failing
    // batch stops the run with its error, the lines before it kept.
    virtual void RunSqlFile(const QString &file, QStringList *messages) = 0;
    // The schema of the library "rebuild" (the company schema files), by
    // comparator 1; no grants follow.
    virtual void RebuildSchema() = 0;
    virtual void ListServerFolders(const QString &path, QStringList &list) = 0;
    virtual void ListBackupMedia(QStringList &list) = 0;
    virtual void GrantToAllUsers(int grantFlags) = 0;
    // Needs a connection. No single-user mode: others keep working while
    // the engine's checks run and the indexes are rebuilt.
    virtual TCheckReport CheckDatabase() = 0;
    // The current database's connection (opened on demand).
    virtual mrl::db::Database GetServerDatabase() = 0;
    // Kind 2 for the files. One transaction holds the schema, the access
    // list's grants, the users' rights, the rights guard and (Store) the
    // files' store: a failure of any leaves the database as it was.
    virtual void ApplySchemaFiles(const QStringList &files, bool store) = 0;
    virtual void ApplySchema(const IDatabaseInfo &schema, int comparatorKind) = 0;
    // "(local)" first, then the servers of servers.ini.
    virtual void ListServers(QStringList &list) = 0;
    virtual void RestoreSchemaFiles(const QString &folder) = 0;
    virtual void GetVersion(int &major, int &minor, QString &serverVersion) = 0;
    virtual std::unique_ptr<TSQLServerFileSystem> GetFileSystem() = 0;
    virtual void RefreshDatabases() = 0;
    // PostgreSQL: the current database's English messages (lc_messages)
    // and DateStyle ISO, set for it with Fix. SQLite: True.
    virtual bool CheckDefaultLanguage(bool fix) = 0;
};

// What the job runs after the catalogue's grants, in their transaction:
// the protection of the rights tables, which lives above this library
// (srv::SecureRightsTables). Empty: nothing.
using RightsGuard = std::function<void(mrl::db::Database)>;

// A disconnected job with the login "sa", as the server names it.
std::shared_ptr<IMakeDBReady> CreateMakeDBReady(const QString &serverName, RightsGuard guard = {});

// servers.ini of the Windows folder (mrl::folders): the key names of its
// section [ConnectTo], in file order.
QStringList ServerAliases();

} // namespace schema
