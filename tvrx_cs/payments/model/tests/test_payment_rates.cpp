// Currency rates in payment entry: the document's sums and the lines'
// prices recomputed at the quote of the payment date, the codes set, the
// typed sums' formats and the inexact quote.

#include "tvrx_cs/payments/model/PaymentRates.h"

#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/data/Field.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tvrx;

// Drives the recalculations with a scripted rate book and a prompt handler that records each text
// and presses the first button, so both the quotes asked for and the messages shown can be
// checked. Tests that need prices put a line chain over the page, which recomputes dependent
// columns as fields are set. The last quote is remembered outside the fixture, so it is forgotten
// before and after every test, and the two handlers are put back on teardown.
const char *const kDayText = "20.03.2026";

class PaymentRatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both setters return the handler they replace. TearDown has to put those back, because
        // the lambdas here capture the fixture and must not outlive it.
        m_prompts = SetEntryPromptHandler([this](const TPrompt &p) {
            prompts << p.text;
            return p.buttons.front();
        });
        // USD 90 and EUR 100 on the day; GBP answered by the USD quote; nothing else.
        m_book = SetRateBook([this](const QString &code, const QDate &date) {
            lookups << code;
            if (code == QLatin1String("GBP"))
                return TBookRate{QStringLiteral("USD"), date, 90};
            // A rate of 0 means no quote. The tests use XXX for this, and the recalculations then
            // warn and change nothing.
            const double rate = code == QLatin1String("USD") ? 90 : code == QLatin1String("EUR") ? 100 : 0;
            return TBookRate{code, date, rate};
        });
        // A quote left by an earlier test could answer without a look-up and upset the list in
        // lookups.
        ForgetRememberedQuote();
    }
    void TearDown() override
    {
        ForgetRememberedQuote();
        SetRateBook(m_book);
        SetEntryPromptHandler(m_prompts);
    }

    // A line of Quantity at a currency price with 10 % markup and tax 1 of 20 % on top.
    void appendLine(TPaymentLineChain &chain, const char *code, double currencyPrice, double quantity = 2)
    {
        mrl::data::DataSet &t = chain.page().lines();
        chain.beginLinesLoading();
        t.append();
        t.fieldByName("NUM_PREDM").setValue(t.recordCount() + 1);
        t.fieldByName("NAME_PREDM").setValue("A1");
        SetFieldFloatForced(t.fieldByName("TREB_PREDM"), 10);
        chain.endLinesLoading();
        // Set outside the loading bracket. From these values the chain works out CENA_NACEN_VALT
        // and sumvaltovar, which tests read although nothing here assigns them.
        t.fieldByName("codvalut").setValue(QString::fromLatin1(code));
        t.fieldByName("NALOG1_PROC").setValue(20);
        t.fieldByName("Nacenka").setValue(10);
        t.fieldByName("CENA_VALUT").setValue(currencyPrice);
        t.fieldByName("KOLC_PREDM").setValue(quantity);
        t.post();
    }
    static double value(TPaymentPage &page, const char *name) { return page.lines().fieldByName(name).asFloat(); }

    QStringList prompts, lookups;

private:
    TPromptHandler m_prompts;
    TRateBook m_book;
};

