// The column setup's rules: the buttons a rights value offers, the checks
// of an edited column in their order, and fields moved into and out of
// groups keeping the stored form the grid reads.

#include "orders/frame/model/GrayGridSetup.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// The cases treat the value as two parts. In the low seven bits, any tested non-zero value offers
// change, and only the full 127 adds add and remove. Bit 128 offers groups by itself, so 128 + 64
// = 192 gives change and groups, and 255 gives all four.
TEST(ColumnSetup, TheRightsValueOffersItsButtons)
{
    struct Case {
        int rights;
        TColumnSetupButtons offered; // add, change, remove, groups
    } cases[] = {
        {0, {false, false, false, false}},   {1, {false, true, false, false}},
        {126, {false, true, false, false}},  {127, {true, true, true, false}},
        {128, {false, false, false, true}},  {128 + 64, {false, true, false, true}},
        {255, {true, true, true, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColumnSetupButtons(c.rights), c.offered) << c.rights;
}

// The first case is wrong in all three inputs and must report the caption, which pins the order of
// the checks; the fourth does the same for field before size. The size must be a whole number, so
// "8,5" is refused, while the blanks around " 9 " are accepted.
TEST(ColumnSetup, AnEditedColumnIsCheckedCaptionFieldThenSize)
{
    struct Case {
        QString caption, field, size;
        TColumnEditFault fault;
        QString message;
    } cases[] = {
        {"  ", "", "x", TColumnEditFault::Caption, "Не задан заголовок столбца"},
        {"Цена [руб]", "PRICE", "8", TColumnEditFault::Caption, "Заголовок столбца не может содержать \"[\" и кавычки"},
        {"\"Цена\"", "PRICE", "8", TColumnEditFault::Caption, "Заголовок столбца не может содержать \"[\" и кавычки"},
        {"Цена", "", "x", TColumnEditFault::Field, "Не задано название поля"},
        {"Цена", "PRICE", "", TColumnEditFault::FontSize, "Не задан размер шрифта"},
        {"Цена", "PRICE", "8,5", TColumnEditFault::FontSize, "Не задан размер шрифта"},
        {"Цена", "PRICE", " 9 ", TColumnEditFault::None, ""},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_EQ(CheckColumnEdit(c.caption, c.field, c.size, &message), c.fault) << (c.caption + "|" + c.field + "|" + c.size).toStdString();
        EXPECT_EQ(message, c.message);
    }
}

TEST(ColumnSetup, FieldsMoveIntoAndOutOfGroups)
{
    std::vector<PColumnInfo> columns(3);
    columns[0].FieldName = "NAME";
    columns[1].FieldName = "PRICE";
    columns[2].FieldName = "FLAG";
    std::vector<PGroupInfo> groups{NewGroup("Цены"), NewGroup("Прочее")};
    // Both groups are still empty, so every column is free, listed in column order.
    EXPECT_EQ(FreeColumns(columns, groups), (QStringList{"NAME", "PRICE", "FLAG"}));

    AddGroupMember(groups[0], "PRICE");
    // Members are matched without regard to case, and the spelling added first is the one kept.
    AddGroupMember(groups[0], "price"); // already there
    AddGroupMember(groups[0], "FLAG");
    EXPECT_EQ(GroupMembers(groups[0]), (QStringList{"PRICE", "FLAG"}));
    EXPECT_EQ(FreeColumns(columns, groups), QStringList{"NAME"});
    // The stored value reads back into the same groups.
    const auto read = ReadGroupsValue(WriteGroupsValue(groups));
    // A fatal check, because the lines below index both groups.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].Holds("PRICE") && read[0].Holds("FLAG") && !read[0].Holds("NAME"));
    EXPECT_EQ(read[1].Name, "Прочее");
    EXPECT_TRUE(GroupMembers(read[1]).isEmpty());

    RemoveGroupMember(groups[0], "PRICE");
    // Taking out the first member must leave the one after it whole in the stored form.
    EXPECT_EQ(GroupMembers(groups[0]), QStringList{"FLAG"});
    EXPECT_TRUE(groups[0].Holds("FLAG"));
    RemoveGroupMember(groups[0], "FLAG");
    // A group emptied by removals must store the same members value as a new group, with no
    // leftover separators; the group's name plays no part in the comparison.
    EXPECT_EQ(groups[0].Members, NewGroup("x").Members);
    EXPECT_EQ(FreeColumns(columns, groups).size(), 3);
}

} // namespace
} // namespace orders
