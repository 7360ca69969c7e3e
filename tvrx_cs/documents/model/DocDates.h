#pragma once
// Dates of documents: public holidays, control terms over working days,
// the days box, the server's date, the closed period and its
// confirmation, tax-invoice numbers from the database, and the keyboard
// layout fix of scanned serial numbers.
//
// Dates go to the database bound as dates, so no connection needs its
// date order switched (EnsureDateFormatDmy has nothing left to do).

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tvrx {

// The fixed public holidays (day, month).
bool IsHoliday(const QDate &date);
// Date moved N days on; with WorkingDays every Saturday, Sunday and holiday
// passed adds a day (a holiday on a weekend two). |N| over 10000 warns
// "Контрольный срок превышает разумные пределы! Расчет отменен" and gives
// the date back; N of 0 or less gives it back too.
QDate AddDaysSkipHolidays(int n, bool workingDays, const QDate &date);
// Days from Start to End: calendar days without WorkingDays (or when Start
// is not before End); with it a working day counts 1, a weekend day or a
// weekday holiday 0, a holiday on a weekend -1.
int WorkDaysBetween(bool workingDays, const QDate &start, const QDate &end);

// The control term from the days box: the document date (today when it is
// none) plus a whole number of calendar days. Nullopt for a blank box and,
// after a message, for a text that is no whole number.
std::optional<QDate> ControlTermFromDays(const QDate &docDate, const QString &daysText);

// The database server's current date and time (the dialect's clock);
// errors pass to the caller.
QDateTime GetSQLServerDate(mrl::db::Database db);

// The closed period of the login for document entry.
struct TClosedPeriod {
    QDate date;                 // invalid: none
    bool allClosed = false;     // CORR_CLOSE denied: everything before the date
    bool notBillsAllowed = false; // CORR_CLOSE_NOTSCHET allowed
    bool accountedAllowed = false; // CORRDEL_CLOSE_UCH allowed
    // Whether a document of that date and kind lies in the closed period
    // for this login ("Период закрыт! Ввод и коррекция запрещены").
    bool refuses(const QDate &docDate, bool isBill, bool accounted) const;
};
struct TClosedPeriodQuestion {
    std::function<bool(const QString &code)> allowed;
    QStringList warehouseIds; // the chosen warehouses; empty: all
};
// The preset closed date of the login (ClosedPeriod.h) when set, else the
// latest closing date of the chosen warehouses; a failing query counts
// everything up to today as closed for this call.
TClosedPeriod GetClosedPeriodDate(mrl::db::Database db, const TClosedPeriodQuestion &question);

// With the SLCTSPRKTK mode: whether one of the warehouses is closed after
// Date; then the user is asked whether to go on. True when the user
// declined; Hit tells whether the question came.
bool ConfirmClosedPeriodChange(mrl::db::Database db, const QList<int> &warehouseIds, const QDate &date,
                               bool specialMode, bool *hit = nullptr);

// A tax-invoice number edit.
struct TNsfEdit {
    QString text;
    bool modified = false;
};
// I_NSF_GET_NEW: mode 3 clears the edit (-1); mode 0 puts the new number
// into it; mode 4 with the text "1", "2" or "3" sets the method. The
// result is the method the procedure answers.
int GetNewNsfNumber(mrl::db::Database db, TNsfEdit &edit, int mode, int idSclad, const QString &text,
                    const QString &ownOrganisation);
// A changed number is registered (mode 2: the counter rises to it).
void CheckNsfNumber(mrl::db::Database db, TNsfEdit &edit, int idSclad, const QString &organisation,
                    const QString &ownOrganisation);

// Cyrillic letters typed on the Russian layout (and Ё, ё, №) replaced by
// the characters of the same keys on the US layout.
QString FixKeyboardLayout(const QString &text);

class TDocEntryModel;
// A tax-invoice number chosen in the list for the outgoing invoice page's
// "По счету" edit: an edit holding a number asks "Заменить номер и дату
// счета-фактуры?" first. The edit takes the number and the page's bill date
// the document's date. False when nothing was chosen or the user kept his.
bool TakeTaxInvoiceNumber(TDocEntryModel &entry, int page, int number);

// The page's control term: mode 0 removes it ("00.00.0000"); otherwise the
// page's days (Contrlr_Date, Contrl_Date, Contrlp_Date) or Days when given
// are added to the document date (AddDaysSkipHolidays with SrokBankDay),
// in mode 1 always, in any other mode only while the page's switch
// (YesContrlr_Date, YesContrl_Date, YesContrlp_Date) is on. No term for
// negative days; an unreadable document date counts as today.
void CalcControlDate(TDocEntryModel &entry, int page, int mode, std::optional<int> days = std::nullopt);

// The day of the document corrected on Page may no longer be corrected:
// the login is refused the page's CorrLastDay right and the document is no
// longer of the last date.
bool CorrectionDayRefused(const TDocEntryModel &entry, int page);
inline constexpr const char *kPeriodClosedText = "Период закрыт! Ввод и коррекция запрещены";

} // namespace tvrx