TEST_F(PaymentRatesTest, TheDocumentsSumsAtTheQuoteOfThePaymentDate)
{
    // Towards roubles the rate multiplies, 10 x 90 = 900.00; towards the currency it divides,
    // 1234.6 / 100 = 12.346, shown as 12.35. Refused cases repeat their input, since a failure
    // must leave both sums alone.
    const struct {
        const char *what;
        const char *code, *sum, *currencySum;
        TRateDirection direction;
        bool done;
        const char *sumAfter, *currencySumAfter, *message;
    } cases[] = {
        {"roubles from the currency sum", "USD", "0", "10", RateToRoubles, true, "900.00", "10", ""},
        {"the currency sum from roubles", "EUR", "1234.6", "0", RateToCurrency, true, "1234.6", "12.35", ""},
        {"no code", "", "100", "10", RateToRoubles, false, "100", "10", "Не задан код валюты"},
        {"no currency sum", "USD", "100", "0", RateToRoubles, false, "100", "0", "Не введена валютная сумма"},
        {"no rouble sum", "USD", "0", "10", RateToCurrency, false, "0", "10", "Не введена рублевая сумма"},
        {"no quote: the currency sum stays", "XXX", "900", "7", RateToCurrency, false, "900", "7", "Не задана котировка!"},
        {"no quote: the rouble sum stays", "XXX", "900", "7", RateToRoubles, false, "900", "7", "Не задана котировка!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps a case from being answered by the quote of the one before it.
        ForgetRememberedQuote();
        prompts.clear();
        TPaymentPage page(PageCashReceipt);
        page.startNew(QString::fromLatin1(kDayText));
        page.header.currency = QString::fromLatin1(c.code);
        page.header.sum = QString::fromLatin1(c.sum);
        page.header.currencySum = QString::fromLatin1(c.currencySum);
        TPaymentRateState state;
        EXPECT_EQ(RecalcDocumentSumByRate(page, c.direction, state), c.done);
        EXPECT_EQ(page.header.sum, QString::fromLatin1(c.sumAfter));
        EXPECT_EQ(page.header.currencySum, QString::fromLatin1(c.currencySumAfter));
        EXPECT_EQ(prompts.value(0), QString::fromUtf8(c.message));
        // startNew leaves saved true, so a refusal has to keep the flag and a change has to clear
        // it.
        EXPECT_EQ(page.saved, !c.done) << "a recalculation is an edit";
    }
}

TEST_F(PaymentRatesTest, TheRoublePriceByTheModeOfValNac)
{
    // Currency price 1.234, markup 10 %, 2 pieces, tax 1 20 % on top: the currency
    // price with markup 1.36, the currency gross 3.26; USD at 90.
    const struct {
        int valNac;
        double price;
    } cases[] = {
        {1, 111.27},                        // 90 x 1.36 / 1.1
        {2, 111.14},                        // 3.26 x 90 / 1.2 / 2 / 1.1, rounded
        {-2, 293.4 / 1.2 / 2 / 1.1},        // the same unrounded
        {0, 1.234 * 90},                    // the plain conversion
        {7, 1.234 * 90},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.valNac);
        TPaymentPage page(PageCashReceipt);
        page.startNew(QString::fromLatin1(kDayText));
        TPaymentLineChain chain(page, {});
        appendLine(chain, "USD", 1.234);
        // The table's figures rest on early rounding: 1.234 x 1.1 = 1.3574 becomes 1.36, then 1.36
        // x 2 = 2.72 plus 20 % is 3.264, which becomes 3.26. That is why modes 1 and 2 give 111.27
        // and 111.14 where the plain conversion gives 111.06.
        ASSERT_NEAR(value(page, "CENA_NACEN_VALT"), 1.36, 1e-9);
        ASSERT_NEAR(value(page, "sumvaltovar"), 3.26, 1e-9);
        TPaymentRateState state;
        ASSERT_TRUE(RecalcLinePriceByRate(chain, RateToRoubles, c.valNac, state));
        EXPECT_NEAR(value(page, "CENA_PREDM"), c.price, 1e-9);
        EXPECT_DOUBLE_EQ(state.lastRate, 90);
        // The chain follows the new price: markup, sum, tax, gross.
        const double net = std::round(std::round(c.price * 1.1 * 100) / 100 * 2 * 100) / 100;
        // For mode 1: 111.27 x 1.1 = 122.397 rounds to 122.40, two pieces make 244.80, the tax is
        // 48.96, and SUM_PREDM ends at 293.76.
        EXPECT_NEAR(value(page, "SUM_PREDM"), net + std::round(net * 20) / 100, 1e-9);
        // appendLine posted the row, so an edit still open here would be one the recalculation
        // began and did not post.
        EXPECT_FALSE(page.lines().isEditing());
    }
}

TEST_F(PaymentRatesTest, OneLineAndAllLinesOnTheOtherSide)
{
    TPaymentPage page(PageBankPayment);
    page.startNew(QString::fromLatin1(kDayText));
    TPaymentLineChain chain(page, {});
    int totals = 0;
    chain.refreshTotals = [&totals] { ++totals; };
    appendLine(chain, "USD", 1);
    appendLine(chain, "USD", 2);
    appendLine(chain, "EUR", 3);
    mrl::data::DataSet &t = page.lines();
    // The middle line is made current so that going back to it differs from just stopping on the
    // first or last one.
    t.setCurrentRow(1);
    // Building the lines may already have refreshed the totals, so counting starts over here.
    totals = 0;
    TPaymentRateState state;
    RecalcAllLinePricesByRate(chain, RateToRoubles, 0, state);
    EXPECT_EQ(lookups, (QStringList{"USD", "EUR"})) << "the second USD line reuses the first one's rate";
    EXPECT_EQ(totals, 1) << "the totals once, after the last line";
    EXPECT_EQ(t.currentRow(), 1);
    // Mode 0 converts plainly: 1 x 90, 2 x 90 and 3 x 100.
    const double prices[] = {90, 180, 300};
    for (int row = 0; row < 3; ++row) {
        t.setCurrentRow(row);
        EXPECT_DOUBLE_EQ(value(page, "CENA_PREDM"), prices[row]) << row;
    }

    // The currency price from the rouble price, one line.
    t.setCurrentRow(2);
    t.edit();
    t.fieldByName("CENA_PREDM").setValue(250);
    t.post();
    // The rouble price was just changed to 250, so the currency price must become 250 / 100 = 2.5,
    // and 2.75 with the 10 % markup.
    ASSERT_TRUE(RecalcLinePriceByRate(chain, RateToCurrency, 0, state));
    EXPECT_DOUBLE_EQ(value(page, "CENA_VALUT"), 2.5);
    EXPECT_NEAR(value(page, "CENA_NACEN_VALT"), 2.75, 1e-9) << "the chain follows";

    // No quote: the price stays and the user is told.
    SetPaymentCurrencyCode(page, QStringLiteral("XXX"), TCurrencyCodeTarget::Line);
    prompts.clear();
    EXPECT_FALSE(RecalcLinePriceByRate(chain, RateToCurrency, 0, state));
    EXPECT_DOUBLE_EQ(value(page, "CENA_VALUT"), 2.5);
    EXPECT_EQ(prompts, (QStringList{"Не задана котировка!"}));

    // A first line without a code warns as the one-line command does; the rest go on.
    t.setCurrentRow(0);
    // The first line now has no code while the third still has XXX, so one run meets both
    // failures. The USD line between them is still worked out, 180 / 90 = 2.
    SetPaymentCurrencyCode(page, QString(), TCurrencyCodeTarget::Line);
    prompts.clear();
    RecalcAllLinePricesByRate(chain, RateToCurrency, 0, state);
    EXPECT_EQ(prompts, (QStringList{"Не задан код валюты", "Не задана котировка!"}));
    t.setCurrentRow(1);
    EXPECT_DOUBLE_EQ(value(page, "CENA_VALUT"), 2);
}

