/*
 * Holds the session's start-up steps and gives neutral answers for those that nobody overrides.
 * Callers go through StartupSteps(), which reads the object kept in the current client session and
 * falls back to one shared default instance, so they need no null test. SetStartupSteps() replaces
 * what the session holds. Without an installed object the session and the rights questions answer
 * yes, while the table and administrator questions answer no.
 */
#include "tvrx_cs/shell/StartupSteps.h"

#include "client/ClientSession.h"

#include "clientui/Routines.h"

#include <QMenu>

namespace tvrx {

IStartupSteps::~IStartupSteps() = default;

void IStartupSteps::InitServices(TForm512 &) {}
bool IStartupSteps::OpenSession(TForm512 &) { return true; }
void IStartupSteps::ChooseDeskKassa(TForm512 &) {}
void IStartupSteps::ApplyDatabaseSettings(TForm512 &) {}
void IStartupSteps::LoadSettingsAndMenus(TForm512 &) {}
void IStartupSteps::ApplyInfoSourceLock(TForm512 &) {}
void IStartupSteps::ShowSpeedPanelAtStart(TForm512 &) {}
void IStartupSteps::UpdateFilterCaption(TForm512 &) {}
void IStartupSteps::RestoreDesktop(TForm512 &) {}
void IStartupSteps::InstallReportPreview(TForm512 &) {}
void IStartupSteps::BuildAdditionalMenu(TForm512 &, QMenu *) {}

void IStartupSteps::FillAddInMenu(TForm512 &, QMenu *menu, const QUuid &)
{
    // With no add-ins the submenu would open empty, so the action that shows it in its parent menu
    // is hidden. A null menu is accepted.
    if (menu)
        menu->menuAction()->setVisible(false);
}

int IStartupSteps::AddInCount(const QUuid &) { return 0; }
void IStartupSteps::ApplyMenuRights(TForm512 &, QMenuBar *, const QStringList &) {}
void IStartupSteps::RebuildMyReportsMenu(TForm512 &) {}
void IStartupSteps::AppIdle(TForm512 &) {}
void IStartupSteps::RunOfflineCashExchange(TForm512 &) {}
void IStartupSteps::FillTemplateMenus(TForm512 &) {}
void IStartupSteps::UpdateSpeedButton(TForm512 &, const QString &, bool) {}
void IStartupSteps::CloseFiscalSessionAtExit(TForm512 &) {}
void IStartupSteps::SaveDateFilter(TForm512 &) {}
void IStartupSteps::SaveProgramSettings(TForm512 &) {}
void IStartupSteps::SaveSpeedPanel(TForm512 &) {}
bool IStartupSteps::ServerNewerThan6x() { return true; }
bool IStartupSteps::AppException(TForm512 &, const std::exception_ptr &) { return false; }

bool IStartupSteps::TableExists(const QString &) { return false; }
bool IStartupSteps::IsFunctionAllowed(const QString &) { return true; }
bool IStartupSteps::IsAdministrator() { return false; }

bool IStartupSteps::ReadDbConfigBool(const QString &, const QString &, bool defaultValue)
{
    return defaultValue;
}

bool IStartupSteps::ReadWorkstationBool(const QString &, const QString &, bool defaultValue)
{
    return defaultValue;
}

QString IStartupSteps::ReadWorkstationString(const QString &, const QString &, const QString &defaultValue)
{
    return defaultValue;
}

void IStartupSteps::ShowMessage(const QString &text)
{
    ShowMessageBox(text, QGuiApplication::applicationDisplayName());
}

void IStartupSteps::ShowError(const QString &text)
{
    ShowErrorMessage(text);
}

namespace {

struct TInstalledStartupSteps {
    std::unique_ptr<IStartupSteps> steps;
};

std::unique_ptr<IStartupSteps> &installed()
{
    return TClientSession::Current().Part<TInstalledStartupSteps>().steps;
}

} // namespace

// The reference is good only until the next SetStartupSteps(), which may destroy the object behind
// it, so fetch it anew for each use.
IStartupSteps &StartupSteps()
{
    static IStartupSteps defaults;
    return installed() ? *installed() : defaults;
}

void SetStartupSteps(std::unique_ptr<IStartupSteps> steps)
{
    // The assignment destroys the previous steps at once, so a step must not replace the object it
    // is running in.
    installed() = std::move(steps);
}

bool HasDocumentTemplates()
{
    return StartupSteps().TableExists(QStringLiteral("Inn_Templ"));
}

} // namespace tvrx
