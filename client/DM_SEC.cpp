/*
 * Maintains access rights: the function tree in SECURITY, groups in SEC_GROUP that mirror the
 * server's roles, denials in SEC_ITEMS that pair a function code with a group, and users'
 * warehouses in SEC_SCLAD. Rights are stored as denials, so a function counts as allowed unless it
 * or a function above it has a row for the group. Prepare comes first: it checks the tables and
 * brings groups and warehouse rows into line with the server's roles and logins. Result turns
 * group denials into rows per user, using the filters set before it. RefreshUserWarehouses fills
 * the list that AddAllWarehouses later inserts.
 */
#include "client/DM_SEC.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace tvrx {

namespace {

using mrl::db::Database;
using mrl::db::LoginCatalogue;
using mrl::db::Query;
using mrl::db::Transaction;
using mrl::db::TxMode;

// Bounds the walks in ComputeRightsImages, Ancestors and Descendants, so that a loop of parent
// links in the data cannot keep them running without end.
constexpr int MaxTreeDepth = 64;

// Returns the first column of each row, trimmed, so that codes read here compare equal to the
// trimmed ones that Functions and denies return.
QStringList column(Database db, const QString &sql, const mrl::db::Params &params = {})
{
    Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

// The condition is pasted into the statement as it is, so it has to be fixed text with
// placeholders; values belong in the parameters.
QList<TSecDeny> denies(Database db, const QString &where, const mrl::db::Params &params)
{
    Query q(db, QStringLiteral("SELECT ID, ptrCOD, ptrGROUP FROM SEC_ITEMS WHERE ") + where + QStringLiteral(" ORDER BY ID"));
    q.bindAll(params);
    q.exec();
    QList<TSecDeny> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toInt()});
    return out;
}

[[noreturn]] void refuse(const char *text)
{
    throw mrl::Error(QString::fromUtf8(text));
}

} // namespace

// Settles each entry after its children, starting from the top level. With A over B and C, denying
// A makes all three denied; denying only B makes A partly allowed. An entry that cannot be reached
// from the top level gets no image.
QHash<QString, int> ComputeRightsImages(const QList<TSecFunction> &functions, const QStringList &deniedCodes)
{
    QHash<QString, QStringList> children; // by upper-case parent code
    for (const TSecFunction &f : functions)
        children[f.parent.toUpper()] << f.code;
    QSet<QString> denied;
    for (const QString &c : deniedCodes)
        denied.insert(c.trimmed().toUpper());
    QHash<QString, int> images;
    // Returns what the entry counts as for its parent: 0, 1 or 2.
    const std::function<int(const QString &, bool, int)> visit = [&](const QString &code, bool underDenied, int depth) {
        // A denial is inherited: below a denied entry everything is denied, whatever rows it has
        // itself.
        const bool self = underDenied || denied.contains(code.toUpper());
        // At the depth limit an entry is treated as having no children, which ends the recursion.
        const QStringList kids = depth < MaxTreeDepth ? children.value(code.toUpper()) : QStringList();
        bool anyAllowed = false, anyDenied = false, anyPartly = false;
        for (const QString &k : kids) {
            // An entry that names itself as its parent is not its own child.
            if (k.compare(code, Qt::CaseInsensitive) == 0)
                continue;
            switch (visit(k, self, depth + 1)) {
            case ImageDenied: anyDenied = true; break;
            case ImageAllowed: anyAllowed = true; break;
            default: anyPartly = true; break;
            }
        }
        // The image is what the entry shows, counts is what it reports to its parent. They differ
        // in one case: all children denied but the entry itself not. With T over A over B and only
        // B denied, A shows partly yet counts as denied, so T, having no other child, also shows
        // partly and counts as denied.
        int counts = ImageAllowed;
        int image = ImageAllowed;
        if (self) {
            counts = image = ImageDenied;
        } else if (anyDenied && !anyAllowed && !anyPartly) {
            image = ImagePartly;
            counts = ImageDenied;
        } else if (anyDenied || anyPartly) {
            image = counts = ImagePartly;
        }
        // The key keeps the spelling of the code found in the list, though matching above ignores
        // case.
        images.insert(code, image);
        return counts;
    };
    // A null QString equals an empty one as a key, so this finds the entries with an empty parent.
    for (const QString &top : children.value(QString()))
        visit(top, false, 0);
    return images;
}

