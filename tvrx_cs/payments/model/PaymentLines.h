#pragma once
// The goods lines of a payment: the recalculation chain that runs on the
// line buffer's field changes (quantity and prices, sums without tax, the
// two taxes, the sales tax, the gross sums), the editing rules, fitting the
// lines to the payment sum, and the totals under the grid.

#include "tvrx_cs/payments/model/PaymentPage.h"

#include "tvrx_cs/documents/model/DocumentTaxes.h"

#include <functional>

namespace mrl::data {
class Field;
}

namespace tvrx {

// The tax contained in Sum at Rate (negative: contained); two contained
// rates are worked out together and Rate's share of them is returned.
double CalcIncludedTax(int decimals, double sum, double rate, double otherRate);

struct TPaymentLineSettings {
    bool unroundedSalesGross = false; // InpPlat DRS
    QString priceByFasov;             // ",kind,kind," operation kinds whose prices stay unrounded
    int quantityDecimals = 3;
    int displayDecimals = 2;          // rouble-sum decimals of the program for messages
    bool correctSumRounding = true;   // InpPlat CSum: a loaded line's price meets its stored sum
    bool correctTaxRounding = true;   // InpPlat CNDS: a loaded line's rates meet its stored taxes
};

class TPaymentLineChain {
public:
    TPaymentLineChain(TPaymentPage &page, TPaymentLineSettings settings);
    TPaymentLineChain(const TPaymentLineChain &) = delete;
    TPaymentLineChain &operator=(const TPaymentLineChain &) = delete;

    TPaymentPage &page() { return m_page; }
    const TPaymentLineSettings &settings() const { return m_settings; }
    void setSettings(TPaymentLineSettings settings) { m_settings = std::move(settings); }

    // Program-driven appends: the grid may insert, prices and sums stand still.
    void beginLinesLoading();
    void endLinesLoading();
    bool lineFill() const { return m_lineFill; }
    bool docLoadMode = false;   // a goods document is being loaded: taxes stand still...
    bool goodsSelection = false; // ...unless one picked line is being taken
    std::function<void()> refreshTotals;

    double roundLinePrice(int digits, double value) const;
    // The current line's sums and taxes again from its prices.
    void recalculate() { priceChanged(); }
    // Its taxes and gross sums again from its net sums and rates.
    void recalculateTaxes() { sumNoTaxChanged(); }
    bool isMarginTaxMode() const;

    // Deletes the current line and renumbers the rest.
    void deleteCurrentLine();
    // Fits the lines to Amount (the payment's sum or currency sum); false
    // with "Сумма по товарам не превышает сумму платежа" when nothing to cut.
    bool fitLinesToSum(double amount, bool currency, bool proportional);

private:
    void wire();
    double value(const char *name) const;
    void setForced(const char *name, double v);
    void priceChanged();
    void quantityChanged(mrl::data::Field &field);
    void sumNoTaxChanged();
    void oneTax(int tax);
    void taxSumsChanged();
    void grossChanged();
    void packingChanged(mrl::data::Field &field);
    void grossTyped(mrl::data::Field &field, const QString &text);

    TPaymentPage &m_page;
    TPaymentLineSettings m_settings;
    bool m_lineFill = false;
};

// What the totals panels under the grid show.
struct TPaymentTotals {
    double goods = 0;          // S: lines' SUM_PREDM
    double tax = 0;            // T: lines' taxes and the remainder's contained tax
    double tax2 = 0;
    double salesTax = 0;       // N
    double currencyGoods = 0;  // V, while every line has the first line's currency
    bool mixedCurrencies = false;
    double remainder = 0;      // R: payment sum less the goods
    double currencyRemainder = 0;
    TTaxSlots taxSlots{};      // the taxes by whole-number rate, the remainder's under the page's two rates
    QString goodsText, remainderText, currencyGoodsText, currencyRemainderText, taxText, sumNoTaxText;
};
// ByRates ("Итоговый налог разбивать по ставкам"): the tax text splits the
// taxes by rate.
TPaymentTotals ComputePaymentTotals(TPaymentPage &page, double sum, double currencySum, bool byRates = false);

} // namespace tvrx
