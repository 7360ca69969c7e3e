// stockmini: the custodial warehouse's program.

#include "stockmini/MainWindow.h"
#include "stockmini/model/StockminiStart.h"
#include "stockmini/model/StockminiState.h"

#include "server/ProcedureRegistry.h"

#include "client/RunFormats.h"
#include "clientui/MarelApplication.h"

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

    stockmini::TFmain main(state);
    // The whole screen also where no window manager maximises.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    QTimer::singleShot(0, &main, &stockmini::TFmain::OfferLogin);
    const int result = QApplication::exec();
    if (!state.db.isNull())
        state.db.remove();
    return result;
}
