/*
 * Connects the fiscal printer to the running program: callbacks for its questions, notices and
 * wait cursor, the cash input, and the menu's driver test and setup command. The callbacks capture
 * nothing, so they stay usable after the function returns.
 */
#include "tvrx_cs/ecr/FiscalPrinter.h"

#include "tvrx_cs/documents/model/FiscalReceipt.h"
#include "tvrx_cs/ecr/FiscalSetup.h"
#include "tvrx_cs/ecr/model/FiscalRegistry.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/MenuSetup.h"

#include "clientui/InputSecret.h"
#include "clientui/MessageDlg.h"

#include <QGuiApplication>

namespace tvrx {

void RegisterFiscalPrinter()
{
    InstallFiscalRegistr({[](const QString &caption, const QString &prompt, QString &text) {
                              return InputSecret(caption, prompt, text);
                          },
                          [](const QString &text) { ShowInfo(text); },
                          [](const QString &text, bool withCancel) {
                              // Cancel takes the place of No when withCancel is set; either of
                              // them, or closing the box, gives false.
                              return MessageDlg(text, TMsgKind::Confirmation,
                                                QMessageBox::Yes | (withCancel ? QMessageBox::Cancel : QMessageBox::No)) ==
                                     QMessageBox::Yes;
                          },
                          [](bool on) {
                              // Qt stacks override cursors, so a call with true needs one with
                              // false after it, or the wait cursor stays.
                              if (on)
                                  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                              else
                                  QGuiApplication::restoreOverrideCursor();
                          }});
    SetFiscalCashInput([](const QString &caption, const QString &prompt, QString &text) {
        return InputQuery(caption, prompt, text);
    });
    // Bound by reference so that the two functions land in the shared services object and not in a
    // copy.
    TMenuSetupServices &services = MenuSetupServices();
    services.fiscalRegistrList = &GetFiscalRegistrList;
    services.isFiscalRegistrReady = &IsFiscalRegistrReady;
    RegisterMenuOperation(QStringLiteral("ShowFiscalSetup"), [](const TMenuCall &call) {
        ShowFiscalSetup(call.form);
        return QVariant();
    });
}

} // namespace tvrx
