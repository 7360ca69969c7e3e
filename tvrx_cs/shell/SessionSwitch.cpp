#include "tvrx_cs/shell/SessionSwitch.h"

#include "client/ConfigType.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "tvrx_cs/shell/WarehouseChoice.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Db.h"

#include <QAction>

namespace tvrx {

namespace {

// What the warehouse chooser's list needs of the connections now in use.
void reloadList(Tdm_Sclad &module)
{
    module.sp_ListSclad1().close();
    GetDataModuleMain();
    module.LoadWarehouseList();
    Config().userName = CurrentUser().dbUserName;
}

void connectSession(const TDbLoginParams &login)
{
    TDataModuleConnect &connect = *ConnectModule();
    connect.DatabaseMain.Params = login;
    connect.DatabaseMain.Open();
    // MARELSCLAD and the pool's clones follow the main connection.
    ReconnectScladDatabase(connect);
}

// The menus of the new database or user: what the database lacks hidden,
// the rights applied, the settings' menus shaped again.
void refreshMainMenu(TSwitchKind kind)
{
    TForm512 *form = MainForm();
    if (!form)
        return;
    try {
        if (kind == TSwitchKind::Database) {
            for (const char *name : {"NVeronda_All", "NVrd_otch", "N151", "NDocOtbor", "NTmpConstruct"})
                if (QAction *item = form->menuItem(QString::fromLatin1(name)))
                    item->setVisible(false);
            const bool templates = StartupSteps().TableExists(QStringLiteral("Inn_Templ"));
            for (const char *name : {"NDocOtbor", "NTmpConstruct"})
                if (QAction *item = form->menuItem(QString::fromLatin1(name)))
                    item->setVisible(templates);
        }
        form->ApplyRightsAndDateItem();
        ReadCurrentUserIds();
        StartupSteps().LoadSettingsAndMenus(*form);
        // The status line names the server, database and login now in use.
        form->UpdateSessionInfo();
    } catch (...) {
        form->HandleException(std::current_exception());
    }
}

} // namespace

bool CanChooseOtherDatabase()
{
    return TMarelIni().readBool(QStringLiteral("OPTIONS"), QStringLiteral("GET DATABASE"), true);
}

bool SwitchSession(Tdm_Sclad &module, const TDbLoginParams &target, TSwitchKind kind)
{
    TDataModuleConnect *connect = ConnectModule();
    if (!connect)
        return false;
    const TDbLoginParams previous = connect->DatabaseMain.Params;
    // The target is tried on its own first: a refusal leaves the session untouched.
    try {
        TAliasDatabase probe(QStringLiteral("MARELSWITCH"));
        probe.Params = target;
        probe.Open();
        probe.Close();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    if (TForm512 *form = MainForm()) {
        if (WarehouseChoiceConfirmed())
            if (QAction *save = form->menuItem(QStringLiteral("NSaveNow")))
                save->trigger();
        CloseAllChildWindows(*form);
    }
    try {
        connectSession(target);
        if (kind == TSwitchKind::Database) {
            QString version;
            module.GetServerVersionText(version);
            Config().SetServerVersion(version);
            module.CheckCollation();
        }
        reloadList(module);
        if (kind == TSwitchKind::User) {
            Config().loginName = target.user;
            Config().loginPassword = target.password;
        }
    } catch (const mrl::Abort &) {
        // The user stopped at a check of the new database: back to the old one.
        connectSession(previous);
        reloadList(module);
        return false;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        connectSession(previous);
        reloadList(module);
        return false;
    }
    refreshMainMenu(kind);
    return true;
}

QString SwitchedCaption()
{
    const TDbLoginParams login = MainDatabaseParams();
    return QStringLiteral("Выбор складов базы %1 сервер %2").arg(login.database, login.server);
}

} // namespace tvrx
