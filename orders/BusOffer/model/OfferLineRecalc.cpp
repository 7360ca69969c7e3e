#include "orders/BusOffer/model/OfferLineRecalc.h"

#include <limits>

namespace orders {

using mrl::Fixed4;

namespace {

__extension__ typedef __int128 Wide;

std::optional<Fixed4> rateOf(const QString &code, const TRateOf &rates)
{
    if (code.trimmed().isEmpty())
        return Fixed4::fromUnits(Fixed4::Scale);
    std::optional<Fixed4> rate = rates ? rates(code.trimmed()) : std::nullopt;
    if (!rate || rate->units() <= 0)
        return std::nullopt;
    return rate;
}

// Numerator / Denominator (positive) to the nearest integer, ties to even.
std::optional<qint64> roundedQuotient(Wide numerator, Wide denominator)
{
    Wide q = numerator / denominator;
    Wide r = numerator % denominator;
    if (r < 0)
        r = -r;
    const Wide twice = 2 * r;
    if (twice > denominator || (twice == denominator && q % 2 != 0))
        q += numerator < 0 ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(q);
}

} // namespace

std::optional<Fixed4> LineUnitPrice(Fixed4 sum, Fixed4 amount)
{
    if (amount.isZero())
        return std::nullopt;
    return sum.dividedBy(amount);
}

std::optional<Fixed4> ConvertByRates(Fixed4 amount, const QString &from, const QString &to, const TRateOf &rates)
{
    const std::optional<Fixed4> rateFrom = rateOf(from, rates), rateTo = rateOf(to, rates);
    if (!rateFrom || !rateTo)
        return std::nullopt;
    const std::optional<qint64> units =
        roundedQuotient(Wide(amount.units()) * rateFrom->units(), Wide(rateTo->units()));
    return units ? std::optional<Fixed4>(Fixed4::fromUnits(*units)) : std::nullopt;
}

TOfferLineRecalc::TOfferLineRecalc(TRecalcLead lead, QString offerCurrency, TRateOf rates)
    : m_lead(lead), m_currency(offerCurrency.trimmed()), m_rates(std::move(rates))
{
}

bool TOfferLineRecalc::PriceChanged(TOfferLineValues &line, Fixed4 price) const
{
    return m_lead == TRecalcLead::Roubles && priceTyped(line, price);
}

bool TOfferLineRecalc::ValPriceChanged(TOfferLineValues &line, Fixed4 valPrice) const
{
    return m_lead == TRecalcLead::Currency && priceTyped(line, valPrice);
}

// The leading sum is quantity x Price, the other its conversion.
bool TOfferLineRecalc::priceTyped(TOfferLineValues &line, Fixed4 price) const
{
    const bool roubles = m_lead == TRecalcLead::Roubles;
    const std::optional<Fixed4> leading = line.amount.times(price);
    const std::optional<Fixed4> other = leading ? ConvertByRates(*leading, roubles ? QString() : m_currency,
                                                                 roubles ? m_currency : QString(), m_rates)
                                                : std::nullopt;
    if (!other)
        return false;
    line.sum = roubles ? *leading : *other;
    line.sumValut = roubles ? *other : *leading;
    return true;
}

bool TOfferLineRecalc::AmountChanged(TOfferLineValues &line, Fixed4 amount) const
{
    const std::optional<Fixed4> price = line.price(), valPrice = line.valPrice();
    if (!price || !valPrice) {
        line.amount = amount;
        return true;
    }
    const std::optional<Fixed4> sum = amount.times(*price), sumValut = amount.times(*valPrice);
    if (!sum || !sumValut)
        return false;
    line = {amount, *sum, *sumValut};
    return true;
}

bool TOfferLineRecalc::ProductChosen(TOfferLineValues &line, const QString &priceCurrency, Fixed4 price,
                                     Fixed4 valPrice) const
{
    if (m_lead == TRecalcLead::Roubles)
        return PriceChanged(line, price);
    const std::optional<Fixed4> inPriceCurrency = line.amount.times(valPrice);
    const std::optional<Fixed4> sumValut =
        inPriceCurrency ? ConvertByRates(*inPriceCurrency, priceCurrency, m_currency, m_rates) : std::nullopt;
    const std::optional<Fixed4> sum = sumValut ? ConvertByRates(*sumValut, m_currency, {}, m_rates) : std::nullopt;
    if (!sum)
        return false;
    line.sum = *sum;
    line.sumValut = *sumValut;
    return true;
}

} // namespace orders
