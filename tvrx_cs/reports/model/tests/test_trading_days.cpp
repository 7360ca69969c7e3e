// Trading days worked by hand over 2 to 15 March 2026 (Monday to Sunday,
// Sundays the 8th and the 15th): Sundays, short stock through a gap, a
// receipt on a Sunday, one-day periods, a pack size of 0 falling back to the
// typed minimum, a negative pack size, lines before the period, and the
// mode "считать все дни".

#include "tvrx_cs/reports/model/TradingDays.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Runs CountTradingDays over stock lines in March 2026, then checks the thresholds and the typed
// minimum by themselves. A line built with day 0 has a null date and counts as stock held before
// the period. Each case gives its period as days of the month and expects the trading days, the
// days with a sale and the quantity sold.
TStockDayRow tradingRow(const char *kind, int marchDay, double quantity)
{
    return {QString::fromUtf8(kind), marchDay ? QDate(2026, 3, marchDay) : QDate(), quantity};
}

} // namespace

TEST(TradingDays, CountsTheDaysInStockByTheRules)
{
    // The second field of the rules is the stock a day must reach. The full period has 14 days, 12
    // without Sundays. Sold out on the 4th and received on the 10th leaves the 2nd to the 4th and
    // the 10th to the 14th, 8 days, the day of the sale included. February sales of 9 leave 1 of
    // 10, under the required 2, so no day counts, and they are not in the quantity sold either.
    const struct {
        const char *name;
        QList<TStockDayRow> rows;
        int from, to;
        TTradingDayRules rules;
        int days, saleDays;
        double sold;
    } cases[] = {
        {"in stock throughout, Sundays off", {tradingRow("П", 0, 10)}, 2, 15, {TTradingThreshold::OneUnit, 1, 0, false}, 12, 0, 0},
        {"in stock throughout, Sunday a trading day", {tradingRow("П", 0, 10)}, 2, 15, {TTradingThreshold::OneUnit, 1, 0, true}, 14, 0, 0},
        {"sold out on the 4th, received on the 10th",
         {tradingRow("П", 0, 3), tradingRow("Р", 4, 3), tradingRow("П", 10, 5)}, 2, 15,
         {TTradingThreshold::OneUnit, 1, 0, false}, 8, 1, 3},
        {"received on Sunday the 8th", {tradingRow("П", 8, 4)}, 2, 15, {TTradingThreshold::OneUnit, 1, 0, false}, 6, 0, 0},
        {"received on Sunday the 8th, Sunday a trading day", {tradingRow("П", 8, 4)}, 2, 15,
         {TTradingThreshold::OneUnit, 1, 0, true}, 8, 0, 0},
        {"a one-day period", {tradingRow("П", 0, 2), tradingRow("Р", 4, 1)}, 4, 4, {TTradingThreshold::OneUnit, 1, 0, false}, 1, 1, 1},
        {"a one-day period on a Sunday", {tradingRow("П", 0, 2)}, 8, 8, {TTradingThreshold::OneUnit, 1, 0, false}, 0, 0, 0},
        {"pack size 0: the typed 5 with 5 in stock", {tradingRow("П", 0, 5)}, 2, 15, {TTradingThreshold::Pack, 0, 5, false}, 12, 0, 0},
        {"pack size 0: the typed 5 with 4 in stock", {tradingRow("П", 0, 4)}, 2, 15, {TTradingThreshold::Pack, 0, 5, false}, 0, 0, 0},
        {"sales before the period leave too little",
         {tradingRow("П", 0, 10), {QStringLiteral("Р"), QDate(2026, 2, 20), 9}}, 2, 15, {TTradingThreshold::OneUnit, 2, 0, false}, 0, 0, 0},
        {"every day counts without stock", {}, 2, 15, {TTradingThreshold::AllDays, 0, 0, false}, 14, 0, 0},
        {"lines after the period do not count", {tradingRow("П", 0, 1), tradingRow("Р", 16, 1)}, 2, 15,
         {TTradingThreshold::OneUnit, 1, 0, false}, 12, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends belong to the period: 4 to 4 is one day.
        const TTradingDays t = CountTradingDays(c.rows, QDate(2026, 3, c.from), QDate(2026, 3, c.to), c.rules);
        EXPECT_EQ(t.days, c.days);
        EXPECT_EQ(t.saleDays, c.saleDays);
        EXPECT_DOUBLE_EQ(t.sold, c.sold);
    }
}

TEST(TradingDays, ThresholdsAndTheTypedMinimum)
{
    // A negative pack size gives a fraction of a unit, here 1 / 4.
    EXPECT_DOUBLE_EQ(TradingDayThreshold(TTradingThreshold::Pack, -4, 9, 7), 0.25);
    EXPECT_DOUBLE_EQ(TradingDayThreshold(TTradingThreshold::Pack, 6, 9, 7), 6);
    EXPECT_DOUBLE_EQ(TradingDayThreshold(TTradingThreshold::MinLot, 6, 9, 7), 9);
    EXPECT_DOUBLE_EQ(TradingDayThreshold(TTradingThreshold::Typed, 6, 9, 7), 7);
    EXPECT_DOUBLE_EQ(TradingDayThreshold(TTradingThreshold::OneUnit, 6, 9, 7), 1);
    EXPECT_DOUBLE_EQ(TradingDayThreshold(TTradingThreshold::AllDays, 6, 9, 7), 0);
    // Outer spaces and leading zeros are dropped; text with anything but digits left in it, such
    // as "5a" or "-3", gives 0.
    const struct {
        const char *text;
        double value;
    } typed[] = {{"  005 ", 5}, {"", 0}, {"   ", 0}, {"5a", 0}, {"-3", 0}, {"00", 0}, {"12", 12}};
    // The text is streamed into the message because this loop sets no trace to name the failing
    // case.
    for (const auto &c : typed)
        EXPECT_DOUBLE_EQ(TypedMinimumQuantity(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(TradingDaysInMonth(true), 30);
    EXPECT_EQ(TradingDaysInMonth(false), 26);
}
