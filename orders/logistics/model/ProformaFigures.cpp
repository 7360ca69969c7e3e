/*
 * Works out payment states, row colours and instalment figures for proformas from the sums passed
 * in, without database access or shared state.
 */
#include "orders/logistics/model/ProformaFigures.h"

#include <algorithm>

namespace orders {

using mrl::Fixed4;

int ProformaPayState(Fixed4 fullSum, Fixed4 paid)
{
    if (paid.isZero())
        return 0;
    // With a full sum of 100, 100 paid gives 1 and 40 paid gives 2.
    return fullSum <= paid ? 1 : 2;
}

QString ProformaPayStateText(int state)
{
    return state == 1 ? QStringLiteral("+") : state == 2 ? QStringLiteral("Ч") : QString();
}

TProformaColour ProformaRowColour(Fixed4 goodsSum, Fixed4 sum, Fixed4 fullSum, Fixed4 paid)
{
    // Overpayment is tested first, so it wins over a goods sum that differs from the proforma's.
    if (fullSum < paid)
        return TProformaColour::Red;
    return goodsSum != sum ? TProformaColour::Green : TProformaColour::Normal;
}

std::vector<TInstalmentPaid> InstalmentsPaid(const std::vector<TDatedSum> &schedule, const std::vector<TDatedSum> &payments)
{
    std::vector<TInstalmentPaid> result;
    for (const TDatedSum &row : schedule) {
        Fixed4 paid, earlier;
        for (const TDatedSum &p : payments)
            if (p.date <= row.date)
                paid += p.sum;
        for (const TDatedSum &other : schedule)
            if (other.date < row.date)
                earlier += other.sum;
        // Money paid up to the row's date covers earlier instalments first. With 100 due on day 1,
        // 200 due on day 10 and 150 paid on day 5, the second row gets 150 - 100 = 50, or 25
        // percent. The inner max keeps the upper bound from falling below 0, as std::clamp
        // requires.
        const Fixed4 covered = std::clamp(paid - earlier, Fixed4(), std::max(row.sum, Fixed4()));
        TInstalmentPaid figure{covered, std::nullopt};
        if (!row.sum.isZero())
            figure.percent = int((covered * Fixed4::fromUnits(100 * Fixed4::Scale) / row.sum).rounded(0).units() / Fixed4::Scale);
        result.push_back(figure);
    }
    return result;
}

std::optional<double> InstalmentPercent(Fixed4 instalment, Fixed4 whole)
{
    if (whole.isZero())
        return std::nullopt;
    return instalment.toDouble() / whole.toDouble() * 100.0;
}

Fixed4 InstalmentOfPercent(Fixed4 whole, Fixed4 percent)
{
    // whole x percent / 100 in one step: the product's eight decimals rounded once.
    const __int128 product = __int128(whole.units()) * percent.units();
    const __int128 divisor = __int128(100) * Fixed4::Scale;
    __int128 q = product / divisor, r = product % divisor;
    if (r < 0) {
        r = -r;
    }
    const __int128 twice = 2 * r;
    // Exact halves go to the even neighbour: 1.5 units become 2, and 0.5 becomes 0. The remainder
    // was made positive above, so negative products round the same way.
    if (twice > divisor || (twice == divisor && (q % 2) != 0))
        q += product < 0 ? -1 : 1;
    return Fixed4::fromUnits(qint64(q));
}

} // namespace orders
