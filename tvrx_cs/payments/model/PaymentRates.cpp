/*
 * Recomputes one side of a payment from the other at a currency quote, for the header sums and for
 * the lines. The document and line functions look a quote up by currency code and payment date,
 * store the code and rate in the caller's TPaymentRateState, and write the result back to the
 * page. Line prices pass through applyLineRate, which leaves the line in edit mode for its caller
 * to post. The last two functions read and clear the shared rate cache.
 */
#include "tvrx_cs/payments/model/PaymentRates.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

#include "platform/data/Field.h"
#include "platform/db/Money.h"

namespace tvrx {

namespace {

constexpr int kRoubleSumWidth = 21, kCurrencySumWidth = 14;

// A header sum as the edit holds it; what is no number counts as none.
double headerAmount(const QString &text)
{
    const mrl::db::CheckedNumber n = mrl::db::OutsideMoney(QString(text).trimmed());
    return n ? n.value : 0;
}

double lineValue(mrl::data::DataSet &t, const char *name)
{
    return t.fieldByName(QLatin1String(name)).asFloat();
}

// The current line at Rate (already looked up): its price on the other side, the chain following.
bool applyLineRate(TPaymentLineChain &chain, TRateDirection direction, int valNac, double rate)
{
    // The line may already be in edit mode, so edit is called just when needed; posting is left to
    // the caller, also after a false return.
    TPaymentPage &page = chain.page();
    mrl::data::DataSet &t = page.lines();
    if (!t.isEditing())
        t.edit();
    if (direction == RateToCurrency) {
        // A zero rate would be a divisor here, so the price is left alone. With a rate, a rouble
        // price of 300 at 30 gives a currency price of 10.
        if (rate == 0) {
            WarnEntry(NoCurrencyRateText);
            return false;
        }
        t.fieldByName(QStringLiteral("CENA_VALUT")).setValue(lineValue(t, "CENA_PREDM") / rate);
        return true;
    }
    // The rouble price depends on more than price and rate: the mode decides how
    // RecalcRubPriceByRate uses the markup, quantity, sum and tax rates gathered here.
    TRubByRate in;
    in.mode = valNac;
    in.rate = rate;
    in.markup = lineValue(t, "Nacenka");
    in.quantity = lineValue(t, "KOLC_PREDM");
    in.currencySum = lineValue(t, "sumvaltovar");
    in.currencyPriceWithMarkup = lineValue(t, "CENA_NACEN_VALT");
    in.tax1Rate = lineValue(t, "NALOG1_PROC");
    in.tax2Rate = lineValue(t, "NALOG2_PROC");
    in.currencyPrice = lineValue(t, "CENA_VALUT");
    in.rubDigits = page.roubleDecimals;
    in.valDigits = page.currencyDecimals;
    t.fieldByName(QStringLiteral("CENA_PREDM")).setValue(RecalcRubPriceByRate(in));
    return true;
}

QString lineCode(mrl::data::DataSet &t)
{
    return t.fieldByName(QStringLiteral("codvalut")).asString().trimmed();
}

} // namespace

void SetPaymentCurrencyCode(TPaymentPage &page, const QString &code, TCurrencyCodeTarget target)
{
    mrl::data::DataSet &t = page.lines();
    const QString value = code.trimmed().left(4);
    if (target != TCurrencyCodeTarget::Line)
        page.header.currency = value;
    if (target != TCurrencyCodeTarget::Header && page.hasLines()) {
        // Writing to other rows moves the shared cursor, so the row is noted first and restored
        // after the loop.
        const int at = t.currentRow();
        for (int row = 0; row < t.rowCount(); ++row) {
            if (target == TCurrencyCodeTarget::Line && row != at)
                continue;
            t.setCurrentRow(row);
            t.edit();
            t.fieldByName(QStringLiteral("codvalut")).setValue(value);
            t.post();
        }
        t.setCurrentRow(at);
    }
    page.markChanged();
}

bool RecalcDocumentSumByRate(TPaymentPage &page, TRateDirection direction, TPaymentRateState &state)
{
    TPaymentHeader &h = page.header;
    const QString code = h.currency.trimmed();
    if (code.isEmpty()) {
        WarnEntry(NoCurrencyCodeText);
        return false;
    }
    // Text that does not parse counts as 0 and therefore ends in the same warning as an empty sum.
    const double roubles = headerAmount(h.sum), currency = headerAmount(h.currencySum);
    if (direction == RateToRoubles && currency == 0) {
        WarnEntry(QStringLiteral("Не введена валютная сумма"));
        return false;
    }
    if (direction == RateToCurrency && roubles == 0) {
        WarnEntry(QStringLiteral("Не введена рублевая сумма"));
        return false;
    }
    const double rate = GetCurrencyRate(code, h.date);
    // Stored before the zero check, so a failed lookup leaves its code here with a rate of 0.
    state.lastCode = code;
    state.lastRate = rate;
    if (rate == 0) {
        // Without a quote both sums stay as they are.
        WarnEntry(NoCurrencyRateText);
        return false;
    }
    // The product is rounded by formatting to the page's decimals: 100 at 30.5 becomes 3050
    // roubles.
    if (direction == RateToRoubles)
        h.sum = FormatSum(kRoubleSumWidth, page.roubleDecimals, currency * rate).trimmed();
    else
        h.currencySum = FormatSum(kCurrencySumWidth, page.currencyDecimals, roubles / rate).trimmed();
    page.markChanged();
    return true;
}

bool RecalcLinePriceByRate(TPaymentLineChain &chain, TRateDirection direction, int valNac, TPaymentRateState &state)
{
    TPaymentPage &page = chain.page();
    if (!page.hasLines())
        return false;
    mrl::data::DataSet &t = page.lines();
    const QString code = lineCode(t);
    if (code.isEmpty()) {
        WarnEntry(NoCurrencyCodeText);
        return false;
    }
    state.lastCode = code;
    state.lastRate = GetCurrencyRate(code, page.header.date);
    const bool done = applyLineRate(chain, direction, valNac, state.lastRate);
    // Runs on failure too, so a line opened by applyLineRate is not left in edit mode.
    if (t.isEditing())
        t.post();
    return done;
}

void RecalcAllLinePricesByRate(TPaymentLineChain &chain, TRateDirection direction, int valNac, TPaymentRateState &state)
{
    TPaymentPage &page = chain.page();
    if (!page.hasLines())
        return;
    mrl::data::DataSet &t = page.lines();
    // An edit still open is posted before the cursor leaves its row.
    if (t.isEditing())
        t.post();
    const int at = t.currentRow();
    // The totals wait for the last line.
    const auto refresh = std::exchange(chain.refreshTotals, nullptr);
    QString before;
    for (int row = 0; row < t.rowCount(); ++row) {
        t.setCurrentRow(row);
        const QString code = lineCode(t);
        // Just neighbouring lines share a lookup: codes A, A, B, A need three. An empty code takes
        // the other branch, which warns.
        if (!code.isEmpty() && code == before) {
            applyLineRate(chain, direction, valNac, state.lastRate);
            if (t.isEditing())
                t.post();
        } else {
            RecalcLinePriceByRate(chain, direction, valNac, state);
        }
        before = code;
    }
    t.setCurrentRow(at);
    // The callback goes back before it is called, and may be empty, hence the check.
    chain.refreshTotals = refresh;
    if (chain.refreshTotals)
        chain.refreshTotals();
}

bool FormatTypedPaymentSum(QString &text, bool currency, int decimals)
{
    const mrl::db::CheckedNumber n = mrl::db::OutsideMoney(text.trimmed());
    if (!n)
        return false;
    text = currency ? FloatToStrBlankZeros(quint8(kCurrencySumWidth), quint8(decimals), n.value).trimmed()
                    : FormatSum(kRoubleSumWidth, decimals, n.value).trimmed();
    return true;
}

bool RememberedQuoteInexact()
{
    const TRateCache &c = RateCache();
    // An accepted rate of 0 means nothing is remembered, so differing codes do not count then.
    return c.AcceptedRate != 0 && c.FoundCode != c.AcceptedCode;
}

void ForgetRememberedQuote()
{
    // The cache is shared with document entry, so the quotes are forgotten there as well.
    TRateCache &c = RateCache();
    c.AcceptedRate = 0;
    c.AcceptedCode.clear();
    c.AcceptedDate = {};
    c.FoundCode.clear();
    c.RatesByCode.clear();
}

} // namespace tvrx
