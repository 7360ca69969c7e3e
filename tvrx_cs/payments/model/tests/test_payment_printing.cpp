// The texts a printed payment carries: the payment order's figure and sum
// in words with and without kopecks, the tax lines of the cash orders, and
// the purpose lines a page without saved ones gets.

#include "tvrx_cs/payments/model/PaymentPrinting.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Compares the text functions of payment printing with exact strings, without a database or
// prompts. The order and tax tests are tables of cases, while the last test builds a page in
// memory and lets the tax amounts follow from its sum and rate.
struct OrderFigureCase {
    double sum;
    int decimals;
    bool kopecks;
    const char *figure;
    const char *wordsEnd;
};

TEST(PaymentPrintTexts, OrderSumFigureAndWords)
{
    // Kopecks appear when the flag asks for them or the rounded sum has some: 1500.004 at two
    // decimals rounds to 1500 and prints "1500=".
    const OrderFigureCase cases[] = {
        {1500, 2, false, "1500=", "рублей ="},
        {1500.5, 2, false, "1500-50", "рублей 50 копеек"},
        {1500, 2, true, "1500-00", "рублей 00 копеек"},
        {1500, 0, false, "1500=", "рублей ="},
        {1500, 0, true, "1500-00", "рублей 00 копеек"},
        {0.07, 2, false, "0-07", "07 копеек"},
        {1500.004, 2, false, "1500=", "рублей ="},
    };
    for (const OrderFigureCase &c : cases) {
        SCOPED_TRACE(c.figure);
        EXPECT_EQ(PaymentOrderSumFigure(c.sum, c.decimals, c.kopecks), QString::fromUtf8(c.figure));
        const QString words = PaymentOrderSumWords(c.sum, c.decimals, c.kopecks);
        EXPECT_TRUE(words.endsWith(QString::fromUtf8(c.wordsEnd))) << words.toStdString();
        if (!c.kopecks && QByteArray(c.figure).endsWith('=')) {
            EXPECT_FALSE(words.contains(QStringLiteral("00 коп")));
        }
    }
}

struct PrintedTaxCase {
    const char *name;
    double amount;
    int decimals;
    const char *line;
};

TEST(PaymentPrintTexts, TaxLinesInRoublesAndKopecks)
{
    // A zero amount leaves the bare name. The sign stays with the roubles, so -3.5 gives "-3
    // руб.50", and decimals set the width of the fraction: 152.546 at three gives 546.
    const PrintedTaxCase cases[] = {
        {"НДС", 152.54, 2, "НДС  152 руб.54 коп."},
        {"НДС", 152, 0, "НДС  152 руб."},
        {"НДС", 152, 2, "НДС  152 руб.00 коп."},
        {"НДС", 152.546, 3, "НДС  152 руб.546 коп."},
        {"НДС", 0, 2, "НДС"},
        {"НП", -3.5, 2, "НП  -3 руб.50 коп."},
    };
    for (const PrintedTaxCase &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(PrintedTaxLine(QString::fromUtf8(c.name), c.amount, c.decimals), QString::fromUtf8(c.line));
    }
    // A name of 100 characters is cut to 80, and the amount still follows it whole.
    EXPECT_EQ(PrintedTaxLine(QString(100, u'Н'), 1, 0), QString(80, u'Н') + QStringLiteral("  1 руб."));
}

TEST(PaymentPrintTexts, PurposeLinesNameEachTaxWithItsPositiveAmount)
{
    TPaymentPage page(PageBankPayment);
    page.startNew(QStringLiteral("17.12.2026"));
    page.header.basis = QStringLiteral("Оплата по счету 12");
    page.header.sum = QStringLiteral("1200");
    page.tax1Name = QStringLiteral("НДС");
    // At rate -20 the tax is taken out of the sum, 1200 x 20 / 120 = 200, and printed without a
    // sign.
    page.tax1Rate = -20;
    EXPECT_EQ(PaymentPurposeLines(page), (QStringList{"Оплата по счету 12", "НДС 200-00"}));
    page.tax2Name = QStringLiteral("НП");
    // With a zero sum the names stand alone; the second tax has no rate set and is listed all the
    // same.
    page.header.sum = QStringLiteral("0");
    EXPECT_EQ(PaymentPurposeLines(page), (QStringList{"Оплата по счету 12", "НДС", "НП"}));
}

} // namespace
