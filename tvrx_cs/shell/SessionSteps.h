#pragma once
// The start-up steps of a real run: the session over the company database,
// the settings from the database, the desktop and the settings files.
// main() installs them with SetStartupSteps(); each subsystem that comes
// later adds its step here.

#include "tvrx_cs/shell/StartupSteps.h"

namespace tvrx {

class TSessionSteps : public IStartupSteps {
public:
    void InitServices(TForm512 &form) override;
    bool OpenSession(TForm512 &form) override;
    void ChooseDeskKassa(TForm512 &form) override;
    void ApplyDatabaseSettings(TForm512 &form) override;
    void RestoreDesktop(TForm512 &form) override;
    void LoadSettingsAndMenus(TForm512 &form) override;
    void SaveProgramSettings(TForm512 &form) override;
    void InstallReportPreview(TForm512 &form) override;
    void RebuildMyReportsMenu(TForm512 &form) override;
    void CloseFiscalSessionAtExit(TForm512 &form) override;
    void RunOfflineCashExchange(TForm512 &form) override;
    void ApplyInfoSourceLock(TForm512 &form) override;
    void UpdateFilterCaption(TForm512 &form) override;
    void SaveDateFilter(TForm512 &form) override;
    void FillTemplateMenus(TForm512 &form) override;

    void ApplyMenuRights(TForm512 &form, QMenuBar *mainMenu, const QStringList &hiddenItems) override;
    void FillAddInMenu(TForm512 &form, QMenu *menu, const QUuid &type) override;
    void BuildAdditionalMenu(TForm512 &form, QMenu *menu) override;
    void ShowSpeedPanelAtStart(TForm512 &form) override;
    void SaveSpeedPanel(TForm512 &form) override;
    void UpdateSpeedButton(TForm512 &form, const QString &name, bool enabled) override;
    int AddInCount(const QUuid &type) override;
    bool IsFunctionAllowed(const QString &function) override;
    bool IsAdministrator() override;
    bool TableExists(const QString &table) override;
    bool ReadDbConfigBool(const QString &section, const QString &key, bool defaultValue) override;
    bool ReadWorkstationBool(const QString &section, const QString &key, bool defaultValue) override;
    QString ReadWorkstationString(const QString &section, const QString &key, const QString &defaultValue) override;
    bool ServerNewerThan6x() override;
    void ShowMessage(const QString &text) override;
    void ShowError(const QString &text) override;
};

// Registers the child windows of the shell with the window factory.
void RegisterShellWindows();
// Connects the session's parts that answer each other: the rights behind
// the warehouse window, the grids and the exports, the rights mode after
// login, the print and export entries of every grid. Once per session (the
// menu operations and the grids' entries once per process).
void InstallSessionServices();

} // namespace tvrx
