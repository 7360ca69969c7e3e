#pragma once
// The steps of the main window's start-up that other parts of the program
// carry out: the login, the settings pushed from the database, the menu
// set-up from settings, the filter, the quick-access panel, the desktop,
// the rights and the report menus, plus the few questions the start-up asks
// of the database, the rights and the settings, and its messages.
//
// The default implementation of every step does nothing: the session opens
// without a login, every function is allowed, no table exists and every
// setting reads as its default. Each subsystem overrides its steps in the
// implementation that main() installs with SetStartupSteps().

#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <memory>

class QMenu;
class QMenuBar;

namespace tvrx {

class TForm512;

class IStartupSteps {
public:
    virtual ~IStartupSteps();

    // The frame's services built by the window's constructor: notification
    // transport, poll object, global filter, close guard, plug-ins.
    virtual void InitServices(TForm512 &form);

    // Login, local tables, main data module and warehouse choice; false
    // when the session could not be opened (cancelled or refused).
    virtual bool OpenSession(TForm512 &form);
    // The cash-desk choice (CLIENT/KASSA of marel.ini).
    virtual void ChooseDeskKassa(TForm512 &form);
    // Settings kept in the database written into the local ini files.
    virtual void ApplyDatabaseSettings(TForm512 &form);
    // The menus shaped by the program settings.
    virtual void LoadSettingsAndMenus(TForm512 &form);
    // The information-source condition imposed by the user's rights.
    virtual void ApplyInfoSourceLock(TForm512 &form);
    virtual void ShowSpeedPanelAtStart(TForm512 &form);
    virtual void UpdateFilterCaption(TForm512 &form);
    // Reopens the windows of the saved desktop list.
    virtual void RestoreDesktop(TForm512 &form);
    // Routes report previews to the program's own preview window.
    virtual void InstallReportPreview(TForm512 &form);
    // Builds the additional menu under Menu from the ini file named in the
    // status tip of its item.
    virtual void BuildAdditionalMenu(TForm512 &form, QMenu *menu);
    // Fills Menu with the configured add-ins of Type, or hides its item when
    // there is none (the default: no add-in is configured).
    virtual void FillAddInMenu(TForm512 &form, QMenu *menu, const QUuid &type);
    // The number of configured add-ins of Type.
    virtual int AddInCount(const QUuid &type);
    // The user's rights applied to the main menu; the visibility of the
    // items named in HiddenItems is never changed.
    virtual void ApplyMenuRights(TForm512 &form, QMenuBar *mainMenu, const QStringList &hiddenItems);
    // The menu "Мои отчеты".
    virtual void RebuildMyReportsMenu(TForm512 &form);
    // The permanent idle work after start-up: the poll of change
    // notifications (the offline cash exchange is the frame's own).
    virtual void AppIdle(TForm512 &form);
    // One pass of the offline cash-register exchange.
    virtual void RunOfflineCashExchange(TForm512 &form);
    // The new-document and payment template menus rebuilt for the session.
    virtual void FillTemplateMenus(TForm512 &form);
    // The quick-access button of Name takes Enabled.
    virtual void UpdateSpeedButton(TForm512 &form, const QString &name, bool enabled);

    // At exit: the fiscal printer's shift closing (exceptions are ignored by
    // the caller), the saving of the date filter, of the program settings
    // and of the quick-access panel.
    virtual void CloseFiscalSessionAtExit(TForm512 &form);
    virtual void SaveDateFilter(TForm512 &form);
    virtual void SaveProgramSettings(TForm512 &form);
    virtual void SaveSpeedPanel(TForm512 &form);
    // Whether the server is newer than SQL Server 6.x (help context of the
    // exit question).
    virtual bool ServerNewerThan6x();
    // The debug-mode exception handler; true when it dealt with the
    // exception, false to show it as usual.
    virtual bool AppException(TForm512 &form, const std::exception_ptr &error);

    // Whether the company database has Table.
    virtual bool TableExists(const QString &table);
    // Whether the current user may use Function.
    virtual bool IsFunctionAllowed(const QString &function);
    // Whether the current user administers the database (owner, superuser
    // or member of the administrators' role).
    virtual bool IsAdministrator();
    // A Boolean of the common settings kept in the database (table SCL_CONFIG).
    virtual bool ReadDbConfigBool(const QString &section, const QString &key, bool defaultValue);
    // Settings of variraze.ini, the workstation's own file.
    virtual bool ReadWorkstationBool(const QString &section, const QString &key, bool defaultValue);
    virtual QString ReadWorkstationString(const QString &section, const QString &key,
                                          const QString &defaultValue);

    // A plain message box, and an error box.
    virtual void ShowMessage(const QString &text);
    virtual void ShowError(const QString &text);
};

// The steps installed in the current session (the defaults until
// SetStartupSteps()).
IStartupSteps &StartupSteps();
// Installs Steps for the run; null restores the defaults.
void SetStartupSteps(std::unique_ptr<IStartupSteps> steps);

// True when the database has the table of document templates (Inn_Templ).
bool HasDocumentTemplates();

} // namespace tvrx
