/*
 * Answers permission questions by combining the login catalogue with the tables SEC_GROUP and
 * SECURITY and the procedure B_PARENT, all through the connection held in m_db. A function check
 * lets the owner and superusers pass first, then collects the user's roles without the blank and
 * "public" ones and asks B_PARENT about them until one refuses. Roles therefore only take
 * functions away, and a user with no role left is allowed. The administrator test on SEC_GROUP
 * runs the other way: one matching role is enough.
 */
#include "client/RightsModel.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

using mrl::db::Database;
using mrl::db::LoginCatalogue;

bool isPublicOrBlank(const QString &role)
{
    // Trimming comes first, so a name of spaces counts as blank and " PUBLIC " still counts as
    // public.
    const QString r = role.trimmed();
    return r.isEmpty() || r.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0;
}

} // namespace

TRightsModel::TRightsModel(Database db) : m_db(std::move(db)) {}

TCurrentUser TRightsModel::ReadIdentity() const
{
    const LoginCatalogue logins(m_db);
    TCurrentUser u;
    u.loginName = logins.currentLogin();
    u.dbUserName = logins.currentUser();
    u.userId = logins.userId(u.dbUserName);
    u.loginSid = logins.loginId(u.loginName);
    u.groupName = QStringLiteral("public");
    return u;
}

bool TRightsModel::IsOwnerOrSuperuser() const
{
    const LoginCatalogue logins(m_db);
    return logins.isOwner() || logins.isSuperuser();
}

bool TRightsModel::IsFunctionAllowed(const QString &code) const
{
    if (IsOwnerOrSuperuser())
        return true;
    return UserRolesAllowFunction(LoginCatalogue(m_db).currentUser(), code);
}

bool TRightsModel::IsFunctionAllowedForLogin(const QString &login, const QString &code) const
{
    // An unknown login throws here, before any right is looked at.
    const QString user = GetDbUserOfLogin(login);
    // The catalogue's isOwner and isSuperuser take no user name, so another login is tested by its
    // user id instead.
    if (LoginCatalogue(m_db).userId(user) == LoginCatalogue::OwnerUserId)
        return true;
    return UserRolesAllowFunction(user, code);
}

QStringList TRightsModel::GetUserRoles(const QString &userName) const
{
    QStringList roles = LoginCatalogue(m_db).rolesOf(userName);
    roles.removeIf([](const QString &r) { return isPublicOrBlank(r); });
    return roles;
}

QList<int> TRightsModel::CurrentGroupIds() const
{
    QList<int> ids;
    if (IsOwnerOrSuperuser())
        return ids;
    const QStringList roles = GetUserRoles(LoginCatalogue(m_db).currentUser());
    for (const QString &role : roles) {
        const QVariant id = m_db.scalar(QStringLiteral("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g"),
                                        {{"g", role.trimmed()}});
        // A role without a SEC_GROUP row adds nothing, so the list can be shorter than the user's
        // role list.
        if (id.isValid() && !id.isNull())
            ids.append(id.toInt());
    }
    return ids;
}

QString TRightsModel::GetDbUserOfLogin(const QString &login) const
{
    // The result is trimmed too, so a user name of blanks is treated as no user and raises the
    // error.
    const QString user = LoginCatalogue(m_db).userOfLogin(login.trimmed()).trimmed();
    if (user.isEmpty())
        throw mrl::Error(QStringLiteral("Неверный входной идентификатор %1").arg(login));
    return user;
}

bool TRightsModel::RoleAllowsFunction(const QString &code, const QString &role) const
{
    if (isPublicOrBlank(role))
        return true;
    const mrl::db::ProcResult r =
        mrl::db::callProcedure(m_db, QStringLiteral("B_PARENT"), {{"cod", code}, {"group", role.trimmed()}});
    // Any result other than 1 counts as a denial.
    return r.returnValue == 1;
}

bool TRightsModel::UserRolesAllowFunction(const QString &userName, const QString &code) const
{
    const QStringList roles = GetUserRoles(userName);
    for (const QString &role : roles)
        if (!RoleAllowsFunction(code, role))
            return false;
    return true;
}

bool TRightsModel::IsAdministrator() const
{
    const LoginCatalogue logins(m_db);
    // On the server it is the role membership, which no user can grant himself.
    if (logins.administratorsByRoles())
        return logins.isAdministrator();
    if (IsOwnerOrSuperuser())
        return true;
    // Reached where administrators are not kept as a role; the first role flagged IS_ADMIN settles
    // the answer.
    const QStringList roles = GetUserRoles(logins.currentUser());
    for (const QString &role : roles)
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SEC_GROUP WHERE COD_GROUP = :g AND IS_ADMIN = :t"),
                        {{"g", role}, {"t", true}})
                .toInt()
            > 0)
            return true;
    return false;
}

QString TRightsModel::FunctionCaption(const QString &code) const
{
    return m_db.scalar(QStringLiteral("SELECT NAME FROM SECURITY WHERE COD_ID = :c"), {{"c", code}}).toString();
}

QString TRightsModel::RefusalText(const QString &code) const
{
    // A code with no caption leaves empty quotes in the message.
    return QStringLiteral("Выполнение операции:\r\n\"%1\"\r\n Вам недоступно!").arg(FunctionCaption(code));
}
} // namespace tvrx
