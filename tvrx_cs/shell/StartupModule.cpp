#include "tvrx_cs/shell/StartupModule.h"

#include "platform/base/Errors.h"
#include "platform/base/SingleInstance.h"
#include "client/AddInTypes.h"
#include "client/ClientSession.h"
#include "tvrx_cs/shell/GetVarNameDlg.h"
#include "tvrx_cs/shell/PendingChanges.h"

#include <QApplication>

namespace tvrx {

const QString kFirstInstanceMutex = QStringLiteral("$MarelCS$FirstInstance");
const QString kApplicationTitle = QStringLiteral("Марел - клиент сервер");
const QString kHelpFileName = QStringLiteral("tvrx.hlp");

namespace {

// The services of the current session; only the lock of the first copy
// belongs to the process.
struct ModuleState {
    std::unique_ptr<IPendingChangeTable> pendingChanges;
    std::unique_ptr<IGetTvrOstatok> reservation;
    std::unique_ptr<IDataTerminalAutomation> dataTerminal;
    bool dataTerminalRegistered = false;
    TDesignerVariableHook designerHook;
};

ModuleState &state()
{
    return TClientSession::Current().Part<ModuleState>();
}

std::unique_ptr<mrl::SingleInstanceLock> &firstInstanceLock()
{
    static std::unique_ptr<mrl::SingleInstanceLock> lock;
    return lock;
}

} // namespace

// ---- module services ----------------------------------------------------------

IPendingChangeTable &PendingChangeTable()
{
    static IPendingChangeTable none;
    return state().pendingChanges ? *state().pendingChanges : none;
}

IGetTvrOstatok &ReservationService()
{
    static IGetTvrOstatok none;
    return state().reservation ? *state().reservation : none;
}

void SetReservationService(std::unique_ptr<IGetTvrOstatok> service)
{
    if (service && state().reservation)
        throw mrl::InternalError(QStringLiteral("I_ostdb: служба резервирования товара уже создана"));
    state().reservation = std::move(service);
}

bool HasReservationService()
{
    return state().reservation != nullptr;
}

void SetDesignerVariableHook(TDesignerVariableHook hook)
{
    state().designerHook = std::move(hook);
}

const TDesignerVariableHook &DesignerVariableHook()
{
    return state().designerHook;
}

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
    ModuleState &s = state();

    s.pendingChanges = services.pendingChanges ? std::move(services.pendingChanges)
                                               : std::make_unique<TPendingChangeTable>();
    s.pendingChanges->Reset();

    RegisterProgramAddInTypes();

    SetReservationService(services.reservation ? std::move(services.reservation)
                                               : std::make_unique<IGetTvrOstatok>());

    // Registered by ApplicationInitialize(), as part of the application's set-up.
    s.dataTerminal = services.dataTerminal ? std::move(services.dataTerminal)
                                           : std::make_unique<IDataTerminalAutomation>();
    s.dataTerminalRegistered = false;

    SetDesignerVariableHook(&ChooseReportVariable);
}

void ApplicationInitialize()
{
    ModuleState &s = state();
    if (s.dataTerminal && !s.dataTerminalRegistered) {
        if (s.dataTerminal->Register())
            s.dataTerminalRegistered = true;
        else
            s.dataTerminal.reset();
    }

    // The run's formats were fixed before start-up and Qt never changes
    // them on its own when the desktop's locale changes, so nothing more is
    // needed to keep them.
    QGuiApplication::setApplicationDisplayName(kApplicationTitle);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty("helpFile", kHelpFileName);
}

void FinalizeModule()
{
    ModuleState &s = state();
    if (s.dataTerminal && s.dataTerminalRegistered)
        s.dataTerminal->Revoke();
    s.dataTerminal.reset();
    s.dataTerminalRegistered = false;
    s.designerHook = nullptr;
    s.reservation.reset();
    s.pendingChanges.reset();
    AddInTypeRegistry().Clear();
    firstInstanceLock().reset(); // releases the lock
}

} // namespace tvrx
