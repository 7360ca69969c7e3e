#include "platform/base/DecimalRound.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace mrl {

// Without the text where the product of the value and the power of ten
// leaves no doubt on which side of the half it lies (its rounding error is
// known exactly).
double RoundToDecimals(double value, int digits)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (value == 0)
        return 0.0; // a zero of either sign reads back as "0.00"
    const double magnitude = std::abs(value);
    if (digits >= 0 && digits < int(std::size(powers)) && magnitude < 0x1p40) {
        const double p = powers[digits];
        const double x = magnitude * p;
        const double error = std::fma(magnitude, p, -x);
        const double whole = std::floor(x), part = x - whole;
        if (std::abs(part - 0.5) > 2 * std::abs(error)) {
            // The sign stays, as "-0.00" reads back as minus zero.
            return std::copysign((part > 0.5 ? whole + 1 : whole) / p, value);
        }
    }
    return QString::number(value, 'f', std::max(digits, 0)).toDouble();
}

double RoundToStep(int n, double x)
{
    const double w = std::trunc(x);
    const double f = (x - w) * n;
    const double c = f - std::trunc(f);
    double d = std::trunc(f);
    if (c >= 0.5)
        d += 1;
    if (c <= -0.5)
        d -= 1;
    return w + d / n;
}

} // namespace mrl

namespace mrl {

double RoundToDigits(int digits, double x)
{
    double m = 1;
    for (int i = 0; i < digits; ++i)
        m *= 10;
    const double scaled = x * m;
    return std::trunc(x >= 0 ? scaled + 0.5 : scaled - 0.5) / m;
}

} // namespace mrl
