#pragma once
// The one rounding of money, prices and quantities of tvrx_cs, the text
// forms, edit masks and display formats that follow the decimals settings,
// and the flags mask a goods document carries in change notifications.

#include <QString>
#include <QVariant>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// X rounded to N decimals: halves away from zero with a tolerance of one
// thousandth of the last decimal (a scaled value whose fraction exceeds
// 0.499 goes up), in integers while the scaled value stays below 2^31 - 1;
// beyond that, and for N of 10 and more, through a decimal conversion;
// values of 1e14 and more come back unchanged. Zero comes back as +0.
long double RoundDecimals(int n, long double x);
// X rounded to N decimals through its nearest decimal text (ties of the
// binary value to even); a value with at most N decimals comes back as it is.
long double RoundViaBcd(quint8 n, long double x);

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
