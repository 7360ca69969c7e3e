// MarelOrder: the supplier-orders program of the suite.

#include "orders/frame/OrderMainWindow.h"
#include "orders/frame/model/OrderLogin.h"
#include "orders/frame/model/OrderMainMenu.h"

#include "server/ProcedureRegistry.h"

#include "client/RunFormats.h"
#include "clientui/EnterLoginDialog.h"
#include "clientui/MarelApplication.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"

#include <QScreen>
#include <QTimer>

int main(int argc, char **argv)
{
    tvrx::TMarelApplication app(argc, argv);
    const QStringList params = tvrx::StartProgramRun();
    // On SQLite the company database's procedures run in the program.
    srv::installProcedures();
    QCoreApplication::setApplicationVersion(QStringLiteral(MAREL_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Марел SCM"));

    // The main window comes first, empty; the login follows at the first
    // idle moment, and a cancelled or refused one ends the run.
    orders::TOrderUser user;
    bool loggedIn = false;
    orders::TMainForm main([&] { return loggedIn ? tvrx::TSecurityRights::Load(user.db, user.userId) : tvrx::TSecurityRights(); },
                           orders::HasOrderSwitch(params, QStringLiteral("ADMIN")), false);
    // The whole screen also where no window manager maximises.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    QTimer::singleShot(0, &main, [&] {
        try {
            tvrx::TDialogLoginUi ui;
            user = orders::OrderLogin(orders::OrderLoginValues(), ui, QStringLiteral("SCMMAIN"));
            loggedIn = true;
            main.SetStoredReports(mrl::db::Catalogue(user.db).tableExists(QStringLiteral("FR_MENU")));
            main.UpdateMenuStates();
        } catch (const mrl::Abort &) {
            QCoreApplication::exit(1); // cancelled, or already told why
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
            QCoreApplication::exit(1);
        }
    });
    const int result = QApplication::exec();
    if (loggedIn)
        user.db.remove();
    return result;
}
