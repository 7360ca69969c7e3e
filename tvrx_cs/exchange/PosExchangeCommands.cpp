/*
 * Runs the two exchanges with the cash register program from the menu: sending goods out and
 * taking invoices in. Both first check that the program is installed, then build a short-lived
 * exchange object from the current database, install folder, warehouse and user name. While the
 * register is busy, that object is given a wait function that shows a window and lets the user
 * cancel.
 */
#include "tvrx_cs/exchange/PosExchangeCommands.h"

#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <memory>

namespace tvrx {

namespace {

void posShowNotInstalled()
{
    MessageDlg(PosNotInstalledText(), TMsgKind::Error, QMessageBox::Cancel);
}

TdmOrvenixExchange posExchange(QWidget *parent)
{
    return TdmOrvenixExchange(GetFreeDatabase(), {PosInstallFolder(), Config().GetWarehouseId(0), OwnFirm().Name_User},
                              PosWaitWindow(parent));
}

} // namespace

// Returns a function that is called repeatedly while waiting: true means wait on, false means the
// user cancelled. The window is created on the first call, so an exchange that never waits shows
// none. The QPointer turns null if the parent deletes the window first.
TPosMarkerWait PosWaitWindow(QWidget *parent)
{
    auto window = std::make_shared<QPointer<QProgressDialog>>();
    struct Closer {
        std::shared_ptr<QPointer<QProgressDialog>> window;
        ~Closer()
        {
            if (*window)
                delete window->data();
        }
    };
    // Shared by all copies of the returned function, so the window goes with the last of them. The
    // temporary Closer is destroyed here at once, harmlessly, since no window exists yet.
    auto closer = std::make_shared<Closer>(Closer{window});
    return [window, closer, parent](const QString &marker, int waitedMs) {
        if (!*window) {
            auto *d = new QProgressDialog(parent);
            d->setObjectName(QStringLiteral("PosWait"));
            d->setWindowTitle(QStringLiteral("РМК Ортан-кассир"));
            d->setCancelButtonText(QStringLiteral("Отмена"));
            // An empty range shows a busy bar, as the length of the wait is unknown.
            d->setRange(0, 0);
            d->setMinimumDuration(0);
            d->setWindowModality(Qt::WindowModal);
            *window = d;
        }
        QProgressDialog *d = window->data();
        // Whole seconds are shown: 2400 ms reads as 2.
        d->setLabelText(QStringLiteral("Касса занята (%1), ожидание %2 с")
                            .arg(QDir::toNativeSeparators(marker))
                            .arg(waitedMs / 1000));
        d->show();
        // Events are handled before and after the pause, so a press on cancel is noticed in the
        // same call.
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (d->wasCanceled())
            return false;
        QThread::msleep(150);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        return !d->wasCanceled();
    };
}

void SendGoodsToPosProgram(QWidget *parent)
{
    if (!PosProgramInstalled()) {
        posShowNotInstalled();
        return;
    }
    // The exchange object is a temporary, destroyed at the end of this statement, before the
    // message box opens.
    const int registers = posExchange(parent).ExportGoods();
    ShowInfo(registers > 0 ? QStringLiteral("Передан справочник товаров") : QStringLiteral("Нет касс для передачи"));
}

void ReceiveInvoicesFromPosProgram(QWidget *parent)
{
    if (!PosProgramInstalled()) {
        posShowNotInstalled();
        return;
    }
    const TPosImportResult r = posExchange(parent).ImportInvoices();
    QString text = QStringLiteral("Накладные приняты (%1 шт)").arg(r.invoices);
    // Codes without a matching product are listed under the count, so the user sees what was left
    // behind.
    if (!r.unknownCodes.isEmpty())
        text += QStringLiteral("\nОстались в журнале кассы (нет товара с таким кодом): ") +
                r.unknownCodes.join(QStringLiteral(", "));
    ShowInfo(text);
}

void RegisterPosExchangeCommands()
{
    RegisterMenuOperation(QStringLiteral("SendGoodsToPosProgram"), [](const TMenuCall &call) {
        SendGoodsToPosProgram(call.form);
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("ReceiveInvoicesFromPosProgram"), [](const TMenuCall &call) {
        ReceiveInvoicesFromPosProgram(call.form);
        return QVariant();
    });
}

} // namespace tvrx
