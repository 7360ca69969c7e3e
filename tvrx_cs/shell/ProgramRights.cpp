#include "tvrx_cs/shell/ProgramRights.h"

#include "tvrx_cs/shell/MenuRights.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "clientui/Routines.h"
#include "client/ClientSession.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/FormSec.h"

#include "platform/base/Errors.h"

#include <QMessageBox>

namespace tvrx {

namespace {

using mrl::db::Database;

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

} // namespace

// --- on the main connection ---------------------------------------------------

namespace {

struct TSecurVisibleMode {
    bool on = false;
};

} // namespace

bool &ModeSecurVisible()
{
    return TClientSession::Current().Part<TSecurVisibleMode>().on;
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
