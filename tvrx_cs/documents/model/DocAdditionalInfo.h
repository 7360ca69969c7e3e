#pragma once
// The additional information of a page's document on its way to the save
// procedure and back from a loaded document, and its state for a new
// document. A correction keeps what the register's dialog stored.
//
//   SetAdditionalInfoParams(values.AdditionalInfo, paid, h.date, params);

#include "tvrx_cs/documents/model/DocumentKinds.h"

#include "platform/db/Database.h"

#include <functional>

namespace tvrx {

// @otgrdate .. @scladdate of the save: dates as dates (NULL when the text
// is none), texts as typed; @opltdate only for a paid document, its
// document date when the record has no payment date.
void SetAdditionalInfoParams(TDocAdditionalInfo &info, bool paid, const QString &docDate, mrl::db::Params &params);

// What a load takes into the record: Column gives the header's values.
struct TAdditionalInfoLoad {
    bool dates = false;        // the shipment, tax-invoice and department dates
    bool invoiceDate = false;  // the tax-invoice date alone
    bool paidDate = false;     // the payment date of a paid document under correction
    QString docDate;           // the payment date otherwise
    QString billDate;          // a bill loaded into another page: its date as the tax-invoice date
};
void LoadAdditionalInfo(TDocAdditionalInfo &info, const std::function<QVariant(const char *)> &column,
                        const TAdditionalInfoLoad &load);

// A new document: the dates from the document date (none with Clear), the
// department dates none in packing mode, the texts empty. BillDate keeps
// the tax-invoice date at the document date even with Clear.
void ResetAdditionalInfo(TDocAdditionalInfo &info, const QString &docDate, bool clear, bool packing,
                         bool billDate = false);

} // namespace tvrx
