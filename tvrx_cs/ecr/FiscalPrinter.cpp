#include "tvrx_cs/ecr/FiscalPrinter.h"

#include "tvrx_cs/documents/model/FiscalReceipt.h"
#include "tvrx_cs/ecr/model/FiscalRegistr.h"
#include "tvrx_cs/shell/MenuSetup.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include <QFileInfo>

namespace tvrx {

namespace {

// The driver names the program knows, as the settings spell them.
const QStringList &knownFiscalDrivers()
{
    static const QStringList names{QStringLiteral("ISKRA.DLL"), QStringLiteral("FPRDRV.DLL")};
    return names;
}

bool libraryPresent(const QString &dllName)
{
    const QString path = FiscalLibraryPath(dllName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

void RegisterFiscalPrinter()
{
    InstallFiscalRegistr({[](const QString &caption, const QString &prompt, QString &text) {
                              return InputQuery(caption, prompt, text);
                          },
                          [](const QString &text) { ShowInfo(text); },
                          [](const QString &text, bool withCancel) {
                              return MessageDlg(text, TMsgKind::Confirmation,
                                                QMessageBox::Yes | (withCancel ? QMessageBox::Cancel : QMessageBox::No)) ==
                                     QMessageBox::Yes;
                          }});
    SetFiscalCashInput([](const QString &caption, const QString &prompt, QString &text) {
        return InputQuery(caption, prompt, text);
    });
    TMenuSetupServices &services = MenuSetupServices();
    services.fiscalRegistrList = [] {
        QStringList present;
        for (const QString &name : knownFiscalDrivers())
            if (libraryPresent(name))
                present << name;
        return present;
    };
    services.isFiscalRegistrReady = [] {
        const TDestIni ini(DestWorkstation, QStringLiteral("/variraze.ini"));
        return libraryPresent(ReadFiscalSettings(ini).dllName);
    };
}

} // namespace tvrx
