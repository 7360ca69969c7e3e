/*
 * Recalculates the two sums and two unit prices of a document line after an edit. Each public
 * entry point passes through a re-entry guard to a Do method, which the leading side's class
 * supplies for prices and products and the base class for quantities. The Do methods compute first
 * and then hand both sums to WriteSums, the one place that writes sums and prices. The accessor is
 * the only route to the line, and the quantity must already be in it when WriteSums runs.
 */
#include "orders/logistics/model/LineActors.h"

namespace orders {

using mrl::Fixed4;

std::optional<Fixed4> LineUnitPrice(Fixed4 sum, Fixed4 amount)
{
    // No quantity means no price, which is different from a price of 0: DoAmountChanged relies on
    // the empty value to recognise such a line.
    if (amount.isZero())
        return std::nullopt;
    return sum.dividedBy(amount);
}

std::unique_ptr<TEditBaseActor> TEditBaseActor::Create(TRecalcLead lead, std::unique_ptr<TDataAccessor> accessor,
                                                       TRateOf rates, TStoredLinesRecalc stored)
{
    if (lead == TRecalcLead::Roubles)
        return std::make_unique<TARubToValActor>(std::move(accessor), std::move(rates), std::move(stored));
    return std::make_unique<TAValToRubActor>(std::move(accessor), std::move(rates), std::move(stored));
}

std::unique_ptr<TEditBaseActor> TEditBaseActor::CreateFrom(TRecalcLead lead, std::unique_ptr<TEditBaseActor> other)
{
    // The accessor, rates and callback are moved out, so the old actor is an empty shell that is
    // destroyed when this call ends.
    std::unique_ptr<TEditBaseActor> actor =
        Create(lead, std::move(other->m_accessor), std::move(other->m_rates), std::move(other->m_stored));
    actor->m_running = other->m_running;
    return actor;
}

TEditBaseActor::TEditBaseActor(std::unique_ptr<TDataAccessor> accessor, TRateOf rates, TStoredLinesRecalc stored)
    : m_accessor(std::move(accessor)), m_rates(std::move(rates)), m_stored(std::move(stored))
{
}

bool TEditBaseActor::guarded(const std::function<bool()> &work)
{
    // A nested call reports success, so a field that fires its change event while being written
    // does not look like a refused edit.
    if (m_running)
        return true;
    m_running = true;
    // The destructor resets the flag on every way out, exceptions included; otherwise one failed
    // edit would block all later ones.
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{m_running};
    return work();
}

bool TEditBaseActor::PriceChanged(Fixed4 price)
{
    return guarded([&] { return DoPriceChanged(price); });
}

bool TEditBaseActor::ValPriceChanged(Fixed4 valPrice)
{
    return guarded([&] { return DoValPriceChanged(valPrice); });
}

bool TEditBaseActor::AmountChanged(Fixed4 amount)
{
    return guarded([&] { return DoAmountChanged(amount); });
}

bool TEditBaseActor::CurrencyChanged(const QString &code, Fixed4 price, Fixed4 valPrice)
{
    return guarded([&] { return DoCurrencyChanged(code, price, valPrice); });
}

void TEditBaseActor::RecalcStoredLines(const QString &previousCurrency)
{
    if (m_stored)
        m_stored(previousCurrency);
}

std::optional<Fixed4> TEditBaseActor::Convert(const QString &from, const QString &to, Fixed4 amount) const
{
    // The document's date is read at each conversion, so a changed date applies from the next edit
    // on.
    return ConvertByCrossRate(from, to, amount, m_accessor->GetDate(), m_rates);
}

void TEditBaseActor::WriteSums(Fixed4 sum, Fixed4 valSum)
{
    TDataAccessor &a = *m_accessor;
    // Quantity is read before the setters run. Both prices are then derived from the sums, so the
    // stored price can differ from a typed one by rounding.
    const Fixed4 amount = a.GetAmount();
    a.SetSum(sum);
    a.SetValSum(valSum);
    a.SetPrice(LineUnitPrice(sum, amount));
    a.SetValPrice(LineUnitPrice(valSum, amount));
}

// The leading sum is quantity x Price, the other its conversion; a line of
// quantity 0 cannot give the other side's price.
bool TEditBaseActor::WriteFromPrice(Fixed4 price, bool roubles)
{
    const Fixed4 amount = m_accessor->GetAmount();
    if (amount.isZero())
        return false;
    const QString currency = m_accessor->GetCurrency();
    const std::optional<Fixed4> leading = amount.times(price);
    // For 3 pieces at 10 roubles and a rate of 2.5, the leading sum is 30 and the other 12, which
    // gives unit prices of 10 and 4. With the currency leading, a price of 4 gives 12 and then 30.
    // An overflowing product skips the conversion.
    const std::optional<Fixed4> other =
        leading ? Convert(roubles ? QString() : currency, roubles ? currency : QString(), *leading) : std::nullopt;
    if (!other)
        return false;
    WriteSums(roubles ? *leading : *other, roubles ? *other : *leading);
    return true;
}

// Both sums follow the prices the line had; a line of quantity 0 had none,
// so its sums stay.
bool TEditBaseActor::DoAmountChanged(Fixed4 amount)
{
    TDataAccessor &a = *m_accessor;
    // Old prices and sums are taken before SetAmount, since the accessor may answer differently
    // once the quantity has changed.
    const std::optional<Fixed4> price = a.GetPrice(), valPrice = a.GetValPrice();
    const Fixed4 sum = a.GetSum(), valSum = a.GetValSum();
    // The kept sums now yield prices: sums of 30 and 12 with a new quantity of 3 give 10 and 4.
    if (!price || !valPrice) {
        a.SetAmount(amount);
        WriteSums(sum, valSum);
        return true;
    }
    // No rate is needed here, as each side scales by its own price: going from 3 to 5 pieces at 10
    // and 4 gives 50 and 20. Both products are checked before anything is written.
    const std::optional<Fixed4> newValSum = amount.times(*valPrice), newSum = amount.times(*price);
    if (!newSum || !newValSum)
        return false;
    a.SetAmount(amount);
    WriteSums(*newSum, *newValSum);
    return true;
}

bool TARubToValActor::DoPriceChanged(Fixed4 price)
{
    return WriteFromPrice(price, true);
}

// The product's rouble price leads; its currency price is not used.
bool TARubToValActor::DoCurrencyChanged(const QString &, Fixed4 price, Fixed4)
{
    return WriteFromPrice(price, true);
}

bool TAValToRubActor::DoValPriceChanged(Fixed4 valPrice)
{
    return WriteFromPrice(valPrice, false);
}

// The product's price in Code, into the document's currency, then roubles;
// its rouble price is not used.
bool TAValToRubActor::DoCurrencyChanged(const QString &code, Fixed4, Fixed4 valPrice)
{
    const Fixed4 amount = Accessor().GetAmount();
    if (amount.isZero())
        return false;
    const QString currency = Accessor().GetCurrency();
    // The quantity is applied before converting, so rounding affects the line's sum and is not
    // multiplied by the pieces. For 3 pieces at 4, with Code at 3 roubles and the document's
    // currency at 2.5, 12 becomes 14.4 and then 36 roubles.
    const std::optional<Fixed4> inCode = amount.times(valPrice);
    const std::optional<Fixed4> valSum = inCode ? Convert(code, currency, *inCode) : std::nullopt;
    const std::optional<Fixed4> sum = valSum ? Convert(currency, QString(), *valSum) : std::nullopt;
    if (!sum)
        return false;
    WriteSums(*sum, *valSum);
    return true;
}

} // namespace orders
