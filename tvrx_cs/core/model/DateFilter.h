#pragma once
// The document-date range of the global filter: the kind items of the
// submenu "Диапазон дат документа" (N36) turned into bounds, the range
// removed by "&Снять отбор по дате" (N66), its text for the caption, and
// its keys in section Select of variraze.ini.
//
// The range is on while N66 is enabled; the kind items say how it was
// chosen. The dates stay in DateFrom and DateTo when it is switched off.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace tvrx {

class IFilterMenu;
class TSectionIni;
struct TOtborValues;

// The 23 date items: the six kinds, N66, the four quarters and the twelve months.
extern const char *const DateFilterItems[23];
extern const int DateFilterItemCount;

// Bounds "dd.mm" of a quarter or month item for a DateFrom in Year;
// nothing for other items.
std::optional<std::pair<QString, QString>> DateItemBounds(const QString &item, int year);
// A bound text: "dd.mm" takes Year, "dd.mm.yyyy" is a full date. Raises
// mrl::Error for a text that is no date.
QDate ParseBoundText(const QString &text, int year);

// The last day of Month in Year by the range rule of the date items
// (February has 29 days in years divisible by 4).
int DateItemMonthDays(int month, int year);

class TDateFilter {
public:
    struct Hooks {
        // After the range changed or was removed: the refresh of the filtered
        // windows (and the recalculation of the windows that ask for it).
        std::function<void()> refresh;
        // Whether the current user may use a function (the rights).
        std::function<bool(const QString &)> allowed;
        // The closed-period date of the chosen warehouses; invalid: none.
        std::function<QDate()> closedPeriod;
        // The refusal of the removal.
        std::function<void(const QString &)> inform;
    };

    TDateFilter(IFilterMenu &menu, TOtborValues &values, Hooks hooks);

    bool IsOn() const;

    // Unchecks the 23 items and enables N66.
    void ClearDateFilterChecks();
    // From two bound texts; a user without the right "ClosePeriod" never
    // gets a range that starts before the closed-period date. Raises
    // mrl::Error for a bound that is no date, leaving the range as it was.
    void SetDateRangeFilter(const QString &startText, const QString &endText);
    void SetFilterDates(const QDate &from, const QDate &to);

    // A click of a quarter, month, today (N55) or previous-day (N56) item;
    // nothing when the item is checked already. False for other items.
    bool ChooseKind(const QString &item);
    // The year confirmed in the year dialog (N52).
    void ChooseYear(int year);
    // The range confirmed in the range dialog (N94).
    void ChooseRange(const QDate &from, const QDate &to);
    // N66: refused with a message for users without "N66", or without
    // "ClosePeriod" while a closed period is set; true when removed.
    bool RemoveDateFilter();

    // The date part of the caption; empty while the range is off.
    QString DateFilterText() const;

    // Keys of section Select.
    void Save(TSectionIni &section) const;
    // At start-up (and after a change of user or server): the kind items
    // unchecked, the range rebuilt from the saved keys. Today is passed in.
    void Restore(const TSectionIni &section, const QDate &today);

private:
    void check(const char *item, bool on);
    void refresh();

    IFilterMenu &m_menu;
    TOtborValues &m_values;
    Hooks m_hooks;
};

} // namespace tvrx
