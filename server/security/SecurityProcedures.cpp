#include "server/security/SecurityProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSet>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;
using mrl::db::ResultTable;

// The deepest function tree has a few levels; a longer chain is a cycle of
// PARENT_ID that must not hang the check.
constexpr int MaxTreeDepth = 64;

bool roleAllows(mrl::db::Database &db, const QString &roleName, const QString &function)
{
    const QString role = roleName.trimmed();
    if (role.isEmpty() || role.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0)
        return true;
    const QVariant groupId = db.scalar(QStringLiteral("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g"), {{"g", role}});
    if (!groupId.isValid())
        return true;
    QString code = function.trimmed();
    QSet<QString> seen;
    for (int depth = 0; !code.isEmpty() && depth < MaxTreeDepth && !seen.contains(code); ++depth) {
        seen.insert(code);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SEC_ITEMS WHERE ptrCOD = :c AND ptrGROUP = :g"),
                      {{"c", code}, {"g", groupId}})
                .toInt()
            > 0)
            return false;
        code = db.scalar(QStringLiteral("SELECT PARENT_ID FROM SECURITY WHERE COD_ID = :c"), {{"c", code}}).toString().trimmed();
    }
    return true;
}

// dbo.B_PARENT (@cod, @group): Result 1 when the role may use the function,
// 0 when a deny row of the role names the function or one of its ancestors
// (a denied menu item takes everything under it along).
ProcResult bParent(ProcContext &c)
{
    ProcResult r;
    r.returnValue = roleAllows(c.db(), c.param(QStringLiteral("group")).toString(), c.param(QStringLiteral("cod")).toString()) ? 1 : 0;
    return r;
}

// dbo.B_SEC_GROUP (@GROUP): Result 0 and the codes denied to the role, in
// column item.
ProcResult bSecGroup(ProcContext &c)
{
    ProcResult r;
    Query q(c.db(), QStringLiteral("SELECT I.ptrCOD AS item FROM SEC_ITEMS I JOIN SEC_GROUP G ON G.GROUP_ID = I.ptrGROUP"
                                   " WHERE G.COD_GROUP = :g ORDER BY I.ID"));
    q.bind(QStringLiteral("g"), c.param(QStringLiteral("GROUP")).toString().trimmed());
    q.exec();
    r.resultSets.push_back(ResultTable::fromQuery(q));
    return r;
}

// dbo.B_VIEW_SCLAD_USER (@IDUSER, @RECORDCOUNT OUTPUT): the warehouses that
// the user does not have yet (all of them for a null user), and their count.
ProcResult bViewScladUser(ProcContext &c)
{
    ProcResult r;
    const QVariant user = c.param(QStringLiteral("IDUSER"));
    Query q(c.db());
    if (user.isNull())
        q.prepare(QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY NAME_SCLAD, ID_SCLAD"));
    else {
        q.prepare(QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD NOT IN"
                                 " (SELECT ptrID_SCLAD FROM SEC_SCLAD WHERE ptrUSER_ID = :u AND ptrID_SCLAD IS NOT NULL)"
                                 " ORDER BY NAME_SCLAD, ID_SCLAD"));
        q.bind(QStringLiteral("u"), user.toInt());
    }
    q.exec();
    r.resultSets.push_back(ResultTable::fromQuery(q));
    r.setOutput(QStringLiteral("RECORDCOUNT"), r.resultSets.front().rowCount());
    return r;
}

