// MarelCRM: the customer-relations program of the suite.

#include "crm/shell/CrmMainWindow.h"
#include "crm/shell/CrmWindows.h"
#include "crm/shell/model/CrmExports.h"
#include "crm/shell/model/CrmSession.h"

#include "server/ProcedureRegistry.h"

#include "client/ConfigType.h"
#include "client/IniStorage.h"
#include "client/ModuleServices.h"
#include "client/RunFormats.h"
#include "clientui/MarelApplication.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/base/SingleInstance.h"

#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    tvrx::TMarelApplication app(argc, argv);
    const QStringList params = tvrx::StartProgramRun();
    // On SQLite the company database's procedures run in the program.
    srv::installProcedures();
    // The client and report folders of marel.ini: the exports to spreadsheets go there.
    tvrx::Config().LoadClientSettings();
    // The program's own faults go to "Сообщение об ошибках".
    tvrx::SetEventErrorShow([](const std::exception &e) {
        if (!crm::IsProgramFault(e))
            return false;
        crm::ShowExceptionWindow(e);
        return true;
    });
    QCoreApplication::setApplicationVersion(QStringLiteral(MAREL_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Марел CRM"));

    mrl::SingleInstanceLock once(QStringLiteral("isMarelCRMMutex"));
    if (!once.tryAcquire()) {
        tvrx::ShowInfo(QStringLiteral("Программа MarelCRM уже запущенна."));
        return 0;
    }
    crm::TfSplash splash;
    splash.show();
    QCoreApplication::processEvents();
    crm::TCrmSession session(tvrx::GetClientDir(), [](const QString &m) { tvrx::ShowError(m); });
    const crm::TCrmCommandLine cmd = crm::TCrmCommandLine::Parse(params);
    try {
        const crm::TLoginValues values = crm::StartLoginValues(cmd, stdin);
        splash.lServer->setText(values.server);
        splash.lBase->setText(values.database);
        if (!cmd.positional)
            splash.SetStatus(QStringLiteral("Проверка невыполненных контактов ..."));
        crm::TQtLoginUi ui(&splash);
        session.Connect(crm::CrmLogin(values, cmd.positional, ui, QStringLiteral("CRMMAIN")));
        crm::RegisterCrmExportManager(session);
    } catch (const mrl::Error &e) {
        // A refused login ends the run without a further word.
        if (e.message() != crm::kLoginRefused)
            tvrx::ShowError(e.message());
        return 1;
    }
    int result = 1;
    {
        // The run's change table, filled by the idle poll and this program's saves.
        tvrx::InstallModuleServices({});
        crm::TfMain main(session);
        main.StartChangeExchange();
        main.StartAttachments();
        // The demo run (scripts/run.sh) starts with call tracking on.
        if (qEnvironmentVariableIntValue("MAREL_CALL_TRACKING") == 1)
            main.SetCallTracking(true);
        // The whole screen also where no window manager maximises.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            main.setGeometry(screen->availableGeometry());
        main.showMaximized();
        // The reminders belong to an interactive start, not to a positional one.
        const bool reminders = params.isEmpty() || params.first().contains(QLatin1String("NAME="));
        if (reminders)
            splash.SetStatus(QStringLiteral("Проверка дней рождения"));
        splash.close();
        main.StartAlarmClock(reminders);
        result = QApplication::exec();
    }
    session.SaveOtbors();
    return result;
}
