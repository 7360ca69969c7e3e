#pragma once
// The recalculation of one line of a currency document when the user types
// a price or a quantity or puts a product on it, with roubles or the
// document's currency leading. An editor exposes its current line through a
// TDataAccessor and owns one actor; the actor computes every dependent
// value first and writes them only when all could be computed, so a refused
// edit leaves the line as it was. Writes through the accessor may call the
// actor again (a field's own change event); those nested calls do nothing.
//
//   auto actor = TEditBaseActor::Create(TRecalcLead::Roubles, std::make_unique<MyLine>(...), ratio.Rates());
//   actor->PriceChanged(*Fixed4::parse(u"10")); // sum 30, currency sum 12 at 2.5 for 3 pieces
//   actor = TEditBaseActor::CreateFrom(TRecalcLead::Currency, std::move(actor));

#include "orders/logistics/model/CurrencyRates.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orders {

// Sum / Amount to the nearest unit; nothing at quantity 0.
std::optional<mrl::Fixed4> LineUnitPrice(mrl::Fixed4 sum, mrl::Fixed4 amount);

// One line of an editor and its document's head. Prices may be empty (a
// line of quantity 0 has none).
class TDataAccessor {
public:
    virtual ~TDataAccessor() = default;
    virtual std::optional<mrl::Fixed4> GetPrice() const = 0;
    virtual void SetSum(mrl::Fixed4 value) = 0;
    virtual mrl::Fixed4 GetSum() const = 0;
    virtual void SetPrice(std::optional<mrl::Fixed4> value) = 0;
    virtual std::optional<mrl::Fixed4> GetValPrice() const = 0;
    virtual void SetValPrice(std::optional<mrl::Fixed4> value) = 0;
    virtual void SetValSum(mrl::Fixed4 value) = 0;
    virtual mrl::Fixed4 GetValSum() const = 0;
    virtual QString GetCurrency() const = 0;
    virtual QDate GetDate() const = 0;
    virtual mrl::Fixed4 GetAmount() const = 0;
    // The quantity written with the sums of an amount change.
    virtual void SetAmount(mrl::Fixed4 value) = 0;
    virtual qint64 GetDocId() const = 0;
};

enum class TRecalcLead {
    Roubles,  // "из рублей в валюту": the rouble price is typed
    Currency, // "из валюты в рубли": the currency price is typed
};

// Rewrites a document's stored lines after its currency changed from the
// given previous code; an editor's own.
using TStoredLinesRecalc = std::function<void(const QString &previousCurrency)>;

class TEditBaseActor {
public:
    virtual ~TEditBaseActor() = default;
    TEditBaseActor(const TEditBaseActor &) = delete;
    TEditBaseActor &operator=(const TEditBaseActor &) = delete;

    static std::unique_ptr<TEditBaseActor> Create(TRecalcLead lead, std::unique_ptr<TDataAccessor> accessor, TRateOf rates,
                                                  TStoredLinesRecalc stored = {});
    // An actor of Lead taking over Other's line, rates and re-entry state.
    static std::unique_ptr<TEditBaseActor> CreateFrom(TRecalcLead lead, std::unique_ptr<TEditBaseActor> other);

    virtual TRecalcLead Lead() const = 0;
    TDataAccessor &Accessor() const { return *m_accessor; }

    // The guarded entry points: false when the edit is refused (the side
    // that does not lead, a missing rate, quantity 0 under a price, an
    // overflow) and the line is left as it was; true at once when called
    // from inside a recalculation.
    bool PriceChanged(mrl::Fixed4 price);
    bool ValPriceChanged(mrl::Fixed4 valPrice);
    bool AmountChanged(mrl::Fixed4 amount);
    // A product put on the line with its rouble price and its price in Code.
    bool CurrencyChanged(const QString &code, mrl::Fixed4 price, mrl::Fixed4 valPrice);
    void RecalcStoredLines(const QString &previousCurrency);

protected:
    TEditBaseActor(std::unique_ptr<TDataAccessor> accessor, TRateOf rates, TStoredLinesRecalc stored);

    virtual bool DoPriceChanged(mrl::Fixed4 price) = 0;
    virtual bool DoValPriceChanged(mrl::Fixed4 valPrice) = 0;
    bool DoAmountChanged(mrl::Fixed4 amount);
    virtual bool DoCurrencyChanged(const QString &code, mrl::Fixed4 price, mrl::Fixed4 valPrice) = 0;

    // Quantity x Price in Lead's side and its conversion to the other.
    bool WriteFromPrice(mrl::Fixed4 price, bool roubles);
    std::optional<mrl::Fixed4> Convert(const QString &from, const QString &to, mrl::Fixed4 amount) const;
    // Both sums and the prices derived from them.
    void WriteSums(mrl::Fixed4 sum, mrl::Fixed4 valSum);

private:
    bool guarded(const std::function<bool()> &work);

    bool m_running = false;
    std::unique_ptr<TDataAccessor> m_accessor;
    TRateOf m_rates;
    TStoredLinesRecalc m_stored;
};

class TARubToValActor : public TEditBaseActor {
public:
    TARubToValActor(std::unique_ptr<TDataAccessor> accessor, TRateOf rates, TStoredLinesRecalc stored = {})
        : TEditBaseActor(std::move(accessor), std::move(rates), std::move(stored))
    {
    }
    TRecalcLead Lead() const override { return TRecalcLead::Roubles; }

protected:
    bool DoPriceChanged(mrl::Fixed4 price) override;
    bool DoValPriceChanged(mrl::Fixed4) override { return false; }
    bool DoCurrencyChanged(const QString &code, mrl::Fixed4 price, mrl::Fixed4 valPrice) override;
};

class TAValToRubActor : public TEditBaseActor {
public:
    TAValToRubActor(std::unique_ptr<TDataAccessor> accessor, TRateOf rates, TStoredLinesRecalc stored = {})
        : TEditBaseActor(std::move(accessor), std::move(rates), std::move(stored))
    {
    }
    TRecalcLead Lead() const override { return TRecalcLead::Currency; }

protected:
    bool DoPriceChanged(mrl::Fixed4) override { return false; }
    bool DoValPriceChanged(mrl::Fixed4 valPrice) override;
    bool DoCurrencyChanged(const QString &code, mrl::Fixed4 price, mrl::Fixed4 valPrice) override;
};

} // namespace orders
