/*
 * Builds a fiscal receipt request from a cash page and hands it to PrintFiscalReceipt, refusing
 * bank pages first.
 */
#include "tvrx_cs/payments/model/PaymentReceipt.h"

#include "tvrx_cs/documents/model/FiscalReceipt.h"
#include "tvrx_cs/payments/model/PaymentPage.h"
#include "tvrx_cs/payments/model/PaymentSave.h"

namespace tvrx {

bool PrintPaymentReceipt(TPaymentPage &page, bool receipt)
{
    if (page.isBank())
        return false;
    TFiscalReceiptRequest r;
    r.refund = page.index() == PageCashPayment;
    r.receiptForm = receipt;
    r.lines = &page.lines();
    // Parsed as SavePayment parses it, so the receipt and the stored payment agree on the sum.
    r.sum = PaymentSumOf(page.header.sum);
    r.tax1Rate = page.tax1Rate;
    r.tax2Rate = page.tax2Rate;
    r.sectionField = QStringLiteral("DEPARTAMENT");
    r.payType = false; // the bank-payment flag: never on a cash page
    return PrintFiscalReceipt(r);
}

} // namespace tvrx