// dbo.COPYFUNCGROUP (@sourgroup, @destgroup, @flagdel): the source group's
// denials given to the destination, with @flagdel = 1 in place of the
// destination's own. A group copied onto itself keeps its rows.
ProcResult copyFuncGroup(ProcContext &c)
{
    const int source = c.param(QStringLiteral("sourgroup")).toInt();
    const int dest = c.param(QStringLiteral("destgroup")).toInt();
    if (source == dest)
        return {};
    if (c.param(QStringLiteral("flagdel")).toInt() == 1)
        c.db().exec(QStringLiteral("DELETE FROM SEC_ITEMS WHERE ptrGROUP = :d"), {{"d", dest}});
    c.db().exec(QStringLiteral("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) SELECT DISTINCT S.ptrCOD, CAST(:d AS INTEGER)"
                               " FROM SEC_ITEMS S WHERE S.ptrGROUP = :s AND NOT EXISTS (SELECT 1 FROM SEC_ITEMS D"
                               " WHERE D.ptrGROUP = :dest AND D.ptrCOD = S.ptrCOD)"),
                {{"s", source}, {"d", dest}, {"dest", dest}});
    return {};
}

// dbo.B_LoginToUser (@Loginname): the database user of a login with its
// user id and login id (-1 and an empty name for a login that is no user
// here). Our engines know no legacy groups: every user's is "public".
ProcResult bLoginToUser(ProcContext &c)
{
    const QString login = c.param(QStringLiteral("Loginname")).toString().trimmed();
    const mrl::db::LoginCatalogue logins(c.db());
    const QString user = logins.userOfLogin(login);
    ProcResult r;
    r.setOutput(QStringLiteral("USERNAME"), user);
    r.setOutput(QStringLiteral("UId"), user.isEmpty() ? -1 : logins.userId(user));
    r.setOutput(QStringLiteral("SUId"), logins.loginId(login));
    r.setOutput(QStringLiteral("GROUP"), QStringLiteral("public"));
    return r;
}

} // namespace

const QString kFunctionDenied = QStringLiteral("Вам не разрешается доступ к данной функции программы!");

void RequireConnectionLoginRight(mrl::db::Database &db, const QString &code)
{
    if (!ConnectionLoginAllows(db, code))
        throw mrl::Error(kFunctionDenied);
}

namespace {

// Whether the connection's login passes every right (the owner, a
// superuser), and its roles else. A save asks several rights in one
// transaction: who the login is, and its roles, are read once for it.
struct LoginStanding {
    bool unrestricted = false;
    QStringList roles;
};

LoginStanding loginStanding(mrl::db::Database &db)
{
    const QString key = QStringLiteral("login standing|") + db.actingLogin();
    if (const QVariant kept = db.transactionValue(key); kept.isValid()) {
        const QVariantList l = kept.toList();
        return {l.at(0).toBool(), l.at(1).toStringList()};
    }
    const mrl::db::LoginCatalogue logins(db);
    LoginStanding s;
    s.unrestricted = logins.isOwner() || logins.isSuperuser();
    if (!s.unrestricted)
        s.roles = logins.rolesOf(logins.currentUser());
    db.setTransactionValue(key, QVariantList{s.unrestricted, s.roles});
    return s;
}

} // namespace

bool ConnectionLoginAllows(mrl::db::Database &db, const QString &code)
{
    const LoginStanding login = loginStanding(db);
    if (login.unrestricted)
        return true;
    for (const QString &role : login.roles)
        if (!roleAllows(db, role, code))
            return false;
    return true;
}

QString ConnectionLoginSetting(mrl::db::Database &db, const QString &section, const QString &key)
{
    const QString login = mrl::db::LoginCatalogue(db).currentUser();
    if (login.isEmpty())
        return {};
    const QVariant text = db.scalar(
        QStringLiteral("SELECT CF_UST FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :d AND CF_USERNAME = :u"),
        {{"d", section}, {"u", login}});
    // One "key=value" a line, as in an ini section.
    for (const QString &line : text.toString().split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

void RegisterSecurityProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("B_PARENT"), &bParent);
    registry.registerProcedure(QStringLiteral("B_SEC_GROUP"), &bSecGroup);
    registry.registerProcedure(QStringLiteral("B_VIEW_SCLAD_USER"), &bViewScladUser);
    registry.registerProcedure(QStringLiteral("COPYFUNCGROUP"), &copyFuncGroup);
    registry.registerProcedure(QStringLiteral("B_LoginToUser"), &bLoginToUser);
}

} // namespace srv
