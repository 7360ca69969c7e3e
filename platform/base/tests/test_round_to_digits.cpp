// Halves go away from zero on both sides, at any count of decimals.

#include "platform/base/DecimalRound.h"

#include <gtest/gtest.h>

namespace {

TEST(RoundToDigits, HalvesGoAwayFromZero)
{
    const struct {
        int digits;
        double x, rounded;
    } cases[] = {
        {2, 1.125, 1.13}, {2, -1.125, -1.13}, {0, 2.5, 3}, {0, -2.5, -3}, {0, 2.4999, 2},
        {0, -0.4, 0},     {3, 12.0, 12}, {1, -0.25, -0.3},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(mrl::RoundToDigits(c.digits, c.x), c.rounded) << c.digits << " " << c.x;
}

} // namespace
