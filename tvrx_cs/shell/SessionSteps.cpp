/*
 * Carries out the start-up, settings and exit steps of the main window by passing each one to the
 * free function or module that does the work, so the caller of the steps needs only the interface.
 * InstallSessionServices fills the hook tables through which the warehouse window, grids, exports
 * and menus reach the rights checks, the dialogs and the main window. It works in two layers: menu
 * operations and the grid context-menu hook go in once per process, the other hooks once per
 * client session. Hooks that need the main window look it up when they are called, not when they
 * are installed.
 */
#include "tvrx_cs/shell/SessionSteps.h"

#include "platform/ui/DataGrid.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "clientui/GridColumns.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/HelpTopics.h"
#include "clientui/MessageDlg.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/SchemaInfo.h"
#include "tvrx_cs/printforms/PrintFormServices.h"
#include "client/DBPool.h"
#include "tvrx_cs/shell/AddInConfig.h"
#include "tvrx_cs/shell/Calculator.h"
#include "tvrx_cs/shell/AdditionalMenuItems.h"
#include "tvrx_cs/shell/SpeedPanelWindow.h"
#include "tvrx_cs/shell/DatabaseSettings.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/ValueFunctionServices.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "tvrx_cs/shell/StartupModule.h"
#include "clientui/CustomPreviewForm.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "client/ProgramSettings.h"
#include "tvrx_cs/shell/FiscalCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/ReportMenus.h"
#include "tvrx_cs/shell/SetupParam.h"
#include "tvrx_cs/shell/MenuSetup.h"
#include "tvrx_cs/shell/ProgramRights.h"
#include "tvrx_cs/shell/NumberingSettings.h"
#include "tvrx_cs/shell/PurgeNonAccounted.h"
#include "tvrx_cs/shell/MultiWarehouseDocs.h"
#include "tvrx_cs/shell/PriceListDialog.h"
#include "tvrx_cs/shell/WarehouseGroups.h"
#include "tvrx_cs/shell/WarehousePurposeDialog.h"
#include "tvrx_cs/shell/SessionWarehouses.h"
#include "tvrx_cs/shell/WarehouseChoice.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QMenu>
#include <QStatusBar>

