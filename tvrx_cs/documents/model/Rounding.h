#pragma once
// The text forms, edit masks and display formats of tvrx_cs that follow the
// decimals settings, and the flags mask a goods document carries in change
// notifications; the rounding itself is client/Rounding.h.

#include "client/Rounding.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// X in W characters with D decimals (D of 128 or more: the quantity
// decimals), the trailing zero decimals blanked; the point stays.
QString FloatToStrBlankZeros(quint8 w, quint8 d, double x);
// X with the rouble decimals, trimmed; empty for |x| < 1e-12.
QString FloatToStrOrEmpty(double x);
// "dd.mm.yyyy" -> "dd.mm.yy".
QString ShortYearDate(const QString &date);

// An edit mask of W places (the point counted) with D decimals; literals
// kept, a blank for an empty place.
QString MakeNumEditMask(int w, int d);
QString MakeQtyEditMask(int w);
QString MakeSumEditMask(int w);
QString MakeValEditMask(int w);
// A masked text back to a number text: no blanks, no "_", no trailing point.
QString CleanNumberText(const QString &maskText);

// The display format of a float field with N decimals ("0.00"; "0" for
// none); thousands grouped (",0.00") when the program settings say so.
QString MakeFloatFormat(int n);
// The display formats of a line table's amount and quantity fields: rouble
// fields with RubN, currency fields with ValN, quantities with the quantity
// decimals; sales tax shows two decimals more. Payment tables have fewer
// fields. A listed field the table lacks raises mrl::Error.
void SetLineFloatFormats(mrl::data::DataSet &table, bool paymentTable, int rubN, int valN);

// The flags of a goods document: a pair of bits per Boolean (the higher for
// false, the lower for true) and one bit for the kinds "П", "Р", "С".
qint32 DocFlagsMask(const QString &typeDoc, bool paid, bool isReturn, bool accounted, bool cash,
                    bool inRoubles);
// The mask of the SCL_NAKL row the data set stands on.
qint32 GetDocFlagsMask(const mrl::data::DataSet &header);

} // namespace tvrx

namespace tvrx {

// The check of a loaded line's sum against the sum stored with the
// document (roubles, or currency): a price one unit of the last decimal off
// is moved so that the sums agree; where no such move does (3 x 89.90 with
// 10 % inside has no net price in kopecks), SetNet, when given, takes the
// stored net sum itself; otherwise the user is warned. The line table stands
// on the line, being edited; Recompute makes the line compute its sums from
// its price, SetNet its taxes and gross sums from the net sum it is given.
struct TSumCheck {
    mrl::data::DataSet &lines;
    bool currency = false;
    int digits = 2;     // RubDigits or ValDigits
    bool tenDecimals = false; // the DRS setting
    double storedSum = 0, storedSalesTax = 0, storedTax = 0;
    bool *warn = nullptr; // the load's warning switch (All turns it off)
    std::function<void()> recompute;
    std::function<void(long double net)> setNet;
};
void FixSumRoundingDiff(const TSumCheck &check);

// The check of a loaded line's taxes: the rates that reproduce the stored
// taxes are looked for (the page's, the line's as included, or a rate
// implied by the stored sums, rounded ever finer); none: the rates come
// back and the user is warned. Recompute makes the line compute its taxes
// from its rates.
struct TTaxCheck {
    mrl::data::DataSet &lines;
    bool force = true; // CNDS on and not a trade-VAT line
    double storedRubTax = 0, storedValTax = 0;
    double storedSumRub = 0, storedSalesRub = 0, storedSumVal = 0, storedSalesVal = 0;
    long double tax1Rate = 0, tax2Rate = 0; // the page's
    int rubDigits = 2, valDigits = 2;
    bool *warn = nullptr;
    std::function<void()> recompute;
};
void FixTaxRoundingDiff(const TTaxCheck &check);

} // namespace tvrx
