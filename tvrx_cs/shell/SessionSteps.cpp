#include "tvrx_cs/shell/SessionSteps.h"

#include "tvrx_cs/core/ConfigType.h"
#include "tvrx_cs/core/MessageDlg.h"
#include "tvrx_cs/core/SaveConfig.h"
#include "tvrx_cs/core/SqlRoutines.h"
#include "tvrx_cs/core/DBPool.h"
#include "tvrx_cs/shell/DatabaseSettings.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "platform/base/Errors.h"
#include "tvrx_cs/shell/CustomPreviewForm.h"
#include "tvrx_cs/shell/Form512.h"
#include "tvrx_cs/shell/MailSlotThread.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/SessionWarehouses.h"
#include "tvrx_cs/shell/WarehouseChoice.h"
#include "tvrx_cs/shell/WindowFactory.h"

#include <algorithm>

namespace tvrx {

void TSessionSteps::InitServices(TForm512 &form)
{
    InstallMainMenuCommands(form);
    InstallFilterCommands(form);
}

bool TSessionSteps::OpenSession(TForm512 &form)
{
    return tvrx::OpenSession(form);
}

void TSessionSteps::ApplyDatabaseSettings(TForm512 &)
{
    tvrx::ApplyDatabaseSettings();
}

void TSessionSteps::RestoreDesktop(TForm512 &form)
{
    form.RestoreDesktop();
}

void TSessionSteps::LoadSettingsAndMenus(TForm512 &form)
{
    // One switch governs sending and receiving of change notifications.
    TSaveConfig common = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
    try {
        form.MailSlot().SetActive(common.ReadBool(QStringLiteral("Send_Auto"), true));
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    form.PollObject().SetInterval(quint16(std::clamp(common.ReadInteger(QStringLiteral("IntervalChange_Auto"), 15), 0, 65535)));

    RestoreDateFilter(form);
    if (DatabasePool())
        LoadClosedPeriod(form);
}

void TSessionSteps::ApplyInfoSourceLock(TForm512 &form)
{
    tvrx::ApplyInfoSourceLock(form);
}

void TSessionSteps::UpdateFilterCaption(TForm512 &form)
{
    tvrx::UpdateFilterCaption(form);
}

void TSessionSteps::SaveDateFilter(TForm512 &form)
{
    tvrx::SaveDateFilter(form);
}

void TSessionSteps::InstallReportPreview(TForm512 &)
{
    InstallCustomPreview();
}

bool TSessionSteps::TableExists(const QString &table)
{
    return TableExistsInCurrentDb(table);
}

bool TSessionSteps::ReadDbConfigBool(const QString &section, const QString &key, bool defaultValue)
{
    return TSaveConfig::CreateStorage(DestShared, StorageTable, section).ReadBool(key, defaultValue);
}

bool TSessionSteps::ReadWorkstationBool(const QString &section, const QString &key, bool defaultValue)
{
    return TSaveConfig::Create(DestWorkstation, section).ReadBool(key, defaultValue);
}

QString TSessionSteps::ReadWorkstationString(const QString &section, const QString &key, const QString &defaultValue)
{
    return TSaveConfig::Create(DestWorkstation, section).ReadString(key, defaultValue);
}

bool TSessionSteps::ServerNewerThan6x()
{
    return Config().serverKind != ServerKindSql6;
}

void TSessionSteps::ShowMessage(const QString &text)
{
    ShowInfo(text);
}

void TSessionSteps::ShowError(const QString &text)
{
    tvrx::ShowError(text);
}

void RegisterShellWindows()
{
    RegisterChildClass(TFrmSessionWarehouses::staticMetaObject, [] { return new TFrmSessionWarehouses; });
}

} // namespace tvrx
