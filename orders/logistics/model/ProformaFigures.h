#pragma once
// The figures the proforma register and the payment plan show, compared in
// Fixed4 exactly: a proforma's payment state and row colour, how much of
// each instalment was paid by its day, and an instalment's percentage of
// the proforma sum and back.

#include "platform/base/Fixed4.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace orders {

// A Fixed4 column as read (its ten-thousandths).
inline mrl::Fixed4 FixedOfColumn(const QVariant &v)
{
    return mrl::Fixed4::fromUnits(v.toLongLong());
}

// 0 unpaid, 1 paid in full (the sum with surcharge at most what was paid), 2 in part.
int ProformaPayState(mrl::Fixed4 fullSum, mrl::Fixed4 paid);
// "", "+" or "Ч".
QString ProformaPayStateText(int state);

enum class TProformaColour { Normal, Green, Red };
// Red when paid above the full sum; else green when the goods' sum differs from pf_sum.
TProformaColour ProformaRowColour(mrl::Fixed4 goodsSum, mrl::Fixed4 sum, mrl::Fixed4 fullSum, mrl::Fixed4 paid);

struct TDatedSum {
    QDate date;
    mrl::Fixed4 sum;
};
struct TInstalmentPaid {
    mrl::Fixed4 paid;            // "Оплачено к сроку"
    std::optional<int> percent;  // "Оплачено к сроку %"; none for an instalment of 0
};
// For each instalment (in date order) what the payments dated on or before
// its day cover once the earlier instalments are served, within 0 and its sum.
std::vector<TInstalmentPaid> InstalmentsPaid(const std::vector<TDatedSum> &schedule, const std::vector<TDatedSum> &payments);

// "% оплаты" of an instalment; none for a proforma of sum 0.
std::optional<double> InstalmentPercent(mrl::Fixed4 instalment, mrl::Fixed4 whole);
// The instalment of Percent (in ten-thousandths of a percent) of Whole, to
// the nearest ten-thousandth, ties to even.
mrl::Fixed4 InstalmentOfPercent(mrl::Fixed4 whole, mrl::Fixed4 percent);

} // namespace orders
