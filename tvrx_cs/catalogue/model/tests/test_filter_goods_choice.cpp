// The rules of "Отбор по товару ": when "Отобрать" changes the goods filter,
// what it becomes, and the previous filters of the run.

#include "tvrx_cs/catalogue/model/FilterGoodsChoice.h"

#include <gtest/gtest.h>

using namespace tvrx;

TEST(FilterGoodsChoice, OkAppliesOnlyAChange)
{
    const TGoodsFilterInput start{"A1                  ", true, false};
    const struct {
        const char *what;
        TGoodsFilterValues now;
        TGoodsFilterInput input;
        bool applies;
    } cases[] = {
        {"the same article and radios while the filter is on", {"A1", true, false, true}, {"A1", true, false}, false},
        {"the same while the filter is off", {"A1", true, false, false}, {"A1", true, false}, true},
        {"another article", {"A1", true, false, true}, {"B2", true, false}, true},
        {"the match radio changed", {"A1", true, false, true}, {"A1", false, false}, true},
        {"an empty article", {"", false, false, false}, {"   ", false, true}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GoodsFilterWouldApply(c.now, start, c.input), c.applies);
    }
    // With a partial match the partial radio counts too.
    const TGoodsFilterInput partialStart{"A", false, false};
    EXPECT_TRUE(GoodsFilterWouldApply({"A", false, false, true}, partialStart, {"A", false, true}));
    EXPECT_FALSE(GoodsFilterWouldApply({"A", false, false, true}, partialStart, {"A", false, false}));
}

TEST(FilterGoodsChoice, TheAppliedFilter)
{
    const TGoodsFilterValues plain = AppliedGoodsFilter({"  10001   ", true, false});
    EXPECT_EQ(plain.article, "10001");
    EXPECT_TRUE(plain.exact);
    EXPECT_TRUE(plain.on);
    // A double quote matches any character: the filter is partial then.
    const TGoodsFilterValues quoted = AppliedGoodsFilter({"AB\"C", true, true});
    EXPECT_EQ(quoted.article, "AB_C");
    EXPECT_FALSE(quoted.exact);
    EXPECT_TRUE(quoted.prefix);
    EXPECT_EQ(AppliedGoodsFilter({QString(25, u'X'), false, false}).article.size(), GoodsFilterArticleLength);
    // Not in the catalogue: only a partial match may be taken.
    EXPECT_FALSE(GoodsFilterAcceptable(false, true));
    EXPECT_TRUE(GoodsFilterAcceptable(false, false));
    EXPECT_TRUE(GoodsFilterAcceptable(true, true));
}

TEST(FilterGoodsChoice, PreviousFiltersInOrderOfFirstUse)
{
    PreviousGoodsFilters().clear();
    for (const char *a : {"B2", "A1 ", "B2", ""})
        RememberGoodsFilter(QString::fromUtf8(a));
    EXPECT_EQ(PreviousGoodsFilters(), QStringList({"B2", "A1"}));
    EXPECT_EQ(GoodsFilterNameLines(QString(40, u'я')).count(u'\n'), 2);
}
