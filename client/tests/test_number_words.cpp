// Amounts, numbers and dates in words: the texts statutory forms print.

#include "client/NumberWords.h"
#include "platform/base/Errors.h"
#include "platform/office/testing/OutsideReader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

using namespace mrl::words;


namespace {

// One row for both tables below. The words are UTF-8 bytes, so the tests convert them with
// fromUtf8 before comparing.
struct MoneyCase {
    // Fractions in the tables carry the L suffix; without it the literal would be rounded to
    // double before it got here.
    long double value;
    const char *words;
};

// Every ending the last two digits choose, the groups' genders and scale
// words, and the rounding of the cents.
const MoneyCase MoneyCases[] = {
    {0, "Ноль рублей 00 копеек"},
    {0.01L, "Ноль рублей 01 копейка"},
    {0.999L, "Один рубль 00 копеек"},
    {0.994L, "Ноль рублей 99 копеек"},
    {1, "Один рубль 00 копеек"},
    {11, "Одиннадцать рублей 00 копеек"},
    {21, "Двадцать один рубль 00 копеек"},
    {111, "Сто одиннадцать рублей 00 копеек"},
    {112, "Сто двенадцать рублей 00 копеек"},
    {113, "Сто тринадцать рублей 00 копеек"},
    {114, "Сто четырнадцать рублей 00 копеек"},
    {211, "Двести одиннадцать рублей 00 копеек"},
    {1013, "Одна тысяча тринадцать рублей 00 копеек"},
    {1022, "Одна тысяча двадцать два рубля 00 копеек"},
    {1234.5L, "Одна тысяча двести тридцать четыре рубля 50 копеек"},
    {2000, "Две тысячи рублей 00 копеек"},
    {12000, "Двенадцать тысяч рублей 00 копеек"},
    {21000.22L, "Двадцать одна тысяча рублей 22 копейки"},
    {340404, "Триста сорок тысяч четыреста четыре рубля 00 копеек"},
    {1000000, "Один миллион рублей 00 копеек"},
    {2003000, "Два миллиона три тысячи рублей 00 копеек"},
    {1000000000, "Один миллиард рублей 00 копеек"},
    {999999999999.0L, "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот "
                      "девяносто девять тысяч девятьсот девяносто девять рублей 00 копеек"},
    {-21, "-Двадцать один рубль 00 копеек"},
    {-0.5L, "-Ноль рублей 50 копеек"},
};

// Cents are rounded before the roubles are spelled: 0.999 becomes 1.00 and reads as one rouble,
// 0.994 stays at 99 kopecks. A negative amount gets a bare "-" in front of the capital, even when
// the whole part is zero.
TEST(NumberWords, MoneyInWordsCases)
{
    for (const MoneyCase &c : MoneyCases)
        EXPECT_EQ(FormatMoneyInWords(c.value), QString::fromUtf8(c.words)) << double(c.value);
}

TEST(NumberWords, FromATrillionOnIsAnErrorNotAShorterNumber)
{
    // 999999999999.996 is below the limit as given but rounds to a trillion at two decimals, so
    // the check has to hold for the rounded amount.
    for (long double v : {1e12L, 999999999999.996L, -1e12L, 5e15L})
        EXPECT_THROW(FormatMoneyInWords(v), mrl::Error) << double(v);
    EXPECT_THROW(FormatNumberInWords(1e12L), mrl::Error);
    EXPECT_THROW(FormatCurrencyInWords(QStringLiteral("USD"), 1e12L), mrl::Error);
}

// Every fraction name by its number of digits, the scale words above a
// milliard, empty groups inside, and the sign.
const MoneyCase FractionCases[] = {
    {0.0001L, "Ноль целых одна десятитысячная"},
    {0.00002L, "Ноль целых две стотысячных"},
    {0.000001L, "Ноль целых одна миллионная"},
    {0.0000011L, "Ноль целых одиннадцать десятимиллионных"},
    {0.00000021L, "Ноль целых двадцать одна стомиллионная"},
    {0.000000002L, "Ноль целых две миллиардных"},
    {0.0000000006L, "Ноль целых одна миллиардная"},
    {112.113L, "Сто двенадцать целых сто тринадцать тысячных"},
    {-0.12L, "Минус ноль целых двенадцать сотых"},
    {1000000000.5L, "Один миллиард целых пять десятых"},
    {2000000000000.0L, "Два триллиона целых"},
    {1000000000000001.0L, "Один квадриллион одна целая"},
    {5000001000000.0L, "Пять триллионов один миллион целых"},
};

// The fraction is rounded to nine digits and its trailing zeros dropped: 0.0000000006 becomes one
// milliardth, 0.0000011 is eleven at the seventh digit. A whole number ends after "целых" with no
// fraction part. The sign is the word "Минус" here, unlike the "-" of money.
TEST(NumberWords, NumberWithFractionCases)
{
    for (const MoneyCase &c : FractionCases)
        EXPECT_EQ(NumberWithFractionInWords(c.value), QString::fromUtf8(c.words)) << double(c.value);
}

TEST(NumberWords, FractionTextRefusesMoreThanEighteenWholeDigits)
{
    // 1e18 is the first value with nineteen whole digits. Infinity and NaN below must end in the
    // same error.
    for (long double v : {1e18L, -1e18L, 1e30L})
        EXPECT_THROW(NumberWithFractionInWords(v), mrl::Error) << double(v);
    EXPECT_THROW(NumberWithFractionInWords(std::numeric_limits<long double>::infinity()), mrl::Error);
    EXPECT_THROW(NumberWithFractionInWords(std::numeric_limits<long double>::quiet_NaN()), mrl::Error);
}

// Empty groups leave their separators in the text: 5 starts with two blanks, 1000 with three,
// while zero is a lone capitalised word. Code that shows or compares these texts has to expect the
// blanks.
TEST(NumberWords, NumberKeepsTheBlanksOfEmptyGroups)
{
    EXPECT_EQ(FormatNumberInWords(5), QStringLiteral("  пять"));
    EXPECT_EQ(FormatNumberInWords(0.4L), QStringLiteral("Ноль"));
    EXPECT_EQ(FormatNumberInWords(1000), QStringLiteral("   одна тысяча"));
    EXPECT_EQ(FormatHundredsInWords(QStringLiteral("102"), Gender::Feminine), QStringLiteral("сто две"));
    // A blank hundreds digit leaves only its separator, and the non-digit "x" counts as zero, so
    // the group reads as 10.
    EXPECT_EQ(FormatHundredsInWords(QStringLiteral(" 1x"), Gender::Masculine), QStringLiteral(" десять"));
}

TEST(NumberWords, CurrencyAmounts)
{
    // Both texts end in a blank except the long name without cents, so the expected strings are
    // exact to the last character.
    const struct {
        const char *name;
        long double value;
        const char *words, *noCents;
    } cases[] = {
        {"USD", 100.5L, "Сто USD # 50 ", "Сто USD "},
        {"EUR", 21.01L, "Двадцать один EUR # 01 ", "Двадцать один EUR "},
        {"", 2, "Два  # 00 ", "Два  "},
        // The word holds 7 characters: a long name loses its "#".
        {"EURUSD", 3, "Три EURUSD  00 ", "Три EURUSD"},
    };
    // "EURUSD #" has 8 characters; cut to 7 it keeps the blank and loses the sign, which leaves
    // two blanks before 00.
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(FormatCurrencyInWords(name, c.value), QString::fromUtf8(c.words)) << c.name;
        EXPECT_EQ(FormatCurrencyInWordsNoCents(name, c.value), QString::fromUtf8(c.noCents)) << c.name;
    }
    // Roubles again after a currency amount.
    EXPECT_EQ(FormatMoneyInWords(2), QStringLiteral("Два рубля 00 копеек"));
}