TDM_SEC::TDM_SEC(Database db) : m_db(std::move(db)) {}

void TDM_SEC::Prepare()
{
    const mrl::db::Catalogue cat = m_db.catalogue();
    // Checked before anything is written, so that a missing table is reported by its name and not
    // as a failed statement in Synchronise.
    for (const char *table : {"SECURITY", "SEC_GROUP", "SEC_ITEMS", "SEC_SCLAD"})
        if (!cat.tableExists(QLatin1String(table)))
            throw mrl::Error(QStringLiteral("В базе данных нет таблицы %1").arg(QLatin1String(table)));
    Synchronise();
    // Leaves the offered warehouses and their count filled from the start, for the owner's id.
    RefreshUserWarehouses(LoginCatalogue::OwnerUserId, false);
}

void TDM_SEC::Synchronise()
{
    const LoginCatalogue logins(m_db);
    const QStringList roles = logins.roles();
    QList<int> userIds;
    for (const QString &login : logins.logins())
        userIds << logins.userId(login);

    Transaction tx(m_db, TxMode::Write);
    m_db.exec(QStringLiteral("DELETE FROM SEC_ITEMS WHERE ptrGROUP IS NULL"));
    Query groups(m_db, QStringLiteral("SELECT GROUP_ID, COD_GROUP FROM SEC_GROUP"));
    groups.exec();
    // Ids are gathered here and deleted after the loop, so the table does not change under the
    // open query. With roles R1 and R2 and groups R1 and R3, R3 is removed with its denials and R2
    // is inserted.
    QList<int> gone;
    QSet<QString> present;
    while (groups.next()) {
        const QString code = groups.value(1).toString().trimmed();
        if (groups.isNull(1) || !roles.contains(code))
            gone << groups.value(0).toInt();
        else
            present.insert(code);
    }
    for (int id : std::as_const(gone)) {
        // Denials go before their group, so no row is left pointing at a group that is gone.
        m_db.exec(QStringLiteral("DELETE FROM SEC_ITEMS WHERE ptrGROUP = :g"), {{"g", id}});
        m_db.exec(QStringLiteral("DELETE FROM SEC_GROUP WHERE GROUP_ID = :g"), {{"g", id}});
    }
    for (const QString &role : roles)
        if (!present.contains(role))
            m_db.exec(QStringLiteral("INSERT INTO SEC_GROUP (COD_GROUP) VALUES (:c)"), {{"c", role}});
    // The server's membership decides who administers; the mark only shows it.
    if (logins.administratorsByRoles())
        for (const QString &role : roles)
            m_db.exec(QStringLiteral("UPDATE SEC_GROUP SET IS_ADMIN = :a WHERE COD_GROUP = :c"),
                      {{"a", logins.isAdministratorsRole(role)}, {"c", role}});
    // Only rows of users that do not exist any more: a user without rows sees every warehouse.
    Query rows(m_db, QStringLiteral("SELECT DISTINCT ptrUSER_ID FROM SEC_SCLAD WHERE ptrUSER_ID IS NOT NULL"));
    rows.exec();
    // With existing users 5 and 7 and rows for users 5 and 9, only the rows of 9 are deleted. Rows
    // without a user were left out by the query and stay, since UserWarehouses shows them for
    // every user.
    QList<int> stale;
    while (rows.next())
        if (!userIds.contains(rows.value(0).toInt()))
            stale << rows.value(0).toInt();
    for (int id : std::as_const(stale))
        m_db.exec(QStringLiteral("DELETE FROM SEC_SCLAD WHERE ptrUSER_ID = :u"), {{"u", id}});
    tx.commit();
}

// --- groups and users ---------------------------------------------------------

QList<TSecGroup> TDM_SEC::Groups() const
{
    Query q(m_db, QStringLiteral("SELECT GROUP_ID, COD_GROUP, NAME_GRP, IS_ADMIN FROM SEC_GROUP ORDER BY COD_GROUP"));
    q.exec();
    QList<TSecGroup> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString(), q.value(3).toBool()});
    return out;
}

void TDM_SEC::SetGroupDescription(int groupId, const QString &description)
{
    // At most 100 characters are stored; a longer description is cut without an error.
    m_db.exec(QStringLiteral("UPDATE SEC_GROUP SET NAME_GRP = :n WHERE GROUP_ID = :g"), {{"n", description.left(100)}, {"g", groupId}});
}

