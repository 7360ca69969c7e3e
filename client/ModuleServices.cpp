/*
 * Keeps the services of the current client session and hands out references to them, with shared
 * do-nothing objects standing in for an absent change table or reservation service.
 * InstallModuleServices fills the session's state, RegisterDataTerminal is a separate later step,
 * and ReleaseModuleServices undoes both. The state is looked up through the current session on
 * each access.
 */
#include "client/ModuleServices.h"

#include "client/ClientSession.h"
#include "client/PendingChanges.h"
#include "platform/base/Errors.h"

namespace tvrx {

namespace {

// The services of the current session.
struct ModuleState {
    // The session owns these objects; a null pointer means that none is installed.
    std::unique_ptr<IPendingChangeTable> pendingChanges;
    std::unique_ptr<IGetTvrOstatok> reservation;
    std::unique_ptr<IDataTerminalAutomation> dataTerminal;
    bool dataTerminalRegistered = false;
    TDesignerVariableHook designerHook;
};

ModuleState &moduleState()
{
    return TClientSession::Current().Part<ModuleState>();
}

} // namespace

IPendingChangeTable &PendingChangeTable()
{
    static IPendingChangeTable none;
    return moduleState().pendingChanges ? *moduleState().pendingChanges : none;
}

IGetTvrOstatok &ReservationService()
{
    static IGetTvrOstatok none;
    return moduleState().reservation ? *moduleState().reservation : none;
}

void SetReservationService(std::unique_ptr<IGetTvrOstatok> service)
{
    // Null passes this check, which is how the installed service is removed; a replacement needs
    // that removal first.
    if (service && moduleState().reservation)
        throw mrl::InternalError(QStringLiteral("I_ostdb: служба резервирования товара уже создана"));
    moduleState().reservation = std::move(service);
}

bool HasReservationService()
{
    return moduleState().reservation != nullptr;
}

void SetDesignerVariableHook(TDesignerVariableHook hook)
{
    moduleState().designerHook = std::move(hook);
}

const TDesignerVariableHook &DesignerVariableHook()
{
    return moduleState().designerHook;
}

void InstallModuleServices(ModuleServices services)
{
    ModuleState &s = moduleState();
    s.pendingChanges = services.pendingChanges ? std::move(services.pendingChanges)
                                               : std::make_unique<TPendingChangeTable>();
    // A table handed in by the caller is reset too, so entries it already held are dropped.
    s.pendingChanges->Reset();
    // Raises when a service is still installed, so a second installation in one session needs
    // ReleaseModuleServices before it.
    SetReservationService(services.reservation ? std::move(services.reservation)
                                               : std::make_unique<IGetTvrOstatok>());
    s.dataTerminal = services.dataTerminal ? std::move(services.dataTerminal)
                                           : std::make_unique<IDataTerminalAutomation>();
    s.dataTerminalRegistered = false;
}

void RegisterDataTerminal()
{
    ModuleState &s = moduleState();
    // Repeated calls do nothing. After a failed registration the pointer is null, so there is no
    // retry until services are installed again.
    if (s.dataTerminal && !s.dataTerminalRegistered) {
        if (s.dataTerminal->Register())
            s.dataTerminalRegistered = true;
        else
            s.dataTerminal.reset();
    }
}

void ReleaseModuleServices()
{
    ModuleState &s = moduleState();
    // Revoked while the object still exists, and only if it was registered; the reset below
    // destroys it.
    if (s.dataTerminal && s.dataTerminalRegistered)
        s.dataTerminal->Revoke();
    s.dataTerminal.reset();
    s.dataTerminalRegistered = false;
    s.designerHook = nullptr;
    s.reservation.reset();
    s.pendingChanges.reset();
}

} // namespace tvrx
