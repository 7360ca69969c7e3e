#pragma once
// The recalculation of a customer request's line over the shared line
// actors: which of its sums follows when the user types a price or a
// quantity or picks a product, with roubles or the request's currency
// leading. Unit prices are never stored: they are the sums divided by the
// quantity, and a line of quantity 0 has none.
//
//   TOfferLineRecalc r(TRecalcLead::Roubles, "USD", day, rates);
//   TOfferLineValues line{*Fixed4::parse(u"3"), {}, {}};
//   r.PriceChanged(line, *Fixed4::parse(u"10"));  // sum 30, currency sum 12 at 2.5

#include "orders/logistics/model/LineActors.h"

#include "platform/base/Fixed4.h"

#include <QDate>
#include <QString>

#include <optional>

namespace orders {

struct TOfferLineValues {
    mrl::Fixed4 amount, sum, sumValut;

    std::optional<mrl::Fixed4> price() const { return LineUnitPrice(sum, amount); }
    std::optional<mrl::Fixed4> valPrice() const { return LineUnitPrice(sumValut, amount); }
};

// Each operation gives false and leaves the line as it was when it is
// refused: the price of the side that does not lead, a missing rate (the
// window then asks for one), quantity 0 under a typed price, or an overflow.
class TOfferLineRecalc {
public:
    TOfferLineRecalc(TRecalcLead lead, QString offerCurrency, QDate date, TRateOf rates);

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
    bool run(TOfferLineValues &line, const std::function<bool(TEditBaseActor &)> &event) const;

    TRecalcLead m_lead;
    QString m_currency;
    QDate m_date;
    TRateOf m_rates;
};

} // namespace orders
