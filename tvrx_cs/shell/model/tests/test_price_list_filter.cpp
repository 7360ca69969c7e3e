// The price list's forms and the selection its recalculation receives.

#include "tvrx_cs/shell/model/PriceListFilter.h"

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// Variants 0 to 6 give the PRIC forms and 7 to 10 the SENIC forms, both numbered from 1. Order 2
// adds _G to PRIC3 but nothing to SENIC1. A variant outside 0 to 10 gives an empty name.
TEST(PriceListFilter, TheContentAndOrderNameTheForm)
{
    struct Case {
        int variant, order;
        const char *form;
    } cases[] = {{0, 0, "PRIC1"}, {2, 2, "PRIC3_G"}, {6, 1, "PRIC7"}, {7, 2, "SENIC1"}, {10, 0, "SENIC4"}, {11, 0, ""}, {-1, 0, ""}};
    for (const Case &c : cases) {
        TPriceOtborInfo f;
        f.NumPrice = c.variant;
        f.PrintOrder = c.order;
        EXPECT_EQ(f.FormName(), c.form) << c.variant << " " << c.order;
    }
}

TEST(PriceListFilter, GroupsGoOnlyWithTheGoodsFilterAndUpToTheFirstEmptySubGroup)
{
    TPriceOtborInfo f;
    f.Group = QStringLiteral("Чай");
    f.SubGroups[0] = QStringLiteral("Зеленый");
    f.SubGroups[2] = QStringLiteral("Китай"); // behind an empty one: not used
    f.QtyKind = 2;
    f.QtyOp = 1;
    // The group is already filled in, but without UseGroup it is not sent.
    EXPECT_FALSE(f.RecalcParams(3).contains("group"));
    f.UseGroup = true;
    const mrl::db::Params p = f.RecalcParams(3);
    EXPECT_EQ(p.value("group").toString(), "Чай");
    EXPECT_EQ(p.value("group2").toString(), "Зеленый");
    // group2 to group4 come from SubGroups[0] to [2]. The empty SubGroups[1] leaves out group3 and
    // also group4, although SubGroups[2] has a text.
    EXPECT_FALSE(p.contains("group3"));
    EXPECT_FALSE(p.contains("group4"));
    // Operators count from 0, so QtyOp 1 is the second one.
    EXPECT_EQ(p.value("op").toString(), "<=");
    EXPECT_EQ(p.value("balance").toInt(), 2);
    EXPECT_EQ(p.value("ID_SCLAD").toInt(), 3);
}

TEST(PriceListFilter, GroupPathStopsAtTheFirstEmptySubGroup)
{
    struct Case {
        const char *group, *sub1, *sub2, *sub3;
        const char *path;
    } cases[] = {
        {"", "Зеленый", "", "", ""}, // no group: no path, whatever the sub-groups
        {"Чай", "", "", "", "Чай"},
        {"Чай", "Зеленый", "", "", "Чай//Зеленый"},
        {"Чай", "Зеленый", "", "Китай", "Чай//Зеленый"},
        {"Чай", "Зеленый", "Китай", "", "Чай//Зеленый//Китай"},
    };
    for (const Case &c : cases) {
        TPriceOtborInfo f;
        f.Group = QString::fromUtf8(c.group);
        f.SubGroups[0] = QString::fromUtf8(c.sub1);
        f.SubGroups[1] = QString::fromUtf8(c.sub2);
        f.SubGroups[2] = QString::fromUtf8(c.sub3);
        EXPECT_EQ(f.GetGroupPath(), QString::fromUtf8(c.path)) << c.path;
    }
}

// The order is warehouse, date, quantity kind, operator, limit, print order, price-list-only and
// currency recalculation, with flags as 1 or 0. The limit has no padding: 2.5 stays 2.5 and 10 has
// no decimals. A warehouse of -1 is written as it is.
TEST(PriceListFilter, ParamTextListsTheEightValuesInOrder)
{
    TPriceOtborInfo f;
    f.PriceDate = QDate(2024, 3, 5);
    f.QtyKind = 2;
    f.QtyOp = 3;
    f.QtyLimit = 2.5;
    f.PrintOrder = 1;
    f.PriceListOnly = false;
    f.CurrencyRecalc = true;
    EXPECT_EQ(f.ParamText(7), QStringLiteral("7//05.03.2024//2//3//2.5//1//0//1"));
    f.QtyLimit = 10;
    f.PriceListOnly = true;
    f.CurrencyRecalc = false;
    EXPECT_EQ(f.ParamText(-1), QStringLiteral("-1//05.03.2024//2//3//10//1//1//0"));
}

TEST(PriceListFilter, OnlyTheSixOperatorsHaveAText)
{
    // Shifted by one, because the loop starts at -1: texts[0] and texts[7] are for the values just
    // outside the range 0 to 5.
    const char *texts[] = {"", "<", "<=", "=", ">=", ">", "<>", ""};
    for (int op = -1; op <= 6; ++op) {
        TPriceOtborInfo f;
        f.QtyOp = op;
        EXPECT_EQ(f.QtyOpText(), texts[op + 1]) << op;
    }
}

} // namespace
} // namespace tvrx::test
