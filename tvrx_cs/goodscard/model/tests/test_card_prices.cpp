// The price page and the quantities of the goods card: what leaving a field
// recomputes, the packs, and the codes made from a name or a number.

#include "tvrx_cs/goodscard/model/ArticleCodes.h"
#include "tvrx_cs/goodscard/model/GoodsCard.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QMap>

#include <ostream>

namespace {

using tvrx::card::CardMode;
using tvrx::card::GoodsCard;

// The database, settings and permission arguments are left at their defaults, so these tests
// exercise the card's arithmetic without an engine.
GoodsCard newCard()
{
    GoodsCard c({}, {}, {}, CardMode::New);
    c.startNew(1);
    return c;
}

struct PriceCase {
    const char *what;
    // A QMap is walked in key order, so the fields are filled alphabetically and not as the case
    // lists them.
    QMap<QString, QString> given;
    QStringList flags; // ticked boxes
    const char *left;
    // Compared as text, so "125.00" and "125" differ: a recomputed price carries two decimals,
    // while an untouched one stays as it was given. Fields not listed here are not checked.
    QMap<QString, QString> expected;
};

TEST(CardPrices, LeavingAFieldRecomputesItsDependants)
{
    // In the first case 100 plus 25 % gives 125.00, and 125 * 1.05 gives 131.25. In the second the
    // mark-up is worked back from the prices: 100 over 80 is 25 %. In currency mode 10 plus 50 %
    // gives 15.00, while the rouble price stays at 100.
    const PriceCase cases[] = {
        {"fixed mark-up: the cash price and by the coefficient the non-cash price",
         {{"NDS_ARTIC", "25"}, {"COEF_BZNAL", "1.05"}, {"UCHET_CENA", "100"}},
         {"FIX_NACEN"}, "UCHET_CENA",
         {{"CENA_ARTIC", "125.00"}, {"CENA_BZNAL", "131.25"}, {"UCHET_0_C", "100.00"}}},
        {"free mark-up follows the prices", {{"CENA_ARTIC", "100"}, {"UCHET_CENA", "80"}}, {}, "UCHET_CENA",
         {{"NDS_ARTIC", "25"}}},
        {"no accounting price: the mark-up stays", {{"NDS_ARTIC", "7"}, {"CENA_ARTIC", "100"}}, {}, "CENA_ARTIC",
         {{"NDS_ARTIC", "7"}}},
        {"no coefficient: the cash price fills an empty non-cash one", {{"CENA_ARTIC", "100"}}, {}, "CENA_ARTIC",
         {{"CENA_BZNAL", "100.00"}}},
        {"no coefficient: a non-cash price stays", {{"CENA_ARTIC", "100"}, {"CENA_BZNAL", "7"}}, {}, "CENA_ARTIC",
         {{"CENA_BZNAL", "7"}}},
        {"a typed non-cash price drops the coefficient", {{"COEF_BZNAL", "1.1"}, {"CENA_BZNAL", "50"}}, {},
         "CENA_BZNAL", {{"COEF_BZNAL", "0"}, {"CENA_BZNAL", "50.00"}}},
        {"a typed currency non-cash price keeps the rouble coefficient", {{"COEF_BZNAL", "1.1"}, {"CENA_V_BZN", "5"}},
         {}, "CENA_V_BZN", {{"COEF_BZNAL", "1.1"}}},
        {"currency mode: the mark-up prices the currency side",
         {{"UCHET_VALT", "10"}, {"NDS_ARTIC", "50"}, {"CENA_ARTIC", "100"}}, {"PRIZN_VALT"}, "NDS_ARTIC",
         {{"CENA_VALT", "15.00"}, {"CENA_V_BZN", "15.00"}, {"CENA_ARTIC", "100"}}},
        {"currency mode: a rouble accounting price leaves the mark-up",
         {{"UCHET_CENA", "80"}, {"CENA_ARTIC", "100"}, {"NDS_ARTIC", "3"}}, {"PRIZN_VALT"}, "UCHET_CENA",
         {{"NDS_ARTIC", "3"}}},
        {"coefficient left: the non-cash price of the calculation side", {{"CENA_ARTIC", "10"}, {"COEF_BZNAL", "2"}},
         {}, "COEF_BZNAL", {{"CENA_BZNAL", "20.00"}}},
        {"a coefficient of 0 changes nothing", {{"CENA_ARTIC", "10"}, {"CENA_BZNAL", "12"}, {"COEF_BZNAL", "0"}}, {},
         "COEF_BZNAL", {{"CENA_BZNAL", "12"}}},
        {"clearing the currency code unticks currency mode", {{"COD_VALT", " "}}, {"PRIZN_VALT"}, "COD_VALT",
         {{"COD_VALT", ""}}},
    };
    for (const PriceCase &c : cases) {
        SCOPED_TRACE(c.what);
        GoodsCard card = newCard();
        for (const QString &f : c.flags)
            card.setFlag(f, true);
        for (auto it = c.given.begin(); it != c.given.end(); ++it)
            card.setText(it.key(), it.value());
        // Only this one field is left, so the changes checked below come from it and not from the
        // other fields filled above.
        card.leaveField(QLatin1String(c.left));
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(card.text(it.key()), it.value()) << it.key().toStdString();
        // This case also changes a flag, which the text comparison cannot see: currency mode goes
        // off, and its box must stay open to ticking.
        if (QLatin1String(c.left) == QLatin1String("COD_VALT")) {
            EXPECT_FALSE(card.currencyMode());
            EXPECT_FALSE(card.readOnly(QStringLiteral("PRIZN_VALT")));
        }
    }
}

// The actual and free quantities move by the change in the opening one. From 5 to 8 is 3 more, so
// 20 becomes 23 and 15 becomes 18. Two packs of 10 make an opening of 20, which is 15 more, giving
// 35 and 30.
TEST(CardPrices, OpeningQuantityMovesActualAndFree)
{
    struct Case {
        const char *what;
        const char *field;
        const char *typed;
        const char *opening, *actual, *free;
    } cases[] = {
        {"in units", "NACH_KOLCH", "8", "8", "23", "18"},
        {"in packs of 10", "NACH_UPAK", "2", "20", "35", "30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GoodsCard card = newCard();
        card.setText("EDN_V_UPAK", "10");
        card.setText("NACH_KOLCH", "5");
        card.setText("KON_KOLCH", "20");
        card.setText("REZ_KOLCH", "15");
        // The field is entered before the new text is set, while the card still holds the old
        // quantities the change is measured from.
        card.enterField(QLatin1String(c.field));
        card.setText(QLatin1String(c.field), QLatin1String(c.typed));
        card.leaveField(QLatin1String(c.field));
        EXPECT_EQ(card.text("NACH_KOLCH"), c.opening);
        EXPECT_EQ(card.text("KON_KOLCH"), c.actual);
        EXPECT_EQ(card.text("REZ_KOLCH"), c.free);
    }
}

// A positive packing is units per pack, so 25 units make 25 / 10 = 2.5 packs. A negative one is
// pieces per unit, so -4 gives 25 * 4 = 100 pieces, and the captions change with it.
TEST(CardPrices, PacksOfPositiveAndNegativePacking)
{
    struct Case {
        const char *packing;
        const char *actual;
        const char *weightCaption;
        const char *countCaption;
    } cases[] = {
        {"10", "2.5", "Вес упаковки", "Фасовок"},
        {"-4", "100", "Вес штуки", "Штук"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.packing);
        GoodsCard card = newCard();
        card.setText("EDN_V_UPAK", c.packing);
        card.setText("KON_KOLCH", "25");
        const auto packs = card.packs();
        // Stops the case here, since reading through an empty optional below would be undefined.
        ASSERT_TRUE(packs.has_value());
        EXPECT_EQ(packs->actual, c.actual);
        EXPECT_EQ(packs->packWeightCaption, c.weightCaption);
        EXPECT_EQ(packs->packCountCaption, c.countCaption);
    }
    // Without a packing there is nothing to convert, and packs() returns no value.
    GoodsCard none = newCard();
    EXPECT_FALSE(none.packs().has_value());
}

TEST(ArticleCodes, CodeFromTheName)
{
    // One-digit month, day, hour, minute and second show that the time part is padded with zeros
    // to 14 digits.
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 7, 2));
    // The letter ё, spaces and signs drop out and the rest is put in capitals, giving "ЖЛКА100Z";
    // its first six characters, "ЖЛКА10", go before the time.
    EXPECT_EQ(tvrx::card::CodeFromName("ёж Ёлка-100 Z", now), "ЖЛКА1020240305090702");
    // Nothing usable is left of this name, so the code is the time alone.
    EXPECT_EQ(tvrx::card::CodeFromName("-- ! --", now), "20240305090702");
    EXPECT_EQ(tvrx::card::CodeFromName("abc def ghi", now), "ABCDEF20240305090702");
}

// Twenty digits are beyond every integer and double: compared as text.
TEST(ArticleCodes, DigitCodesCompareByValueWithoutConverting)
{
    EXPECT_GT(tvrx::card::CompareDigitCodes("99999999999999999999", "99999999999999999998"), 0);
    EXPECT_GT(tvrx::card::CompareDigitCodes("1000", "0999"), 0);
    // Leading zeros do not count, so codes of different length can be equal.
    EXPECT_EQ(tvrx::card::CompareDigitCodes("00042", "42"), 0);
    // The carry runs through all twenty digits and makes the number one digit longer.
    EXPECT_EQ(tvrx::card::IncrementDigits("99999999999999999999"), "100000000000000000000");
    // Leading zeros are not kept: the result is "43", not "00043".
    EXPECT_EQ(tvrx::card::IncrementDigits("00042"), "43");
    // Empty text counts as zero.
    EXPECT_EQ(tvrx::card::IncrementDigits(""), "1");
}

} // namespace
