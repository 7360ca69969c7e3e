/*
 * Checks mrl::Fixed4, a decimal number held as a signed 64-bit count of ten-thousandths, called
 * units here. Tables pair an input with the expected units, or with nullopt where the result does
 * not fit or the input is no number. Operands given as text pass through the helper F, so the
 * arithmetic and formatting tests rely on parsing being right; a parser failure can therefore show
 * up in several tests at once. Rounding is to the nearest unit with ties to the even one
 * throughout.
 */
#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using mrl::Fixed4;

// The largest count of units, 9223372036854775807, is the amount 922337203685477.5807; the
// smallest is one unit further from zero.
constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();

// Turns a literal of the tables into a number. A text that does not parse raises, so a mistyped
// operand fails the test with its text instead of dereferencing an empty optional.
Fixed4 F(const char *text)
{
    const auto v = Fixed4::parse(QString::fromUtf8(text));
    if (!v)
        throw std::invalid_argument(text);
    return *v;
}

TEST(Fixed4, ParsesTextStraightToUnitsRoundingTiesToEven)
{
    struct Case { const char *text; std::optional<qint64> units; };
    // One unit is 0.0001, so 0.00015 is 1.5 units and goes to 2, while 0.00025 is 2.5 units and
    // also goes to 2. Either a comma or a point separates the decimals, and single blanks may
    // group digits, but two in a row refuse the text.
    const Case cases[] = {
        {"0.00005", 0},             // a tie, down to the even unit
        {"0.00015", 2},             // a tie, up to the even unit
        {"0.00025", 2},
        {"0.000250001", 3},         // beyond the tie
        {"0.00004999", 0},
        {"-0.00015", -2},
        {"-0.00005", 0},
        {"12,5", 125000},
        {"1 234.5", 12345000},
        {"1\u00A0234,0001", 12340001},
        {"  +7  ", 70000},
        {".5", 5000},
        {"5.", 50000},
        {"922337203685477.5807", Max},
        {"-922337203685477.5808", Min},
        {"922337203685477.5808", std::nullopt}, // one unit too many
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e5", std::nullopt},
        {"12 ", 120000},
        {"1 2", 120000},
        {"1  2", std::nullopt},
        {"abc", std::nullopt},
        {"١٢", std::nullopt},       // digits of another script
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = Fixed4::parse(QString::fromUtf8(c.text));
        // Ends the test on a mismatch, so past this line both optionals are filled or both are
        // empty, and testing v is enough before reading the two.
        ASSERT_EQ(v.has_value(), c.units.has_value());
        if (v) {
            EXPECT_EQ(v->units(), *c.units);
        }
    }
}

TEST(Fixed4, ProductsAndQuotientsRoundToNearestWithTiesToEven)
{
    struct Case { const char *a; char op; const char *b; std::optional<qint64> units; };
    // Worked in units, 900000000000 * 1000 is 9e15 * 1e7 = 9e22, far over 64 bits; dividing by the
    // scale of 10000 gives 9e18, which fits. The intermediate product therefore needs a wider type
    // than the result.
    const Case cases[] = {
        {"2.5", '*', "0.0001", 2},  // 2.5 units: a tie, down to 2
        {"2.5", '*', "0.0003", 8},  // 7.5 units: a tie, up to 8
        {"-2.5", '*', "0.0003", -8},
        {"1.5", '*', "-0.0001", -2},
        {"0.0001", '*', "0.0001", 0},
        {"12.3456", '*', "7", 864192},
        // a product beyond 64 bits before its scale comes off stays exact
        {"900000000000", '*', "1000", 9'000'000'000'000'000'000},
        {"922337203685477", '*', "2", std::nullopt},
        {"1", '/', "3", 3333},
        {"2", '/', "3", 6667},
        {"0.0001", '/', "2", 0},    // half a unit: even
        {"0.0003", '/', "2", 2},    // 1.5 units: even
        {"-0.0003", '/', "2", -2},
        {"100", '/', "0.0001", 10'000'000'000},
        {"922337203685477", '/', "0.5", std::nullopt},
        {"1", '/', "0", std::nullopt},
        {"922337203685477.5807", '+', "0.0001", std::nullopt},
        {"-922337203685477.5808", '-', "0.0001", std::nullopt},
        {"-922337203685477.5807", '-', "0.0001", Min},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + ' ' + c.op + ' ' + c.b);
        const Fixed4 a = F(c.a), b = F(c.b);
        // Minus is the fallback of both this chain and the one in the lambda below, so a new
        // operator in the table needs its own branch in each.
        const std::optional<Fixed4> r = c.op == '*' ? a.times(b)
                                        : c.op == '/' ? a.dividedBy(b)
                                        : c.op == '+' ? a.plus(b)
                                                      : a.minus(b);
        ASSERT_EQ(r.has_value(), c.units.has_value());
        if (r) {
            EXPECT_EQ(r->units(), *c.units);
        }
        // the raising forms refuse exactly where the checked ones give nothing
        const auto raising = [&] {
            return c.op == '*' ? a * b : c.op == '/' ? a / b : c.op == '+' ? a + b : a - b;
        };
        if (c.units)
            EXPECT_EQ(raising().units(), *c.units);
        else
            EXPECT_THROW(raising(), mrl::Error);
    }
}

