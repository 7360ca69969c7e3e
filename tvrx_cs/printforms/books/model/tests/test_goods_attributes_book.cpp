// The goods attributes book on both engines: the groups it lists, the
// numbering, and the messages for repeated names and values.

#include "tvrx_cs/printforms/books/model/GoodsAttributesBook.h"

#include "platform/db/Db.h"
#include "tvrx_cs/printforms/books/model/tests/BooksFixture.h"

#include <gtest/gtest.h>

namespace {

using tvrx::TGoodsAttributesBook;

class GoodsAttributesBookTest : public tvrx::testing::BooksDbTest {
protected:
    // Builds two branches of the goods tree, so that the tests have a second-level group in each
    // to hang attributes on.
    void SetUp() override
    {
        BooksDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the inserts use the database.
        if (IsSkipped())
            return;
        // The codes run against the order of insertion: "Одежда" is added second but has code
        // "01". A list sorted by key would therefore start with "Продукты" and fail the test on
        // order.
        const int food = group(QVariant(), "Продукты", "02");
        const int wear = group(QVariant(), "Одежда", "01");
        juice = group(food, "Соки", "01");
        shirts = group(wear, "Рубашки", "01");
        group(juice, "Яблочные", "01"); // third level: not listed
    }
    int group(const QVariant &parent, const QString &name, const QString &code)
    {
        return tvrx::testing::InsertGoodsGroup(db(), parent, name, code);
    }
    int juice = 0, shirts = 0;
};

TEST_P(GoodsAttributesBookTest, OnlySecondLevelGroupsByTheirCodes)
{
    QStringList captions;
    for (const tvrx::TAttributeGroup &g : TGoodsAttributesBook(db()).Groups())
        captions << g.caption;
    // The caption joins the parent's name and the group's own with a slash. The top-level groups
    // and the third-level "Яблочные" must be absent.
    EXPECT_EQ(captions, (QStringList{"Одежда/Рубашки", "Продукты/Соки"}));
}

TEST_P(GoodsAttributesBookTest, AttributesAreNumberedPerGroupWithTheirOwnKeys)
{
    TGoodsAttributesBook book(db());
    EXPECT_EQ(book.NextNumber(juice), 1);
    const int volume = book.AddAttribute(juice, "Объём");
    const int taste = book.AddAttribute(juice, "Вкус");
    const int size = book.AddAttribute(shirts, "Размер");
    EXPECT_NE(volume, taste);
    EXPECT_NE(taste, size);
    // Numbers restart in each group while keys run through the whole table: juice has 1 and 2, and
    // shirts begins at 1 again.
    EXPECT_EQ(rowsOf("SELECT NUMATTR, NMATTR FROM ART_ATTRLIST ORDER BY IDATTR"), "1 Объём | 2 Вкус | 1 Размер");
    // The same name in another group is no repeat.
    EXPECT_NO_THROW(book.AddAttribute(shirts, "Вкус"));
    // Taken after the permitted repeat, so that whatever differs at the end can only come from the
    // refusals below.
    const QString before = rowsOf("SELECT IDATTR, gr_id, NUMATTR, NMATTR FROM ART_ATTRLIST ORDER BY IDATTR");
    // The lambdas run later, in the loop. The second one gives "Вкус" the name its neighbour
    // "Объём" already has, which shows that a rename is checked like an insert; group 0 stands for
    // nothing selected.
    const std::pair<const char *, std::function<void()>> refusals[] = {
        {"Названия атрибутов не могут повторяться внутри группы", [&] { book.AddAttribute(juice, "Вкус"); }},
        {"Названия атрибутов не могут повторяться внутри группы", [&] { book.SaveAttribute({taste, juice, 2, "Объём"}); }},
        {"Перед вводом атрибутов необходимо выбрать группу", [&] { book.AddAttribute(0, "Цвет"); }},
        {"Поле \"Атрибут\" длиннее 100 символов", [&] { book.AddAttribute(juice, QString(101, u'ж')); }},
    };
    for (const auto &[message, write] : refusals)
        EXPECT_EQ(failure(write), message);
    EXPECT_EQ(rowsOf("SELECT IDATTR, gr_id, NUMATTR, NMATTR FROM ART_ATTRLIST ORDER BY IDATTR"), before);
}

TEST_P(GoodsAttributesBookTest, ValuesRepeatOnlyInOtherAttributes)
{
    TGoodsAttributesBook book(db());
    const int volume = book.AddAttribute(juice, "Объём");
    const int size = book.AddAttribute(shirts, "Размер");
    book.AddValue(volume, "1 л");
    book.AddValue(volume, "2 л");
    // The same value under another attribute is allowed, and it also serves as the witness for the
    // rename and the removal below.
    book.AddValue(size, "1 л");
    EXPECT_EQ(failure([&] { book.AddValue(volume, "1 л"); }), "Значения атрибутов не могут повторяться");
    EXPECT_EQ(failure([&] { book.RenameValue(volume, "2 л", "1 л"); }), "Значения атрибутов не могут повторяться");
    EXPECT_EQ(failure([&] { book.AddValue(0, "3 л"); }), "Перед вводом значений необходимо выбрать атрибут");

    // A rename touches that attribute's row only.
    book.RenameValue(volume, "1 л", "0,5 л");
    // Both attributes held "1 л". A rename that looked for the value alone would have changed the
    // shirts' row too, so both lists are read.
    EXPECT_EQ(book.Values(volume), (QStringList{"0,5 л", "2 л"}));
    EXPECT_EQ(book.Values(size), QStringList{"1 л"});

    // An attribute goes with its values.
    book.RemoveAttribute(volume);
    // Counted in the table by the old key, because values left behind by a removed attribute would
    // not show in the list of attributes.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM ART_ATTRVALUES WHERE IDATTR = :a", {{"a", volume}}), "0");
    EXPECT_EQ(book.Attributes(juice).size(), 0);
    EXPECT_EQ(book.Values(size), QStringList{"1 л"});
}

MAREL_DB_ENGINES(GoodsAttributesBookTest);

} // namespace
