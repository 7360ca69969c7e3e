// What the lookup boxes decide without widgets: the typed search of a closed
// box (a pause starts anew, 32 characters at most), the drop-down's
// "contains" search with the typed text only a value, the contract key text,
// the contracts and stages of a party on both engines, the amount texts.

#include "orders/frame/model/LookupLists.h"

#include "server/crm/DemoCrm.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::data::FieldType;

TEST(LookupTyping, APauseOfMoreThanTwoSecondsStartsANewSearch)
{
    TLookupTyping t;
    // The second argument is the time of the key in milliseconds. From 10000 to 12000 is exactly
    // 2000 and continues the text; from 12000 to 14001 is 2001 and starts anew.
    EXPECT_EQ(t.Type(u'М', 10'000), "М");
    EXPECT_EQ(t.Type(u'у', 12'000), "Му"); // two seconds exactly: the same search
    EXPECT_EQ(t.Type(u'к', 14'001), "к");
    t.Clear();
    // One millisecond after the previous key the text would have become "ка"; Clear() is what
    // makes it start over.
    EXPECT_EQ(t.Type(u'а', 14'002), "а");
    // The keys come a millisecond apart, so no pause resets the text. With the "а" before them 41
    // characters are typed, and those over the limit are left out.
    for (int i = 0; i < 40; ++i)
        t.Type(u'я', 14'003 + i);
    EXPECT_EQ(t.Text().size(), TLookupTyping::MaxLength);
}

// The five names hold the characters that SQL patterns, wildcards and regular expressions treat
// specially. The tests expect row indexes, which start at 0 and so are one less than the IDs.
class LookupRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto rows = std::make_shared<mrl::data::MemoryProvider>(
            QList<mrl::data::ColumnInfo>{{"ID", FieldType::Integer, 0, "T", "ID", true}, {"NAME", FieldType::String, 50}});
        for (const auto &[id, name] : {std::pair{1, "ООО Рога"}, std::pair{2, "Мука 50%"}, std::pair{3, "мука_ржаная"},
                                       std::pair{4, "Сахар [кусковой]"}, std::pair{5, "Мука*"}})
            rows->addRow({id, QString::fromUtf8(name)});
        list.setProvider(rows);
        list.open();
    }
    mrl::data::DataSet list;
};

TEST_F(LookupRowsTest, TheClosedBoxFindsTheFirstNameThatBeginsWithTheTextCaseAside)
{
    const mrl::data::Field &name = list.fieldByName("NAME");
    EXPECT_EQ(FindLookupRow(list, name, "МУК"), 1);
    // The underscore is an ordinary character. As a wildcard it would also match the space in
    // "Мука 50%" and give row 1.
    EXPECT_EQ(FindLookupRow(list, name, "мука_"), 2);
    EXPECT_EQ(FindLookupRow(list, name, "Рога"), -1); // inside, not at the start
    // Every name begins with an empty text, yet nothing is found, so a box without typed text does
    // not jump to the first row.
    EXPECT_EQ(FindLookupRow(list, name, ""), -1);
}

TEST_F(LookupRowsTest, SearchByContainsTakesTheTypedTextAsItIs)
{
    const mrl::data::Field &name = list.fieldByName("NAME");
    // The start row is included: "мука" from row 2 finds row 2 itself, and from 5, past the last
    // row, finds nothing. As a wildcard "%" would match row 0 at once; taken as it is, it finds
    // row 1, the one name that contains it.
    const struct {
        const char *typed;
        int from;
        int row;
    } cases[] = {
        {"рога", 0, 0}, {"МУКА", 0, 1}, {"мука", 2, 2}, {"%", 0, 1},  {"_", 0, 2},
        {"*", 0, 4},    {"[к", 0, 3},   {"м%а", 0, -1}, {"мука", 5, -1}, {"", 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(FindRowContaining(list, name, QString::fromUtf8(c.typed), c.from), c.row);
    }
}

TEST(DogovorKey, TheKeyTextIsContractSemicolonStage)
{
    EXPECT_EQ(DogovorKey(12, 0), "12;0");
    EXPECT_EQ(DogovorKey(7, 301), "7;301");
    // The outer parentheses keep the preprocessor from splitting the pair at its commas.
    EXPECT_EQ(ParseDogovorKey("7;301"), (std::pair<qint64, qint64>{7, 301}));
    EXPECT_EQ(ParseDogovorKey(" 12 ; 0"), (std::pair<qint64, qint64>{12, 0}));
    // A key needs exactly two whole numbers. A lone number, an empty half, a letter or a third
    // part is refused, although spaces around the numbers are accepted.
    for (const char *bad : {"", "12", "12;", ";3", "a;1", "1;2;3"})
        EXPECT_FALSE(ParseDogovorKey(QString::fromLatin1(bad))) << bad;
}

TEST(AmountText, NumbersShowWithTheQuantityDecimals)
{
    // 1234.5 without decimals and -0.125 with two both lie exactly halfway, and both go to the
    // even digit: 1234 and -0.12. An empty value shows as nothing, and a text that is no number
    // shows the overflow message instead of raising an error.
    const struct {
        QVariant value;
        int decimals;
        const char *text;
    } cases[] = {
        {1234.5, 2, "1234.50"}, {1234.5, 3, "1234.500"}, {QString("1234.5"), 0, "1234"},
        {QVariant(), 2, ""},    {-0.125, 2, "-0.12"},    {QString("много"), 2, "Переполнение числа"},
        {7, 4, "7.0000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(AmountText(c.value, c.decimals), QString::fromUtf8(c.text));
    }
    // A field of exact numbers keeps its units.
    auto rows = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{{"Q", FieldType::Fixed4}});
    // The provider holds ten-thousandths: 12345000 of them are 1234.5, shown with three decimals
    // as "1234.500".
    rows->addRow({qlonglong(12345000)});
    rows->addRow({QVariant()});
    mrl::data::DataSet ds;
    ds.setProvider(rows);
    ds.open();
    UseAmountField(ds.fieldByName("Q"), 3);
    EXPECT_EQ(ds.fieldByName("Q").displayText(), "1234.500");
    ds.next();
    EXPECT_EQ(ds.fieldByName("Q").displayText(), "");
}

class DogovorListsTest : public marel::testing::CompanyDbTest {
protected:
    // A party needs a row in both tables under the same code. The contracts are added by that
    // code, but the lists are opened by the par_id returned here.
    qint64 party(const QString &code)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :c, 'К')", {{"c", code}});
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES (:c)", {{"c", code}});
        return db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = :c", {{"c", code}}).toLongLong();
    }
};

TEST_P(DogovorListsTest, APartysContractsWithTheStagesOfTheCurrentOne)
{
    const qint64 buyer = party("ПОКУП");
    party("ДРУГОЙ");
    const int first = srv::AddCrmContract(db(), {"ПОКУП", 101, "А", QDate(2026, 1, 10)});
    const int second = srv::AddCrmContract(db(), {"ПОКУП", 102, "", QDate(2026, 2, 1)});
    // This contract has the lowest number and the earliest date of the three, so it would be
    // likely to show at once if the lists did not keep to one party.
    srv::AddCrmContract(db(), {"ДРУГОЙ", 100, "", QDate(2026, 1, 1)});
    srv::AddCrmStage(db(), first, 1, "Э1");
    const int stage2 = srv::AddCrmStage(db(), first, 2, "Э2");

    TDogovorLists lists(db());
    lists.Open(buyer);
    ASSERT_EQ(lists.Contracts().recordCount(), 2);
    EXPECT_EQ(lists.Contracts().fieldByName("DG_NUMBER").displayLabel(), "Номер");
    EXPECT_FALSE(lists.Contracts().fieldByName("DG_ID").isVisible());
    EXPECT_EQ(lists.Stages().recordCount(), 2);
    EXPECT_EQ(lists.Description(), "101/А");
    // After opening, the key is made from the current contract and its current stage, without any
    // call to locate one.
    EXPECT_EQ(lists.KeyValue(), DogovorKey(first, lists.Stages().fieldByName("ST_ID").asInt64()));

    // Locating moves both lists: first the contract, then the stage within it.
    ASSERT_TRUE(lists.LocateKey(DogovorKey(first, stage2)));
    EXPECT_EQ(lists.KeyValue(), DogovorKey(first, stage2));
    // A contract without stages: the key ends in ";0".
    ASSERT_TRUE(lists.LocateKey(DogovorKey(second, 0)));
    EXPECT_EQ(lists.Stages().recordCount(), 0);
    EXPECT_EQ(lists.KeyValue(), DogovorKey(second, 0));
    // The slash stays even when the part after it is empty.
    EXPECT_EQ(lists.Description(), "102/");
    // An unknown contract and a text that is no key both return false; neither throws.
    EXPECT_FALSE(lists.LocateKey("999;0"));
    EXPECT_FALSE(lists.LocateKey("не ключ"));

}

MAREL_DB_ENGINES(DogovorListsTest);

} // namespace
} // namespace orders
