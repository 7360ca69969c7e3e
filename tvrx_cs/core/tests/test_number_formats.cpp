// Sums and quantities rounded by the decimals settings: the value their text
// with that many decimals reads back as.

#include "tvrx_cs/core/model/NumberFormats.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tvrx;

namespace {

class RoundByDecimals : public ::testing::Test {
protected:
    void SetUp() override { saved = DecimalsSettings(); }
    void TearDown() override { SetDecimalsSettings(saved); }
    static void setDigits(int sums, int quantities)
    {
        TDecimalsSettings s = DecimalsSettings();
        s.Znak_drb = sums;
        s.Colc_drb = quantities;
        SetDecimalsSettings(s);
    }
    TDecimalsSettings saved;
};

TEST_F(RoundByDecimals, AgreesWithTheTextOfTheValue)
{
    const struct {
        double value;
        int digits;
        double rounded;
    } cases[] = {
        {0.125, 2, 0.13},          // an exact half goes away from zero
        {-0.125, 2, -0.13},
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {2.675, 2, 2.67},          // just below the half in binary
        {1.005, 2, 1.0},
        {0.0005, 3, 0.001},        // just above it
        {0.1 + 0.2, 2, 0.3},
        {2.0 / 3, 3, 0.667},
        {1234567.891, 2, 1234567.89},
        {1e15 + 0.3, 2, 1e15 + 0.3}, // beyond what the product holds exactly
        {100.0 * 18 / 118, 2, 15.25},
    };
    for (const auto &c : cases) {
        setDigits(c.digits, c.digits);
        EXPECT_EQ(RoundSum(c.value), c.rounded) << c.value << " to " << c.digits;
        EXPECT_EQ(RoundQty(c.value), c.rounded) << c.value << " to " << c.digits;
    }
}

TEST_F(RoundByDecimals, KeepsTheSignOfWhatRoundsToZero)
{
    setDigits(2, 3);
    EXPECT_TRUE(std::signbit(RoundSum(-0.004)));
    EXPECT_FALSE(std::signbit(RoundSum(0.004)));
    EXPECT_FALSE(std::signbit(RoundSum(-0.0)));
    EXPECT_TRUE(std::signbit(RoundQty(-0.0004)));
    EXPECT_EQ(RoundQty(-0.0006), -0.001);
}

TEST_F(RoundByDecimals, SumsAndQuantitiesTakeTheirOwnSetting)
{
    setDigits(2, 3);
    EXPECT_EQ(RoundSum(1.23456), 1.23);
    EXPECT_EQ(RoundQty(1.23456), 1.235);
    EXPECT_TRUE(std::isnan(RoundSum(std::nan(""))));
}

} // namespace
