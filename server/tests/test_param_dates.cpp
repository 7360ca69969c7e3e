// Dates as procedures and reports read them from parameters and columns.

#include "server/ParamDates.h"

#include <gtest/gtest.h>

namespace {

// The time of day is dropped and never rounded, so 23:59:59.999 still belongs to its own day.
// Blanks around the text and a T before the time are accepted.
TEST(ParamDates, ADateIsReadFromEveryFormItComesIn)
{
    const QDate day(2026, 12, 30);
    // An unreadable text, an impossible day and a null value all give a null QDate. Two null dates
    // compare equal, so the same check serves them. 29 February passes for 2028, a leap year, and
    // fails for 2026.
    const struct {
        const char *what;
        QVariant value;
        QDate date;
    } cases[] = {
        {"ISO text", QStringLiteral("2026-12-30"), day},
        {"ISO text with its time", QStringLiteral("2026-12-30 23:59:59.999"), day},
        {"ISO text with blanks", QStringLiteral(" 2026-12-30T00:00:00 "), day},
        {"the first day of a year", QStringLiteral("2027-01-01"), QDate(2027, 1, 1)},
        {"a leap day", QStringLiteral("2028-02-29"), QDate(2028, 2, 29)},
        {"no such day", QStringLiteral("2026-02-29"), QDate()},
        {"no such month", QStringLiteral("2026-13-01"), QDate()},
        {"letters in the year", QStringLiteral("20x6-12-30"), QDate()},
        {"day, month and year", QStringLiteral("30.12.2026"), day},
        {"no date", QStringLiteral("завтра"), QDate()},
        {"a date-time", QDateTime(day, QTime(12, 0)), day},
        {"a date", day, day},
        {"NULL", QVariant(QMetaType::fromType<QString>()), QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(srv::DateOfValue(c.value), c.date);
    }
}

} // namespace
