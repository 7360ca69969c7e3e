// The rules of the range dialogs: the number range as the filters take it,
// and the date range limited to the open period.

#include "tvrx_cs/catalogue/model/FilterRanges.h"

#include "tvrx_cs/core/model/OtborValues.h"

#include <gtest/gtest.h>

namespace {

// NormalizeSumRange changes both ends in place and returns a message only when the range is
// refused.
TEST(FilterRanges, NumberRangesAsTheFiltersTakeThem)
{
    // A zero start means "above zero", so 0..100 becomes 1e-10..100, while 0..0 widens to both
    // sides to catch zero itself. A refused pair comes back untouched: 0..-3 keeps its plain 0.
    const struct {
        double low, high;
        double wantLow, wantHigh;
        bool refused;
    } cases[] = {
        {0, 0, -1e-10, 1e-10, false},  // exactly zero
        {0, 100, 1e-10, 100, false},   // above zero up to 100
        {-5, 10, -5, 10, false},
        {7, 7, 7, 7, false},
        {10, 5, 10, 5, true},
        {0, -3, 0, -3, true},
    };
    for (const auto &c : cases) {
        // Copies, because the call overwrites its arguments and the table row is still needed for
        // the messages.
        double low = c.low, high = c.high;
        const auto error = tvrx::NormalizeSumRange(low, high);
        EXPECT_EQ(error.has_value(), c.refused) << c.low << ".." << c.high;
        if (error) {
            EXPECT_EQ(*error, "Начальное значение больше конечного");
        }
        // The comparison allows only a few units in the last place, so 1e-10 and 0 do count as
        // different here.
        EXPECT_DOUBLE_EQ(low, c.wantLow);
        EXPECT_DOUBLE_EQ(high, c.wantHigh);
    }
    // Outer blanks and thousands commas are ignored, and a text that is no number counts as 0
    // instead of failing.
    EXPECT_DOUBLE_EQ(tvrx::SumRangeValue(" 1,234.50 "), 1234.5);
    EXPECT_DOUBLE_EQ(tvrx::SumRangeValue("сто"), 0);
    EXPECT_DOUBLE_EQ(tvrx::SumRangeValue("-7"), -7);
    EXPECT_EQ(tvrx::SumRangeWidth(3), 16);
    for (int kind = 0; kind <= 5; ++kind)
        EXPECT_NE(tvrx::SumRangeKind(kind), nullptr) << kind;
    // Kinds run from 0 to 5. A number outside them gives a null pointer, so the result must be
    // checked before it is used.
    EXPECT_EQ(tvrx::SumRangeKind(6), nullptr);
    // Mask and Shown are separate settings: for kind 5 they differ, so one cannot be derived from
    // the other.
    EXPECT_EQ(tvrx::SumRangeKind(5)->Mask, tvrx::TRangeNumber::RoubleSum);
    EXPECT_EQ(tvrx::SumRangeKind(5)->Shown, tvrx::TRangeNumber::Quantity);
}

// Only the start is ever moved; the end comes back as given. For 01.01 to 31.03 with the period
// closed before 01.04 the start becomes 01.04, which is now after the end, so the result carries
// both the notice and the error.
TEST(FilterRanges, DateRangesAreLimitedToTheOpenPeriod)
{
    const QDate closed(2026, 4, 1);
    // The date in this text is that of the closed variable above; change them together.
    const QString info = "Для Вас закрыт доступ к периоду с датой меньше 01.04.2026,поэтому диапазон будет ограничен";
    const struct {
        const char *name;
        QDate start, end, closed;
        // When true, the closed date is ignored: the start stays and no notice is given. An
        // invalid closed date has the same effect.
        bool mayOpenClosed;
        QDate wantStart;
        bool informed;
        bool refused;
    } cases[] = {
        {"inside the open period", {2026, 5, 1}, {2026, 5, 31}, closed, false, {2026, 5, 1}, false, false},
        {"starts on the closed date", {2026, 4, 1}, {2026, 5, 31}, closed, false, {2026, 4, 1}, false, false},
        {"starts before it: moved", {2026, 1, 1}, {2026, 5, 31}, closed, false, {2026, 4, 1}, true, false},
        {"ends before it too: refused", {2026, 1, 1}, {2026, 3, 31}, closed, false, {2026, 4, 1}, true, true},
        {"the right ClosePeriod", {2026, 1, 1}, {2026, 3, 31}, closed, true, {2026, 1, 1}, false, false},
        {"no closed period", {2020, 1, 1}, {2020, 1, 2}, QDate(), false, {2020, 1, 1}, false, false},
        {"start after end", {2026, 6, 2}, {2026, 6, 1}, closed, false, {2026, 6, 2}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const tvrx::TDateRangeCheck r = tvrx::ClampDateRange(c.start, c.end, c.closed, c.mayOpenClosed);
        EXPECT_EQ(r.Start, c.wantStart);
        EXPECT_EQ(r.End, c.end);
        // A null and an empty QString compare equal, so this also holds if the check returns ""
        // for no message.
        EXPECT_EQ(r.Info, c.informed ? info : QString());
        EXPECT_EQ(r.Error, c.refused ? QString("Дата начала больше даты конца") : QString());
    }
}

// All pairs are written before the first is read back. Two kinds sharing a field would then show
// up, since the later one would have overwritten the earlier one's dates.
TEST(FilterRanges, EveryDateKindHasItsOwnPair)
{
    tvrx::TOtborValues values;
    const int kinds[] = {0, 20, 30, 31, 32, 33, 50, 55};
    for (int i = 0; i < int(std::size(kinds)); ++i) {
        ASSERT_NE(tvrx::DateRangeKind(kinds[i]), nullptr) << kinds[i];
        // Shifting by i days gives each kind dates of its own.
        tvrx::SetDateRangeOf(values, kinds[i], QDate(2026, 1, 1).addDays(i), QDate(2026, 2, 1).addDays(i));
    }
    for (int i = 0; i < int(std::size(kinds)); ++i) {
        QDate start, end;
        tvrx::DateRangeOf(values, kinds[i], start, end);
        EXPECT_EQ(start, QDate(2026, 1, 1).addDays(i)) << kinds[i];
        EXPECT_EQ(end, QDate(2026, 2, 1).addDays(i)) << kinds[i];
    }
    // Ties a kind to its field: 33 has index 5 in the list, so its start is 1 January plus 5 days.
    EXPECT_EQ(values.CorrOrCreateFrom, QDate(2026, 1, 6));
    // A known kind may still have no caption, so the pointer needs its own check.
    EXPECT_EQ(tvrx::DateRangeKind(33)->Caption, nullptr);
    EXPECT_TRUE(tvrx::DateRangeKind(50)->EmptyDate);
    EXPECT_FALSE(tvrx::DateRangeKind(31)->EmptyDate);
    // The result points into the given values, so writing through it changes them, and it is valid
    // only as long as they live. Kinds without such a switch give null.
    EXPECT_EQ(tvrx::DateRangeEmptySwitch(values, 55), &values.DeptDateEmpty);
    EXPECT_EQ(tvrx::DateRangeEmptySwitch(values, 20), nullptr);
    EXPECT_EQ(tvrx::DateRangeKind(21), nullptr);
}

} // namespace
