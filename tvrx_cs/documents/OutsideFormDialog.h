#pragma once
// TFormGenIP "Выбор внешней формы": one kind of paper's print-form file
// from the workstation's local report list, remembered per workstation in
// section ReportDoc. The tax invoice of a goods document ("SF", type 2)
// and payment entry's papers ("5" to "8") and tax invoice ("9") use it.

#include <QString>

#include <functional>

class QWidget;

namespace tvrx {

// The rows of ReportType in a combo; OK keeps "Path" and "Name" +
// KeySuffix when the name differs from the remembered one. True on OK.
// "Редактор" runs Designer (the print-form designer with the caller's
// document); when it answers true the window closes as with OK.
bool SelectPrintFormFile(const QString &kindCaption, const QString &keySuffix, int reportType,
                         QWidget *parent = nullptr, const std::function<bool()> &designer = {});

// The payment papers' kind: "приходного ордера" ... "платежного
// поручения" for payment pages 0 to 3, and their report types (6 for the
// cash orders, 5 for the bank documents).
QString PaymentPaperCaption(int page);
int PaymentReportType(int page);

} // namespace tvrx
