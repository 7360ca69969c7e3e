#include "tvrx_cs/shell/StartupModule.h"

#include "clientui/HelpTopics.h"
#include "platform/base/Errors.h"
#include "platform/base/SingleInstance.h"
#include "client/AddInTypes.h"
#include "client/ClientSession.h"
#include "tvrx_cs/shell/GetVarNameDlg.h"
#include "client/PendingChanges.h"
#include "tvrx_cs/printforms/inspector/DesignerInspector.h"

#include <QApplication>

namespace tvrx {

const QString kFirstInstanceMutex = QStringLiteral("$MarelCS$FirstInstance");
const QString kApplicationTitle = QStringLiteral("Марел - клиент сервер");
const QString kHelpFileName = QStringLiteral("tvrx.hlp");

namespace {

std::unique_ptr<mrl::SingleInstanceLock> &firstInstanceLock()
{
    static std::unique_ptr<mrl::SingleInstanceLock> lock;
    return lock;
}

} // namespace

// ---- start-up ---------------------------------------------------------------------

bool IsFirstInstance()
{
    std::unique_ptr<mrl::SingleInstanceLock> &lock = firstInstanceLock();
    if (!lock)
        lock = std::make_unique<mrl::SingleInstanceLock>(kFirstInstanceMutex);
    return lock->tryAcquire();
}

void StartupModule(ModuleServices services)
{
    // The data-terminal object is registered by ApplicationInitialize(), as
    // part of the application's set-up.
    InstallModuleServices(std::move(services));
    RegisterProgramAddInTypes();
    SetDesignerVariableHook(&ChooseReportVariable);
    InstallDesignerInspector();
}

void ApplicationInitialize()
{
    RegisterDataTerminal();

    // The run's formats were fixed before start-up and Qt never changes
    // them on its own when the desktop's locale changes, so nothing more is
    // needed to keep them.
    QGuiApplication::setApplicationDisplayName(kApplicationTitle);
    SetHelpFile(kHelpFileName);
}

void FinalizeModule()
{
    ReleaseModuleServices();
    AddInTypeRegistry().Clear();
    firstInstanceLock().reset(); // releases the lock
}

} // namespace tvrx
