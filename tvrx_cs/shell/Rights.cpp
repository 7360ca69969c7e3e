#include "tvrx_cs/shell/Rights.h"

#include "tvrx_cs/core/DataModuleMain.h"
#include "clientui/Routines.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/FormSec.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace tvrx {

namespace {

using mrl::db::Database;
using mrl::db::LoginCatalogue;

const QString DateFilterReset = QStringLiteral("N66");

bool isPublicOrBlank(const QString &role)
{
    const QString r = role.trimmed();
    return r.isEmpty() || r.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0;
}

// Depth first, in menu order: the item of that component name, any case.
QAction *findItem(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
        if (QMenu *sub = a->menu())
            if (QAction *found = findItem(sub->actions(), name))
                return found;
    }
    return nullptr;
}

Database mainDatabase()
{
    const Database db = Database::find(TDataModuleMain::MainDatabaseName);
    if (db.isNull())
        throw mrl::Error(QStringLiteral("Нет соединения с базой данных"));
    return db;
}

TRightsMessageHook &messageHook()
{
    static TRightsMessageHook hook;
    return hook;
}

// The cursor and the state of N66 come back whatever happens.
struct MenuRightsGuard {
    QAction *n66 = nullptr;
    bool n66Enabled = false;
    ~MenuRightsGuard()
    {
        if (n66 && n66->isEnabled())
            n66->setEnabled(n66Enabled);
        SetScreenCursorMode(1);
    }
};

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
    const QString user = GetDbUserOfLogin(login);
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

QString TRightsModel::GetDbUserOfLogin(const QString &login) const
{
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
    if (m_db.engine() == mrl::db::Engine::PostgreSQL)
        return logins.isAdministrator();
    if (IsOwnerOrSuperuser())
        return true;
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
    return QStringLiteral("Выполнение операции:\r\n\"%1\"\r\n Вам недоступно!").arg(FunctionCaption(code));
}

void TRightsModel::ApplyMenuRights(QMenuBar *menu, const QStringList &hiddenItems, bool hideDenied) const
{
    if (!menu)
        return;
    MenuRightsGuard guard;
    guard.n66 = findItem(menu->actions(), DateFilterReset);
    // A hidden item reads as disabled: its own state is only known while visible.
    guard.n66Enabled = guard.n66 && guard.n66->isVisible() && guard.n66->isEnabled();
    if (guard.n66 && !guard.n66->isVisible())
        guard.n66 = nullptr;
    for (QAction *item : menu->actions())
        SetMenuTreeEnabled(item, true, hideDenied, hiddenItems);
    if (IsOwnerOrSuperuser())
        return;
    const QStringList roles = GetUserRoles(LoginCatalogue(m_db).currentUser());
    if (roles.isEmpty())
        return;
    SetScreenCursorMode(0);
    for (const QString &role : roles) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(m_db, QStringLiteral("B_SEC_GROUP"), {{"GROUP", role.trimmed()}});
        if (r.returnValue != 0 || r.resultSets.empty())
            continue;
        const mrl::db::ResultTable &rows = r.resultSet();
        for (int i = 0; i < rows.rowCount(); ++i)
            if (QAction *item = findItem(menu->actions(), rows.value(i, QStringLiteral("item")).toString().trimmed()))
                SetMenuTreeEnabled(item, false, hideDenied, hiddenItems);
    }
}

void SetMenuTreeEnabled(QAction *item, bool enabled, bool hideDenied, const QStringList &hiddenItems)
{
    if (!item || item->isSeparator())
        return;
    item->setEnabled(enabled);
    if (hideDenied && !hiddenItems.contains(item->objectName(), Qt::CaseInsensitive))
        item->setVisible(enabled);
    if (QMenu *sub = item->menu())
        for (QAction *child : sub->actions())
            SetMenuTreeEnabled(child, enabled, hideDenied, hiddenItems);
}

// --- on the main connection ---------------------------------------------------

bool &ModeSecurVisible()
{
    static bool mode = false;
    return mode;
}

void LoadSecurVisibleMode(bool save)
{
    TSaveConfig cfg = TSaveConfig::CreateStorage(DestShared, StorageTable, QStringLiteral("NEW_SECUR"), mainDatabase());
    if (save) {
        cfg.WriteBool(QStringLiteral("Global_ModeSecurVisible"), ModeSecurVisible());
        cfg.Flush();
    } else {
        ModeSecurVisible() = cfg.ReadBool(QStringLiteral("Global_ModeSecurVisible"), false);
    }
}

void ReadCurrentUserIds()
{
    CurrentUser() = TRightsModel(mainDatabase()).ReadIdentity();
}

bool IsFunctionAllowed(const QString &code)
{
    return TRightsModel(mainDatabase()).IsFunctionAllowed(code);
}

bool CheckFunctionAllowed(const QString &code)
{
    const TRightsModel model(mainDatabase());
    if (model.IsFunctionAllowed(code))
        return true;
    ShowRightsMessage(model.RefusalText(code));
    return false;
}

bool IsFunctionAllowedForLogin(const QString &login, const QString &code)
{
    return TRightsModel(mainDatabase()).IsFunctionAllowedForLogin(login, code);
}

bool IsSystemAdministrator()
{
    return TRightsModel(mainDatabase()).IsAdministrator();
}

bool CanConfigureRights()
{
    return TRightsModel(mainDatabase()).CanConfigureRights();
}

void ApplyMenuRights(QMenuBar *menu, const QStringList &hiddenItems)
{
    TRightsModel(mainDatabase()).ApplyMenuRights(menu, hiddenItems, ModeSecurVisible());
}

bool ShowRightsEditor(QWidget *parent)
{
    const Database db = mainDatabase();
    if (!TRightsModel(db).CanConfigureRights()) {
        ShowRightsMessage(QStringLiteral(" Только системный администратор имеет права на настройку уровней доступа !!!"));
        return false;
    }
    TFormSec form(db, parent);
    if (!form.Prepare()) {
        ShowRightsMessage(QStringLiteral("Нет данных для настройки \"Уровней доступа\" ! Загрузите скрипт security.sql из инсталляции !!!"));
        return false;
    }
    form.exec();
    return true;
}

void SetRightsMessageHook(TRightsMessageHook hook)
{
    messageHook() = std::move(hook);
}

void ShowRightsMessage(const QString &text)
{
    if (messageHook()) {
        messageHook()(text);
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Информация"), text, QMessageBox::Ok);
    box.exec();
}

void ShowRightsError(const QString &text)
{
    if (messageHook()) {
        messageHook()(text);
        return;
    }
    ShowErrorMessage(text);
}

} // namespace tvrx
