/*
 * Checks mrl::quoteInput, which puts text from outside between « and » for a message, escapes what
 * would not print and shortens what is too long. The first test compares whole results for special
 * characters, the second the length limit and the note on the original length.
 */
#include "platform/base/InputText.h"

#include <gtest/gtest.h>

namespace {

TEST(QuoteInput, ShowsWhatDoesNotPrintAndStaysOnOneLine)
{
    struct Case { QString input; QString shown; };
    // A closing » inside the text is escaped, as it would look like the end of the quotation.
    // Backslashes are left single, which keeps Windows paths readable.
    const Case cases[] = {
        {QStringLiteral("goods.scm"), QStringLiteral("«goods.scm»")},
        {QStringLiteral("Товары 2024"), QStringLiteral("«Товары 2024»")},
        {QString(), QStringLiteral("«»")},
        {QStringLiteral("a\nb.scm"), QStringLiteral("«a\\nb.scm»")},
        {QStringLiteral("a\r\n\tb"), QStringLiteral("«a\\r\\n\\tb»")},
        {QStringLiteral("x") + QChar(0x0098) + QStringLiteral("y"), QStringLiteral("«x\\u0098y»")}, // C1 control
        {QString(QChar(0)) + QChar(0x1B), QStringLiteral("«\\u0000\\u001B»")},
        {QStringLiteral("a") + QChar(0x202E) + QStringLiteral("b"), QStringLiteral("«a\\u202Eb»")}, // direction override
        {QStringLiteral("a»b"), QStringLiteral("«a\\u00BBb»")},
        {QStringLiteral("\U0001F600"), QStringLiteral("«\U0001F600»")},                 // a pair that prints
        {QString(QChar(0xD800)) + QStringLiteral("z"), QStringLiteral("«\\uD800z»")},   // a lone surrogate
        {QStringLiteral("C:\\Марел\\base"), QStringLiteral("«C:\\Марел\\base»")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(mrl::quoteInput(c.input), c.shown);
    }
}

// Lengths count UTF-16 units: abc, one emoji and d make 6. A limit of 4 would fall inside the
// emoji's pair, so the whole pair is kept.
TEST(QuoteInput, CutsLongTextAndSaysHowLongItWas)
{
    const QString huge(10 * 1024 * 1024, QLatin1Char('T'));
    const QString shown = mrl::quoteInput(huge);
    EXPECT_EQ(shown, QStringLiteral("«") + QString(mrl::kQuotedInputLength, QLatin1Char('T'))
                         + QStringLiteral("…» (длина 10485760)"));

    // Text exactly at the limit is shown whole, without the ellipsis or the length.
    EXPECT_EQ(mrl::quoteInput(QStringLiteral("abcd"), 4), QStringLiteral("«abcd»"));
    EXPECT_EQ(mrl::quoteInput(QStringLiteral("abcde"), 4), QStringLiteral("«abcd…» (длина 5)"));
    // A pair of surrogates is never cut in two.
    EXPECT_EQ(mrl::quoteInput(QStringLiteral("abc\U0001F600d"), 4), QStringLiteral("«abc\U0001F600…» (длина 6)"));
}

} // namespace
