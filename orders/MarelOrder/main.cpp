// MarelOrder: the supplier-orders program of the suite.

#include "orders/frame/OrderMainWindow.h"
#include "orders/frame/model/OrderLogin.h"
#include "orders/frame/model/OrderMainMenu.h"

#include "client/RunFormats.h"
#include "clientui/EnterLoginDialog.h"
#include "clientui/MarelApplication.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"

#include <QScreen>

int main(int argc, char **argv)
{
    tvrx::TMarelApplication app(argc, argv);
    const QStringList params = tvrx::StartProgramRun();
    QCoreApplication::setApplicationVersion(QStringLiteral(MAREL_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Марел SCM"));

    orders::TOrderUser user;
    try {
        tvrx::TDialogLoginUi ui;
        user = orders::OrderLogin(orders::OrderLoginValues(), ui, QStringLiteral("SCMMAIN"));
    } catch (const mrl::Abort &) {
        return 1; // cancelled, or already told why
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return 1;
    }
    const mrl::db::Database db = user.db;
    const int userId = user.userId;
    const bool storedReports = mrl::db::Catalogue(db).tableExists(QStringLiteral("FR_MENU"));
    int result = 1;
    {
        orders::TMainForm main([db, userId] { return tvrx::TSecurityRights::Load(db, userId); },
                               orders::HasOrderSwitch(params, QStringLiteral("ADMIN")), storedReports);
        // The whole screen also where no window manager maximises.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            main.setGeometry(screen->availableGeometry());
        main.showMaximized();
        result = QApplication::exec();
    }
    user.db.remove();
    return result;
}
