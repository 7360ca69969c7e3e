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
        EXPECT_EQ(mrl::db::MoneyOf(c.value), c.money);
    }
    EXPECT_EQ(mrl::db::CheckedMoney(QStringLiteral("10,25"), QStringLiteral("Сумма")), 10.25);
    try {
        mrl::db::CheckedMoney(1e15, QStringLiteral("Сумма платежа"));
        ADD_FAILURE() << "1e15 taken for money";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Сумма платежа: недопустимая сумма «1e+15» (допустимы суммы меньше 100 000 000 000 по модулю)");
    }
}

} // namespace
