// The warehouse kind between its purpose and its priority.

#include "tvrx_cs/shell/model/WarehousePurpose.h"

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

TEST(WarehousePurpose, KindsFindTheirPurposeAndPosition)
{
    struct Case {
        double kind;
        int purpose;
        int position;
    } cases[] = {
        {1.75, 0, 8},    // finished goods, near the bottom of its range
        {3, 0, 50},      // outside every range: the first row, off its scale
        {0.0, 1, 17},    // raw materials, the middle
        {-4.49, 2, 0},   // the lowest of goods in transit
        {-3.51, 2, 33},  // and its highest
        {-5.5, 5, 33},   // planning ends at -5.5
        {1.5, 0, 0},     // between two ranges: the first row
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PurposeOfKind(c.kind), c.purpose) << c.kind;
        EXPECT_EQ(PositionOfKind(c.purpose, c.kind), c.position) << c.kind;
    }
}

TEST(WarehousePurpose, AChosenPurposeStartsInTheMiddleAndPositionsRoundTrip)
{
    const double middles[] = {2, 0, -4, -5, 1, -6};
    ASSERT_EQ(ScladPurposes().size(), std::size(middles));
    for (int row = 0; row < int(std::size(middles)); ++row) {
        EXPECT_EQ(PurposeMiddle(row), middles[row]) << row;
        for (int position : {0, 1, 16, 32, 33})
            EXPECT_EQ(PositionOfKind(row, KindAtPosition(row, position)), position) << row << " " << position;
        EXPECT_DOUBLE_EQ(KindAtPosition(row, PurposePositions), ScladPurposes()[row].to);
    }
}

} // namespace
} // namespace tvrx::test
