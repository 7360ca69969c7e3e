// Sums from outside pass one conversion: numbers and their texts within the
// range a float column keeps to the ten-thousandth, nothing else.

#include "platform/db/Money.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Money, OnlyFiniteSumsWithinTheLimitAreMoney)
{
    const struct {
        const char *what;
        QVariant value;
        // An empty optional means the value must be refused.
        std::optional<double> money;
    } cases[] = {
        {"a number", 1234.56, 1234.56},
        {"a negative one", -20.5, -20.5},
        {"an integer", 7, 7.0},
        {"null", QVariant(), 0.0},
        {"empty text", QString(), 0.0},
        {"text with a comma and blanks", QStringLiteral(" 1 234,50 "), 1234.5},
        {"just below the limit", 99'999'999'999.99, 99'999'999'999.99},
        {"the limit", mrl::db::MoneyLimit, std::nullopt},
        {"1e15", 1e15, std::nullopt},
        {"-1e308", -1e308, std::nullopt},
        {"infinity", std::numeric_limits<double>::infinity(), std::nullopt},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {"text not a number", QStringLiteral("12р"), std::nullopt},
        {"text of infinity", QStringLiteral("inf"), std::nullopt},
        {"a flag", true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Compared exactly, without a tolerance: the conversion must give the very double the
        // literal gives.
        EXPECT_EQ(mrl::db::MoneyOf(c.value), c.money);
    }
    // CheckedMoney gives the plain number or throws; its second argument is the field name that
    // opens the error message.
    EXPECT_EQ(mrl::db::CheckedMoney(QStringLiteral("10,25"), QStringLiteral("Сумма")), 10.25);
    try {
        mrl::db::CheckedMoney(1e15, QStringLiteral("Сумма платежа"));
        ADD_FAILURE() << "1e15 taken for money";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Сумма платежа: недопустимая сумма «1e+15» (допустимы суммы меньше 100 000 000 000 по модулю)");
    }
}

} // namespace

namespace {

using mrl::db::NumberFault;
using mrl::db::Sign;

// The values hostile files carry, through the conversion every importer and
// driver uses: each refused with its reason, or taken as it is.
TEST(Money, OutsideNumbersAreCheckedForRangeSignAndScale)
{
    // As text this is about 1e250, which a double can still hold, so it is refused for its range
    // and not as something that is no number.
    const QString digits250 = QString(250, u'9');
    // OutOfRange and TooFine are different ends of the scale: 1e-300 is not zero but would vanish
    // at four decimals, so it is refused, while 12.345678 only has digits to spare and is taken
    // unrounded. The quantity flag chooses the limit: 2e9 is over the 1 000 000 000 for quantities
    // and well under the 100 000 000 000 for sums.
    const struct {
        const char *what;
        QVariant value;
        Sign sign;
        bool quantity;
        NumberFault fault;
        // A refused value is given back as 0, so the fault has to be looked at before the value: a
        // genuine 0 looks the same.
        double taken;
    } cases[] = {
        {"10^19", 1e19, Sign::Any, false, NumberFault::OutOfRange, 0},
        {"1e308 as text", QStringLiteral("1e308"), Sign::Any, false, NumberFault::OutOfRange, 0},
        {"1e-300", 1e-300, Sign::Any, false, NumberFault::TooFine, 0},
        {"1e-300 as a quantity", QStringLiteral("1e-300"), Sign::NotNegative, true, NumberFault::TooFine, 0},
        {"250 digits", digits250, Sign::Any, false, NumberFault::OutOfRange, 0},
        {"nan as text", QStringLiteral("nan"), Sign::Any, false, NumberFault::NotNumber, 0},
        {"-100 where only positive", -100.0, Sign::Positive, false, NumberFault::NotPositive, 0},
        {"0 where only positive", 0.0, Sign::Positive, false, NumberFault::NotPositive, 0},
        {"-5 where not negative", QStringLiteral("-5"), Sign::NotNegative, false, NumberFault::Negative, 0},
        {"-5 where any", -5.0, Sign::Any, false, NumberFault::None, -5},
        {"0 where not negative", 0.0, Sign::NotNegative, true, NumberFault::None, 0},
        {"a ten-thousandth", QStringLiteral("0,0001"), Sign::Positive, false, NumberFault::None, 0.0001},
        {"finer digits of a sum", 12.345678, Sign::Any, false, NumberFault::None, 12.345678},
        {"a quantity over its limit", 2e9, Sign::Any, true, NumberFault::OutOfRange, 0},
        {"a sum a quantity could not be", 2e9, Sign::Any, false, NumberFault::None, 2e9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const mrl::db::CheckedNumber r =
            c.quantity ? mrl::db::OutsideQuantity(c.value, c.sign) : mrl::db::OutsideMoney(c.value, c.sign);
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(r.value, c.taken);
        // The result is true as a condition and has an empty why() exactly when there is no fault,
        // so callers may test either.
        EXPECT_EQ(bool(r), c.fault == NumberFault::None);
        EXPECT_EQ(r.why().isEmpty(), c.fault == NumberFault::None);
    }
    EXPECT_EQ(mrl::db::OutsideMoney(1e19).why(), "вне допустимого (суммы меньше 100 000 000 000 по модулю)");
    EXPECT_EQ(mrl::db::OutsideQuantity(-1e300).why(), "вне допустимого (количества меньше 1 000 000 000 по модулю)");
    // units() counts ten-thousandths and rounds to the nearest: 12.34567 is 123456.7 of them,
    // which gives 123457.
    EXPECT_EQ(mrl::db::OutsideMoney(12.34567).units(), 123457);
    // Long input is cut for messages: 40 of the 250 digits are kept, then an ellipsis.
    EXPECT_EQ(mrl::db::ShownValue(digits250), QString(40, u'9') + QChar(0x2026));
}

} // namespace
