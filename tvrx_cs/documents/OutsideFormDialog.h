#pragma once
// TFormGenIP "Выбор внешней формы": one kind of paper's print-form file
// from the workstation's local report list, remembered per workstation in
// section ReportDoc. The tax invoice of a goods document ("SF", type 2)
// and payment entry's papers ("5" to "8") and tax invoice ("9") use it.

#include <QString>

class QWidget;

namespace tvrx {

// The rows of ReportType in a combo; OK keeps "Path" and "Name" +
// KeySuffix when the name differs from the remembered one. True on OK.
// The print-form designer ("Редактор") is not offered: it is not there yet.
bool SelectPrintFormFile(const QString &kindCaption, const QString &keySuffix, int reportType,
                         QWidget *parent = nullptr);

// The payment papers' kind: "приходного ордера" ... "платежного
// поручения" for payment pages 0 to 3, and their report types (6 for the
// cash orders, 5 for the bank documents).
QString PaymentPaperCaption(int page);
int PaymentReportType(int page);

} // namespace tvrx