namespace tvrx {

// Needs a form whose menus are already built, because m_SetupMenu is looked up in it by name and
// handed to the grid printing.
void TSessionSteps::InitServices(TForm512 &form)
{
    InstallMainMenuCommands(form);
    InstallFilterCommands(form);
    // Grids print through the window's own print menu, shaped by the rights.
    SetGridPrintMenu(form.menu(QStringLiteral("m_SetupMenu")));
}

bool TSessionSteps::OpenSession(TForm512 &form)
{
    // The tvrx:: qualifier selects the free function. Without it the name would find this method
    // first and the call would recurse without end. The same holds for the other methods here that
    // forward to a function of their own name.
    return tvrx::OpenSession(form);
}

void TSessionSteps::ChooseDeskKassa(TForm512 &)
{
    // The hook may be empty; the step then does nothing and start-up goes on without a cash desk
    // choice.
    if (const auto &choose = MenuSetupServices().chooseDeskKassa)
        choose();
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
    // The settings and menus are loaded first and the date filter is restored after them, as the
    // last part of this step.
    tvrx::LoadSettingsAndMenus(form);
    // The global filter's own dates, which the registers and procedures read.
    RestoreDateFilter(form);
}

void TSessionSteps::SaveProgramSettings(TForm512 &form)
{
    tvrx::SaveProgramSettings(form);
}

void TSessionSteps::RebuildMyReportsMenu(TForm512 &form)
{
    tvrx::RebuildMyReportsMenu(form);
}

void TSessionSteps::CloseFiscalSessionAtExit(TForm512 &form)
{
    tvrx::CloseFiscalSessionAtExit(form);
}

void TSessionSteps::RunOfflineCashExchange(TForm512 &form)
{
    // The exchange object carries data both ways: the database and the driver registry go in, and
    // the notices collected during the run come out. DataModuleMain() is dereferenced unchecked,
    // so this step may run only once the main data module exists.
    TOfflineExchange ex;
    ex.db = DataModuleMain()->MainDatabase();
    ex.registry = &ProgramDriverRegistry();
    tvrx::RunOfflineCashExchange(ex);
    // The unattended pass asks nothing: what it left is told in the status line.
    if (!ex.notices.isEmpty() && form.StatusBarMain())
        form.StatusBarMain()->showMessage(ex.notices.join(QStringLiteral("; ")));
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

void TSessionSteps::FillTemplateMenus(TForm512 &form)
{
    // The template menus are built only when the operation FillMainTemplateMenus has been
    // registered; otherwise the menus stay as they are and no error is raised.
    if (!IsMenuOperationRegistered(QStringLiteral("FillMainTemplateMenus")))
        return;
    // The session goes on without template items.
    try {
        // Whatever is thrown while rebuilding goes to the form's own handler instead of the
        // caller, so a failure here cannot stop the steps that follow. std::current_exception() is
        // valid only inside the catch block.
        RebuildTemplateMenus(form);
    } catch (...) {
        form.HandleException(std::current_exception());
    }
}

void TSessionSteps::InstallReportPreview(TForm512 &)
{
    InstallCustomPreview();
}

void TSessionSteps::ApplyMenuRights(TForm512 &, QMenuBar *mainMenu, const QStringList &hiddenItems)
{
    tvrx::ApplyMenuRights(mainMenu, hiddenItems);
}

void TSessionSteps::FillAddInMenu(TForm512 &form, QMenu *menu, const QUuid &type)
{
    tvrx::FillAddInMenu(&form, menu, type);
}

void TSessionSteps::BuildAdditionalMenu(TForm512 &, QMenu *menu)
{
    // The text passed along with the menu is the status tip of the menu's own action, so that tip
    // must be set before this step. Errors come back through the callback as message boxes, and a
    // null menu is skipped.
    if (menu)
        tvrx::BuildAdditionalMenu(menu, menu->menuAction()->statusTip(), [](const QString &m) { tvrx::ShowError(m); });
}

void TSessionSteps::ShowSpeedPanelAtStart(TForm512 &form)
{
    tvrx::ShowSpeedPanelAtStart(form);
}

void TSessionSteps::SaveSpeedPanel(TForm512 &form)
{
    tvrx::SaveSpeedPanel(form);
}

void TSessionSteps::UpdateSpeedButton(TForm512 &form, const QString &name, bool enabled)
{
    tvrx::UpdateSpeedButton(form, name, enabled);
}

int TSessionSteps::AddInCount(const QUuid &type)
{
    return tvrx::AddInCount(type);
}

bool TSessionSteps::IsFunctionAllowed(const QString &function)
{
    return tvrx::IsFunctionAllowed(function);
}

bool TSessionSteps::IsAdministrator()
{
    return IsSystemAdministrator();
}

bool TSessionSteps::TableExists(const QString &table)
{
    return TableExistsInCurrentDb(table);
}

bool TSessionSteps::ReadDbConfigBool(const QString &section, const QString &key, bool defaultValue)
{
    // Reads from the shared storage table, whereas the two ReadWorkstation methods below read the
    // settings of this workstation. A key written to one place is not found through the other.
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
    // Every server kind except ServerKindSql6 counts as newer, so a kind added later also answers
    // true.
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

namespace {

// Held as a part of the client session, so each session starts with its own false flag. The static
// flag in installProcessServices is shared by all sessions of the process.
struct TSessionServicesInstalled {
    bool installed = false;
};

// What the whole process shares: the menu operations and the grids'
// context menu.
void installProcessServices()
{
    // Once per run: the grid hook would otherwise add its entries twice.
    static bool installed = false;
    if (installed)
        return;
    // Set before the work starts, so a second call returns at once even if one of the installs
    // below has thrown.
    installed = true;
    InstallPrintFormServices();
    InstallValueFunctionServices();
    // Menu commands served by parts of the shell.
    InstallAddInHost();
    InstallSpeedPanelCommands();
    RegisterMenuOperation(QStringLiteral("ShowRightsEditor"), [](const TMenuCall &call) {
        return QVariant(ShowRightsEditor(call.form));
    });
    // The dialog lives on the stack for the length of the call, and the operation returns true
    // only when it was closed with OK.
    RegisterMenuOperation(QStringLiteral("TSetupParam"), [](const TMenuCall &call) {
        TSetupParam dialog(call.form);
        return QVariant(ExecModal(dialog) == QDialog::Accepted);
    });
    // The new look is stored in the settings and applied to the menu tree at once. A missing
    // argument reads as false. call.form is dereferenced, so the caller must supply it.
    RegisterMenuOperation(QStringLiteral("ApplyMenuLook"), [](const TMenuCall &call) {
        ProgramSettings().common.Xpmenu1_Active = call.args.value(0).toBool();
        ApplyMenuLook(call.form->menuTree());
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("TFormPrs"), [](const TMenuCall &call) {
        TFormPrs dialog(call.form);
        ExecModal(dialog);
        return QVariant();
    });
    RegisterChildClass(TFrm_view::staticMetaObject, [] { return new TFrm_view; });
    // The help topic number is the first argument; when it is missing, value(0) gives an empty
    // variant and the topic becomes 0.
    RegisterMenuOperation(QStringLiteral("ShowHelpTopic"), [](const TMenuCall &call) {
        ShowHelpContext(call.args.value(0).toInt());
        return QVariant();
    });
    // Called from the menu, the window opens for the first warehouse of the session, index 0. The
    // session hook of the same purpose below gets its warehouse from the caller instead.
    RegisterMenuOperation(QStringLiteral("ShowMultiScladDocs"), [](const TMenuCall &) {
        ShowMultiScladDocs(Config().GetWarehouseId(0));
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("PurgeNonAccounted"), [](const TMenuCall &) {
        return QVariant(PurgeNonAccounted());
    });
    RegisterMenuOperation(QStringLiteral("ShowAllUchet"), [](const TMenuCall &call) {
        ShowAllUchet(call.args.value(0).toInt());
        return QVariant();
    });
    // Returns false without touching prices while there is no main data module; the check must
    // stay in front of the call.
    RegisterMenuOperation(QStringLiteral("RestoreRetailPrices"), [](const TMenuCall &) {
        return QVariant(DataModuleMain() && DataModuleMain()->RestoreRetailPrices(Config().GetWarehouseIdList()));
    });
    // Every grid of the program prints, previews and exports from its context menu.
    mrl::ui::DataGrid::addGlobalContextMenuHook([](mrl::ui::DataGrid &grid, QMenu &menu) {
        // The class name and title of the grid's top-level window go with the print items. They
        // are read each time a context menu opens, so a title changed meanwhile is picked up.
        QWidget *window = grid.window();
        AddGridPrintItems(&menu, &grid, WindowClassName(window), window->windowTitle());
    });
}

} // namespace

// May be called again: the process layer and the session layer each check their own flag. In a
// second session of the same process the first call only returns, while the hooks below are set
// for that session.
void InstallSessionServices()
{
    installProcessServices();
    // Once per session.
    bool &installed = TClientSession::Current().Part<TSessionServicesInstalled>().installed;
    if (installed)
        return;
    installed = true;
    // IsFunctionAllowed just answers, while CheckFunctionAllowed also tells the user about a
    // refusal. Choose between them by whether the caller of the hook should stay silent.
    SetWarehouseRightCheck([](const QString &function) { return tvrx::IsFunctionAllowed(function); });
    SessionHooks().checkFunctionAllowed = [](const QString &function) { return tvrx::CheckFunctionAllowed(function); };
    SessionHooks().chooseGroups = &ChooseWarehouseGroups;
    SessionHooks().chooseKind = &ChooseScladPurpose;
    // The result tells the caller whether a main window exists, not whether any documents were
    // found.
    SessionHooks().showMultiWarehouseDocs = [](int warehouse) {
        ShowMultiScladDocs(warehouse);
        return MainForm() != nullptr;
    };
    // The current user's ids are read before the mode is loaded, so the mode is set up for the
    // user now logged in. Any nonzero mode counts as on.
    SessionHooks().loadSecurVisibleMode = [](int mode) {
        ReadCurrentUserIds();
        LoadSecurVisibleMode(mode != 0);
    };
    const auto allowed = [](const QString &function) { return tvrx::IsFunctionAllowed(function); };
    SetFunctionRightCheck(allowed);
    // A refused export says so: the check shows the refusal.
    SetExportRightCheck([](const QString &function) { return tvrx::CheckFunctionAllowed(function); });

    // Printing offers the two exports among its entries.
    TGridPrintServices &print = GridPrintServices();
    print.exportDataSetToTabFile = [](QFileDialog &dialog, mrl::data::DataSet &dataSet, const QStringList &header,
                                      const QString &title) {
        // The caller supplies the file dialog; here it only gets its starting folder and is run.
        // Cancelling, or accepting without a file, exports nothing, and of several chosen files
        // only the first is written.
        dialog.setDirectory(Config().clientFolder);
        if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            ExportDataSetToTabFile(dialog.selectedFiles().constFirst(), ExportSource(dataSet), header, title);
    };
    // This hook has a second use: the settings dialog takes its presence as the sign that Excel is
    // available when no other test is installed.
    print.exportDataSetToExcel = [](const QString &title, const QStringList &header, mrl::data::DataSet &dataSet) {
        ExportDataSetToExcel(title, header, ExportSource(dataSet));
    };
    // Skipped silently until both the main window and the database pool exist, so it can be called
    // early in start-up.
    MenuSetupServices().loadClosedPeriod = [] {
        if (MainForm() && DatabasePool())
            LoadClosedPeriod(*MainForm());
    };
    // The settings dialog calls this as soon as another language is picked; without a main window
    // there is no menu to change.
    MenuSetupServices().setMenuLanguage = [](int language) {
        if (MainForm())
            SetMenuLanguage(*MainForm(), language);
    };
}

// Registers a factory for each window class under its meta object. Each call of a factory creates
// a new window without a parent.
void RegisterShellWindows()
{
    RegisterChildClass(TFrmSessionWarehouses::staticMetaObject, [] { return new TFrmSessionWarehouses; });
    RegisterChildClass(TFrm_view::staticMetaObject, [] { return new TFrm_view; });
    RegisterChildClass(TCalculator::staticMetaObject, [] { return new TCalculator; });
}

} // namespace tvrx