void TDM_SEC::SetGroupAdmin(int groupId, bool admin)
{
    // On the server the mark follows the role's membership in the administrators' role.
    if (LoginCatalogue logins(m_db); logins.administratorsByRoles()) {
        // The login catalogue knows a role by its name, not by GROUP_ID, so the code is looked up
        // first.
        const QString role = m_db.scalar(QStringLiteral("SELECT COD_GROUP FROM SEC_GROUP WHERE GROUP_ID = :g"), {{"g", groupId}})
                                 .toString()
                                 .trimmed();
        logins.setRoleAdministrators(role, admin);
        // Read back from the server, so that the stored mark shows the membership as it is after
        // the change and not merely the one asked for.
        admin = logins.isAdministratorsRole(role);
    }
    m_db.exec(QStringLiteral("UPDATE SEC_GROUP SET IS_ADMIN = :a WHERE GROUP_ID = :g"), {{"a", admin}, {"g", groupId}});
}

// The owner's login is left out here and in UsersOfGroup, so it appears neither in the user list
// nor in Result.
QList<TSecUser> TDM_SEC::Users() const
{
    const LoginCatalogue logins(m_db);
    QList<TSecUser> out;
    for (const QString &login : logins.logins()) {
        const int id = logins.userId(login);
        if (id != LoginCatalogue::OwnerUserId)
            out.append({id, logins.userOfLogin(login), login});
    }
    return out;
}

QStringList TDM_SEC::UsersOfGroup(const QString &groupCode) const
{
    const LoginCatalogue logins(m_db);
    QStringList out;
    for (const QString &login : logins.members(groupCode.trimmed()))
        if (logins.userId(login) != LoginCatalogue::OwnerUserId)
            out << login;
    return out;
}

QStringList TDM_SEC::RolesOfUser(const QString &userName) const
{
    return LoginCatalogue(m_db).rolesOf(userName);
}

// --- the function tree ------------------------------------------------------------

QList<TSecFunction> TDM_SEC::Functions() const
{
    Query q(m_db, QStringLiteral("SELECT COD_ID, PARENT_ID, NAME, LEAF FROM SECURITY ORDER BY PARENT_ID, COD_ID"));
    q.exec();
    QList<TSecFunction> out;
    while (q.next())
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString(), q.value(3).toInt() != 0});
    return out;
}

QList<TSecFunction> TDM_SEC::FunctionsAt(const QString &level) const
{
    QList<TSecFunction> all = Functions();
    // Filters the whole tree in memory, ignoring case. An empty level matches the entries without
    // a parent, the top of the tree.
    all.removeIf([&](const TSecFunction &f) { return f.parent.compare(level.trimmed(), Qt::CaseInsensitive) != 0; });
    return all;
}

QString TDM_SEC::ParentOf(const QString &code) const
{
    return m_db.scalar(QStringLiteral("SELECT PARENT_ID FROM SECURITY WHERE COD_ID = :c"), {{"c", code}}).toString().trimmed();
}

QStringList TDM_SEC::Ancestors(const QString &code) const
{
    QStringList out;
    QString c = ParentOf(code);
    // Collects the nearest parent first and stops at the top, at a repeated code or at the depth
    // limit. If A lies under B and B under A, the ancestors of A are just B.
    while (!c.isEmpty() && !out.contains(c) && c != code && out.size() < MaxTreeDepth) {
        out << c;
        c = ParentOf(c);
    }
    return out;
}

// Lists the branch depth first, without the code itself: for A over B and C, with D under B, the
// answer is B, D, C.
QStringList TDM_SEC::Descendants(const QString &code) const
{
    QStringList out;
    const std::function<void(const QString &, int)> walk = [&](const QString &c, int depth) {
        if (depth >= MaxTreeDepth)
            return;
        for (const QString &child : column(m_db, QStringLiteral("SELECT COD_ID FROM SECURITY WHERE PARENT_ID = :c ORDER BY COD_ID"), {{"c", c}})) {
            // A code met before is not entered again, which keeps the list free of duplicates and
            // breaks parent loops.
            if (child == code || out.contains(child))
                continue;
            out << child;
            walk(child, depth + 1);
        }
    };
    walk(code, 0);
    return out;
}

