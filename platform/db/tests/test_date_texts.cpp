// The text forms dates and times are bound in are Qt's ISO forms, made by
// hand for every value bound.

#include "platform/db/DbInternal.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using namespace mrl::db::detail;

// Each expected text comes from Qt itself, so the test holds the handmade formatters to Qt's
// output byte for byte instead of to literals.
TEST(DateTexts, AreQtsIsoFormsAtTheEdgesOfTheirFields)
{
    // Years 1 and 987 need zero padding to four digits. Qt defines its ISO form only for years 0
    // to 9999, so 10000 and -44 check that the formatter still agrees with Qt outside that range.
    const QDate dates[] = {QDate(1, 1, 1),     QDate(987, 6, 5),  QDate(1900, 1, 1),
                           QDate(2024, 2, 29), QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15)};
    const QTime times[] = {QTime(0, 0), QTime(0, 0, 0, 1), QTime(9, 5, 7, 40), QTime(23, 59, 59, 999)};
    for (const QDate &d : dates) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(isoDateTimeLatin1(d), d.toString(Qt::ISODate).toLatin1());
        for (const QTime &t : times) {
            for (const bool millis : {false, true}) {
                const QString format = millis ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss");
                EXPECT_EQ(isoDateTimeLatin1(d, &t, millis), (d.toString(Qt::ISODate) + u' ' + t.toString(format)).toLatin1());
                EXPECT_EQ(timeLatin1(t, millis), t.toString(format).toLatin1());
            }
        }
    }
    const QDateTime stamp(QDate(2026, 12, 31), QTime(4, 20, 0, 7));
    EXPECT_EQ(sqliteDateTimeText(stamp), QStringLiteral("2026-12-31 04:20:00.007"));
    // Taking off the 7 ms leaves a whole second, and the text then drops its fraction instead of
    // ending in ".000".
    EXPECT_EQ(sqliteDateTimeText(stamp.addMSecs(-7)), QStringLiteral("2026-12-31 04:20:00"));
}

} // namespace
