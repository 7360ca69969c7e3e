/*
 * Turns typed text into a checked date and gives the length of a month. The text is read by fixed
 * positions, the century is completed, and an odd year brings a warning before the date itself is
 * checked.
 */
#include "tvrx_cs/core/DateEntry.h"

#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"

#include "platform/base/Errors.h"

namespace tvrx {

int DaysInMonthOf(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    if (month == 2)
        return QDate::isLeapYear(year) ? 29 : 28;
    // Only February depends on the year, so any year serves for the rest.
    return QDate(2001, month, 1).daysInMonth();
}

QDate StrToDateChecked(const QString &text)
{
    const auto number = [&text](int from, int count) {
        bool ok = false;
        // Spaces are dropped, so a day typed as " 5" reads as 5.
        const int n = text.mid(from, count).remove(QLatin1Char(' ')).toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("'%1' - неверная дата").arg(text));
        return n;
    };
    int year = number(6, 4);
    if (year <= 93)
        year += 2000;
    else if (year <= 99)
        year += 1900;
    else if (year <= 999)
        year += 1000;
    if (year < 1700 || year > 2093) {
        BeepAlarm();
        MessageDlg(QStringLiteral("Вероятно год введен неправильно,исправьте дату!"), TMsgKind::Warning, QMessageBox::Ok);
    }
    const QDate date(year, number(3, 2), number(0, 2));
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("'%1' - неверная дата").arg(text));
    return date;
}

} // namespace tvrx
