// stockmini: the custodial warehouse's program.

#include "stockmini/MainWindow.h"
#include "stockmini/model/StockminiStart.h"
#include "stockmini/model/StockminiState.h"

#include "server/ProcedureRegistry.h"

#include "client/RunFormats.h"
#include "clientui/MarelApplication.h"
#include "clientui/MessageDlg.h"

#include <QScreen>
#include <QTimer>

int main(int argc, char **argv)
{
    tvrx::TMarelApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Склад"));
    // Qt's own texts in Russian, "." and "dd.mm.yyyy" for the whole run.
    const QStringList arguments = tvrx::StartProgramRun();
    // On SQLite the company database's procedures run in the program.
    srv::installProcedures();
    stockmini::StockminiState state;
    state.iniPath = stockmini::SettingsFilePath();
    state.login = stockmini::ReadStartValues(state.iniPath, arguments);
    stockmini::BlankPasswordArguments(argc, argv);
    QStringList filterMessages;
    state.filter = stockmini::RestoreFilter(state.iniPath, QDate::currentDate(), &filterMessages);

    stockmini::TFmain main(state);
    // The whole screen also where no window manager maximises.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    QTimer::singleShot(0, &main, [&] {
        for (const QString &message : std::as_const(filterMessages))
            tvrx::ShowError(message);
        main.OfferLogin();
    });
    const int result = QApplication::exec();
    if (!state.db.isNull())
        state.db.remove();
    return result;
}
