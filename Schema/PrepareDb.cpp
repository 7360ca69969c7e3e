/*
 * Carries out administrative work on a database server: it lists, makes and drops databases,
 * manages users, groups and logins, applies schemas with their rights, and checks or backs up
 * data. TMakeDBReady does the work and holds the shared state, a server connection and a
 * connection to the current database; small objects for users and logins call back into it. A
 * server name starting with "sqlite:" means a folder of .db files, any other name a PostgreSQL
 * server, and nearly every operation branches on that. Server, login and password have to be set
 * before the first operation that connects, and a database name before one that works inside a
 * database.
 */
#include "Schema/PrepareDb.h"

#include "Schema/DbCompare.h"
#include "Schema/DbMultiFile.h"
#include "Schema/SchStore.h"
#include "Schema/SchemaLibrary.h"
#include "Schema/SqlScript.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/db/Backup.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "platform/db/ServerMessages.h"
#include "platform/db/SqlError.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>

#include <sqlite3.h>

#include <cstring>
#include <optional>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace schema {

namespace {

using mrl::db::ConnectionParams;
using mrl::db::Database;
using mrl::db::Engine;
using mrl::db::LoginCatalogue;

// Matched without regard to case; what follows it is the data folder, so "sqlite:/srv/data" stands
// for the files in /srv/data.
const QLatin1String kSqliteServerPrefix("sqlite:");
const QLatin1String kSqliteExtension(".db");
const QLatin1String kLocalServer("(local)");
// A PostgreSQL session must belong to some database. Server-wide questions are asked from this
// one, so the job can connect before any database is chosen; pgDatabases leaves it out of its
// list.
const QLatin1String kMaintenanceDatabase("postgres");

// The server connection, the current one and short-lived ones can be open at the same time, so
// each needs a name of its own.
QString prepareConnectionName()
{
    return mrl::db::ScopedConnection::uniqueName(QStringLiteral("MARELJOB"));
}

// A connection of the job's own, removed with the object.
class JobConnection : public mrl::db::ScopedConnection {
public:
    explicit JobConnection(const ConnectionParams &p) : ScopedConnection(p, QStringLiteral("MARELJOB")) {}
};

// Create and Drop call this before the name becomes a path in the data folder or part of a
// statement.
void checkDatabaseName(const QString &name)
{
    if (!LoginCatalogue::isValidName(name))
        throw mrl::Error(QStringLiteral("Недопустимое имя базы данных «%1»: допускаются латинские буквы, цифры и знак "
                                        "подчёркивания, первой — буква или знак подчёркивания, не длиннее %2 знаков.")
                             .arg(name)
                             .arg(LoginCatalogue::MaxNameLength));
}

QString pgQuotedName(const QString &name)
{
    // The quotes are added without escaping, so the name check has to come first. An identifier in
    // CREATE DATABASE cannot be passed as a bound value.
    LoginCatalogue::checkName(name);
    return u'"' + name + u'"';
}

QString osUserName()
{
    // Takes the effective user, the one the process acts as, and falls back to the environment
    // only when the system has no account entry for that id.
    if (const passwd *pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// An SQLite file's state without the login: can its schema be read, is a
// hot journal left beside it.
int sqliteFileState(const QString &path)
{
    // The two flags are independent and may both be set; zero means the schema could be read and
    // no journal with content lies beside the file.
    int state = 0;
    const QFileInfo journal(path + QLatin1String("-journal"));
    if (journal.exists() && journal.size() > 0)
        state |= kDatabaseRecovering;
    sqlite3 *h = nullptr;
    bool readable = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    // SQLite opens a file without reading it, so a file that is no database is noticed only by
    // this first query.
    if (readable)
        readable = sqlite3_exec(h, "SELECT COUNT(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK;
    // A failed open can still leave a handle that has to be closed, and closing a null one does
    // nothing.
    sqlite3_close(h);
    if (!readable)
        state |= kDatabaseSuspect;
    return state;
}

class TMakeDBReady;

// Holds a database handle instead of the job, so it keeps addressing the database that was current
// when getUser made it. User and login share one name, as addUser insists.
class TUser : public IUser {
public:
    TUser(Database db, QString name) : m_db(std::move(db)), m_name(std::move(name)) {}
    void ListGroups(QStringList &list) override { list = LoginCatalogue(m_db).rolesOf(m_name); }
    void AddToGroup(const QString &role) override { LoginCatalogue(m_db).addMember(role, m_name); }
    QString GetName() const override { return m_name; }
    QString GetLogin() const override { return m_name; }
    void LeaveGroup(const QString &role) override { LoginCatalogue(m_db).removeMember(role, m_name); }

private:
    Database m_db;
    QString m_name;
};

// A snapshot: the members are those found when Get made the object, and later changes to the role
// do not show in it.
class TGroup : public IGroup {
public:
    TGroup(QString name, bool fixed, QStringList members)
        : m_name(std::move(name)), m_fixed(fixed), m_members(std::move(members)) {}
    QString GetName() const override { return m_name; }
    bool IsFixedRole() const override { return m_fixed; }
    int MemberCount() const override { return int(m_members.size()); }
    QString GetMember(int index) const override
    {
        if (index < 0 || index >= m_members.size())
            throw mrl::Error(QStringLiteral("Нет участника группы %1 с номером %2").arg(m_name).arg(index));
        return m_members.at(index);
    }

private:
    QString m_name;
    bool m_fixed;
    QStringList m_members;
};

// Keeps the job alive through its shared pointer. The mappings are collected on first use, which
// may open several databases, and then kept, so a changed mapping shows only in a newly fetched
// object.
class TLogin : public ILogin {
public:
    TLogin(std::shared_ptr<TMakeDBReady> job, QString name) : m_job(std::move(job)), m_name(std::move(name)) {}
    QString GetName() const override { return m_name; }
    int MappingCount() override { return int(mappings().size()); }
    TLoginMapping GetMapping(int index) override
    {
        const QList<TLoginMapping> &m = mappings();
        if (index < 0 || index >= m.size())
            throw mrl::Error(QStringLiteral("Нет сопоставления пользователя %1 с номером %2").arg(m_name).arg(index));
        return m.at(index);
    }
    void SetPassword(const QString &password) override;

private:
    const QList<TLoginMapping> &mappings();
    std::shared_ptr<TMakeDBReady> m_job;
    QString m_name;
    std::optional<QList<TLoginMapping>> m_mappings;
};

// One object serves as job, database list and group list; the two List methods stay apart by their
// parameters. It must be owned by a shared_ptr, as CreateMakeDBReady makes it, because
// shared_from_this is used to hand out the interfaces.
class TMakeDBReady : public IMakeDBReady,
                     public IDatabases,
                     public IGroups,
                     public std::enable_shared_from_this<TMakeDBReady> {
public:
    TMakeDBReady(QString serverName, RightsGuard guard) : m_serverName(std::move(serverName)), m_guard(std::move(guard)) {}
    ~TMakeDBReady() override { disconnect(); }

    // --- IMakeDBReady -----------------------------------------------------------
    QString GetDatabaseName() const override { return m_database; }
    // Choosing another database closes the connection to the old one; the new one is opened at the
    // next current(). The name is not checked here, so it may be that of a database still to be
    // made.
    void SetDatabaseName(const QString &name) override
    {
        if (name != m_database)
            closeCurrent();
        m_database = name;
    }
    void SetServerName(const QString &name) override { m_serverName = name; }
    QString GetServerName() const override { return m_serverName; }
    QString GetPassword() const override { return m_password; }
    void SetPassword(const QString &password) override { m_password = password; }
    QString GetLogin() const override { return m_login; }
    void SetLogin(const QString &login) override { m_login = login; }

    // The returned pointer addresses the interface part of this object but shares the job's
    // reference count, so the job lives as long as a caller holds it.
    std::shared_ptr<IDatabases> Databases() override { connect(); return {shared_from_this(), static_cast<IDatabases *>(this)}; }
    std::shared_ptr<IGroups> Groups() override { connect(); return {shared_from_this(), static_cast<IGroups *>(this)}; }
    std::shared_ptr<IUsers> Users() override { connect(); return usersInterface(); }
    std::shared_ptr<ILogins> Logins() override { connect(); return loginsInterface(); }

    // Asks the server instead of trusting the flag: a connection that broke since it was opened
    // counts as not connected, which lets connect() open it anew.
    bool GetConnected() override
    {
        if (!m_connected)
            return false;
        if (isSqlite())
            return QFileInfo(m_folder).isDir();
        try {
            m_server.scalar(QStringLiteral("SELECT 1"));
            return true;
        } catch (const mrl::Error &) {
            return false;
        }
    }
    void SetConnected(bool on) override
    {
        // Compared with the probed state, so switching on after a lost connection does reconnect,
        // and switching on a working one changes nothing.
        if (on == GetConnected())
            return;
        if (on)
            connect();
        else
            disconnect();
    }
    void ListLoginsWithoutUser(QStringList &list) override
    {
        connect();
        list = LoginCatalogue(current()).loginsWithoutUser();
    }
    std::shared_ptr<TBackup> GetBackup() override
    {
        connect();
        requireDatabase();
        return std::make_shared<TBackup>(databaseParams(m_database), jobDatabaseName(m_database), backupTools());
    }
    std::shared_ptr<TRestore> GetRestore() override
    {
        connect();
        // A restore may make the server's first database: with none current
        // the job has no target yet, and its caller names one.
        if (m_database.isEmpty())
            return std::make_shared<TRestore>(databaseParams(isSqlite() ? QString() : QString(kMaintenanceDatabase)),
                                              QString(), backupTools());
        return std::make_shared<TRestore>(databaseParams(m_database), jobDatabaseName(m_database), backupTools());
    }
    void SetWindowsAuth(bool on) override { m_windowsAuth = on; }
    void RunSqlFile(const QString &file, QStringList *messages) override;
    void RebuildSchema() override
    {
        connect();
        // Goes straight to CompareSchema, so the grants and the guard that apply() adds before the
        // commit take no part here.
        const auto wanted = LoadSchemaDll(QString::fromLatin1(kDefaultSchemaLibrary));
        CompareOptions o;
        o.kind = 1;
        CompareSchema(*wanted, current(), o);
    }
    void ListServerFolders(const QString &path, QStringList &list) override
    {
        connect();
        QString p = path;
        // "/srv/" becomes "/srv", while the root "/" has only one character and is kept.
        if (p.size() > 1 && p.endsWith(u'/'))
            p.chop(1);
        list.clear();
        for (const TServerListing::Entry &e : TLocalServerListing().DirTree(p))
            if (!e.isFile)
                list << e.name;
    }
    void ListBackupMedia(QStringList &list) override
    {
        connect();
        list = TLocalServerListing().Drives();
    }
    void GrantToAllUsers(int grantFlags) override;
    TCheckReport CheckDatabase() override;
    Database GetServerDatabase() override
    {
        connect();
        return current();
    }
    void ApplySchemaFiles(const QStringList &files, bool store) override
    {
        connect();
        const auto wanted = LoadScmFileList(files);
        // The list is passed by address and a null pointer means nothing is to be stored. The
        // address stays valid because the comparison finishes within this call.
        apply(*wanted, 2, store ? &files : nullptr);
    }
    void ApplySchema(const IDatabaseInfo &schema, int comparatorKind) override
    {
        connect();
        apply(schema, comparatorKind);
    }
    void ListServers(QStringList &list) override
    {
        // Needs no connection. The local server comes first, and since removeDuplicates keeps the
        // first occurrence, an alias of the same name does not move it.
        list = QStringList{kLocalServer} + ServerAliases();
        list.removeDuplicates();
    }
    void RestoreSchemaFiles(const QString &folder) override
    {
        connect();
        // The namespace is needed: inside the class the plain name finds this method itself and
        // hides the free function.
        schema::RestoreSchemaFiles(folder, current());
    }
    void GetVersion(int &major, int &minor, QString &serverVersion) override
    {
        connect();
        major = 1;
        minor = 0;
        if (isSqlite())
            serverVersion = QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
        else
            serverVersion = m_server.scalar(QStringLiteral("SELECT version()")).toString();
    }
    std::unique_ptr<TSQLServerFileSystem> GetFileSystem() override
    {
        connect();
        return std::make_unique<TSQLServerFileSystem>();
    }
    // There is no cached list to renew, as List reads the folder or the server at each call;
    // making sure of the connection is enough.
    void RefreshDatabases() override { connect(); }
    bool CheckDefaultLanguage(bool fix) override;

    // --- IDatabases -------------------------------------------------------------
    void List(QStringList &list, QList<int> *states) override;
    void Create(const QString &name) override;
    void Drop(const QString &name) override;

    // --- IGroups ----------------------------------------------------------------
    void List(QStringList &list) override { listGroups(list); }
    QStringList FixedRoles(const QStringList &groups) override
    {
        QStringList fixed;
        if (isSqlite())
            return fixed;
        // The administrators' role is asked for once and used for the whole list, where
        // groupIsFixed would ask again for each name.
        const QString admins = LoginCatalogue(current()).administratorsRole();
        for (const QString &g : groups)
            if (isFixedRoleName(g, admins))
                fixed << g;
        return fixed;
    }
    void Add(const QString &name) override { LoginCatalogue(current()).createRole(name); }
    std::shared_ptr<IGroup> Get(const QString &name) override;
    void Delete(const QString &name) override
    {
        if (groupIsFixed(name))
            throw mrl::Error(QStringLiteral("Группу %1 удалить нельзя.").arg(name));
        LoginCatalogue(current()).dropRole(name);
    }

    // Users and logins have operations of the same names as the groups':
    // their interfaces are adapters (TUsers, TLogins) over these.
    void listUsers(QStringList &list)
    {
        // The owner is left out, so grants made from this list, in apply() and GrantToAllUsers, do
        // not touch the owner's rights.
        LoginCatalogue c(current());
        const QString owner = c.ownerLogin();
        list.clear();
        for (const QString &u : c.logins())
            if (u != owner)
                list << u;
    }
    void listLogins(QStringList &list) { list = LoginCatalogue(loginsConnection()).serverLogins(); }
    void listGroups(QStringList &list)
    {
        list = LoginCatalogue(current()).roles();
        // PostgreSQL's "public" stands for everybody and is no role of its own, so it is added by
        // hand; Get treats the name specially too.
        if (!isSqlite())
            list.prepend(QStringLiteral("public"));
    }

    std::shared_ptr<IUser> getUser(const QString &name)
    {
        // One row's question, not the whole list: pages ask it per user.
        if (LoginCatalogue(current()).userId(name) < 0)
            throw mrl::Error(QStringLiteral("Нет пользователя %1.").arg(name));
        return std::make_shared<TUser>(current(), name);
    }
    void addUser(const QString &login, const QString &userName, int grantFlags, const QString &group)
    {
        // An empty user name means the same name as the login; a different one is refused before
        // anything is added.
        if (!userName.isEmpty() && userName != login)
            throw mrl::Error(QStringLiteral("Имя пользователя базы данных — имя его учётной записи: %1, не %2.").arg(login, userName));
        LoginCatalogue c(current());
        c.addUser(login);
        if (!group.isEmpty())
            c.addMember(group, login);
        // With no kGrantUserTables bit in the flags this does nothing, and the user is left with
        // the membership alone.
        grant({login}, grantFlags);
    }
    void dropUser(const QString &name) { LoginCatalogue(current()).dropUser(name); }

    std::shared_ptr<ILogin> getLogin(const QString &name)
    {
        if (!LoginCatalogue(loginsConnection()).serverLogins().contains(name))
            throw mrl::Error(QStringLiteral("Нет пользователя %1.").arg(name));
        return std::make_shared<TLogin>(shared_from_this(), name);
    }
    void addLogin(const QString &name, const QString &password)
    {
        LoginCatalogue(loginsConnection()).createServerLogin(name, password);
    }
    void dropLogin(const QString &name);
    void setLoginPassword(const QString &name, const QString &password)
    {
        LoginCatalogue(loginsConnection()).setPassword(name, password);
    }
    QList<TLoginMapping> loginMappings(const QString &login);

    std::shared_ptr<IUsers> usersInterface();
    std::shared_ptr<ILogins> loginsInterface();

private:
    // Derived from the server name at each call, so there is no separate engine flag to keep in
    // step.
    bool isSqlite() const { return m_serverName.startsWith(kSqliteServerPrefix, Qt::CaseInsensitive); }

    // The login's parameters for the database Name of the server (a file
    // <Name>.db in the data folder on SQLite).
    ConnectionParams databaseParams(const QString &name) const
    {
        // On SQLite the path is built from m_folder, which connect() fills in, so connect() has to
        // come first. With folder /srv/data the name "base" gives /srv/data/base.db.
        ConnectionParams p;
        if (isSqlite()) {
            p.engine = Engine::SQLite;
            p.path = QDir(m_folder).filePath(name + kSqliteExtension);
            p.user = m_login;
            p.password = m_password;
            return p;
        }
        QString server = m_serverName.trimmed();
        if (server.startsWith(kLocalServer, Qt::CaseInsensitive)) {
            // "(local)" alone leaves the port at its default, "(local):5433" leaves ":5433" here
            // and sets port 5433, and "(local)x" is refused. Names that do not start with
            // "(local)" are resolved by fromServerName.
            const QString rest = server.mid(kLocalServer.size());
            p.engine = Engine::PostgreSQL;
            if (rest.startsWith(u':'))
                p.port = rest.mid(1).toInt();
            else if (!rest.isEmpty())
                throw mrl::Error(QStringLiteral("Неверное имя сервера базы данных «%1»").arg(m_serverName));
            p.database = name;
        } else {
            p = ConnectionParams::fromServerName(server, name, QString(), QString());
        }
        if (m_windowsAuth) {
            p.host.clear(); // the local socket
            p.user = osUserName();
        } else {
            p.user = m_login;
            p.password = m_password;
        }
        return p;
    }
    // The name backup and restore jobs know the database by.
    QString jobDatabaseName(const QString &name) const { return isSqlite() ? name + kSqliteExtension : name; }
    mrl::db::BackupTools backupTools() const { return {}; }

    void connect()
    {
        // Called at the start of most operations, so it has to be cheap when all is well: one
        // probe, then return. When the probe fails, both connections are dropped before new ones
        // are opened.
        if (m_connected && GetConnected())
            return;
        disconnect();
        if (isSqlite()) {
            // Backslashes are turned before cleanPath, which works on forward slashes:
            // "sqlite:\srv\data\" becomes "/srv/data".
            m_folder = QDir::cleanPath(m_serverName.mid(kSqliteServerPrefix.size()).trimmed().replace(u'\\', u'/'));
            if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
                throw mrl::Error(QStringLiteral("Нет папки баз данных %1").arg(m_folder));
            // The files themselves check the login; the current one does now.
            if (!m_database.isEmpty() && QFileInfo::exists(databaseParams(m_database).path))
                current();
        } else {
            m_server = Database::open(databaseParams(kMaintenanceDatabase), prepareConnectionName());
        }
        // Set last, so that a missing folder or a refused login leaves the job marked as not
        // connected.
        m_connected = true;
    }
    void disconnect()
    {
        closeCurrent();
        if (!m_server.isNull())
            m_server.remove();
        // The null handle matters: isNull() is how the job tells that there is nothing left to
        // remove.
        m_server = Database();
        m_connected = false;
    }
    void closeCurrent()
    {
        if (!m_current.isNull())
            m_current.remove();
        m_current = Database();
    }
    void requireDatabase() const
    {
        if (m_database.isEmpty())
            throw mrl::Error(QStringLiteral("Не выбрана база данных"));
    }
    Database current()
    {
        // Opened at first use and kept until the database name changes, the job disconnects, or
        // the database or a login is dropped. Handles taken earlier should not be kept across
        // those operations.
        requireDatabase();
        if (m_current.isNull())
            m_current = Database::open(databaseParams(m_database), prepareConnectionName());
        return m_current;
    }
    // Where the server's logins are kept: the server on PostgreSQL, the
    // current file on SQLite.
    Database loginsConnection() { return isSqlite() ? current() : m_server; }
    void grant(const QStringList &users, int flags);
    // The schema, the files it came from (when stored), the access list's
    // grants, the users' rights and the guard in one transaction: a failure
    // of any leaves the database as it was.
    void apply(const IDatabaseInfo &wanted, int kind, const QStringList *storeFiles = nullptr)
    {
        CompareOptions o;
        o.kind = kind;
        o.tableAccess = true;
        // Runs inside the comparison's transaction, just before its commit. It captures this and
        // the caller's list by pointer, which holds because CompareSchema calls it before
        // returning.
        o.beforeCommit = [this, storeFiles](Database db) {
            if (storeFiles)
                StoreSchemaFiles(*storeFiles, db);
            QStringList users;
            // On SQLite the list stays empty, so grantIn skips the grants and runs just the guard.
            if (!isSqlite())
                listUsers(users);
            grantIn(db, users);
        };
        CompareSchema(wanted, current(), o);
    }
    // In the caller's transaction: the users' table rights anew, then the
    // rights tables' protection, which has the last word.
    void grantIn(Database db, const QStringList &users)
    {
        if (!users.isEmpty())
            LoginCatalogue(db).grantUsers(users);
        // The guard is optional. It runs after grantUsers because a grant made later could open
        // the tables it has just closed.
        if (m_guard)
            m_guard(db);
    }
    bool groupIsFixed(const QString &name)
    {
        if (isSqlite())
            return false;
        return isFixedRoleName(name, LoginCatalogue(current()).administratorsRole());
    }
    static bool isFixedRoleName(const QString &name, const QString &administratorsRole)
    {
        // Role names beginning with "pg_" are reserved by PostgreSQL for its own roles, so they
        // count as fixed, as do "public" and the administrators' role.
        return name.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0
            || name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive) || name == administratorsRole;
    }
    // The databases of a PostgreSQL server the job may ask about.
    // The database is there and takes connections (one being dropped no
    // longer does).
    bool pgAcceptsConnections(const QString &name)
    {
        // An unknown name gives no row and so an invalid value, which reads as "no", the same as a
        // database closed to connections or left half dropped.
        return m_server
            .scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n AND datallowconn AND datconnlimit <> -2"),
                    {{QStringLiteral("n"), name}})
            .isValid();
    }
    QStringList pgDatabases()
    {
        // Templates and the maintenance database are left out, so callers that walk this list,
        // such as dropLogin, do not go into them.
        QStringList out;
        mrl::db::Query q(m_server, QStringLiteral("SELECT CAST(datname AS VARCHAR), datallowconn FROM pg_database"
                                                  " WHERE NOT datistemplate AND datname <> 'postgres' ORDER BY 1"));
        q.exec();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    QString m_serverName;
    RightsGuard m_guard;
    // Used until SetLogin gives another; with Windows authentication on a PostgreSQL server it is
    // not used at all.
    QString m_login = QStringLiteral("sa");
    QString m_password;
    QString m_database;
    QString m_folder; // SQLite: the data folder
    // On PostgreSQL it replaces login and password by the account of the running process over the
    // local socket; the SQLite branch of databaseParams returns before looking at it.
    bool m_windowsAuth = false;
    bool m_connected = false;
    Database m_server;  // PostgreSQL: the maintenance database
    Database m_current; // the current database, opened on demand
};

// --- users and logins: their own interfaces over the job ---------------------------

class TUsers : public IUsers {
public:
    explicit TUsers(std::shared_ptr<TMakeDBReady> job) : m_job(std::move(job)) {}
    void List(QStringList &list) override { m_job->listUsers(list); }
    std::shared_ptr<IUser> Get(const QString &name) override { return m_job->getUser(name); }
    void Add(const QString &login, const QString &userName, int grantFlags, const QString &group) override
    {
        m_job->addUser(login, userName, grantFlags, group);
    }
    void Drop(const QString &name) override { m_job->dropUser(name); }

private:
    std::shared_ptr<TMakeDBReady> m_job;
};

class TLogins : public ILogins {
public:
    explicit TLogins(std::shared_ptr<TMakeDBReady> job) : m_job(std::move(job)) {}
    void List(QStringList &list) override { m_job->listLogins(list); }
    std::shared_ptr<ILogin> Get(const QString &name) override { return m_job->getLogin(name); }
    void Drop(const QString &name) override { m_job->dropLogin(name); }
    void Add(const QString &name, const QString &password) override { m_job->addLogin(name, password); }

private:
    std::shared_ptr<TMakeDBReady> m_job;
};

std::shared_ptr<IUsers> TMakeDBReady::usersInterface() { return std::make_shared<TUsers>(shared_from_this()); }
std::shared_ptr<ILogins> TMakeDBReady::loginsInterface() { return std::make_shared<TLogins>(shared_from_this()); }

void TLogin::SetPassword(const QString &password) { m_job->setLoginPassword(m_name, password); }

const QList<TLoginMapping> &TLogin::mappings()
{
    // An engaged but empty list is also a result, so a login without mappings is not searched for
    // again.
    if (!m_mappings)
        m_mappings = m_job->loginMappings(m_name);
    return *m_mappings;
}

// --- databases ------------------------------------------------------------------------

void TMakeDBReady::List(QStringList &list, QList<int> *states)
{
    connect();
    list.clear();
    if (states)
        states->clear();
    if (isSqlite()) {
        const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.db"), QStringLiteral("*.db.restore")},
                                                                 QDir::Files, QDir::Name);
        for (const QFileInfo &f : files) {
            // "base.db" is listed as "base", but what a restore left behind keeps its full file
            // name, which tells it apart from the database itself, and is marked suspect without
            // being opened.
            const bool leftover = mrl::db::IsRestoreLeftover(f.fileName());
            list << (leftover ? f.fileName() : f.completeBaseName());
            if (states)
                *states << (leftover ? kDatabaseSuspect : sqliteFileState(f.absoluteFilePath()));
        }
        return;
    }
    // Recovery concerns the whole server, so it is asked once and the flag goes to each database.
    const bool recovering = m_server.scalar(QStringLiteral("SELECT pg_is_in_recovery()")).toBool();
    for (const QString &name : pgDatabases()) {
        list << name;
        // Without a state list no database is opened, which keeps a plain listing quick.
        if (!states)
            continue;
        int state = recovering ? kDatabaseRecovering : 0;
        if (mrl::db::IsRestoreLeftover(name)) {
            state |= kDatabaseSuspect;
        } else {
            // Each database is tried with the job's own login. Whatever error stops the connection
            // or the query marks it suspect, so the flag can also mean that this login was
            // refused. The trial connection is closed when the block ends.
            try {
                JobConnection c(databaseParams(name));
                c.db().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class"));
            } catch (const mrl::Error &) {
                state |= kDatabaseSuspect;
            }
        }
        *states << state;
    }
}

void TMakeDBReady::Create(const QString &name)
{
    connect();
    checkDatabaseName(name);
    const ConnectionParams p = databaseParams(name);
    if (isSqlite()) {
        // Checked before the file is made, so an unfit login or password leaves nothing behind in
        // the folder.
        LoginCatalogue::checkName(m_login);
        LoginCatalogue::checkPassword(m_password);
        // Exclusively: an existing file is never taken over.
        const int fd = ::open(QFile::encodeName(p.path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw mrl::Error(QStringLiteral("Не удалось создать базу данных %1: %2")
                                 .arg(p.path, QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
        // The engine opens only a file that is a database already.
        sqlite3 *h = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(p.path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        // A new file has no bytes, and SQLite writes its header only with the first change. Making
        // a table and dropping it again leaves a valid database without tables.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(h, "CREATE TABLE MRL_NEW_FILE (A INTEGER); DROP TABLE MRL_NEW_FILE", nullptr, nullptr, nullptr);
        // The message belongs to the handle, so it is copied before the handle is closed.
        const QString why = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_close(h);
        if (rc != SQLITE_OK) {
            // Only a file made by this call can be removed here, since the exclusive open above
            // would have failed on one that existed.
            QFile::remove(p.path);
            throw mrl::Error(QStringLiteral("Не удалось создать базу данных %1: %2").arg(p.path, why));
        }
    } else {
        // template0 is the untouched template, and the one PostgreSQL lets be copied with an
        // encoding that differs from the template's own. The login the job connects with becomes
        // the owner.
        m_server.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8'")
                          .arg(pgQuotedName(name), pgQuotedName(p.user)));
    }
    try {
        // A separate connection is used, so the new database does not become the current one and
        // m_current stays as it was.
        JobConnection c(p);
        LoginCatalogue::initialize(c.db(), isSqlite() ? m_login : p.user, m_password);
        if (m_guard) {
            // The guard gets a write transaction of its own, as there is no schema comparison
            // around it here.
            mrl::db::Transaction tx(c.db(), mrl::db::TxMode::Write);
            m_guard(c.db());
            tx.commit();
        }
    } catch (...) {
        try {
            // By now the connection of the try block is closed, so it does not stand in the way of
            // the drop. A failure of the clean-up is swallowed so that the caller sees the first
            // error, the one that tells what went wrong.
            mrl::db::DropDatabase(p);
        } catch (const mrl::Error &) {
        }
        throw;
    }
}

void TMakeDBReady::Drop(const QString &name)
{
    connect();
    checkDatabaseName(name);
    const ConnectionParams p = databaseParams(name);
    if (!mrl::db::DatabaseExists(p))
        throw mrl::Error(QStringLiteral("Нет базы данных %1").arg(name));
    // The job's own open connection would hold up the drop. The name itself stays set, so a later
    // current() would try to open it again.
    if (name == m_database)
        closeCurrent();
    // A file that is no database cannot be locked, nor opened by anyone.
    if (isSqlite() && (sqliteFileState(p.path) & kDatabaseSuspect)) {
        // The companion files go too: SQLite would take a journal left behind as belonging to the
        // next database made under this name. A file with a hot journal but a readable schema does
        // not come this way and is dropped through the library.
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(p.path + QLatin1String(suffix));
        return;
    }
    mrl::db::DropDatabase(p);
}

// --- groups ---------------------------------------------------------------------------

std::shared_ptr<IGroup> TMakeDBReady::Get(const QString &name)
{
    LoginCatalogue c(current());
    // Tested before the role list, where "public" is not to be found; every login counts as its
    // member, and the spelling is made lower case.
    if (!isSqlite() && name.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0)
        return std::make_shared<TGroup>(QStringLiteral("public"), true, c.logins());
    if (!c.roles().contains(name))
        throw mrl::Error(QStringLiteral("Нет группы %1.").arg(name));
    return std::make_shared<TGroup>(name, groupIsFixed(name), c.members(name));
}

// --- logins ---------------------------------------------------------------------------

QList<TLoginMapping> TMakeDBReady::loginMappings(const QString &login)
{
    connect();
    QList<TLoginMapping> out;
    if (isSqlite()) {
        // An SQLite file keeps its own logins, so there is at most one mapping, in the current
        // database; other files in the folder are not searched.
        if (LoginCatalogue(current()).logins().contains(login))
            out.append({m_database, login});
        return out;
    }
    // Only databases that hold something of the login are opened: the others
    // may be busy with work of their own, or be copied from.
    const QStringList holding = LoginCatalogue(m_server).databasesHolding(login);
    for (const QString &name : pgDatabases()) {
        // Walking pgDatabases and filtering by holding keeps the order by name and leaves out
        // templates and the maintenance database.
        if (mrl::db::IsRestoreLeftover(name) || !holding.contains(name))
            continue;
        try {
            JobConnection c(databaseParams(name));
            if (LoginCatalogue(c.db()).logins().contains(login))
                out.append({name, login});
        } catch (const mrl::Error &) {
            // A database the job cannot open maps nobody it could show.
        }
    }
    return out;
}

void TMakeDBReady::dropLogin(const QString &name)
{
    connect();
    LoginCatalogue::checkName(name);
    if (isSqlite()) {
        LoginCatalogue(current()).dropLogin(name);
        return;
    }
    LoginCatalogue server(m_server);
    if (!server.serverLogins().contains(name))
        throw mrl::Error(QStringLiteral("Нет пользователя %1.").arg(name));
    // An owner is refused before anything changes: dropServerLogin refuses
    // it with its message and drops nothing.
    if (!server.databasesOwnedBy(name).isEmpty())
        server.dropServerLogin(name);
    // Its user goes from every database that holds anything of it first, or
    // the server would refuse to drop a role that still holds any. The rest
    // are not opened: they may be busy with work of their own, or be copied
    // from, which no other connection may hold up.
    const QStringList holding = server.databasesHolding(name);
    for (const QString &database : pgDatabases()) {
        if (mrl::db::IsRestoreLeftover(database) || !holding.contains(database))
            continue;
        // A database dropped since the list was read holds nothing of the
        // login. One being dropped ends our connection before it stops
        // taking new ones: try again, and pass over it once it is gone.
        for (int attempt = 1;; ++attempt) {
            try {
                JobConnection c(databaseParams(database));
                LoginCatalogue(c.db()).forgetLogin(name);
                break;
            } catch (const mrl::db::SqlError &) {
                // Decides whether the failure matters: a database that no longer takes connections
                // is passed over, otherwise the step is repeated. Failures at attempts 1 and 2
                // each wait 200 ms, and the third is raised, which happens before the login itself
                // is dropped.
                if (!pgAcceptsConnections(database))
                    break;
                if (attempt == 3)
                    throw;
                QThread::msleep(200);
            }
        }
    }
    // The job gives up its own connection to the current database before the role goes; current()
    // opens it again when next needed.
    closeCurrent();
    server.dropServerLogin(name);
}

// --- rights ---------------------------------------------------------------------------

void TMakeDBReady::grant(const QStringList &users, int flags)
{
    // Only tables are granted: procedures are ours, in the program, and the
    // schema makes no views.
    if (users.isEmpty() || !(flags & kGrantUserTables))
        return;
    Database db = current();
    // Opens its own transaction, unlike grantIn, which apply() calls inside the one the comparison
    // already holds.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    grantIn(db, users);
    tx.commit();
}

void TMakeDBReady::GrantToAllUsers(int grantFlags)
{
    connect();
    // On SQLite there are no table grants to give, so the call returns without asking for a
    // current database.
    if (isSqlite())
        return;
    QStringList users;
    listUsers(users);
    grant(users, grantFlags);
}

// --- SQL files ------------------------------------------------------------------------

void TMakeDBReady::RunSqlFile(const QString &file, QStringList *messages)
{
    // The file is read before connecting, so one that cannot be loaded fails without touching the
    // server or the caller's message list.
    const auto sql = LoadSqlFile(file, true);
    connect();
    Database db = current();
    if (messages)
        messages->clear();
    // The listener works as long as this object lives, so it has to be declared before the script
    // runs and stay in scope until it ends. Messages of other severities are ignored, and with a
    // null list so is everything.
    mrl::db::ServerMessages hear(db, [messages](const mrl::db::ServerMessage &m) {
        // SQL Server's informational severity is 10; its errors above.
        const bool informational = m.severity == QLatin1String("NOTICE") || m.severity == QLatin1String("INFO");
        const bool warning = m.severity == QLatin1String("WARNING");
        if (!messages || (!informational && !warning))
            return;
        bool digits = false;
        // Only an SQLSTATE made of digits gives a number: "01000" becomes 1000, while "42P01" does
        // not convert and is reported as 0.
        const int number = m.sqlState.toInt(&digits);
        *messages << QStringLiteral("Severity=%1, MessageNumber=%2, MessageState=%3, Message=%4")
                         .arg(warning ? 11 : 10)
                         .arg(digits ? number : 0)
                         .arg(1)
                         .arg(m.text);
    });
    RunSqlText(db, sql->GetText());
}

// --- check ----------------------------------------------------------------------------

namespace {

// Each row becomes one string with its cells joined by blanks, so a foreign key row of table, row
// id, parent and key number reads like "child 5 parent 0".
QStringList prepareColumn(Database db, const QString &sql)
{
    mrl::db::Query q(db, sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QStringLiteral(" "));
    }
    return out;
}

// SQLite's checks: what is wrong, empty when nothing.
QStringList sqliteFindings(Database db)
{
    QStringList found;
    try {
        // A sound database answers with the single row "ok", which is dropped so that an empty
        // list means no findings. An error during either check is itself recorded as a finding,
        // and what was found before it is kept.
        for (const QString &line : prepareColumn(db, QStringLiteral("PRAGMA integrity_check")))
            if (line != QLatin1String("ok"))
                found << line;
        for (const QString &line : prepareColumn(db, QStringLiteral("PRAGMA foreign_key_check")))
            found << QStringLiteral("Нарушена ссылка: %1").arg(line);
    } catch (const mrl::Error &e) {
        found << e.message();
    }
    return found;
}

// PostgreSQL's: amcheck over every B-tree index and every table of the
// current schema.
QStringList pgFindings(Database db)
{
    QStringList found;
    try {
        db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck"));
    } catch (const mrl::Error &e) {
        // Being unable to check counts as a finding, so CheckDatabase does not report such a
        // database as sound.
        return {QStringLiteral("Проверка amcheck недоступна: %1").arg(e.message())};
    }
    const QStringList indexes = prepareColumn(
        db, QStringLiteral("SELECT CAST(c.oid AS BIGINT) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid"
                           " JOIN pg_am a ON a.oid = c.relam JOIN pg_namespace n ON n.oid = c.relnamespace"
                           " WHERE a.amname = 'btree' AND n.nspname = current_schema() AND c.relpersistence <> 't'"
                           " ORDER BY 1"));
    for (const QString &oid : indexes) {
        // Each index has its own try block, so one damaged index adds its message and the rest are
        // still checked.
        try {
            // The second argument asks amcheck to verify also that every table row has its entry
            // in the index, not just that the index is well ordered.
            db.scalar(QStringLiteral("SELECT bt_index_check(CAST(:o AS OID), true)"), {{QStringLiteral("o"), oid.toLongLong()}});
        } catch (const mrl::Error &e) {
            found << e.message();
        }
    }
    mrl::db::Query heap(db, QStringLiteral("SELECT CAST(c.relname AS VARCHAR), v.blkno, v.msg FROM pg_class c"
                                           " JOIN pg_namespace n ON n.oid = c.relnamespace"
                                           " CROSS JOIN LATERAL verify_heapam(c.oid) v"
                                           " WHERE c.relkind = 'r' AND n.nspname = current_schema() ORDER BY 1, 2"));
    // All tables are checked by one query, so an error ends the pass; rows already fetched remain
    // in the list.
    try {
        heap.exec();
        while (heap.next())
            found << QStringLiteral("%1, страница %2: %3").arg(heap.value(0).toString(), heap.value(1).toString(), heap.value(2).toString());
    } catch (const mrl::Error &e) {
        found << e.message();
    }
    return found;
}

} // namespace

TCheckReport TMakeDBReady::CheckDatabase()
{
    // Unlike most operations this one does not connect by itself: the caller must have connected
    // the job before.
    if (!m_connected)
        throw mrl::Error(QStringLiteral("Нет соединения с сервером"));
    Database db = current();
    const bool sqlite = db.engine() == Engine::SQLite;
    TCheckReport report;
    const auto findings = [&] { return sqlite ? sqliteFindings(db) : pgFindings(db); };
    report.findings = findings();
    // The fast repair: indexes made again from their tables.
    try {
        // Runs even when the first check found nothing. A failure is added to the findings, which
        // then leads to the second check below.
        if (sqlite)
            db.execScript(QStringLiteral("REINDEX"));
        else
            db.execScript(QStringLiteral("REINDEX SCHEMA ") + db.dialect().quoteIdentifier(db.scalar(QStringLiteral("SELECT current_schema()")).toString()));
    } catch (const mrl::Error &e) {
        report.findings << QStringLiteral("Перестроение индексов не удалось: %1").arg(e.message());
    }
    if (report.findings.isEmpty()) {
        report.sound = true;
    } else {
        // If the first check reports two errors and this one none, sound becomes true while both
        // errors stay listed, followed by the closing note. Callers should therefore judge by
        // sound and not by whether findings is empty.
        const QStringList after = findings();
        if (after.isEmpty()) {
            report.sound = true;
            report.findings << QStringLiteral("Индексы перестроены, повторная проверка ошибок не нашла.");
        } else {
            report.findings << QStringLiteral("После перестроения индексов:");
            report.findings << after;
        }
    }
    if (!sqlite) {
        // Housekeeping only: a failure is noted in the findings but leaves sound as it was decided
        // above. VACUUM cannot run inside a transaction block, so none may be open here.
        try {
            db.execScript(QStringLiteral("VACUUM ANALYZE"));
        } catch (const mrl::Error &e) {
            report.findings << QStringLiteral("VACUUM ANALYZE не выполнен: %1").arg(e.message());
        }
    }
    return report;
}

bool TMakeDBReady::CheckDefaultLanguage(bool fix)
{
    connect();
    if (isSqlite())
        return true;
    Database db = current();
    // The values a new session of this database starts with.
    const QString messages = db.scalar(QStringLiteral("SELECT reset_val FROM pg_settings WHERE name = 'lc_messages'")).toString();
    const QString dateStyle = db.scalar(QStringLiteral("SELECT reset_val FROM pg_settings WHERE name = 'DateStyle'")).toString();
    // "C" and "POSIX" are the untranslated messages, English.
    const bool english = messages.isEmpty() || messages == QLatin1String("C") || messages.startsWith(QLatin1String("C."))
                      || messages == QLatin1String("POSIX") || messages.startsWith(QLatin1String("en"), Qt::CaseInsensitive);
    // Only the output style counts, so "ISO, MDY" passes as it is; the day-month order is set only
    // when the style itself has to be changed.
    const bool iso = dateStyle.startsWith(QLatin1String("ISO"), Qt::CaseInsensitive);
    if (english && iso)
        return true;
    // Without fix the method is a pure question: false means that at least one of the two settings
    // differs.
    if (!fix)
        return false;
    const QString quotedDb = db.dialect().quoteIdentifier(m_database);
    checkDatabaseName(m_database);
    // A setting of the database applies to sessions started later; the connection used here keeps
    // its old values until it is opened again. Only the setting that differs is altered.
    if (!english)
        db.exec(QStringLiteral("ALTER DATABASE %1 SET lc_messages TO 'C'").arg(quotedDb));
    if (!iso)
        db.exec(QStringLiteral("ALTER DATABASE %1 SET DateStyle TO 'ISO, DMY'").arg(quotedDb));
    return true;
}

} // namespace

std::shared_ptr<IMakeDBReady> CreateMakeDBReady(const QString &serverName, RightsGuard guard)
{
    // The job is made by make_shared because its methods call shared_from_this, which needs an
    // owning shared_ptr.
    return std::make_shared<TMakeDBReady>(serverName, std::move(guard));
}

QStringList ServerAliases()
{
    // Read afresh at each call, so a changed file is seen at once. The folder and the file name
    // are joined directly, so the folder text has to end with a separator.
    mrl::IniFile ini(mrl::folders::windowsFolder() + QStringLiteral("servers.ini"));
    return ini.readSection(QStringLiteral("ConnectTo"));
}

} // namespace schema
