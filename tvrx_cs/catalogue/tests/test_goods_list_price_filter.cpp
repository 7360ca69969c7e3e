// The price list chosen by the goods list's filter: its group path and its
// stock condition, in the price list's own operators.

#include "tvrx_cs/catalogue/GoodsListPriceFilter.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

TEST(GoodsListPriceFilter, TheStockConditionKeepsItsMeaning)
{
    struct Case {
        int fact, sign, zapas;
        const char *value;
        int kind;      // the price list's stock kind, 0 none
        const char *op; // its operator
        double limit;
    } cases[] = {
        {0, 0, 0, "0", 1, ">", 0},    {1, 1, 0, "5", 2, "<", 5},     {0, 2, 0, "2.5", 1, ">=", 2.5},
        {0, 3, 0, " 7 ", 1, "<=", 7}, {1, 4, 0, "", 2, "=", 0},      {0, 5, 0, "1", 1, "<>", 1},
        {-1, 0, 0, "3", 0, "", 0},    {0, -1, 0, "3", 0, "", 0},     // no condition in force
        {0, 0, 1, "", 0, "", 0},      {1, 2, 2, "", 0, "", 0},       // against the minimum or maximum stock
    };
    for (const Case &c : cases) {
        GoodsQueryState s;
        s.filter.OtborFact = c.fact;
        s.filter.OtborZnak = c.sign;
        s.filter.OtborZapas = c.zapas;
        s.filter.OtborVal = QString::fromLatin1(c.value);
        TPriceOtborInfo info;
        info.QtyKind = 2;
        CopyGoodsListFilter(s, info);
        SCOPED_TRACE(::testing::Message() << c.fact << " " << c.sign << " " << c.zapas);
        EXPECT_EQ(info.QtyKind, c.kind);
        if (c.kind != 0) {
            EXPECT_EQ(info.QtyOpText(), c.op);
            EXPECT_DOUBLE_EQ(info.QtyLimit, c.limit);
        }
    }
}

TEST(GoodsListPriceFilter, TheGroupPathIsTaken)
{
    GoodsQueryState s;
    s.groupFilter = {"Напитки", "Соки", "", "Яблочные", "", ""};
    TPriceOtborInfo info;
    info.SubGroups[4] = "прежняя";
    CopyGoodsListFilter(s, info);
    EXPECT_EQ(info.Group, "Напитки");
    EXPECT_EQ(info.GetGroupPath(), "Напитки//Соки") << "up to the first empty sub-group";
    EXPECT_EQ(info.SubGroups[4], "") << "nothing of an earlier choice stays";

    CopyGoodsListFilter(GoodsQueryState(), info);
    EXPECT_EQ(info.GetGroupPath(), "");
}

} // namespace
