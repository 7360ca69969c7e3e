#pragma once
// TDM_SEC, the data behind the rights editor: the function tree (SECURITY),
// the groups (SEC_GROUP, mirroring the roles of the company database), the
// denials (SEC_ITEMS), the warehouses of each user (SEC_SCLAD), the users
// and roles of the login catalogue, and the denials resolved to users.
// Every change is written to the database at once.

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tvrx {

struct TSecFunction {
    QString code;
    QString parent; // trimmed; empty at the top level
    QString name;
    bool leaf = false; // has sub-entries (the LEAF column)
};

struct TSecGroup {
    int id = 0;
    QString code; // the role's name
    QString description;
    bool admin = false;
    // The code immediately followed by the description.
    QString fullName() const { return code + description; }
};

struct TSecUser {
    int id = 0;
    QString userName;
    QString loginName;
};

struct TSecDeny {
    int id = 0;
    QString code;
    int groupId = 0;
};

struct TSecWarehouse {
    int rowId = 0; // SEC_SCLAD.ID; 0 for an offered warehouse
    int warehouseId = 0;
    QString name;
    double priority = 0;
};

struct TSecResultRow {
    QString userName;
    QString loginName;
    QString functionName; // CODMENU
    QString fullPath;
    QString code;
    int groupId = 0;
    QString groupCode;
};

// The images of the rights tree for one group: 0 denied (the entry or one
// above it has a deny row), 1 allowed with everything below, 2 allowed but
// something below denied. An entry whose sub-entries are all denied counts
// as denied for its parent.
enum TRightsImage : int { ImageDenied = 0, ImageAllowed = 1, ImagePartly = 2 };
QHash<QString, int> ComputeRightsImages(const QList<TSecFunction> &functions, const QStringList &deniedCodes);

class TDM_SEC {
public:
    explicit TDM_SEC(mrl::db::Database db);

    const mrl::db::Database &database() const { return m_db; }

    // Synchronises the groups with the roles, then loads the warehouses
    // offered to user 1. Raises mrl::Error when the rights tables are missing.
    void Prepare();
    // SEC_GROUP follows the roles of the database: new roles get a row,
    // rows (and their denials) of dropped roles go. Warehouse rows go only
    // for users who no longer exist: removing the rows of a user would give
    // him every warehouse.
    void Synchronise();

    // --- groups and users -----------------------------------------------------
    QList<TSecGroup> Groups() const;
    void SetGroupDescription(int groupId, const QString &description);
    // The administrators' mark of a group. PostgreSQL: the group's role joins
    // (or leaves) the administrators' role, which only the owner may grant;
    // the mark then shows the membership.
    void SetGroupAdmin(int groupId, bool admin);
    // Users of the database but the owner, by user and login name.
    QList<TSecUser> Users() const;
    QStringList UsersOfGroup(const QString &groupCode) const;
    QStringList RolesOfUser(const QString &userName) const;
    // Show users without a login too (every user has one here: kept for the editor's switch).
    void SetLoginNull(bool value) { m_loginNull = value; }
    bool LoginNull() const { return m_loginNull; }

    // --- the function tree ------------------------------------------------------
    QList<TSecFunction> Functions() const;
    // The entries whose trimmed parent equals Level (any case); "" is the top.
    QList<TSecFunction> FunctionsAt(const QString &level) const;
    QString ParentOf(const QString &code) const;
    // Parent, its parent, ... (a cycle stops).
    QStringList Ancestors(const QString &code) const;
    // Every entry below Code, depth first.
    QStringList Descendants(const QString &code) const;
    bool HasAncestorDeny(const QString &code, int groupId) const;
    // The full path of Code: names from the top entry down, separated by "\".
    QString FullPath(const QString &code) const;

    // --- denials -------------------------------------------------------------------
    QList<TSecDeny> DeniesOfFunction(const QString &code) const;
    QList<TSecDeny> DeniesOfGroup(int groupId) const;
    QStringList DeniedCodes(int groupId) const;
    bool IsDenied(const QString &code, int groupId) const;
    // Denies Code to the group (with FullSec also every descendant); a row
    // that exists already is not repeated.
    void AddDeny(const QString &code, int groupId, bool fullSec);
    // Moves a deny row to another group. Refused ("Заменить нельзя.Это группа
    // более высокого уровня!") when its group denies an ancestor of the code.
    void ReplaceDenyGroup(int denyId, int newGroupId, bool fullSec);
    // Deletes a deny row; with FullSec refused ("Удалить группу нельзя.Это
    // группа более высокого уровня!") while the group denies an ancestor.
    // Descendants keep their rows.
    void DeleteDeny(int denyId, bool fullSec);
    // Allows Code to the group again: its row goes, with FullSec also the
    // rows of the descendants; with FullSec refused ("Родительский запрет на
    // группу снять нельзя!") while the parent is denied.
    void AllowFunction(const QString &code, int groupId, bool fullSec);
    // COPYFUNCGROUP.
    void CopyGroup(int sourceGroupId, int destGroupId, bool deleteOld);
    // Writes the codes denied to the group, one a line, to Folder/keys/<code>.CSV
    // (the folder keys must exist); returns the file name.
    QString SaveGroupToFile(const TSecGroup &group, const QString &programFolder) const;

    // --- the denials resolved to users ----------------------------------------
    void SetResultFilters(const QString &userName, const QString &functionName);
    QList<TSecResultRow> Result() const;
    // Removes the denial of the row's function for every member of its group.
    void DeleteResultRow(const TSecResultRow &row);

    // --- warehouses --------------------------------------------------------------------
    // dbo.B_VIEW_SCLAD_USER for the user (every warehouse with AllUsers):
    // the warehouses to offer; returns and keeps their count.
    int RefreshUserWarehouses(int userId, bool allUsers);
    const QList<TSecWarehouse> &OfferedWarehouses() const { return m_offered; }
    int WarehouseCount() const { return m_warehouseCount; }
    QList<TSecWarehouse> UserWarehouses(int userId) const;
    void AddUserWarehouse(int userId, int warehouseId);
    void RemoveUserWarehouse(int rowId);
    void AddAllWarehouses(int userId);
    void RemoveAllWarehouses(int userId);

private:
    mutable mrl::db::Database m_db; // a handle: questions run statements on it
    bool m_loginNull = true;
    QString m_userFilter;
    QString m_functionFilter;
    QList<TSecWarehouse> m_offered;
    int m_warehouseCount = 0;
};

} // namespace tvrx
