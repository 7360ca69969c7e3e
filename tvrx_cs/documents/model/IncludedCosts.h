#pragma once
// Additional costs held in the prices of a page's lines: the initial
// mark-ups kept to take them out again, the accounting-price state, the
// cost-invoice call prepared for the save, and the guard that runs before
// a line is added, deleted or re-summed.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvrx {

class TDocEntryModel;

// The call of I_DOP_RASH that makes the cost documents of a receipt: the
// seven rows' names with their rouble and currency amounts.
struct TCostInvoiceCall {
    QStringList names;
    QList<double> rub, val;
    bool isEmpty() const { return names.isEmpty(); }
    mrl::db::Params ParamsFor(int doc) const;
};

struct TIncludedCosts {
    // The initial mark-up of each line in line order; not empty while the
    // costs are in the prices.
    QList<double> savedMarkups;
    bool included = false;
    // -1 OK with the accounting price only, 1 applied to the accounting
    // prices, 2 the cost invoices prepared (the save makes them).
    int accountingState = 0;
    TCostInvoiceCall invoices;
};

inline constexpr const char *kRestorePricesText = "Дополнительные расходы уже были включены в цены! Вернуться к исходным ценам?";

// Every line's mark-up back to its saved one (PP3 cleared too with ClearPP3
// unless ContrPar3 is set); the costs-included flag goes.
void RestoreInitialMarkups(TDocEntryModel &entry, int page, bool clearPP3);
// The mark-ups back and the saved ones dropped.
void RestoreInitialPrices(TDocEntryModel &entry, int page, bool clearPP3);
// kRestorePricesText with Yes, No and Cancel; Yes returns the initial
// prices (PP3 cleared). The answer.
int AskRestoreInitialPrices(TDocEntryModel &entry, int page);
// Before a line of Page is added, deleted or re-summed: with costs in the
// prices asks kRestorePricesText. Yes returns the initial prices, No keeps
// the current ones as the base; both let the edit go on. False for Cancel:
// the edit does not go ahead.
bool CostsIncludedGuard(TDocEntryModel &entry, int page);

// After the receipt Doc of Page was stored (not into the archive): with its
// cost invoices prepared and DR2Nakl on, "Создать накладные по
// дополнительным расходам?"; Yes makes them through I_DOP_RASH, which
// replaces the documents made before, and says what it did. An error
// reaches the caller with the old documents kept, the invoices still
// prepared for the next save.
//
// Every save outside the archive ends with CheckAdditionalCostsSetup: quiet,
// except when the cost invoices are made in the per-document cost mode.
void MakeCostInvoicesAfterSave(mrl::db::Database &db, TDocEntryModel &entry, int page, int doc);

// The section of SCL_CONFIG that holds the costs dialog's settings of a
// document not stored yet, until its save renames it after the document
// (program-wide: one document is entered at a time); empty when none.
QString &PendingCostSettingsKey();

inline constexpr const char *kCheckCostSetupText = "Проверьте установки доп.расходов!";

// After document Doc was saved: the pending settings move to Doc's own key
// and the pending key goes. Without a pending key, unless Quiet,
// kCheckCostSetupText.
void CheckAdditionalCostsSetup(mrl::db::Database db, int doc, bool quiet);

} // namespace tvrx
