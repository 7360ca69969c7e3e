// MarAdmin, the database administrator of the suite.
//
//   MarAdmin [server]     server: "sqlite:<data folder>", "host[:port]" or "(local)"

#include "admin/FrmConsol.h"

#include "clientui/MarelApplication.h"
#include "platform/ui/BusyCursor.h"
#include "server/security/RightsTables.h"

int main(int argc, char **argv)
{
    tvrx::TMarelApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("MarAdmin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MAREL_ADMIN_VERSION));
    mrl::ui::TCursorThread busyCursor;
    admin::SetConsolJobMaker([](const QString &server) {
        // The rights tables keep their protection through every grant.
        return schema::CreateMakeDBReady(server, [](mrl::db::Database db) { srv::SecureRightsTables(db); });
    });
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1)
        admin::ConsolConnection().server = args.at(1);
    admin::TFrmConsol window;
    window.show();
    return app.exec();
}
