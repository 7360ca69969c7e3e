// Addresses after the classifier: levels of real codes, the chooser
// statements, the completion of the upper levels (cities without a
// district, streets directly under a city), the field rules, the composed
// line and the rows of _ADDRESS.

#include "tvrx_cs/counterparties/model/Addresses.h"

#include "server/partners/Classifier.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvrx;

namespace {

// A place code has 13 digits in groups of 2, 3, 3, 3 and 2: region, district, city, settlement and
// a closing pair. The level is that of the deepest group that is not all zeros. So 5002700001900
// splits into 50, 027, 000, 019, 00 and is a settlement (4) although its city group is empty,
// while 5000001800000 is a city (3) without a district.
TEST(Kladr, LevelOfRealCodes)
{
    // Level 0 marks what is not a place code: 12 digits, the 17 digits of a street, or 13
    // characters with a letter among them.
    const struct {
        const char *code;
        int level;
    } cases[] = {
        {"7700000000000", 1}, {"5000000000000", 1}, {"5002700000000", 2}, {"5000001800000", 3}, {"6901200100000", 3},
        {"5002700001900", 4}, {"7800000200100", 4}, {"6901200000300", 4}, {"770000000000", 0},  {"77000000000287700", 0},
        {"77A0000000000", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KladrLevelOfCode(QLatin1String(c.code)), c.level) << c.code;
}

// The level checks run while the statement is being built, so a dialect is enough and no database
// is opened. A wrong parent of a locality has its own message; a wrong parent of a street shares
// the message of a wrong locality level.
TEST(Kladr, WrongLevelsAreRefusedWithTheirMessages)
{
    const mrl::db::Dialect &d = mrl::db::Dialect::forEngine(mrl::db::Engine::SQLite);
    const struct {
        // Each call is wrapped so that it throws inside the loop's try and not while the table is
        // being filled.
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { LocalityChooserQuery(d, 5, {}, 0); }, "Неверно указан тип населенного пункта"},
        {[&] { LocalityChooserQuery(d, 0, {}, 0); }, "Неверно указан тип населенного пункта"},
        {[&] { LocalityChooserQuery(d, 3, QStringLiteral("5000000000000"), 5); }, "Неверно указан тип вышестоящего населенного пункта"},
        {[&] { StreetChooserQuery(d, QStringLiteral("5000000000000"), 0); }, "Неверно указан тип населенного пункта"},
    };
    for (const auto &c : cases) {
        try {
            c.call();
            // Reached only when the call returned normally; without this line a missing refusal
            // would pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// Fixture for the tests that need classifier rows. The expected codes and names below come from
// the demo classifier, so a change to that data changes these tests too.
class AddressesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp leaves only that function. Without this check the filling would
        // go on in a test that is already skipped.
        if (IsSkipped())
            return;
        srv::FillDemoClassifier(db());
    }

    // The codes the chooser offers.
    QStringList offered(const TKladrQuery &q)
    {
        // Statement and parameters come as one TKladrQuery and must be used together. Column 2 is
        // the code and column 0 the name; the code is trimmed so that blank padding of a
        // fixed-width column does not spoil the comparison.
        mrl::db::Query query(db(), q.sql);
        query.bindAll(q.params);
        query.exec();
        QStringList codes;
        while (query.next())
            codes << query.value(2).toString().trimmed();
        return codes;
    }
};

// The parent may lie more than one level above. The last locality row asks for settlements under
// region 69 and gets 6901200000300, which lies in district 012: a settlement can be chosen without
// naming its district first. Region 50 likewise offers city 5000001800000 directly.
TEST_P(AddressesTest, ChoosersOfferTheLevelUnderTheParent)
{
    const mrl::db::Dialect &d = db().dialect();
    const struct {
        int level;
        const char *parent;
        int parentLevel;
        QStringList codes;
    } localities[] = {
        {1, "", 0, {"5000000000000", "7700000000000", "7800000000000", "6900000000000"}},
        {2, "5000000000000", 1, {"5002700000000"}},
        {3, "5000000000000", 1, {"5000001800000"}},
        {3, "6901200000000", 2, {"6901200100000"}},
        {4, "5002700000000", 2, {"5002700001900"}},
        {4, "7800000200000", 3, {"7800000200100"}},
        {4, "6900000000000", 1, {"6901200000300"}},
    };
    for (const auto &c : localities) {
        QStringList got = offered(LocalityChooserQuery(d, c.level, QLatin1String(c.parent), c.parentLevel));
        QStringList want = c.codes;
        // The chooser's own order is not the subject here, so both lists are sorted; the order of
        // names is checked separately at the end of the test.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.level << " " << c.parent;
    }
    // An empty parent with level 0 is accepted for districts as well, so the chooser can open
    // before a region is chosen.
    EXPECT_EQ(LocalityChooserQuery(d, 2, {}, 0).caption, QStringLiteral("Выбор района"));
    // Streets under a settlement, numbered from 0100 on, and directly under a city.
    EXPECT_EQ(offered(StreetChooserQuery(d, QStringLiteral("7800000200100"), 4)), QStringList{"78000002001010100"});
    // A street code is the first 11 digits of its place, four digits of the street and a closing
    // pair. 50000018000001000 is therefore street 0010 of city 018, with 000 in the settlement
    // group.
    EXPECT_EQ(offered(StreetChooserQuery(d, QStringLiteral("5000001800000"), 3)),
              (QStringList{"50000018000001000", "50000018000002700"}));
    // Names come in order.
    mrl::db::Query q(db(), StreetChooserQuery(d, QStringLiteral("7700000000000"), 1).sql);
    // The query is built a second time for its parameters; the arguments must equal those above,
    // or the values would not belong to the statement.
    q.bindAll(StreetChooserQuery(d, QStringLiteral("7700000000000"), 1).params);
    q.exec();
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    EXPECT_EQ(names, (QStringList{"Арбат", "Ленинградский", "Садовая-Кудринская", "Тверская"}));
}

// The upper levels are derived from the groups of the chosen code. For street 78000002001010100
// these are region 78, no district, city 002 and settlement 001, giving Колпино г and Металлострой
// п. A group of zeros has to empty its level and not leave the earlier value there.
TEST_P(AddressesTest, ChoosingCompletesTheUpperLevels)
{
    const struct {
        const char *what;
        const char *code;
        // Level 5 stands for a street, whose code has 17 digits; the other rows use 13-digit place
        // codes.
        int level;
        const char *region;
        const char *district;
        const char *city;
        const char *settle;
    } cases[] = {
        {"city without a district", "5000001800000", 3, "Московская обл", "", "", ""},
        {"city in a district", "6901200100000", 3, "Тверская обл", "Конаковский р-н", "", ""},
        {"settlement of a district", "5002700001900", 4, "Московская обл", "Подольский р-н", "", ""},
        {"settlement of a city", "7800000200100", 4, "Санкт-Петербург г", "", "Колпино г", ""},
        {"street of a city", "78000002000003400", 5, "Санкт-Петербург г", "", "Колпино г", ""},
        {"street of a settlement", "78000002001010100", 5, "Санкт-Петербург г", "", "Колпино г", "Металлострой п"},
    };
    for (const auto &c : cases) {
        // The old parts are chosen from the top down, because choosing a new upper level empties
        // the coded levels below it. In another order the stale district or settlement would be
        // gone before the call under test.
        TAddressRow row;
        // Lower levels of another place, chosen before.
        row.choose(TAddressRow::Region, QStringLiteral("Москва г"), QStringLiteral("7700000000000"));
        row.choose(TAddressRow::District, QStringLiteral("Старый р-н"), QStringLiteral("7701000000000"));
        row.choose(TAddressRow::Settle, QStringLiteral("Старый п"), QStringLiteral("7701000000100"));
        CompleteUpperLevels(db(), row, QLatin1String(c.code), c.level);
        EXPECT_EQ(row.name(TAddressRow::Region), QString::fromUtf8(c.region)) << c.what;
        EXPECT_EQ(row.name(TAddressRow::District), QString::fromUtf8(c.district)) << c.what;
        // Name and code must agree: a district that was found brings its code, and one that does
        // not exist leaves neither. For 5000001800000 the old code 7701000000000 has to vanish
        // along with Старый р-н.
        EXPECT_EQ(row.code(TAddressRow::District).isEmpty(), QString::fromUtf8(c.district).isEmpty()) << c.what;
        // At level 3 the city is the chosen place itself and not an upper level, so it is not
        // compared; the empty city in those table rows is only a filler.
        if (c.level > 3) {
            EXPECT_EQ(row.name(TAddressRow::City), QString::fromUtf8(c.city)) << c.what;
        }
        // Only a street has a settlement above it. For the levels higher up, the settlement chosen
        // earlier belongs to another place and its code must be gone.
        if (c.level > 4) {
            EXPECT_EQ(row.name(TAddressRow::Settle), QString::fromUtf8(c.settle)) << c.what;
        } else {
            EXPECT_TRUE(row.code(TAddressRow::Settle).isEmpty()) << c.what;
        }
    }
}

// A changed part makes the coded parts below it doubtful, so they lose name and code. A part typed
// by hand has no code that ties it to the old parent, and it stays.
TEST(AddressRow, ChangesEmptyTheLowerLevelsThatHaveCodes)
{
    // Filled from the top down for the same reason: a later change of an upper part would empty
    // what is already there. Each case gets a fresh row.
    auto filled = [] {
        TAddressRow row;
        row.choose(TAddressRow::Region, QStringLiteral("Московская обл"), QStringLiteral("5000000000000"));
        row.setName(TAddressRow::District, QStringLiteral("Ручной р-н")); // typed, no code
        row.choose(TAddressRow::City, QStringLiteral("Подольск г"), QStringLiteral("5000001800000"));
        row.choose(TAddressRow::Settle, QStringLiteral("Дубровицы п"), QStringLiteral("5000001800100"));
        row.choose(TAddressRow::Street, QStringLiteral("Ленина ул"), QStringLiteral("50000018000001000"));
        return row;
    };
    using P = TAddressRow::Part;
    // Choosing the same region with the same code again counts as no change and empties nothing,
    // so confirming a chooser does not cost the user the rest of the address.
    const struct {
        const char *what;
        std::function<void(TAddressRow &)> change;
        QList<P> emptied; // name and code
        QList<P> kept;
    } cases[] = {
        {"typing the city", [](TAddressRow &r) { r.setName(P::City, QStringLiteral("Подольск")); }, {P::Settle, P::Street},
         {P::Region, P::District}},
        {"clearing the region", [](TAddressRow &r) { r.clear(P::Region); }, {P::Region, P::City, P::Settle, P::Street},
         {P::District}},
        {"another settlement code", [](TAddressRow &r) { r.setCode(P::Settle, QStringLiteral("5000001800200")); }, {P::Street},
         {P::Region, P::City}},
        {"the same region again",
         [](TAddressRow &r) { r.choose(P::Region, QStringLiteral("Московская обл"), QStringLiteral("5000000000000")); },
         {},
         {P::Region, P::District, P::City, P::Settle, P::Street}},
        {"typing the street", [](TAddressRow &r) { r.setName(P::Street, QStringLiteral("Ленина")); }, {},
         {P::Region, P::City, P::Settle}},
    };
    for (const auto &c : cases) {
        TAddressRow row = filled();
        c.change(row);
        for (P p : c.emptied)
            EXPECT_TRUE(row.code(p).isEmpty() && row.name(p).isEmpty()) << c.what << " " << p;
        // Only the name is checked for kept parts, since the typed district has no code to look
        // at.
        for (P p : c.kept)
            EXPECT_FALSE(row.name(p).isEmpty()) << c.what << " " << p;
    }
    // The typed part itself keeps its new text but loses its code, which belonged to the name
    // chosen before.
    TAddressRow typed = filled();
    typed.setName(TAddressRow::City, QStringLiteral("Подольск"));
    EXPECT_EQ(typed.name(TAddressRow::City), QStringLiteral("Подольск"));
    EXPECT_TRUE(typed.code(TAddressRow::City).isEmpty());
    EXPECT_TRUE(typed.name(TAddressRow::Street).isEmpty());
    EXPECT_EQ(typed.name(TAddressRow::District), QStringLiteral("Ручной р-н"));
}

// The bits of useFields govern the parts above the street: 2 adds the postal index, 4 and 16
// together the region and city, and 63 the country as well. Street, house, building and flat
// appear even with 0. Parts that are empty in the row, here district and settlement, leave no
// double comma.
TEST(AddressLine, ComposedFromTheCheckedParts)
{
    TAddressRow row;
    row.choose(TAddressRow::Country, QStringLiteral("Российская Федерация"), QStringLiteral("643"));
    row.postIndex = QStringLiteral("142110");
    row.choose(TAddressRow::Region, QStringLiteral("Московская обл"), QStringLiteral("5000000000000"));
    row.choose(TAddressRow::City, QStringLiteral("Подольск г"), QStringLiteral("5000001800000"));
    // The trailing blanks are deliberate: the line must read "Ленина ул,д.5" without a gap before
    // the comma.
    row.choose(TAddressRow::Street, QStringLiteral("Ленина ул  "), QStringLiteral("50000018000001000"));
    row.house = QStringLiteral("5");
    row.building = QStringLiteral("2");
    row.flat = QStringLiteral("7");
    const struct {
        int fields;
        const char *house;
        const char *flat;
        bool noBuilding;
        const char *line;
    } cases[] = {
        {4 | 16, "д.", "кв.", false, "Московская обл,Подольск г,Ленина ул,д.5,к.2,кв.7"},
        {0, "д.", "кв.", false, "Ленина ул,д.5,к.2,кв.7"},
        {63, "д.", "кв.", true, "Российская Федерация,142110,Московская обл,Подольск г,Ленина ул,д.5,кв.7"},
        {2, "дом_", "_кв ", false, "142110,Ленина ул,дом 5,к.2, кв 7"},
    };
    for (const auto &c : cases) {
        TAddressOptions o;
        o.useFields = c.fields;
        // An underscore in the table stands for a blank, to make it visible. The labels are used
        // untrimmed: "_кв " becomes " кв ", and the line ends in ", кв 7".
        o.house = QString::fromUtf8(c.house).replace(u'_', u' ');
        o.flat = QString::fromUtf8(c.flat).replace(u'_', u' ');
        TAddressRow r = row;
        // Without a building number its label "к." has to disappear too.
        if (c.noBuilding)
            r.building.clear();
        EXPECT_EQ(ComposeAddressLine(r, o), QString::fromUtf8(c.line)) << c.fields;
    }
}

// A row is found by owner type and key together. The last argument of SaveAddress tells whether
// the row already exists: false inserts, true updates.
TEST_P(AddressesTest, RowsAreReadAndWrittenByOwner)
{
    // An owner without an address gives no value, which differs from an address with empty fields.
    EXPECT_FALSE(ReadAddress(db(), QLatin1String(kAddressOfPartner), QStringLiteral("АБВ")).has_value());
    TAddressRow row;
    row.addrType = QLatin1String(kAddressOfPayer);
    row.addrKey = QStringLiteral("17");
    row.choose(TAddressRow::Region, QStringLiteral("Тверская обл"), QStringLiteral("6900000000000"));
    row.house = QStringLiteral("3а");
    SaveAddress(db(), row, false);
    std::optional<TAddressRow> read = ReadAddress(db(), QLatin1String(kAddressOfPayer), QStringLiteral("17"));
    // Fatal on purpose, because the next line dereferences the result.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, row);
    row.choose(TAddressRow::City, QStringLiteral("Тверь г"), QStringLiteral("6900000100000"));
    SaveAddress(db(), row, true);
    EXPECT_EQ(ReadAddress(db(), QLatin1String(kAddressOfPayer), QStringLiteral("17"))->name(TAddressRow::City),
              QStringLiteral("Тверь г"));
    // Still one row after the second save, so the update replaced the address and did not add
    // another.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM _ADDRESS")).toInt(), 1);
    // A row gone on another workstation is not reported as saved.
    db().exec(QStringLiteral("DELETE FROM _ADDRESS"));
    EXPECT_THROW(SaveAddress(db(), row, true), mrl::Error);
}

MAREL_DB_ENGINES(AddressesTest);

} // namespace
