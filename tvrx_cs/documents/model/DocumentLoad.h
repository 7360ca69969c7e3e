#pragma once
// A saved goods document brought back into an entry page: the header and
// document values from I_ZAGRUZ_NAKL (I_ZAGRUZ_ARCN), the requisites from
// I_ZAGRUZ_ADDN (I_ZAGRUZ_ARCR) and the lines from I_ZAGR_MOVE2NAKL
// (I_ZAGR_ARCM2NAKL), for correction, as the pattern of a new document, or
// appended to the page's lines.

#include "platform/db/Database.h"

namespace tvrx {

class TDocEntryModel;

struct TLoadRequest {
    int id = 0;
    bool fromArchive = false;
    bool appendLines = false;
    bool correction = false; // the page saves over the document (its DocId)
    bool onlyUnpaid = false; // only the unpaid part of each line
    bool markdown = false;   // an outgoing invoice loaded into the receipt page for a mark-down
    bool headerCorrection = false; // after the register's refused header correction: made accounted
};

// The paid part of a document's lines in whole percent (halves to even):
// "0" when its sum is not positive.
QString BillPaidPercent(mrl::db::Database db, int id);

inline constexpr const char *kBillPaidPartlyText = "Счет оплачен на %1%. Продолжить загрузку?";
inline constexpr const char *kBillUnpaidText = "Счет не оплачен. Загрузка невозможна";
inline constexpr const char *kBillMayBeUnpaidText = "Обратите внимание, что загружаемый в накладную счет возможно не оплачен.";

// False when a procedure answered other than 0 (the document is not
// there): the page is left as it was.
bool LoadDocumentInto(TDocEntryModel &entry, int page, mrl::db::Database db, const TLoadRequest &request);

// The "Документ" radio of a loaded document (true: "учитыв"): a new
// document from it may be made non-accounted by the settings (LoadSchNeUch on
// the bill page for other kinds, LoadSchUch below 0 for bills, the page's
// NotUchet above 1) or the missing right CreNUSch, a bill accounted by
// LoadSchUch above 0; otherwise, and in a correction, as stored.
bool LoadedAccounted(const TDocEntryModel &entry, int page, bool bill, bool storedAccounted, bool correction);

// The through-whom of a receipt made from an outgoing invoice in the
// SLCTSPRKTK mode: "1" and zeros before the code in front of its "#", so
// that the code takes six places; one beginning with "#" stays.
QString PaddedThroughWhom(const QString &throughWhom);

// The page's price before mark-up and taxes from a stored line: Price with
// mark-up and taxes, the line's tax sums T1 (taxes) and T2 (sales tax),
// its quantity and mark-up percent, rounded to Digits.
double LoadPriceFromSums(double price, double t1, double t2, double quantity, double markup, int digits);

// Whether a stored line's positive taxes lie inside its price, as other
// programs store a price with VAT: the price fits Digits, the price less
// the taxes per unit does not, and the taxes are the share of Rates
// percent inside the sum. Such a line is loaded with its price as stored
// and its rates as included, so a changed quantity keeps the price.
bool StoredTaxesInsidePrice(double price, double sum, double tax, double salesTax, double quantity, double markup,
                            double rates, int digits);

} // namespace tvrx
