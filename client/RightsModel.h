#pragma once
// The rights model: which program functions the user may use.
//
// A function is named by a code (a main-menu item's component name, or a
// code that a window checks), kept with its caption in table SECURITY. A
// denial is a SEC_ITEMS row: code plus a group of SEC_GROUP, which mirrors a
// role of the company database (platform/db/Logins.h). A function is allowed
// to a user when none of his roles denies it or an ancestor of it in the
// function tree (dbo.B_PARENT). The database owner and superusers are never
// refused. Nothing is cached: every check asks the database, so a change
// made in the rights editor acts at the next check.
//
//   if (!CheckFunctionAllowed("DELETE_NAKL")) return;      // the program's main connection
//   TRightsModel(db).IsFunctionAllowed("ExpExcel");          // any connection (tests)
//
// Administrators (who may open the rights editor) are the owner, superusers
// and, on PostgreSQL, the members of the database's administrators' role
// (platform/db/Logins.h), who alone with the owner write the rights tables;
// on SQLite, the members of a role whose SEC_GROUP row has IS_ADMIN set.

#include "client/ConfigType.h"

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

class QMenuBar;

namespace tvrx {

class TRightsModel {
public:
    // The checks ask through Db, as the connection's user.
    explicit TRightsModel(mrl::db::Database db);

    const mrl::db::Database &database() const { return m_db; }

    // The identity of the connection's user: user id (1 for the owner and
    // superusers), login id, login, database user; the legacy group is
    // "public" for everyone (our engines have no legacy groups).
    TCurrentUser ReadIdentity() const;
    // The connection's user owns the database or is a superuser.
    bool IsOwnerOrSuperuser() const;

    bool IsFunctionAllowed(const QString &code) const;
    // The same for another login (a supervisor confirming an operation with
    // his own login, whose password the caller has proved). Raises
    // mrl::Error "Неверный входной идентификатор %s" for a login that is no
    // user of this database.
    bool IsFunctionAllowedForLogin(const QString &login, const QString &code) const;

    QStringList GetUserRoles(const QString &userName) const;
    // The trimmed database user of Login; mrl::Error as above when none.
    QString GetDbUserOfLogin(const QString &login) const;
    // True for a blank role or "public"; else dbo.B_PARENT's Result is 1.
    bool RoleAllowsFunction(const QString &code, const QString &role) const;
    // False as soon as one role of the user denies; true with no role.
    bool UserRolesAllowFunction(const QString &userName, const QString &code) const;

    // The SEC_GROUP ids of the connection's user's roles; none for the owner
    // and superusers, whom no group's denial reaches.
    QList<int> CurrentGroupIds() const;

    // The owner, a superuser, or a member of an administrators' role.
    bool IsAdministrator() const;
    bool CanConfigureRights() const { return IsAdministrator(); }

    // The caption of Code in SECURITY (empty when none) and the refusal
    // text built from it.
    QString FunctionCaption(const QString &code) const;
    QString RefusalText(const QString &code) const;

    // Enables the whole menu, then disables (in hide-denied mode also hides)
    // every item that a role of the user denies, with its sub-items. Items
    // named in HiddenItems keep their visibility; "N66" keeps its enabled
    // state unless a role denies it. Items are found by component name
    // (object name), any letter case; names that are no item are skipped.
    void ApplyMenuRights(QMenuBar *menu, const QStringList &hiddenItems, bool hideDenied) const;

private:
    mutable mrl::db::Database m_db; // a handle: questions run statements on it
};

} // namespace tvrx
