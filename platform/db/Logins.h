#pragma once
// Logins, database users and roles (groups) of the company database, on
// either engine:
//
//   LoginCatalogue logins(db);
//   logins.currentLogin(); logins.isOwner(); logins.rolesOf(logins.currentLogin());
//   logins.createLogin("ivanov", password); logins.createRole("sklad"); logins.addMember("sklad", "ivanov");
//
// PostgreSQL: a login is a real LOGIN role with a SCRAM password (hashed by
// libpq on this side, so the password never travels or lands in a server
// log in clear); a group is a NOLOGIN role. Roles are cluster-wide, so the
// company database keeps its own lists: MRL_USERS (the logins that are users
// of this database, with their user ids) and MRL_ROLES (its groups). The
// database owner is the owner of the database; superusers are rolsuper.
//
// SQLite: the same lists are tables of the company file, MRL_USERS with a
// salted PBKDF2-SHA-256 hash of each password, MRL_ROLES and
// MRL_ROLE_MEMBERS. The user with id 1 is the database owner; SQLite has no
// superuser. When a file has these tables, connecting checks the login and
// password against them (SqlError LoginFailed otherwise). Whoever can read
// the file can bypass this: it keeps honest users apart, it is no
// protection of the data. A file without them (scratch databases of the
// tests) opens for anyone, and every connection to it counts as the owner.
//
// On both engines the login is the database user (the same name); the
// owner's user id is 1. Names follow one pattern (isValidName) and are never
// spliced into SQL unchecked; passwords are never logged or shown.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mrl::db {

class LoginCatalogue {
public:
    static constexpr int MaxNameLength = 30;
    // The login dialog takes no more, so no longer password is ever set.
    static constexpr int MaxPasswordLength = 30;
    static constexpr int OwnerUserId = 1;
    // PBKDF2 rounds of a new SQLite password hash.
    static constexpr int HashIterations = 310000;
    // Rounds given to hashes made from now on. Only test fixtures lower it,
    // so that each test login does not cost a third of a second; a stored
    // hash keeps the count it was made with.
    static int newHashIterations();
    static void setNewHashIterations(int rounds);

    explicit LoginCatalogue(Database db);

    // Latin letters, digits and '_', a letter or '_' first, at most 30
    // characters; not "public", "none", "current_user", "session_user",
    // "current_role" nor beginning with "pg_" (any case).
    static bool isValidName(const QString &name);
    // Raises mrl::Error with the Russian text when the name is not valid.
    static void checkName(const QString &name);
    // Raises mrl::Error with the Russian text for an empty password, one
    // longer than MaxPasswordLength or one with a NUL character.
    static void checkPassword(const QString &password);
    // PostgreSQL: opens a connection of its own with Login's name and
    // password and closes it again; the server must have asked for the
    // password (SCRAM), a connection it let in without one is refused too.
    // Raises SqlError: LoginFailed for a wrong login or password,
    // LostConnection when the server cannot be reached.
    static void verifyPassword(const ConnectionParams &login);

    // Creates the catalogue's tables when missing. SQLite: with OwnerLogin as
    // the database owner (user id 1) and its password; a file that has the
    // catalogue already is refused. PostgreSQL: the database's roles are
    // made with the rights of setTableAccess; OwnerLogin, when not empty, is
    // created when missing and becomes the owner of the database and its
    // first administrator (this needs a superuser connection).
    static void initialize(Database db, const QString &ownerLogin, const QString &password);
    // SQLite: the file has the catalogue. PostgreSQL: its tables exist.
    bool isInstalled() const;

    // --- the connection's own identity -------------------------------------
    // On a connection of the procedure server, the login it runs the call
    // for (Database::setActingLogin) in all of these.
    QString currentLogin() const;
    QString currentUser() const;
    bool isOwner() const;     // the connection's user owns the database
    bool isSuperuser() const; // PostgreSQL rolsuper; never on SQLite
    // The login of the database owner.
    QString ownerLogin() const;

