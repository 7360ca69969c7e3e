#pragma once
// The menu "Отбор": the program-wide period and organisation filter, the
// main window's caption that shows it, and its state kept in [Otbor] of
// pmx_sclad.ini between runs.
//
//   SetMonth(filter, 3, today);                     // "Март 2004 год."
//   window.setWindowTitle(MainCaption(filter));
//   SaveFilter(ini, filter);   ...   RestoreFilter(ini, today, &messages);

#include <QDate>
#include <QString>
#include <QStringList>

namespace stockmini {

// Other: a saved period whose item no tick names.
enum class PeriodKind { None, Year, Quarter, Month, Range, Today, Other };

struct PeriodFilter {
    PeriodKind kind = PeriodKind::None; // "Диапазон дат" ticked unless None
    int quarter = 0;                    // the ticked quarter (1-4) or month (1-12)
    int month = 0;
    QDate from, to;                     // invalid: no period
    QString text;                       // the period's wording in the caption
    QString organisation;               // otborg: a counterparty code, empty for none

    bool hasPeriod() const { return kind != PeriodKind::None; }
};

// "Январь" ... "Декабрь".
const QStringList &MonthItems();

// The year a quarter or month falls in: that of the period's start, else Today's.
int FilterYear(const PeriodFilter &f, const QDate &today);

void SetYear(PeriodFilter &f, int year);
void SetQuarter(PeriodFilter &f, int quarter, const QDate &today);
void SetMonth(PeriodFilter &f, int month, const QDate &today);
// Today, the whole day: documents of any hour of it pass.
void SetToday(PeriodFilter &f, const QDate &today);
// The two dates as typed (no check of their order).
void SetRange(PeriodFilter &f, const QDate &from, const QDate &to);
// "Снять отбор по дате".
void ClearPeriod(PeriodFilter &f);

// "Склад ответственного хранения", then ", " and the period's wording, then
// ", " and the organisation's code.
QString MainCaption(const PeriodFilter &f);

// [Otbor] at exit: the tick keys, the six date keys (no period: 30.12.1899)
// and "otborg".
void SaveFilter(const QString &iniPath, const PeriodFilter &f);
// [Otbor] at start. A value that is no number, no flag or no date takes
// its default and adds one message naming the file and the key to
// Messages; the other keys are read as they stand.
PeriodFilter RestoreFilter(const QString &iniPath, const QDate &today, QStringList *messages);

} // namespace stockmini