TEST_F(PaymentRatesTest, CurrencyCodesOfTheHeaderAndTheLines)
{
    const struct {
        TCurrencyCodeTarget target;
        const char *header, *lines;
    } cases[] = {
        {TCurrencyCodeTarget::Header, "EUR", "USD USD"},
        {TCurrencyCodeTarget::Line, "", "USD EUR"},
        {TCurrencyCodeTarget::HeaderAndLines, "EUR", "EUR EUR"},
    };
    for (const auto &c : cases) {
        TPaymentPage page(PageCashPayment);
        page.startNew(QString::fromLatin1(kDayText));
        TPaymentLineChain chain(page, {});
        appendLine(chain, "USD", 1);
        appendLine(chain, "USD", 1);
        // Raised by hand so that the check at the end sees this call clear the flag, not the lines
        // appended before. The last appended line is current, which is why the Line target changes
        // the second code only.
        page.saved = true;
        SetPaymentCurrencyCode(page, QStringLiteral("EUR"), c.target);
        QStringList codes;
        for (page.lines().first(); !page.lines().eof(); page.lines().next())
            codes << page.lines().fieldByName("codvalut").asString();
        EXPECT_EQ(page.header.currency, QString::fromLatin1(c.header));
        EXPECT_EQ(codes.join(u' '), QString::fromLatin1(c.lines));
        EXPECT_FALSE(page.saved);
    }
}

TEST_F(PaymentRatesTest, TypedSumsTakeTheirEditsFormat)
{
    // Roubles take two fixed decimals, while the currency format drops trailing zeros but keeps
    // the point, so 12 shows as "12.". A decimal comma is accepted. A word, or 1e400, which is
    // beyond the range of a double, is refused and the text stays as typed.
    const struct {
        const char *typed;
        bool currency;
        bool ok;
        const char *shown;
    } cases[] = {
        {"1234,5", false, true, "1234.50"},
        {" 12.5 ", true, true, "12.5"},
        {"12", true, true, "12."},
        {"12.346", true, true, "12.35"},
        {"двенадцать", false, false, "двенадцать"},
        {"1e400", true, false, "1e400"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(FormatTypedPaymentSum(text, c.currency, 2), c.ok) << c.typed;
        EXPECT_EQ(text, QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(PaymentRatesTest, AQuoteOfAnotherCurrencyIsInexactUntilForgotten)
{
    EXPECT_FALSE(RememberedQuoteInexact()) << "nothing remembered";
    // The book answers under the code asked for, so the quote counts as exact. GBP below gets the
    // same 90 under the code USD, so the code alone tells the two apart.
    EXPECT_DOUBLE_EQ(GetCurrencyRate(QStringLiteral("USD"), QString::fromLatin1(kDayText)), 90);
    EXPECT_FALSE(RememberedQuoteInexact());
    // The rate book answers GBP with the USD quote; the user takes it.
    EXPECT_DOUBLE_EQ(GetCurrencyRate(QStringLiteral("GBP"), QString::fromLatin1(kDayText)), 90);
    EXPECT_TRUE(RememberedQuoteInexact());
    ForgetRememberedQuote();
    EXPECT_FALSE(RememberedQuoteInexact());
    // Emptied so that only the look-up after forgetting is counted; a quote still remembered would
    // leave the list empty.
    lookups.clear();
    GetCurrencyRate(QStringLiteral("USD"), QString::fromLatin1(kDayText));
    EXPECT_EQ(lookups, QStringList{"USD"}) << "a forgotten quote is asked again";
}

} // namespace