// An invalid date gives an empty string, not an error. The day has no leading zero.
TEST(NumberWords, DatesInWords)
{
    EXPECT_EQ(FormatDateInWords(QDate()), QString());
    EXPECT_EQ(FormatDateInWords(QDate(2009, 12, 31)), QStringLiteral("31 декабря 2009 г."));
    EXPECT_EQ(FormatDateInWords(QDate(2008, 3, 5)), QStringLiteral("5 марта 2008 г."));
}

TEST(NumberWords, CountsOfLines)
{
    // The forms go by count: for 1, for 2 to 4, for 5 and more. 11 to 14 take the third, so 111
    // and 114 do as well.
    const NounForms item{QStringLiteral("наименование"), QStringLiteral("наименования"),
                         QStringLiteral("наименований")};
    const struct {
        long long count;
        const char *text;
    } cases[] = {
        {1, "Одно наименование"},
        {3, "Три наименования"},
        {11, "Одиннадцать наименований"},
        {21, "Двадцать одно наименование"},
        {22, "Двадцать два наименования"},
        {111, "Сто одиннадцать наименований"},
        {114, "Сто четырнадцать наименований"},
        {1001, "Одна тысяча одно наименование"},
        {1000, "Одна тысяча наименований"},
    };
    // The noun's gender reaches only the units: in 1001 the thousand stays feminine ("Одна
    // тысяча") while the last one is neuter ("одно").
    for (const auto &c : cases)
        EXPECT_EQ(FormatCountInWords(c.count, item), QString::fromUtf8(c.text)) << c.count;
}

// Some Latin letters look just like Cyrillic ones, so a mistyped word passes by eye; the sweep
// spells 0 to 999999 and searches each text.
TEST(NumberWords, NoLatinLetterUpToAMillion)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int n = 0; n < 1000000; ++n) {
        const QString words = FormatNumberInWords(n);
        if (words.contains(latin)) {
            ADD_FAILURE() << n << ": " << words.toStdString();
            // One failure is enough; a bad letter in a common word would otherwise be reported
            // many thousands of times.
            break;
        }
    }
}

// Another speller, python3-num2words, agrees on whole numbers (its words in
// lower case, ours with the masculine units).
TEST(NumberWords, AgreesWithNum2words)
{
    // 0 to 1100 runs through each hundreds group and into the thousands; the larger numbers add
    // the higher scale words and empty groups between.
    QList<long long> numbers;
    for (long long n = 0; n <= 1100; ++n)
        numbers << n;
    for (long long n : {2000LL, 12000LL, 21000LL, 101000LL, 1000000LL, 2003004LL, 11000011LL, 1000000000LL,
                        21021021021LL, 999999999999LL})
        numbers << n;
    const QStringList words = mrl::officetest::num2wordsRu(numbers);
    // Must stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(words.size(), numbers.size());
    // simplified() removes the blanks of empty groups and toLower() the capital of zero, so only
    // the words themselves are compared.
    for (qsizetype i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(FormatNumberInWords(numbers[i]).simplified().toLower(), words[i].simplified())
            << numbers[i];
}

} // namespace
