#pragma once
// The recalculation of a customer request's line: which of its sums follows
// when the user types a price or a quantity or picks a product, with roubles
// or the request's currency leading. Unit prices are never stored: they are
// the sums divided by the quantity, and a line of quantity 0 has none.
//
//   TOfferLineRecalc r(TRecalcLead::Roubles, "USD", rates);
//   TOfferLineValues line{*Fixed4::parse(u"3"), {}, {}};
//   r.PriceChanged(line, *Fixed4::parse(u"10"));  // sum 30, currency sum 12 at 2.5
//
// A conversion from one currency to another multiplies by the rate of the
// first and divides by that of the second (roubles: 1) and rounds once, to
// the nearest ten-thousandth, ties to even.

#include "platform/base/Fixed4.h"

#include <QString>

#include <functional>
#include <optional>

namespace orders {

// Sum / Amount, rounded to the nearest unit; nothing at quantity 0.
std::optional<mrl::Fixed4> LineUnitPrice(mrl::Fixed4 sum, mrl::Fixed4 amount);

// Roubles for one unit of a currency on the request's date; nothing when
// the currency has no quote (or a quote of 0). The empty code is roubles
// and is never asked.
using TRateOf = std::function<std::optional<mrl::Fixed4>(const QString &code)>;

// Amount of From in To; nothing when a rate is missing or it overflows.
std::optional<mrl::Fixed4> ConvertByRates(mrl::Fixed4 amount, const QString &from, const QString &to,
                                          const TRateOf &rates);

enum class TRecalcLead {
    Roubles,  // "из рублей в валюту": the rouble price is typed
    Currency, // "из валюты в рубли": the currency price is typed
};

struct TOfferLineValues {
    mrl::Fixed4 amount, sum, sumValut;

    std::optional<mrl::Fixed4> price() const { return LineUnitPrice(sum, amount); }
    std::optional<mrl::Fixed4> valPrice() const { return LineUnitPrice(sumValut, amount); }
};

// Each operation gives false and leaves the line as it was when it is
// refused: the price of the side that does not lead, a missing rate (the
// window then asks for one) or an overflow.
class TOfferLineRecalc {
public:
    TOfferLineRecalc(TRecalcLead lead, QString offerCurrency, TRateOf rates);

    TRecalcLead Lead() const { return m_lead; }

    bool PriceChanged(TOfferLineValues &line, mrl::Fixed4 price) const;
    bool ValPriceChanged(TOfferLineValues &line, mrl::Fixed4 valPrice) const;
    // The sums follow the prices the line had; a line that had quantity 0
    // has no prices, so its sums stay.
    bool AmountChanged(TOfferLineValues &line, mrl::Fixed4 amount) const;
    // A product from the catalogue with its rouble price and its price in
    // PriceCurrency.
    bool ProductChosen(TOfferLineValues &line, const QString &priceCurrency, mrl::Fixed4 price,
                       mrl::Fixed4 valPrice) const;

private:
    bool priceTyped(TOfferLineValues &line, mrl::Fixed4 price) const;

    TRecalcLead m_lead;
    QString m_currency;
    TRateOf m_rates;
};

} // namespace orders
