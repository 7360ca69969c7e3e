// The proforma register's state, colour and instalment figures and the
// payment plan's percentages, on the cases bookkeepers check by hand.

#include "orders/logistics/model/ProformaFigures.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using mrl::Fixed4;
using orders::TProformaColour;

Fixed4 F(const char *text)
{
    return *Fixed4::parse(QString::fromLatin1(text));
}

// The state compares the paid sum with goods plus surcharge, 900 + 100 = 1000. There is no
// tolerance: 999.9999 is still a part payment and 1000.0001 is already overpaid.
TEST(ProformaFigures, StateAndColourCompareTheSumsExactly)
{
    const struct {
        const char *paid;
        const char *state;
        TProformaColour colour;
    } cases[] = {
        {"0", "", TProformaColour::Normal},
        {"1000", "+", TProformaColour::Normal},
        {"999.99", "Ч", TProformaColour::Normal},
        {"999.9999", "Ч", TProformaColour::Normal},
        {"1000.01", "+", TProformaColour::Red},
        {"1000.0001", "+", TProformaColour::Red},
    };
    // Sum 900 with a surcharge of 100.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paid);
        EXPECT_EQ(orders::ProformaPayStateText(orders::ProformaPayState(F("1000"), F(c.paid))), QString::fromUtf8(c.state));
        EXPECT_EQ(orders::ProformaRowColour(F("900"), F("900"), F("1000"), F(c.paid)), c.colour);
    }
    // Goods below the proforma's sum: green, unless overpaid.
    EXPECT_EQ(orders::ProformaRowColour(F("899.9999"), F("900"), F("1000"), F("0")), TProformaColour::Green);
    // Both conditions hold here, goods below the sum and 1001 paid against 1000; red wins over
    // green.
    EXPECT_EQ(orders::ProformaRowColour(F("899.9999"), F("900"), F("1000"), F("1001")), TProformaColour::Red);
}

TEST(ProformaFigures, InstalmentsPaidByTheirDay)
{
    const QDate d1(2026, 12, 1), d5(2026, 12, 5), d10(2026, 12, 10);
    const std::vector<orders::TDatedSum> schedule{{d1, F("500")}, {d10, F("500")}};
    // Prints "-" where there is no percentage, so it cannot be mistaken for 0 %.
    auto text = [](const std::vector<orders::TInstalmentPaid> &rows) {
        QStringList cells;
        for (const auto &r : rows)
            cells << r.paid.toString(2) + QLatin1Char(' ') + (r.percent ? QString::number(*r.percent) : QStringLiteral("-"));
        return cells.join(QStringLiteral(" | "));
    };
    // An instalment counts only payments made by its own day, less what the earlier instalments
    // claim. With 700 paid on day 5, the first row shows 0 because nothing had arrived by day 1;
    // the second still gives up the first row's 500 and gets 700 - 500 = 200, or 40 %. Money above
    // the whole plan is shown nowhere.
    const struct {
        const char *what;
        std::vector<orders::TDatedSum> schedule, payments;
        const char *figures;
    } cases[] = {
        {"700 paid on the first day, counted that day", schedule, {{d1, F("700")}}, "500.00 100 | 200.00 40"},
        {"700 paid on day 5", schedule, {{d5, F("700")}}, "0.00 0 | 200.00 40"},
        {"overpaid: each within its sum", schedule, {{d1, F("1200")}}, "500.00 100 | 500.00 100"},
        {"an instalment of 0 has no percentage", {{d1, F("0")}, {d10, F("300")}}, {{d1, F("100")}}, "0.00 - | 100.00 33"},
        {"a third ties to even: 1 of 8 is 12.5 %", {{d1, F("8")}}, {{d1, F("1")}}, "1.00 12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(orders::InstalmentsPaid(c.schedule, c.payments)), c.figures);
    }
}

TEST(ProformaFigures, PercentagesOfTheProformaSum)
{
    // Results are rounded to four decimals with ties going to the even digit: 0.00015 becomes
    // 0.0002, while 0.00005 becomes 0. The last case is no tie: 111.11098... rounds to 111.1110.
    const struct {
        const char *whole, *percent, *sum;
    } cases[] = {
        {"1000", "33.3333", "333.333"},
        {"1000", "50", "500"},
        {"0.0003", "50", "0.0002"},  // 0.00015 ties to even
        {"0.0001", "50", "0"},       // 0.00005 ties to even
        {"333.3333", "33.3333", "111.1110"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.whole) + " x " + c.percent);
        EXPECT_EQ(orders::InstalmentOfPercent(F(c.whole), F(c.percent)), F(c.sum));
    }
    // Three at 33.3333 % leave the exact rest to the last row.
    const Fixed4 whole = F("1000"), third = orders::InstalmentOfPercent(whole, F("33.3333"));
    EXPECT_EQ((whole - third - third).toString(4), "333.3340");
    EXPECT_DOUBLE_EQ(*orders::InstalmentPercent(F("400"), whole), 40.0);
    // A proforma sum of zero gives no percentage at all, as there is nothing to divide by.
    EXPECT_FALSE(orders::InstalmentPercent(F("400"), F("0")).has_value());
}

} // namespace