    // --- administrators and table rights (PostgreSQL) -----------------------
    // The NOLOGIN role of this database whose members administer it (made
    // with the logins' role by initialize and createLogin; the owner holds
    // it with the admin option). Empty on SQLite.
    QString administratorsRole() const;
    // The NOLOGIN role every login of this database belongs to (createLogin
    // makes it a member), through which it reads the tables and writes those
    // TableAccess allows it. It is no group of the rights model: roles(),
    // rolesOf() and members() leave it out. Empty on SQLite.
    QString loginsRole() const;
    // True when the server's roles decide who administers (PostgreSQL), so
    // the groups' marks in the rights tables only show it; on SQLite the
    // marks themselves decide.
    bool administratorsByRoles() const;
    // The owner, a superuser, or a member of the administrators' role.
    bool isAdministrator() const;
    // Role is the administrators' role or a member of it.
    bool isAdministratorsRole(const QString &role) const;
    // Who writes the tables: replaces the list kept in MRL_TABLE_ACCESS
    // and grants by it at once when the database's roles exist, else when
    // they are made. Every login reads every table; the administrators'
    // role writes every table but this catalogue's; a login writes a table
    // of the list only as its entry says, and a table not in the list not
    // at all. Run by the owner or a superuser; nothing on SQLite.
    struct TableAccess {
        QString table;
        bool loginsWrite = false;  // every login inserts, updates and deletes
        QStringList loginColumns;  // else: the columns every login inserts and updates
        QString loginRows;         // else: the column of the rows a login writes (its name)
        bool procedures = false;   // only the procedure server's role writes it
        QStringList procedureColumns; // of a logins' table: written by the procedure server alone;
                                      // of an administrators' table: by them and the procedure server
        QStringList ruleColumns;      // of a logins' table: by the administrators and the procedure server
    };
    void setTableAccess(const QList<TableAccess> &tables);
    // The NOLOGIN roles of this database under which the procedure server
    // writes what the procedures decide (made with the other two): the
    // first for a plain login's calls (what the logins' role writes, and the
    // procedures' tables), the second for an administrator's (a member of
    // the first and of the administrators' role; the pool's login holds it
    // and sets the first for a plain login's call). Empty on SQLite and in
    // a database made before them that got no new login since.
    QString procedureServerRole() const;
    QString procedureServerAdministratorsRole() const;
    // Makes Login (made when missing, with Password; else its password is
    // set anew) a member of the procedure server's administrators' role, and
    // no user of the database: the login the procedure server's pool
    // connects with. Needs a superuser or CREATEROLE. Raises mrl::Error on
    // SQLite.
    void setUpProcedureServerLogin(const QString &login, const QString &password);
    // Makes Role a member of the administrators' role (or no longer one).
    // Only who holds that role with the admin option (the owner) may.
    void setRoleAdministrators(const QString &role, bool administrators);

    // --- questions about any login or user ---------------------------------
    // Stand-in of USER_ID(): 1 for the owner (and, on PostgreSQL, for a
    // superuser, who acts as the owner), the user's id for a user of this
    // database, -1 otherwise.
    int userId(const QString &user) const;
    // Stand-in of SUSER_SID(): an integer fixed for the login's life
    // (PostgreSQL: the role's oid; SQLite: the user id); -1 for none.
    int loginId(const QString &login) const;
    // The database user of a login; empty when the login is no user here.
    QString userOfLogin(const QString &login) const;
    // The roles of this database the login belongs to, by name.
    QStringList rolesOf(const QString &login) const;
    // The logins that are users of this database (the owner included), by name.
    QStringList logins() const;
    // The roles of this database, by name.
    QStringList roles() const;
    // The logins that belong to Role, by name.
    QStringList members(const QString &role) const;

    // --- administration (the owner or a superuser; on PostgreSQL a login
    // with CREATEROLE will do, as the server decides) ------------------------
    void createLogin(const QString &login, const QString &password);
    // The owner cannot be dropped.
    void dropLogin(const QString &login);
    // The owner, a superuser, or the login itself.
    void setPassword(const QString &login, const QString &password);
    void createRole(const QString &role);
    void dropRole(const QString &role);
    void addMember(const QString &role, const QString &login);
    void removeMember(const QString &role, const QString &login);

    // --- logins apart from users (PostgreSQL) --------------------------------
    // On PostgreSQL a login is a role of the whole server; it is a user of
    // this database only while MRL_USERS lists it (or it owns the database).
    // On SQLite a login belongs to one file and is its user at once: these
    // answer and act on the file's own logins.
    //
    // Every login of the server, by name (pg_* and NOLOGIN roles left out).
    QStringList serverLogins() const;
    // The server's logins that are no user of this database.
    QStringList loginsWithoutUser() const;
    // A login of the server that is no user of any database yet. SQLite:
    // createLogin.
    void createServerLogin(const QString &login, const QString &password);
    // Makes an existing server login a user of this database with the
    // logins' rights. SQLite: the login must be one of the file's already.
    void addUser(const QString &login);
    // The login is no longer a user of this database: its memberships and
    // rights here go, what it made here passes to the owner. The owner
    // cannot be dropped. SQLite: dropLogin.
    void dropUser(const QString &login);
    // Gives each login of the list that is a user here the table rights of
    // the logins' role anew (after tables were added, the access list
    // changed). Nothing on SQLite.
    void grantUsers(const QStringList &logins);
    // PostgreSQL, run once in every database the login has rights in before
    // dropServerLogin: its rights and memberships here go, what it owns here
    // passes to the owner; no user row stays. SQLite: nothing.
    void forgetLogin(const QString &login);
    // The server's databases Login owns, by name (PostgreSQL; none on SQLite).
    QStringList databasesOwnedBy(const QString &login) const;
    // The server's databases that hold anything of Login, by name: it owns
    // the database or something in it, holds a right there, or is a member
    // of a role that does (every user of a database is a member of its
    // logins' role). Read in the shared catalogues alone, so none of them is
    // opened (PostgreSQL; none on SQLite).
    QStringList databasesHolding(const QString &login) const;
    // Drops the server login itself (PostgreSQL); refused while it owns a
    // database. SQLite: dropLogin.
    void dropServerLogin(const QString &login);

private:
    mutable Database m_db; // a handle: questions run statements on it
};

} // namespace mrl::db
