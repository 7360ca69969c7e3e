// MarAdmin, the database administrator of the suite.
//
//   MarAdmin [server]     server: "sqlite:<data folder>", "host[:port]" or "(local)"

#include "admin/ConsolMaintenance.h"
#include "clientui/HelpTopics.h"
#include "admin/FrmConsol.h"
#include "admin/model/AdminIni.h"

#include "client/RunFormats.h"
#include "clientui/MarelApplication.h"
#include "platform/base/CrashReport.h"
#include "platform/ui/BusyCursor.h"
#include "server/security/RightsTables.h"

#include <QDir>
#include <QFileInfo>

int main(int argc, char **argv)
{
    tvrx::TMarelApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("MarAdmin"));
    tvrx::SetHelpFile(QStringLiteral("MARADM"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MAREL_ADMIN_VERSION));
    // The standard buttons and dialogs in Russian, as in the other programs.
    tvrx::InstallQtRussian();
    // A fault's report goes beside the settings.
    mrl::InstallCrashReport(QFileInfo(admin::TAdminIni::FileName()).absoluteDir().filePath(QStringLiteral("maradmin-crash.txt")));
    mrl::ui::TCursorThread busyCursor;
    admin::SetConsolJobMaker([](const QString &server) {
        // The rights tables keep their protection through every grant.
        return schema::CreateMakeDBReady(server, [](mrl::db::Database db) { srv::PrepareRightsTables(db); });
    });
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1)
        admin::ConsolConnection().server = args.at(1);
    admin::RegisterConsolMaintenance();
    admin::TFrmConsol window;
    window.show();
    const int rc = app.exec();
    return window.Ended() ? 1 : rc;
}
