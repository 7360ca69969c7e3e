#pragma once
// The fiscal receipt of a cash document or a cash payment: asks the cash
// handed over, sends a line per document line with its taxes, closes the
// receipt and reports its number; a failure after the receipt was opened
// cancels it. Errors are shown here and never passed on.
//
//   PrintFiscalReceipt({.refund = page == PageIncoming, .lines = &lines,
//                       .quantityField = "KOLC_PREDM", .sumField = "SUM_PREDM"});

#include <QList>
#include <QString>

#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct TFiscalReceiptRequest {
    bool refund = false;      // false a sale ("Оплата"), true a refund ("Возврат")
    bool receiptForm = true;  // true a receipt, false an inserted document
    mrl::data::DataSet *lines = nullptr; // may be empty or null
    double cash = 0;          // 0: asked of the user (a sale only)
    double sum = 0;           // without lines
    double tax1Rate = 0, tax2Rate = 0; // without lines
    QString quantityField = QStringLiteral("KOLC_PREDM");
    QString sumField = QStringLiteral("SUM_PREDM");
    QString sectionField;     // empty: section 1
    bool payType = false;     // handed to the close as 0 or 1
};

// True when the receipt was printed and closed.
bool PrintFiscalReceipt(const TFiscalReceiptRequest &request);

class TDocEntryModel;

// The receipt of a stored page: the incoming invoice's is a refund, the
// pay type the non-cash flag of the header.
bool PrintPageReceipt(TDocEntryModel &entry, int page);

// The cash question; false when cancelled. The entry window installs the
// input box; without one the question counts as cancelled.
using TFiscalCashInput = std::function<bool(const QString &caption, const QString &prompt, QString &text)>;
void SetFiscalCashInput(TFiscalCashInput input);

// One receipt line of a document line. The printer computes a line's total
// as price times quantity rounded to kopecks, so a price of sum / quantity
// that is no whole number of kopecks would lose or add some: such a line
// is sent as two (all units but one at the lower price, the last unit at
// the rest) or, for a fractional quantity, as one unit at the whole sum.
struct TReceiptPart {
    double price = 0, quantity = 0, nds10 = 0, ndsStandard = 0, salesTax = 0;
};
QList<TReceiptPart> SplitReceiptLine(double sum, double quantity, double nds10, double ndsStandard, double salesTax);

// The tax sum of a rate into its band: the reduced one (10 %) or the
// standard one (18 % and 20 %), replacing what the band held; other rates
// count in neither.
void SetTaxBand(double rate, double taxSum, double &nds10, double &ndsStandard);

} // namespace tvrx