TEST(Fixed4, SumOfManyLinesIsExact)
{
    // Doubles drift on a hundred thousand tenths; ten-thousandths do not.
    Fixed4 sum;
    Fixed4 cents;
    // Both sums start from a default-constructed value, which must be zero for the totals to come
    // out: 100000 * 0.1 is 10000 and 100000 * 0.0001 is 10.
    for (int i = 0; i < 100'000; ++i) {
        sum += F("0.1");
        cents += F("0.0001");
    }
    EXPECT_EQ(sum, F("10000"));
    EXPECT_EQ(cents, F("10"));
    Fixed4 back = sum;
    for (int i = 0; i < 100'000; ++i)
        back -= F("0.1");
    EXPECT_TRUE(back.isZero());
}

TEST(Fixed4, DoublesComeInByTheirShortestText)
{
    struct Case { double value; std::optional<qint64> units; };
    // Going through the shortest decimal text makes 0.00015 an exact tie of 1.5 units, hence 2. No
    // tie arises for -1.23456, which is -12345.6 units and rounds to -12346.
    const Case cases[] = {
        {0.1, 1000},
        {92.6237, 926237},          // a rate as a float column holds it
        {0.00005, 0},               // the decimal tie, not the binary value above it
        {0.00015, 2},
        {-1.23456, -12346},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const auto v = Fixed4::fromDouble(c.value);
        ASSERT_EQ(v.has_value(), c.units.has_value());
        if (v) {
            EXPECT_EQ(v->units(), *c.units);
        }
    }
}

TEST(Fixed4, TextShowsTheDecimalsAskedRoundedToEven)
{
    struct Case { const char *value; int decimals; const char *text; };
    // At two decimals the step is 100 units: 0.125 is 12.5 steps and shows 0.12, 0.135 is 13.5
    // steps and shows 0.14. A negative value that rounds to zero loses its minus sign.
    const Case cases[] = {
        {"37.5", 2, "37.50"},
        {"37.5", 0, "38"},
        {"36.5", 0, "36"},
        {"0.125", 2, "0.12"},
        {"0.135", 2, "0.14"},
        {"-0.004", 2, "0.00"},
        {"-1234.5678", 4, "-1234.5678"},
        {"-1234.5678", 3, "-1234.568"},
        {"-922337203685477.5808", 4, "-922337203685477.5808"},
        {"5", 9, "5.0000"},          // beyond four: four
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + std::to_string(c.decimals));
        EXPECT_EQ(F(c.value).toString(c.decimals), QString::fromUtf8(c.text));
    }
    // A whole number is multiplied by 10000 to become units, so the largest qint64 cannot be taken
    // and gives nothing.
    EXPECT_EQ(Fixed4::fromInteger(Max), std::nullopt);
    EXPECT_EQ(Fixed4::fromInteger(-3)->toString(), QStringLiteral("-3.0000"));
}

} // namespace
