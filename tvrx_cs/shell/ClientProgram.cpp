#include "tvrx_cs/shell/ClientProgram.h"
#include "tvrx_cs/shell/DataTerminalImpl.h"
#include "platform/base/Allocator.h"

#include "platform/base/CommandLine.h"
#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "client/DBPool.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "clientui/MarelApplication.h"
#include "clientui/Routines.h"
#include "client/RunFormats.h"
#include "client/UserViewSupport.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/ConnectModule.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/model/GetTvrOstatok.h"
#include "tvrx_cs/shell/SessionSteps.h"
#include "tvrx_cs/shell/StartupModule.h"

#include <QApplication>

namespace tvrx {

void CloseSessionConnections()
{
    FreeDataModuleMain();
    FreeConnectModule();
    FreeDatabasePool();
}

int RunClientProgram(int &argc, char **argv, const QString &version,
                     const std::function<void()> &registerWindows)
{
    mrl::base::KeepLargeBlocksInTheHeap();
    TMarelApplication app(argc, argv);
    // The run's state: the windows and models of this run reach it.
    TTvrxSession session;
    TTvrxSessionScope currentSession(session);
    InstallQtRussian();
    QStringList params = QCoreApplication::arguments();
    if (!params.isEmpty())
        params.removeFirst();
    mrl::CommandLine::set(params);
    FixRunFormats();
    // Colouring rules and user fields tell their failures after the paint.
    SetUserViewNoticeSink([](const QString &message) { ShowError(message); });
    QCoreApplication::setApplicationVersion(version);

    // Another copy runs already: end at once, showing nothing.
    if (!IsFirstInstance())
        return 0;

    int result = 1;
    try {
        srv::installProcedures();
        SetStartupSteps(std::make_unique<TSessionSteps>());
        RegisterShellWindows();
        if (registerWindows)
            registerWindows();
        InstallSessionServices();
        ModuleServices services;
        services.reservation = NewDBGetTvrOstatok();
        services.dataTerminal = NewDataTerminalObject();
        StartupModule(std::move(services));
        ApplicationInitialize();
        // The main window and its children go first: they save their
        // placements and settings through the open connections.
        TForm512 form;
        form.showMaximized();
        result = QApplication::exec();
        if (form.startRefused() && result == 0)
            result = 1;
    } catch (const mrl::Abort &) {
        result = 1;
    } catch (const mrl::Error &e) {
        ShowErrorMessage(e.message());
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromLocal8Bit(e.what()));
    }
    // Before Qt SQL and the application object end, not by the exit handlers.
    try {
        CloseSessionConnections();
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromLocal8Bit(e.what()));
    }
    FinalizeModule();
    return result;
}

} // namespace tvrx
