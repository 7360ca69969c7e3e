/*
 * Turns a choice in the date menu into the range DateFrom to DateTo in the shared TOtborValues,
 * and keeps the menu's marks in step with it. Quarter, month, day and year choices pass through
 * bound texts: SetDateRangeFilter parses them, applies the closed period and hands the result to
 * SetFilterDates, which stores it and calls the refresh hook. The object has no state of its own
 * for the chosen kind; the marks in the menu hold it, and DateFilterText, Save and the choosing
 * methods read it from there. Save and Restore carry the same state through an ini section.
 */
#include "tvrx_cs/core/model/DateFilter.h"

#include "platform/data/DisplayFormat.h"

#include "platform/base/Errors.h"
#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "client/SaveConfig.h"

#include <QRegularExpression>

#include <algorithm>

namespace tvrx {

// The items that ClearDateFilterChecks and Restore loop over. An item left out here would keep its
// mark when another kind is chosen.
const char *const DateFilterItems[23] = {filter_item::Year,
                                         filter_item::QuarterMenu,
                                         filter_item::MonthMenu,
                                         filter_item::Today,
                                         filter_item::FromPreviousDay,
                                         filter_item::ArbitraryRange,
                                         filter_item::DatesOff,
                                         filter_item::Quarter1,
                                         filter_item::Quarter2,
                                         filter_item::Quarter3,
                                         filter_item::Quarter4,
                                         filter_item::January,
                                         filter_item::February,
                                         filter_item::March,
                                         filter_item::April,
                                         filter_item::May,
                                         filter_item::June,
                                         filter_item::July,
                                         filter_item::August,
                                         filter_item::September,
                                         filter_item::October,
                                         filter_item::November,
                                         filter_item::December};
const int DateFilterItemCount = int(std::size(DateFilterItems));

namespace {

// The position gives the quarter's number, and Restore indexes the array by it, so the order must
// stay that of the calendar.
const char *const kQuarters[] = {filter_item::Quarter1, filter_item::Quarter2, filter_item::Quarter3,
                                 filter_item::Quarter4};
// In calendar order too: position 0 is month 1. kMonthNames runs parallel to it, and
// DateFilterText uses one index for both.
const char *const kMonths[] = {filter_item::January, filter_item::February, filter_item::March,
                               filter_item::April,   filter_item::May,      filter_item::June,
                               filter_item::July,    filter_item::August,   filter_item::September,
                               filter_item::October, filter_item::November, filter_item::December};
// The trailing space separates the name from the year appended to it, as in "Март 2024 года".
const char *const kMonthNames[] = {"Январь ", "Февраль ", "Март ",     "Апрель ",  "Май ",    "Июнь ",
                                   "Июль ",   "Август ",  "Сентябрь ", "Октябрь ", "Ноябрь ", "Декабрь "};

// 1-based index of Item in List; 0 when absent.
template <std::size_t N>
int indexIn(const char *const (&list)[N], const QString &item)
{
    for (std::size_t i = 0; i < N; ++i)
        if (item.compare(QLatin1String(list[i]), Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    // Zero doubles as "false", which lets DateItemBounds test and use the index in one if.
    return 0;
}

// Pads both numbers to two digits: day 1 of month 4 gives "01.04". The year is left out and added
// by ParseBoundText.
QString dayMonth(int day, int month)
{
    return QStringLiteral("%1.%2").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

// The month's range in Year.
std::pair<QDate, QDate> monthRange(int month, int year)
{
    return {QDate(year, month, 1), QDate(year, month, DateItemMonthDays(month, year))};
}

} // namespace

int DateItemMonthDays(int month, int year)
{
    if (month == 2)
        return year % 4 == 0 ? 29 : 28;
    // Only February varies between years, so a fixed year serves for the other months.
    return QDate(2001, month, 1).daysInMonth();
}

std::optional<std::pair<QString, QString>> DateItemBounds(const QString &item, int year)
{
    if (const int q = indexIn(kQuarters, item)) {
        // Quarter 2 gives first = (2 - 1) * 3 + 1 = 4, so the bounds are "01.04" and, from month 4
        // + 2 = 6, "30.06".
        const int first = (q - 1) * 3 + 1;
        return std::pair{dayMonth(1, first), dayMonth(DateItemMonthDays(first + 2, year), first + 2)};
    }
    if (const int m = indexIn(kMonths, item))
        return std::pair{dayMonth(1, m), dayMonth(DateItemMonthDays(m, year), m)};
    return std::nullopt;
}

QDate ParseBoundText(const QString &text, int year)
{
    // Takes one or two digits for day and month and, if there is a year, exactly four: "1.4" and
    // "01.04.2024" match, "01.04.24" does not.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})(?:\\.(\\d{4}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    QDate date;
    if (m.hasMatch())
        date = QDate(m.captured(3).isEmpty() ? year : m.captured(3).toInt(), m.captured(2).toInt(),
                     m.captured(1).toInt());
    // Catches both failures: text that didn't match leaves the date invalid, and so does an
    // impossible day such as "31.02".
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("'%1' - неверная дата").arg(text));
    return date;
}

TDateFilter::TDateFilter(IFilterMenu &menu, TOtborValues &values, Hooks hooks)
    : m_menu(menu), m_values(values), m_hooks(std::move(hooks))
{
}

bool TDateFilter::IsOn() const
{
    // The enabled state of the DatesOff item is itself the on/off flag of the filter: there is
    // something to switch off only while it is on.
    return m_menu.IsEnabled(QString::fromLatin1(filter_item::DatesOff));
}

void TDateFilter::check(const char *item, bool on)
{
    m_menu.SetChecked(QString::fromLatin1(item), on);
    m_menu.UpdateButton(QString::fromLatin1(item));
}

void TDateFilter::refresh()
{
    if (m_hooks.refresh)
        m_hooks.refresh();
}

// Removes the marks and also switches the filter on, by enabling DatesOff. Callers set their own
// mark afterwards, or it would be cleared again.
void TDateFilter::ClearDateFilterChecks()
{
    for (const char *item : DateFilterItems)
        m_menu.SetChecked(QString::fromLatin1(item), false);
    m_menu.SetEnabled(QString::fromLatin1(filter_item::DatesOff), true);
    // A second loop, so that the buttons are updated after the marks and the enabled state have
    // reached their final values.
    for (const char *item : DateFilterItems)
        m_menu.UpdateButton(QString::fromLatin1(item));
}

void TDateFilter::SetDateRangeFilter(const QString &startText, const QString &endText)
{
    // Bounds without a year stay in the year the filter already shows: with DateFrom in 2023,
    // "01.04" means 01.04.2023. The current year serves only while DateFrom is invalid.
    const int year = m_values.DateFrom.isValid() ? m_values.DateFrom.year() : QDate::currentDate().year();
    QDate from = ParseBoundText(startText, year);
    QDate to = ParseBoundText(endText, year);
    const QDate closed = m_hooks.closedPeriod ? m_hooks.closedPeriod() : QDate();
    // Without the ClosePeriod right the range can't start before the closing date. With closing
    // date 15.05, 01.04 to 30.06 becomes 15.05 to 30.06, and 01.04 to 30.04 becomes 15.05 to
    // 15.05, as the end is raised to keep it from preceding the start. With no allowed hook set,
    // nothing is moved.
    if (closed.isValid() && from < closed && m_hooks.allowed && !m_hooks.allowed(QStringLiteral("ClosePeriod"))) {
        from = closed;
        to = std::max(to, from);
    }
    SetFilterDates(from, to);
}

void TDateFilter::SetFilterDates(const QDate &from, const QDate &to)
{
    // Both bounds are written before the refresh, so the hook never sees a new start with an old
    // end.
    m_values.DateFrom = from;
    m_values.DateTo = to;
    refresh();
}

bool TDateFilter::ChooseKind(const QString &item)
{
    const bool quarter = indexIn(kQuarters, item) != 0;
    const bool month = indexIn(kMonths, item) != 0;
    const bool today = item.compare(QLatin1String(filter_item::Today), Qt::CaseInsensitive) == 0;
    const bool fromYesterday = item.compare(QLatin1String(filter_item::FromPreviousDay), Qt::CaseInsensitive) == 0;
    // False means the item is none of the kinds handled here and nothing was changed; true is also
    // the answer for an item that was already checked.
    if (!quarter && !month && !today && !fromYesterday)
        return false;
    // Choosing the checked item again leaves the dates alone and causes no second refresh.
    if (m_menu.IsChecked(item))
        return true;

    ClearDateFilterChecks();
    m_menu.SetChecked(item, true);
    m_menu.UpdateButton(item);
    if (quarter || month) {
        // The parent menu is marked along with the item. Save writes only the parent's mark, so
        // Restore relies on it to know the kind.
        check(quarter ? filter_item::QuarterMenu : filter_item::MonthMenu, true);
        const int year = m_values.DateFrom.isValid() ? m_values.DateFrom.year() : QDate::currentDate().year();
        // Dereferenced without a test, since DateItemBounds has a value for each quarter and month
        // item.
        const auto bounds = *DateItemBounds(item, year);
        SetDateRangeFilter(bounds.first, bounds.second);
    } else {
        const QDate now = QDate::currentDate();
        // The dates go through text so that the closed period is applied as for the other kinds;
        // dateText must therefore give a form that ParseBoundText accepts. On 01.03.2024 the
        // previous day gives 29.02.2024 to 01.03.2024.
        SetDateRangeFilter(mrl::data::format::dateText(today ? now : now.addDays(-1)),
                           mrl::data::format::dateText(now));
    }
    return true;
}

void TDateFilter::ChooseYear(int year)
{
    // The mark alone isn't enough for leaving early: the same item stands for any year, so going
    // from 2023 to 2024 must continue.
    if (m_menu.IsChecked(QString::fromLatin1(filter_item::Year)) && m_values.DateFrom.isValid() &&
        m_values.DateFrom.year() == year)
        return;
    ClearDateFilterChecks();
    check(filter_item::Year, true);
    m_menu.SetCaption(QString::fromLatin1(filter_item::Year), QStringLiteral("Год ") + QString::number(year));
    // The year is written out in both texts, otherwise ParseBoundText would take that of the
    // present DateFrom.
    SetDateRangeFilter(QStringLiteral("01.01.") + QString::number(year),
                       QStringLiteral("31.12.") + QString::number(year));
}

void TDateFilter::ChooseRange(const QDate &from, const QDate &to)
{
    ClearDateFilterChecks();
    check(filter_item::ArbitraryRange, true);
    // The bounds are dates already, so they skip the parsing and are stored as given.
    SetFilterDates(from, to);
}

bool TDateFilter::RemoveDateFilter()
{
    const auto allowed = [this](const char *right) {
        return !m_hooks.allowed || m_hooks.allowed(QString::fromLatin1(right));
    };
    const QDate closed = m_hooks.closedPeriod ? m_hooks.closedPeriod() : QDate();
    // Two separate refusals: a closed period is in force for a user without ClosePeriod, or the
    // right named like the DatesOff item is missing. Either way the marks and dates stay as they
    // were.
    if ((closed.isValid() && !allowed("ClosePeriod")) || !allowed(filter_item::DatesOff)) {
        if (m_hooks.inform)
            m_hooks.inform(QStringLiteral("Снятие отбора с диапазонов дат Вам не доступно"));
        return false;
    }
    ClearDateFilterChecks();
    // Must follow ClearDateFilterChecks, which has just enabled the item. DateFrom and DateTo keep
    // their values, so a later month or quarter choice still falls in the same year.
    m_menu.SetEnabled(QString::fromLatin1(filter_item::DatesOff), false);
    m_menu.UpdateButton(QString::fromLatin1(filter_item::DatesOff));
    refresh();
    return true;
}

QString TDateFilter::DateFilterText() const
{
    if (!IsOn())
        return {};
    const QString yearText = QString::number(m_values.DateTo.year()) + QStringLiteral(" год");
    if (m_menu.IsChecked(QString::fromLatin1(filter_item::Year)))
        return yearText;
    for (int q = 1; q <= 4; ++q)
        if (m_menu.IsChecked(QString::fromLatin1(kQuarters[q - 1])))
            return QString::number(q) + QStringLiteral(" кв.") + yearText + (q > 1 ? QStringLiteral("а") : QString());
    for (int m = 0; m < 12; ++m)
        if (m_menu.IsChecked(QString::fromLatin1(kMonths[m])))
            return QString::fromUtf8(kMonthNames[m]) + yearText + QStringLiteral("а");
    if (m_menu.IsChecked(QString::fromLatin1(filter_item::Today)))
        return QStringLiteral("Сегодня, ") + mrl::data::format::dateText(m_values.DateFrom);
    if (m_menu.IsChecked(QString::fromLatin1(filter_item::FromPreviousDay)) ||
        m_menu.IsChecked(QString::fromLatin1(filter_item::ArbitraryRange)))
        return QStringLiteral("с ") + mrl::data::format::dateText(m_values.DateFrom) + QStringLiteral(" по ") +
               mrl::data::format::dateText(m_values.DateTo);
    // Reached when the filter is on but no kind is marked.
    return {};
}

void TDateFilter::Save(TSectionIni &section) const
{
    const auto writeDate = [&section](const QString &prefix, const QDate &date) {
        section.WriteInteger(prefix + QStringLiteral(":Год"), date.year());
        section.WriteInteger(prefix + QStringLiteral(":Месяц"), date.month());
        section.WriteInteger(prefix + QStringLiteral(":День"), date.day());
    };
    // An invalid date writes none of its three keys; Restore has a default for each key it reads.
    if (m_values.DateFrom.isValid())
        writeDate(QStringLiteral("Начало"), m_values.DateFrom);
    if (m_values.DateTo.isValid())
        writeDate(QStringLiteral("Конец"), m_values.DateTo);
    section.WriteBool(QStringLiteral("Отбор по дате"), IsOn());
    section.WriteBool(QStringLiteral("Произвольный диапазон"),
                      m_menu.IsChecked(QString::fromLatin1(filter_item::ArbitraryRange)));
    section.WriteBool(QStringLiteral("Сегодняшний день"), m_menu.IsChecked(QString::fromLatin1(filter_item::Today)));
    section.WriteBool(QStringLiteral("Начиная с предыдущего дня"),
                      m_menu.IsChecked(QString::fromLatin1(filter_item::FromPreviousDay)));
    section.WriteBool(QStringLiteral("Отбор за год"), m_menu.IsChecked(QString::fromLatin1(filter_item::Year)));
    // Which quarter or month it was isn't written: Restore works it out from the key
    // "Начало:Месяц".
    section.WriteBool(QStringLiteral("Квартал"), m_menu.IsChecked(QString::fromLatin1(filter_item::QuarterMenu)));
    section.WriteBool(QStringLiteral("Месяц"), m_menu.IsChecked(QString::fromLatin1(filter_item::MonthMenu)));
}

// Sets marks and dates only, without the refresh hook or UpdateButton. IsOn() is read from the
// menu and not from the section, so the enabled state of DatesOff must be right before the call.
void TDateFilter::Restore(const TSectionIni &section, const QDate &today)
{
    for (const char *item : DateFilterItems)
        if (qstrcmp(item, filter_item::DatesOff) != 0)
            m_menu.SetChecked(QString::fromLatin1(item), false);

    const auto year = [&](const QString &key) {
        const int y = section.ReadInteger(key, today.year());
        // A saved year outside 1994 to 2093 is replaced by the year of today.
        return y < 1994 || y > 2093 ? today.year() : y;
    };
    const int startYear = year(QStringLiteral("Начало:Год"));
    const int endYear = std::max(year(QStringLiteral("Конец:Год")), startYear);
    int startMonth = section.ReadInteger(QStringLiteral("Начало:Месяц"), 1);
    if (startMonth < 1 || startMonth > 12)
        startMonth = 1;
    const bool range = section.ReadBool(QStringLiteral("Произвольный диапазон"), false);
    m_menu.SetChecked(QString::fromLatin1(filter_item::ArbitraryRange), range);

    // With the filter off the saved dates are restored as well, so they are at hand when it is
    // switched on again.
    if (range || !IsOn()) {
        // A saved day beyond the month's end is taken as its last day.
        const auto build = [&section](const QString &prefix, int y, int defMonth, int defDay) {
            int m = section.ReadInteger(prefix + QStringLiteral(":Месяц"), defMonth);
            if (m < 1 || m > 12)
                m = defMonth;
            // The month is checked first because an invalid one has 0 days, and clamp needs an
            // upper limit not below 1. A saved 31 in April becomes 30, a saved 0 becomes 1.
            const int d = std::clamp(section.ReadInteger(prefix + QStringLiteral(":День"), defDay), 1,
                                     QDate(y, m, 1).daysInMonth());
            return QDate(y, m, d);
        };
        m_values.DateFrom = build(QStringLiteral("Начало"), startYear, 1, 1);
        m_values.DateTo = std::max(build(QStringLiteral("Конец"), endYear, 12, 31), m_values.DateFrom);
        return;
    }
    // The first flag found true decides. This kind and the next are counted from today, not from
    // the saved dates, so they move on with the calendar.
    if (section.ReadBool(QStringLiteral("Сегодняшний день"), false)) {
        m_menu.SetChecked(QString::fromLatin1(filter_item::Today), true);
        m_values.DateFrom = m_values.DateTo = today;
    } else if (section.ReadBool(QStringLiteral("Начиная с предыдущего дня"), false)) {
        m_menu.SetChecked(QString::fromLatin1(filter_item::FromPreviousDay), true);
        m_values.DateFrom = today.addDays(-1);
        m_values.DateTo = today;
    } else if (section.ReadBool(QStringLiteral("Отбор за год"), false)) {
        m_menu.SetChecked(QString::fromLatin1(filter_item::Year), true);
        m_values.DateFrom = QDate(startYear, 1, 1);
        m_values.DateTo = QDate(startYear, 12, 31);
    } else if (section.ReadBool(QStringLiteral("Квартал"), false)) {
        // Zero-based, unlike indexIn: start month 5 gives (5 - 1) / 3 = 1, the second quarter,
        // from 1 * 3 + 1 = month 4 to the end of 1 * 3 + 3 = month 6.
        const int q = (startMonth - 1) / 3;
        m_menu.SetChecked(QString::fromLatin1(filter_item::QuarterMenu), true);
        m_menu.SetChecked(QString::fromLatin1(kQuarters[q]), true);
        m_values.DateFrom = QDate(startYear, q * 3 + 1, 1);
        m_values.DateTo = monthRange(q * 3 + 3, startYear).second;
    } else {
        // Also the fallback when no flag is set: a section without any of these keys gives January
        // of today's year.
        m_menu.SetChecked(QString::fromLatin1(filter_item::MonthMenu), true);
        m_menu.SetChecked(QString::fromLatin1(kMonths[startMonth - 1]), true);
        std::tie(m_values.DateFrom, m_values.DateTo) = monthRange(startMonth, startYear);
    }
}

} // namespace tvrx
