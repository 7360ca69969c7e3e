#include "platform/base/StableSortFew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

// Equal keys keep the order they came in, as std::stable_sort keeps them,
// on both sides of the size where it hands over to std::stable_sort, for
// sorted, reversed and shuffled input with many equal keys.
TEST(StableSortFew, GivesTheOrderOfStdStableSort)
{
    std::mt19937 random(85);
    const auto byKey = [](const std::pair<int, int> &a, const std::pair<int, int> &b) { return a.first < b.first; };
    for (int size : {0, 1, 2, 3, 7, 15, 16, 17, 40}) {
        for (int shape = 0; shape < 3; ++shape) {
            SCOPED_TRACE(testing::Message() << size << " elements, shape " << shape);
            std::vector<std::pair<int, int>> items;
            for (int i = 0; i < size; ++i)
                items.emplace_back(shape == 0 ? i / 3 : shape == 1 ? (size - i) / 3 : int(random() % 4), i);
            std::vector<std::pair<int, int>> expected = items;
            std::stable_sort(expected.begin(), expected.end(), byKey);
            mrl::StableSortFew(items.begin(), items.end(), byKey);
            EXPECT_EQ(items, expected);
        }
    }
}
