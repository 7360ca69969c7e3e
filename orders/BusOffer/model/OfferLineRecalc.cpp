/*
 * Each typed change takes one path: run copies the line, wraps the copy in an accessor, builds a
 * line actor over it and hands the event to that actor. The copy replaces the caller's line only
 * if the event returns true, so a half-done calculation is never seen outside. The object itself
 * holds just the leading side, the currency, the date and the rates, so one instance can serve
 * many lines.
 */
#include "orders/BusOffer/model/OfferLineRecalc.h"

namespace orders {

using mrl::Fixed4;

namespace {

// A request line as the actors see it: the prices follow the sums.
class TOfferLineAccess : public TDataAccessor {
public:
    TOfferLineAccess(TOfferLineValues &line, const QString &currency, const QDate &date)
        : m_line(line), m_currency(currency), m_date(date)
    {
    }
    // Divided afresh at each call, so the answer moves with the sum and the quantity: sum 30 at
    // quantity 3 gives 10, and once SetAmount has stored 5 it gives 6.
    std::optional<Fixed4> GetPrice() const override { return m_line.price(); }
    void SetSum(Fixed4 value) override { m_line.sum = value; }
    Fixed4 GetSum() const override { return m_line.sum; }
    // Does nothing, as the line has no price field to fill: a price shows up in it only through
    // the sum and the quantity.
    void SetPrice(std::optional<Fixed4>) override {}
    std::optional<Fixed4> GetValPrice() const override { return m_line.valPrice(); }
    void SetValPrice(std::optional<Fixed4>) override {}
    void SetValSum(Fixed4 value) override { m_line.sumValut = value; }
    Fixed4 GetValSum() const override { return m_line.sumValut; }
    QString GetCurrency() const override { return m_currency; }
    QDate GetDate() const override { return m_date; }
    Fixed4 GetAmount() const override { return m_line.amount; }
    void SetAmount(Fixed4 value) override { m_line.amount = value; }
    qint64 GetDocId() const override { return 0; }

private:
    TOfferLineValues &m_line;
    QString m_currency;
    QDate m_date;
};

} // namespace

TOfferLineRecalc::TOfferLineRecalc(TRecalcLead lead, QString offerCurrency, QDate date, TRateOf rates)
    : m_lead(lead), m_currency(offerCurrency.trimmed()), m_date(date), m_rates(std::move(rates))
{
}

// The event on a copy of the line, kept only when the actor took it.
bool TOfferLineRecalc::run(TOfferLineValues &line, const std::function<bool(TEditBaseActor &)> &event) const
{
    TOfferLineValues edited = line;
    // The accessor keeps a reference to edited, which is declared first and so outlives the actor.
    const auto actor = TEditBaseActor::Create(m_lead, std::make_unique<TOfferLineAccess>(edited, m_currency, m_date), m_rates);
    if (!event(*actor))
        return false;
    line = edited;
    return true;
}

bool TOfferLineRecalc::PriceChanged(TOfferLineValues &line, Fixed4 price) const
{
    return run(line, [&](TEditBaseActor &a) { return a.PriceChanged(price); });
}

bool TOfferLineRecalc::ValPriceChanged(TOfferLineValues &line, Fixed4 valPrice) const
{
    return run(line, [&](TEditBaseActor &a) { return a.ValPriceChanged(valPrice); });
}

bool TOfferLineRecalc::AmountChanged(TOfferLineValues &line, Fixed4 amount) const
{
    return run(line, [&](TEditBaseActor &a) { return a.AmountChanged(amount); });
}

bool TOfferLineRecalc::ProductChosen(TOfferLineValues &line, const QString &priceCurrency, Fixed4 price,
                                     Fixed4 valPrice) const
{
    return run(line, [&](TEditBaseActor &a) { return a.CurrencyChanged(priceCurrency, price, valPrice); });
}

} // namespace orders
