// The goods card's lists, property values, text and group-and-attribute
// choice on both engines.

#include "tvrx_cs/goodscard/model/ArticleProps.h"
#include "tvrx_cs/goodscard/model/ArticleText.h"
#include "tvrx_cs/goodscard/model/CardLookups.h"
#include "tvrx_cs/goodscard/model/GroupAttributes.h"
#include "tvrx_cs/goodscard/model/tests/CardFixture.h"

#include "platform/base/Errors.h"

namespace {

using namespace tvrx::card;

// Adds nothing to the fixture, but gives these cases a suite of their own and the two fixtures
// below a common base.
class CardPartsTest : public tvrx::card::testing::CardDbTest {};

TEST_P(CardPartsTest, GroupLevelsCompareHigherLevelsWithoutCase)
{
    // A1 has a row in both warehouses and both change, so the single "Листовой" expected below
    // also shows that repeated values are merged.
    db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = 'Без названия', NGROUP_TV2 = 'Листовой' WHERE COD_ARTIC = 'A1'");
    // B1 keeps the top group "Напитки" from addArticle, which the case typed as "напитки" has to
    // find.
    db().exec("UPDATE SCL_ARTC SET NGROUP_TV2 = 'Молотый' WHERE COD_ARTIC = 'B1'");
    struct Case {
        const char *what;
        GroupPath higher;
        int level;
        const char *values;
    } cases[] = {
        {"typed as stored", {"Без названия"}, 2, "Листовой"},
        {"typed in capitals", {"БЕЗ НАЗВАНИЯ"}, 2, "Листовой"},
        {"another group", {"напитки"}, 2, "Молотый"},
        {"the top level", {}, 1, "Без названия | Напитки"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GroupLevelValues(db(), c.level, c.higher).join(" | "), c.values);
    }
}

TEST_P(CardPartsTest, PurposeDecidesTheStockGroup)
{
    db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, SHOW_OSTATOK) VALUES ('Услуга', :no)", {{"no", false}});
    db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, SHOW_OSTATOK) VALUES ('Товар', :yes)", {{"yes", true}});
    // The list starts with an empty entry and is sorted: "Товар" comes first although it was
    // inserted second.
    EXPECT_EQ(PurposeList(db()), QStringList({"", "Товар", "Услуга"}));
    EXPECT_FALSE(PurposeShowsStock(db(), "Услуга"));
    EXPECT_TRUE(PurposeShowsStock(db(), "Товар"));
    // Only a stored false hides the stock; an empty or unknown purpose shows it.
    EXPECT_TRUE(PurposeShowsStock(db(), ""));
    EXPECT_TRUE(PurposeShowsStock(db(), "Нет такого"));
}

// A1 starts with a text value of kind 1 and B1 with the number 12 of kind 2; nobody has kind 3,
// the date.
class PropsTest : public CardPartsTest {
protected:
    void SetUp() override
    {
        CardPartsTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO ArtcPropTypes (CODE, Description, ValueType) VALUES (1, 'Цвет', 'C'), (2, 'Срок', 'I'),"
                  " (3, 'Выпуск', 'D')");
        db().exec("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueChar) VALUES ('A1', 1, 'красный')");
        db().exec("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueInt) VALUES ('B1', 2, 12)");
    }
    QString valuesOf(const QString &code)
    {
        // The columns are joined by a space and a null gives empty text. So a text value ends in a
        // space, "1 красный ", and a number has two spaces before it, "2  12".
        return rowsOf("SELECT PropCode, ValueChar, ValueInt FROM ArtcPropValues WHERE COD_ARTIC = :c ORDER BY PropCode",
                      {{"c", code}});
    }
};

