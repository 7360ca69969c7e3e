#pragma once
// Loading into a payment page: a saved payment for correction (header,
// lines, requisites, contract link), and a goods document whose unpaid
// lines the payment takes (with the basis text built from it).

#include "tvrx_cs/payments/model/PaymentLines.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

namespace tvrx {

struct TPaymentLoadSettings {
    int keepPrecision = 1;             // InpPlat KeepPrec
    int settingsRoubleDecimals = 2;    // the program's decimals
    int settingsCurrencyDecimals = 2;
    QString basisPrefix = QStringLiteral("Оплата за товар по"); // StndOsnov
    QString taxInvoiceDelimiter;       // DelimNumSFinOsn
    bool datesToAttachment = false;    // Dates2Pril
    int checkOrg = 1;                  // CheckOrg
    bool unaccountedBillAsAccounted = false; // neuchSchLoadAsUch
    bool numberFromInvoice = false;    // Specials NRsh_NVyp
    bool dateIntoBasis = false;        // Specials DRsh_OVyp
    bool keepPayType = false;          // the right KeepPayType held
    bool loadAccountedBills = true;    // the right LoadUchSchToPlat held
};

// Loads payment Key into the page; false when nothing was loaded (the page
// is then empty when the lines failed to read).
bool LoadPayment(mrl::db::Database db, TPaymentLineChain &chain, int key, const TPaymentLoadSettings &settings);

// Adds "р/н 15" and the like to the basis unless that item is there already.
void AppendDocToBasis(TPaymentPage &page, const TPaymentLoadSettings &settings, const QString &kind, int number,
                      const QString &suffix, const QDate &date, const QString &taxInvoice = {});

// The rounding warnings of one load, each shown until answered with All.
struct TLoadWarnings {
    bool sum = true;
    bool tax = true;
};

// Appends row Row of the goods-document line loader's answer (I_ZAGR_MOVE2PLAT)
// as line Number, its unpaid quantity taken.
void AddDocLineToPayment(TPaymentLineChain &chain, const mrl::db::ResultTable &rows, int row, int number,
                         TLoadWarnings &warnings);

// Takes goods document Key into the page; false when refused.
bool LoadFromGoodsDoc(mrl::db::Database db, TPaymentLineChain &chain, int key, const TPaymentLoadSettings &settings);

} // namespace tvrx
