// The run's calendars speak Russian, its numbers keep their fixed form.

#include "clientui/MarelApplication.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString heading(const QCalendarWidget &calendar)
{
    // These are the names Qt gives its own header buttons. If they are not found, the heading is
    // empty and the comparison fails instead of a null pointer being used.
    const auto *month = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    const auto *year = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    return month && year ? month->text() + u' ' + year->text() : QString();
}

TEST(CalendarLanguage, CalendarsNameTheMonthInRussianAndNumbersStayFixed)
{
    tvrx::ShowCalendarsInRussian();
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 12, 29));
    calendar.show();
    EXPECT_EQ(heading(calendar), "Декабрь 2026");
    // The step from month 12 of 2026 must also carry the year to 2027.
    calendar.showNextMonth();
    EXPECT_EQ(heading(calendar), "Январь 2027");
    const auto *month = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(month && month->menu());
    // The menu lists the months from index 0, so 2 is the third.
    EXPECT_EQ(month->menu()->actions().value(2)->text(), "Март");
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);

    // The pop-up of a date edit is a calendar of its own.
    QDateEdit edit(QDate(2026, 12, 29));
    edit.setCalendarPopup(true);
    edit.setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit.show();
    // The calendar sits in a pop-up container, which must differ from the edit, or close() below
    // would shut the edit itself.
    QWidget *popup = edit.calendarWidget()->window();
    ASSERT_NE(popup, &edit);
    popup->show();
    EXPECT_EQ(heading(*edit.calendarWidget()), "Декабрь 2026");
    popup->close();
    EXPECT_EQ(edit.text(), "29.12.2026");

    // A calendar given a locale of its own keeps it.
    QCalendarWidget english;
    english.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    english.setSelectedDate(QDate(2026, 12, 29));
    english.show();
    EXPECT_EQ(heading(english), "December 2026");

    // A Russian default locale would write a decimal comma here, so the translation must not come
    // from changing the default.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1234.50") << "the run's number format";
}

} // namespace
