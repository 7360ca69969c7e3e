#pragma once
// Currency rates in payment entry: the currency codes of the payment and
// its lines, one side recomputed from the other at the quote of the
// payment date, the typed sums' formats and whether the remembered quote
// is inexact. Quotes come from GetCurrencyRate, the rate cache document
// entry shares.
//
//   TPaymentRateState rates;
//   RecalcDocumentSumByRate(page, RateToRoubles, rates);   // rouble sum := currency sum x rate

#include "tvrx_cs/payments/model/PaymentLines.h"

#include <QString>

namespace tvrx {

// The menus' tags: 0 roubles from the currency side, 1 the currency side from roubles.
enum TRateDirection : int { RateToRoubles = 0, RateToCurrency = 1 };

// What the window keeps between the commands: the code chosen last and the rate used last.
struct TPaymentRateState {
    QString lastCode;
    double lastRate = 0;
};

// The header's code (Lines also every line's), or the current line's alone.
enum class TCurrencyCodeTarget { Header, Line, HeaderAndLines };
void SetPaymentCurrencyCode(TPaymentPage &page, const QString &code, TCurrencyCodeTarget target);

// The payment's rouble sum from its currency sum, or back; false when a
// warning stopped it ("Не задан код валюты", "Не введена валютная сумма",
// "Не введена рублевая сумма", "Не задана котировка!": without a quote both sums stay).
bool RecalcDocumentSumByRate(TPaymentPage &page, TRateDirection direction, TPaymentRateState &state);

// The current line's rouble price from its currency side in the mode
// ValNac (RecalcRubPriceByRate), or its currency price from the rouble
// price; the line chain follows. False when the line has no code or no quote.
bool RecalcLinePriceByRate(TPaymentLineChain &chain, TRateDirection direction, int valNac, TPaymentRateState &state);

// Every line as RecalcLinePriceByRate; a line of the same code as the one
// before it reuses that line's rate. The cursor comes back to its line.
void RecalcAllLinePricesByRate(TPaymentLineChain &chain, TRateDirection direction, int valNac, TPaymentRateState &state);

// A typed sum in its edit's format (width 21 roubles, 14 currency with the
// trailing zero decimals blanked); false with the text left as typed when it is no number.
bool FormatTypedPaymentSum(QString &text, bool currency, int decimals);

// A quote is remembered and it is not of the currency last asked for (or
// an inexact one was accepted): PaintCurs 1 shows the grid in red.
bool RememberedQuoteInexact();
// "Новая котировка": the next lookup asks the rate table again.
void ForgetRememberedQuote();

} // namespace tvrx
