/*
 * Runs the cash-register items of the main menu on the shared fiscal printer and closes its shift
 * when the program exits. RunFiscalCommand checks the item's name, fetches the printer and does
 * the work in one branch per item; some branches first open a shift when none is open. Paying in
 * and collecting share one path that differs only in its texts and the final driver call. At exit
 * the printer's own QuitAction chooses between asking, closing and leaving the shift open.
 */
#include "tvrx_cs/shell/FiscalCommands.h"

#include "clientui/MessageDlg.h"
#include "platform/base/WindowsFormats.h"

#include <QLocale>

namespace tvrx {

namespace {

bool confirmed(const QString &text)
{
    return MessageDlg(text, TMsgKind::Confirmation, QMessageBox::No | QMessageBox::Ok) == QMessageBox::Ok;
}

void ensureShift(IFiscalRegistr &fr)
{
    if (!fr.ShiftOpen())
        fr.OpenNewShift();
}

// Paying in and collecting: the amount is typed with "." as the decimal
// separator; the driver's errors end the command silently.
void moveMoney(IFiscalRegistr &fr, bool payIn)
{
    QString text;
    if (!InputQuery(payIn ? QStringLiteral("Внесение суммы в денежный ящик") : QStringLiteral("Инкассация денежного ящика"),
                    payIn ? QStringLiteral("Укажите вносимую сумму, руб.") : QStringLiteral("Укажите изымаемую сумму, руб."),
                    text))
        return;
    bool ok = false;
    // The C locale makes the result independent of the regional settings: "250.50" reads as 250.5
    // on any machine. Empty or non-numeric text leaves ok false and ends in the error message
    // before the printer is touched.
    const double amount = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) {
        ShowError((payIn ? QStringLiteral("Ошибка в формате введенной суммы (") : QStringLiteral("Ошибка в формате введенной суммы("))
                  + text + QStringLiteral(")!"));
        return;
    }
    try {
        // The shift and the drawer come first; a failure in either skips the transfer as well as
        // the success message below.
        ensureShift(fr);
        fr.OpenMoneyBox();
        if (payIn)
            fr.PutMoney(amount);
        else
            fr.GetMoney(amount);
    } catch (...) {
        return;
    }
    ShowInfo(payIn ? QStringLiteral("Сумма успешно внесена!") : QStringLiteral("Сумма успешно изъята!"));
}

} // namespace

bool RunFiscalCommand(const QString &name)
{
    static const QStringList names{"NFrInit", "NFrCloseSession", "NFrReinit", "NFrCancel", "NFrAmountInBox",
                                   "NFrPushMoney", "NFrTakeMoney", "NFrOpenBox", "NFrXreport"};
    // This check lets the last branch below stand for NFrXreport without testing for it, so a name
    // added to the list needs its own branch before that one.
    if (!names.contains(name))
        return false;
    IFiscalRegistr *fr = GetFiscalRegistr();
    // Without a printer the item still counts as handled, so the caller gets true.
    if (!fr)
        return true;
    if (name == QLatin1String("NFrInit")) {
        ensureShift(*fr);
    } else if (name == QLatin1String("NFrCloseSession")) {
        if (!confirmed(QStringLiteral("Вы действительно хотите закрыть смену на фискальном регистраторе\rс генерацией Z-отчета?")))
            return true;
        if (fr->ShiftOpen())
            fr->CloseShift();
        ShowInfo(QStringLiteral("Смена закрыта!"));
    } else if (name == QLatin1String("NFrReinit")) {
        if (!confirmed(QStringLiteral("Вы действительно хотите заново открыть\rсмену на фискальном регистраторе?")))
            return true;
        if (!fr->ShiftOpen())
            fr->ContinueShift();
        ShowInfo(QStringLiteral("Смена открыта!"));
    } else if (name == QLatin1String("NFrCancel")) {
        fr->CancelCheck();
    } else if (name == QLatin1String("NFrAmountInBox")) {
        ensureShift(*fr);
        ShowInfo(QStringLiteral("Сумма в денежном ящике: %1").arg(mrl::winfmt::Currency(fr->GetMoneyInBox())));
    } else if (name == QLatin1String("NFrPushMoney") || name == QLatin1String("NFrTakeMoney")) {
        moveMoney(*fr, name == QLatin1String("NFrPushMoney"));
    } else if (name == QLatin1String("NFrOpenBox")) {
        fr->OpenMoneyBox();
    } else { // NFrXreport
        if (!confirmed(QStringLiteral("Вы действительно хотите сгенерировать X-отчетна фискальном регистраторе?")))
            return true;
        ensureShift(*fr);
        fr->XReport();
    }
    return true;
}

void CloseFiscalSessionAtExit(TForm512 &)
{
    IFiscalRegistr *fr = GetFiscalRegistr();
    if (!fr || !fr->ShiftOpen())
        return;
    // 0 asks the user, 1 closes without asking, any other value leaves the shift open. Driver
    // exceptions are not caught here and reach the caller.
    switch (fr->QuitAction()) {
    case 0:
        if (MessageDlg(QStringLiteral("Закрыть смену на фискальном регистраторе\rс генерацией Z-отчёта?"),
                       TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            fr->CloseShift();
        break;
    case 1:
        fr->CloseShift();
        break;
    default:
        break;
    }
}

} // namespace tvrx
