// tvrx_cs: the client program of the trade and warehouse accounting suite.

#include "platform/base/CommandLine.h"
#include "platform/base/Errors.h"
#include "tvrx_cs/catalogue/BooksRegistration.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/core/Routines.h"
#include "tvrx_cs/core/RunFormats.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/shell/Form512.h"
#include "tvrx_cs/shell/GetTvrOstatok.h"
#include "tvrx_cs/shell/SessionSteps.h"
#include "tvrx_cs/shell/StartupModule.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt's own buttons and dialogs speak Russian as the rest of the program.
    QTranslator qtRussian;
    if (qtRussian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtRussian);
    QStringList params = QCoreApplication::arguments();
    if (!params.isEmpty())
        params.removeFirst();
    mrl::CommandLine::set(params);
    tvrx::FixRunFormats();
    QCoreApplication::setApplicationVersion(QStringLiteral(MAREL_VERSION));

    // Another copy runs already: end at once, showing nothing.
    if (!tvrx::IsFirstInstance())
        return 0;

    int result = 1;
    try {
        srv::installProcedures();
        tvrx::SetStartupSteps(std::make_unique<tvrx::TSessionSteps>());
        tvrx::RegisterShellWindows();
        tvrx::RegisterCatalogueBooks();
        tvrx::RegisterGoodsListWindow();
        tvrx::InstallSessionServices();
        tvrx::ModuleServices services;
        services.reservation = tvrx::NewDBGetTvrOstatok();
        tvrx::StartupModule(std::move(services));
        tvrx::ApplicationInitialize();
        tvrx::TForm512 form;
        form.showMaximized();
        result = QApplication::exec();
    } catch (const mrl::Abort &) {
        result = 1;
    } catch (const mrl::Error &e) {
        tvrx::ShowErrorMessage(e.message());
    } catch (const std::exception &e) {
        tvrx::ShowErrorMessage(QString::fromLocal8Bit(e.what()));
    }
    tvrx::FinalizeModule();
    return result;
}