// Looks only above the code; a denial on the code itself does not count.
bool TDM_SEC::HasAncestorDeny(const QString &code, int groupId) const
{
    for (const QString &a : Ancestors(code))
        if (IsDenied(a, groupId))
            return true;
    return false;
}

QString TDM_SEC::FullPath(const QString &code) const
{
    QString path;
    QString c = code.trimmed();
    QSet<QString> seen;
    // The set of visited codes ends the climb when parent links form a loop. A parent without a
    // row ends it too, and the path built so far is returned.
    while (!c.isEmpty() && !seen.contains(c)) {
        seen.insert(c);
        Query q(m_db, QStringLiteral("SELECT PARENT_ID, NAME FROM SECURITY WHERE COD_ID = :c"));
        q.bind(QStringLiteral("c"), c);
        q.exec();
        if (!q.next())
            break;
        const QString name = q.value(1).toString();
        // Climbing from the function upwards puts each parent's name in front: X under Y under Z
        // gives Z\Y\X. While the path is still blank it is replaced, so a blank name at the bottom
        // leaves no trailing separator.
        path = path.trimmed().isEmpty() ? name : name + u'\\' + path;
        c = q.value(0).toString().trimmed();
    }
    return path;
}

// --- denials ------------------------------------------------------------------------

QList<TSecDeny> TDM_SEC::DeniesOfFunction(const QString &code) const
{
    return denies(m_db, QStringLiteral("ptrCOD = :c"), {{"c", code}});
}

QList<TSecDeny> TDM_SEC::DeniesOfGroup(int groupId) const
{
    return denies(m_db, QStringLiteral("ptrGROUP = :g"), {{"g", groupId}});
}

// Lists the group's own rows only; what the functions below inherit from them is worked out by
// ComputeRightsImages.
QStringList TDM_SEC::DeniedCodes(int groupId) const
{
    QStringList out;
    for (const TSecDeny &d : DeniesOfGroup(groupId))
        out << d.code;
    return out;
}

// Answers for a row on exactly this code. For a denial inherited from above it is false;
// HasAncestorDeny covers that case.
bool TDM_SEC::IsDenied(const QString &code, int groupId) const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SEC_ITEMS WHERE ptrCOD = :c AND ptrGROUP = :g"), {{"c", code}, {"g", groupId}}).toInt() > 0;
}

void TDM_SEC::AddDeny(const QString &code, int groupId, bool fullSec)
{
    Transaction tx(m_db, TxMode::Write);
    QStringList codes{code};
    if (fullSec)
        codes << Descendants(code);
    // Codes already denied to the group are skipped, so repeating the call adds no second row.
    for (const QString &c : codes)
        if (!IsDenied(c, groupId))
            m_db.exec(QStringLiteral("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)"), {{"c", c}, {"g", groupId}});
    tx.commit();
}

void TDM_SEC::ReplaceDenyGroup(int denyId, int newGroupId, bool fullSec)
{
    Transaction tx(m_db, TxMode::Write);
    const QList<TSecDeny> rows = denies(m_db, QStringLiteral("ID = :id"), {{"id", denyId}});
    // An id that is no longer there, such as a row deleted meanwhile, changes nothing and raises
    // no error.
    if (rows.isEmpty())
        return;
    const TSecDeny old = rows.first();
    // While the old group is also denied further up, changing this row would not free the function
    // for it, so the change is refused.
    if (HasAncestorDeny(old.code, old.groupId))
        refuse("Заменить нельзя.Это группа более высокого уровня!");
    m_db.exec(QStringLiteral("UPDATE SEC_ITEMS SET ptrGROUP = :g WHERE ID = :id"), {{"g", newGroupId}, {"id", denyId}});
    if (fullSec) {
        // The old row was read before the update because its code and group are still needed here.
        // Each function below loses the old group's denial and gets one for the new group, even
        // where the old group had none.
        for (const QString &c : Descendants(old.code)) {
            m_db.exec(QStringLiteral("DELETE FROM SEC_ITEMS WHERE ptrCOD = :c AND ptrGROUP = :g"), {{"c", c}, {"g", old.groupId}});
            if (!IsDenied(c, newGroupId))
                m_db.exec(QStringLiteral("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)"), {{"c", c}, {"g", newGroupId}});
        }
    }
    tx.commit();
}