TEST_P(PropsTest, TypedValuesConvertByTheirKind)
{
    ArticlePropList list(db(), "A1");
    // Three kinds exist and A1 already uses kind 1, which leaves two.
    EXPECT_EQ(list.freeKinds().size(), 2);
    struct Case {
        int code;
        const char *typed;
        bool ok;
        const char *shown;
    } cases[] = {
        {2, "24", true, "24"},
        {2, "два", false, "0"},
        {3, "31.02.2024", false, ""},
        {3, "29.02.2024", true, "29.02.2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        PropValue row = list.newValue(c.code);
        // Rejected input must leave the row's text as it was, so the text is kept here for the
        // comparison; the shown column counts only for accepted input.
        const QString before = row.text;
        QString error;
        EXPECT_EQ(list.enterText(row, c.typed, error), c.ok);
        EXPECT_EQ(error, c.ok ? QString() : QStringLiteral("Ошибка при преобразовании введенного значения!"));
        EXPECT_EQ(row.text, c.ok ? QString(c.shown) : before);
    }
}

TEST_P(PropsTest, ADuplicateKindGivesItsMessageAndKeepsTheRow)
{
    ArticlePropList list(db(), "A1");
    // A row of a kind A1 already has can be made and filled in; the clash is reported only when it
    // is posted.
    PropValue row = list.newValue(1);
    QString error;
    ASSERT_TRUE(list.enterText(row, "синий", error));
    EXPECT_FALSE(list.post(row, error));
    EXPECT_EQ(error, "Свойство с этим кодом уже добавлено ранее!");
    EXPECT_EQ(row.text, "синий");
    EXPECT_EQ(valuesOf("A1"), "1 красный ");

    // No property type has code 9, so this post fails for another reason than the duplicate above.
    PropValue missing;
    missing.code = 9;
    EXPECT_FALSE(list.post(missing, error));
    EXPECT_EQ(error, "Свойство с этим кодом отсутствует!");

    EXPECT_EQ(list.distinctValues(1), QStringList{"красный"});

    // The values belong to the code, whatever the warehouse.
    PropValue term = list.newValue(2);
    // Kind 2 is still free for A1, and the row posts although no text was entered.
    ASSERT_TRUE(list.post(term, error)) << error.toStdString();
    // A newly built list reads the stored values: the colour from SetUp and the term just posted.
    EXPECT_EQ(ArticlePropList(db(), "A1").values().size(), 2);
}

// Breaks a copy off halfway by throwing from the hook that copyFrom calls between its steps.
class FailingCopy : public ArticlePropList {
public:
    using ArticlePropList::ArticlePropList;

protected:
    void betweenCopySteps(mrl::db::Database &) override { throw mrl::Error("сбой"); }
};

TEST_P(PropsTest, CopyReplacesTheValuesOrNothing)
{
    FailingCopy failing(db(), "A1");
    EXPECT_THROW(failing.copyFrom("B1"), mrl::Error);
    // The old value is still there after the failure, so whatever the first step did has been
    // undone.
    EXPECT_EQ(valuesOf("A1"), "1 красный ");

    ArticlePropList list(db(), "A1");
    list.copyFrom("B1");
    EXPECT_EQ(valuesOf("A1"), "2  12");
    // Z9 has no values, and copying from it leaves A1 with none: the copy replaces, it does not
    // merge.
    list.copyFrom("Z9");
    EXPECT_EQ(valuesOf("A1"), "");
}

// Needs no database, hence a plain TEST. Some numbers decide the kind alone, such as 2601 and 515;
// 2627 and 547 also need the message text, and 2627 with unfamiliar text falls to Other.
TEST(ServerErrors, KindsByNativeNumberAndText)
{
    struct Case {
        int native;
        const char *text;
        ServerErrorKind kind;
    } cases[] = {
        {2601, "", ServerErrorKind::UniqueKey},
        {2627, "Violation of PRIMARY KEY constraint", ServerErrorKind::PrimaryKey},
        {2627, "Violation of UNIQUE KEY constraint", ServerErrorKind::UniqueKey},
        {2627, "something else", ServerErrorKind::Other},
        {547, "conflicted with the COLUMN FOREIGN KEY constraint", ServerErrorKind::ForeignKey},
        {547, "conflicted with the CHECK constraint", ServerErrorKind::Other},
        {515, "", ServerErrorKind::RequiredValue},
        {208, "", ServerErrorKind::Other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyServerError(c.native, c.text), c.kind) << c.native << " " << c.text;
}

TEST_P(CardPartsTest, TextIsStoredWithoutLineBreaks)
{
    // A Windows break of two characters becomes one space, not two, and text of 1786 characters
    // loses its last one.
    struct Case {
        const char *what;
        QString typed;
        QString stored;
    } cases[] = {
        {"two lines from the editor", "первая\nвторая", "первая вторая"},
        {"Windows and old Mac breaks", "а\r\nб\rв", "а б в"},
        {"beyond 1785 characters", QString(1786, 'x'), QString(1785, 'x')},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SaveArticleText(db(), w1, "A1", c.typed);
        EXPECT_EQ(LoadArticleText(db(), w1, "A1"), c.stored);
        // The cases save to the same article in turn, so a count of 1 shows that a save replaces
        // the row, and that empty text leaves a row too.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_AMEM"), "1");
    }
    EXPECT_EQ(LoadArticleText(db(), w2, "A1"), "");
}

class GroupChoiceTest : public CardPartsTest {
protected:
    void SetUp() override
    {
        CardPartsTest::SetUp();
        if (IsSkipped())
            return;
        // Parents are inserted first because a child row needs its parent's gr_id. The tree is one
        // top group, one inactive group under it, and two active groups under that.
        top = group("Продукты", QVariant(), true, "1");
        second = group("Бакалея", top, false, "1.1");
        third = group("Крупы", second, true, "1.1.1");
        group("Сахар", second, true, "1.1.2");
        // The attribute hangs on the second level, so both third-level groups share it.
        db().exec("INSERT INTO ART_ATTRLIST (NMATTR, gr_id, NUMATTR) VALUES ('Фасовка', :g, 1)", {{"g", second}});
        const int attr = db().scalar("SELECT IDATTR FROM ART_ATTRLIST").toInt();
        db().exec("INSERT INTO ART_ATTRVALUES (IDATTR, VALUE) VALUES (:a, '1 кг'), (:a, '5 кг')", {{"a", attr}});
    }
    int group(const QString &name, const QVariant &parent, bool active, const QString &order)
    {
        db().exec("INSERT INTO msc_groupTvr (gr_parent_id, gr_descr, gr_code, gr_active) VALUES (:p, :d, :c, :a)",
                  {{"p", parent}, {"d", name}, {"c", order}, {"a", active}});
        // The key is looked up by description alone, so names must not repeat anywhere in the
        // tree.
        return db().scalar("SELECT gr_id FROM msc_groupTvr WHERE gr_descr = :d", {{"d", name}}).toInt();
    }
    int top = 0, second = 0, third = 0;
};

TEST_P(GroupChoiceTest, PathNameAndAttributes)
{
    GroupAttributeChoice choice(db());
    // A missing subgroup stops the walk at the deepest node found.
    const int node = choice.followPath({"Продукты", "Бакалея", "Крупы", "Нет такой"});
    // followPath returns an index into nodes(), or -1 when nothing was found; the assertion stops
    // the test before -1 is used as an index.
    ASSERT_GE(node, 0);
    EXPECT_EQ(choice.nodes()[node].text, "Крупы");
    ASSERT_EQ(choice.attributes().size(), 1);
    EXPECT_EQ(choice.allowedValues(0), QStringList({"1 кг", "5 кг"}));
    GroupPath path;
    QString name;
    EXPECT_THROW(choice.accept(path, name), mrl::Error); // no value yet
    choice.setValue(0, "5 кг");
    // A sibling under the same second-level group keeps the value.
    choice.expand(choice.nodes()[node].parent);
    for (int c : choice.nodes()[choice.nodes()[node].parent].children)
        if (choice.nodes()[c].text == "Сахар")
            choice.select(c);
    // No value is set again after the move to the sibling, so accept would throw here if "5 кг"
    // had been lost.
    choice.accept(path, name);
    // The chosen group is three levels deep, so the fourth level is empty and the text ends in a
    // slash.
    EXPECT_EQ(path[0] + "/" + path[1] + "/" + path[2] + "/" + path[3], "Продукты/Бакалея/Сахар/");
    // The inactive group fills the path but not the name.
    EXPECT_EQ(name, "Продукты Сахар 5 кг");
    choice.formName = false;
    choice.accept(path, name);
    EXPECT_EQ(name, "");
}

TEST_P(GroupChoiceTest, NothingSelected)
{
    GroupAttributeChoice choice(db());
    // An empty first level stops the walk before any node is reached, so nothing is selected.
    EXPECT_EQ(choice.followPath({"", "Бакалея"}), -1);
    GroupPath path;
    QString name;
    try {
        choice.accept(path, name);
        // Reached only when accept does not throw; the try block is used instead of EXPECT_THROW
        // so that the message can be compared.
        ADD_FAILURE() << "accepted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Не выбрана группа");
    }
}

MAREL_DB_ENGINES(CardPartsTest);
// A derived fixture is a suite of its own, so the line for CardPartsTest does not run its cases.
MAREL_DB_ENGINES(PropsTest);
MAREL_DB_ENGINES(GroupChoiceTest);

} // namespace
