// Kopeck rounding as the double holds the value, and the words of the
// printed forms: amounts with their kopecks cut, counts neuter with the
// blank after the last word.

#include "stockmini/model/CommonRoutines.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using stockmini::CountInWords;
using stockmini::RoundToStep;
using stockmini::SumInWords;

// An exact half goes away from zero: 0.125 and -0.125 can be held exactly and give 0.13 and -0.13.
// The double nearest to 2.675 lies just below it, so 2.67 is right, and 1.005 gives 1.00 for the
// same reason. Scaling by 100 and rounding the product could lose that difference.
TEST(CommonRoutines, RoundToStepJudgesTheHalfOnTheHeldValue)
{
    const struct {
        double x, expected;
    } cases[] = {
        {0.125, 0.13},  {-0.125, -0.13}, {2.675, 2.67},       {1.005, 1.00},    {10.5, 10.5},
        {1.125, 1.13},  {-1.125, -1.13}, {1234.565, 1234.57}, {0.004999, 0.00}, {-0.005, -0.01},
        {0.0, 0.0},     {99.995, 100.0}, {123456789012.345, 123456789012.35},
    };
    // The first argument is the number of steps in one unit, so 100 rounds to hundredths. The case
    // 99.995 also covers a carry into the whole part.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundToStep(100, c.x), c.expected) << c.x;
    // The whole part stays exact far beyond what x * 100 could hold.
    EXPECT_EQ(RoundToStep(100, 4503599627370495.0), 4503599627370495.0);
}

TEST(CommonRoutines, SumInWordsSpellsRoublesAndCutsTheKopecks)
{
    // Amounts are whole ten-thousandths of a rouble: 212100 is 21.21. The last two digits are cut,
    // so 109990, which is 10.999, stays at 99 kopecks. In the largest case rounding would carry
    // through every group.
    const struct {
        std::int64_t tenThousandths;
        const char *words;
    } cases[] = {
        {5000, "Ноль рублей 50 копеек"},
        {10000, "Один рубль 00 копеек"},
        {212100, "Двадцать один рубль 21 копейка"},
        {10000000, "Одна тысяча рублей 00 копеек"},
        {12345600, "Одна тысяча двести тридцать четыре рубля 56 копеек"},
        {20000000000, "Два миллиона рублей 00 копеек"},
        {109990, "Десять рублей 99 копеек"},
        {10000000000, "Один миллион рублей 00 копеек"},
        {10000000000000, "Один миллиард рублей 00 копеек"},
        {0, "Ноль рублей 00 копеек"},
        {1100, "Ноль рублей 11 копеек"},
        {20300, "Два рубля 03 копейки"},
        {1120000, "Сто двенадцать рублей 00 копеек"},
        {22030000, "Две тысячи двести три рубля 00 копеек"},
        {9999999999999999, "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот "
                           "девяносто девять тысяч девятьсот девяносто девять рублей 99 копеек"},
    };
    // Kopecks are two digits with the noun agreeing: 21 takes "копейка", 03 "копейки" and 11
    // "копеек", as numbers ending in 11 to 14 do not follow their last digit.
    for (const auto &c : cases)
        EXPECT_EQ(SumInWords(c.tenThousandths), QString::fromUtf8(c.words)) << c.tenThousandths;
}

TEST(CommonRoutines, CountInWordsIsNeuterWithItsTrailingBlank)
{
    // Zero is the one case without the trailing blank. The neuter form also stands before a
    // million ("одно миллион "), while a thousand keeps its feminine "одна тысяча".
    const struct {
        const char *number;
        const char *words;
    } cases[] = {
        {"1", "одно "},
        {"21", "двадцать одно "},
        {"2005", "две тысячи пять "},
        {"12000", "двенадцать тысяч "},
        {"3400001", "три миллиона четыреста тысяч одно "},
        {"0", "ноль"},
        {"-7", "минус семь "},
        {"10", "десять "},
        {"100", "сто "},
        {"11", "одиннадцать "},
        {"14", "четырнадцать "},
        {"19", "девятнадцать "},
        {"1001", "одна тысяча одно "},
        {"1000000", "одно миллион "},
        {"2000000000", "два миллиарда "},
        {"5000000000000", "пять триллионов "},
        {"1000000000000000", "одно квадраллион "},
        {"123456789012345678901", "четыреста пятьдесят шесть квадраллионов семьсот восемьдесят девять триллионов "
                                  "двенадцать миллиардов триста сорок пять миллионов шестьсот семьдесят восемь тысяч "
                                  "девятьсот одно "},
    };
    // The number is passed as text, so it can be longer than a 64-bit integer. The last case has
    // 21 digits, and its words begin with the 456 quadrillions; the leading 123 is not spelled.
    for (const auto &c : cases)
        EXPECT_EQ(CountInWords(QString::fromUtf8(c.number)), QString::fromUtf8(c.words)) << c.number;
}

} // namespace