void TDM_SEC::DeleteDeny(int denyId, bool fullSec)
{
    Transaction tx(m_db, TxMode::Write);
    const QList<TSecDeny> rows = denies(m_db, QStringLiteral("ID = :id"), {{"id", denyId}});
    if (rows.isEmpty())
        return;
    // The flag only turns on the check above the function. Even with it just this one row goes,
    // and denials on the functions below stay; AllowFunction is the method that clears a branch.
    if (fullSec && HasAncestorDeny(rows.first().code, rows.first().groupId))
        refuse("Удалить группу нельзя.Это группа более высокого уровня!");
    m_db.exec(QStringLiteral("DELETE FROM SEC_ITEMS WHERE ID = :id"), {{"id", denyId}});
    tx.commit();
}

void TDM_SEC::AllowFunction(const QString &code, int groupId, bool fullSec)
{
    Transaction tx(m_db, TxMode::Write);
    if (fullSec) {
        // The parent is checked only when the whole branch is to be allowed, and it is the
        // immediate parent that counts. At the top level there is none and the check is passed
        // over.
        const QString parent = ParentOf(code);
        if (!parent.isEmpty() && IsDenied(parent, groupId))
            refuse("Родительский запрет на группу снять нельзя!");
    }
    QStringList codes{code};
    if (fullSec)
        codes << Descendants(code);
    // Deleting a denial that does not exist affects no row, so no IsDenied test is needed as in
    // AddDeny.
    for (const QString &c : codes)
        m_db.exec(QStringLiteral("DELETE FROM SEC_ITEMS WHERE ptrCOD = :c AND ptrGROUP = :g"), {{"c", c}, {"g", groupId}});
    tx.commit();
}

void TDM_SEC::CopyGroup(int sourceGroupId, int destGroupId, bool deleteOld)
{
    mrl::db::callProcedure(m_db, QStringLiteral("COPYFUNCGROUP"),
                           {{"sourgroup", sourceGroupId}, {"destgroup", destGroupId}, {"flagdel", deleteOld ? 1 : 0}});
}

QString TDM_SEC::SaveGroupToFile(const TSecGroup &group, const QString &programFolder) const
{
    // The code is a role name (letters, digits, '_'): the file stays in keys.
    LoginCatalogue::checkName(group.code);
    // The keys folder has to exist already, since QFile creates no directories. An earlier file
    // for the same group is overwritten.
    const QString path = QDir(programFolder).filePath(QStringLiteral("keys/%1.CSV").arg(group.code));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, f.errorString()));
    QTextStream out(&f);
    // The join with SECURITY leaves out denials whose code is not in the function tree.
    for (const QString &code : column(m_db, QStringLiteral("SELECT S.COD_ID FROM SECURITY S JOIN SEC_ITEMS I ON S.COD_ID = I.ptrCOD"
                                                           " JOIN SEC_GROUP G ON I.ptrGROUP = G.GROUP_ID WHERE G.COD_GROUP = :g ORDER BY S.COD_ID"),
                                      {{"g", group.code}}))
        out << code << "\r\n";
    return path;
}

// --- the denials resolved to users ---------------------------------------------------

void TDM_SEC::SetResultFilters(const QString &userName, const QString &functionName)
{
    m_userFilter = userName;
    m_functionFilter = functionName;
}

QList<TSecResultRow> TDM_SEC::Result() const
{
    QList<TSecResultRow> out;
    for (const TSecGroup &g : Groups()) {
        Query q(m_db, QStringLiteral("SELECT S.NAME, S.COD_ID FROM SEC_ITEMS I JOIN SECURITY S ON S.COD_ID = I.ptrCOD"
                                     " WHERE I.ptrGROUP = :g ORDER BY S.NAME"));
        q.bind(QStringLiteral("g"), g.id);
        q.exec();
        // Read once per group and repeated for each of its users: two denials and three users give
        // six rows.
        QList<std::pair<QString, QString>> functions;
        while (q.next())
            if (m_functionFilter.isEmpty() || q.value(0).toString().contains(m_functionFilter, Qt::CaseInsensitive))
                functions.append({q.value(0).toString(), q.value(1).toString().trimmed()});
        // Spares a group without matching functions the question to the server about its members.
        if (functions.isEmpty())
            continue;
        for (const QString &user : UsersOfGroup(g.code)) {
            if (!m_userFilter.isEmpty() && user != m_userFilter)
                continue;
            for (const auto &[name, code] : functions)
                out.append({user, user, name, FullPath(code), code, g.id, g.code});
        }
    }
    // The sort has to be stable: rows of one user keep the order they were added in, by group code
    // and then by function name.
    std::stable_sort(out.begin(), out.end(), [](const TSecResultRow &a, const TSecResultRow &b) { return a.userName < b.userName; });
    return out;
}

