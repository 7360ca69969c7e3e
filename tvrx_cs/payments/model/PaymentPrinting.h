#pragma once
// What a payment prints: the printable document of a page (cash orders,
// the payment order and the tax invoice of a payment), the figure and words
// of a payment order's sum, its purpose lines and the printed tax lines.
//
//   TNacladnay doc;
//   FillPaymentPrintDocument(doc, page, settings, db, key);   // PRIH_ORD...
//   FillPaymentTaxInvoice(doc, page, settings, db);                          // then SF_PLAT

#include "tvrx_cs/dialogs/model/PaymentOrder.h"
#include "tvrx_cs/payments/model/PaymentPage.h"
#include "tvrx_cs/printforms/model/PrintFormChoice.h"

#include "platform/db/Database.h"

#include <QStringList>

namespace tvrx {

struct TInpPlatSettings;

// The payment order's figure: roubles and "=" for whole roubles, roubles,
// "-" and kopecks when there are kopecks or they are always shown.
QString PaymentOrderSumFigure(double sum, int decimals, bool alwaysKopecks);
// The sum in words; "00 коп..." is replaced by "=" unless kopecks are always shown.
QString PaymentOrderSumWords(double sum, int decimals, bool alwaysKopecks);
// Amount text as printed in a tax line: "152.54" -> "152 руб.54 коп.", "152" -> "152 руб.".
QString RoublesKopecksText(const QString &amount);
// Tax name (80) and, for an amount that is not zero, two blanks and the amount.
QString PrintedTaxLine(const QString &name, double amount, int decimals);

// The purpose lines of a payment order the page has none saved for: the
// basis, then each tax with a name and its amount when positive.
QStringList PaymentPurposeLines(TPaymentPage &page);

// The name of the payment's own organisation: the own firm's short name for
// its code, else NAME_USER of _PARTNER.
QString PaymentOwnOrgName(mrl::db::Database db, const QString &code);

// The page onto the printable document (its lines the page's).
void FillPaymentPrintDocument(TNacladnay &doc, TPaymentPage &page, const TInpPlatSettings &settings,
                              mrl::db::Database db, int paymentKey);
// The tax invoice over a filled document: its number and date; the
// payment's number and date take the purpose-code and account slots, the
// tax slot holds the plain amount the form sums up and the payer's
// requisites are the buyer's.
void FillPaymentTaxInvoice(TNacladnay &doc, TPaymentPage &page, const TInpPlatSettings &settings,
                           mrl::db::Database db);
// The payment order's dialog fields from the page: its requisites, the own
// firm's where they are empty, the counterparty as the recipient, the sum,
// its words over two lines and the purpose lines.
TPaymentOrderForm PaymentOrderFormOf(TPaymentPage &page, const TInpPlatSettings &settings);
// The edited fields back onto the page: requisites, purpose lines and the
// kind of transfer, kept with the payment when it is saved.
void StorePaymentOrderForm(TPaymentPage &page, const TPaymentOrderForm &form);

} // namespace tvrx
