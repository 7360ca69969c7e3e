#pragma once
// The one rounding of money, prices and quantities shared by the warehouse
// and customer-relations programs.

#include <QtGlobal>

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

} // namespace tvrx