void TDM_SEC::DeleteResultRow(const TSecResultRow &row)
{
    // A result row stands for a denial of the group, so deleting it lifts that denial for every
    // member and not only for the user shown in the row.
    m_db.exec(QStringLiteral("DELETE FROM SEC_ITEMS WHERE ptrCOD = :c AND ptrGROUP = :g"), {{"c", row.code}, {"g", row.groupId}});
}

// --- warehouses ------------------------------------------------------------------------

int TDM_SEC::RefreshUserWarehouses(int userId, bool allUsers)
{
    // All users are asked for by passing a null IDUSER. RECORDCOUNT goes in as 0 and is read back
    // as an output below.
    const mrl::db::ProcResult r = mrl::db::callProcedure(m_db, QStringLiteral("B_VIEW_SCLAD_USER"),
                                                         {{"IDUSER", allUsers ? QVariant() : QVariant(userId)}, {"RECORDCOUNT", 0}});
    // Cleared before the result is looked at, so that an answer without a result set leaves
    // nothing of the previous user's list.
    m_offered.clear();
    if (!r.resultSets.empty()) {
        const mrl::db::ResultTable &t = r.resultSet();
        // Offered warehouses are not rows of SEC_SCLAD, hence 0 for the row id and the priority.
        for (int i = 0; i < t.rowCount(); ++i)
            m_offered.append({0, t.value(i, QStringLiteral("ID_SCLAD")).toInt(), t.value(i, QStringLiteral("NAME_SCLAD")).toString(), 0});
    }
    m_warehouseCount = r.output(QStringLiteral("RECORDCOUNT")).toInt();
    return m_warehouseCount;
}

QList<TSecWarehouse> TDM_SEC::UserWarehouses(int userId) const
{
    // Rows without a user apply to everyone and are listed too. The left join keeps a row whose
    // warehouse has no match in SCLAD_R, with an empty name.
    Query q(m_db, QStringLiteral("SELECT S.ID, S.ptrID_SCLAD, R.NAME_SCLAD, S.PRIORITY FROM SEC_SCLAD S"
                                 " LEFT JOIN SCLAD_R R ON R.ID_SCLAD = S.ptrID_SCLAD"
                                 " WHERE S.ptrUSER_ID = :u OR S.ptrUSER_ID IS NULL ORDER BY S.ID"));
    q.bind(QStringLiteral("u"), userId);
    q.exec();
    QList<TSecWarehouse> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toDouble()});
    return out;
}

void TDM_SEC::AddUserWarehouse(int userId, int warehouseId)
{
    m_db.exec(QStringLiteral("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)"), {{"u", userId}, {"w", warehouseId}});
}

void TDM_SEC::RemoveUserWarehouse(int rowId)
{
    // A row without a user is shared by all, so it cannot be removed through one user's list.
    m_db.exec(QStringLiteral("DELETE FROM SEC_SCLAD WHERE ID = :id AND ptrUSER_ID IS NOT NULL"), {{"id", rowId}});
}

void TDM_SEC::AddAllWarehouses(int userId)
{
    Transaction tx(m_db, TxMode::Write);
    // Inserts what the last RefreshUserWarehouses call offered, so that call has to come first for
    // the same user; an empty list adds nothing.
    for (const TSecWarehouse &w : std::as_const(m_offered))
        AddUserWarehouse(userId, w.warehouseId);
    tx.commit();
}

void TDM_SEC::RemoveAllWarehouses(int userId)
{
    // Shared rows stay, because a null ptrUSER_ID equals no id. A user without rows sees every
    // warehouse, so emptying the list widens what the user sees and does not close it.
    m_db.exec(QStringLiteral("DELETE FROM SEC_SCLAD WHERE ptrUSER_ID = :u"), {{"u", userId}});
}

} // namespace tvrx
