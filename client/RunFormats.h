#pragma once
// The number and date formats of the whole run: decimal ".", thousands ",",
// dates day.month.year. Fixed once at start-up; every conversion of the
// program goes through QLocale::c() underneath, so the machine's locale
// never leaks in.

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tvrx {

extern const QChar ProgramDateSeparator;   // '.'
// "dd.MM.yyyy": the program's "dd.mm.yyyy" written the way Qt reads it
// (in Qt "mm" would be minutes).
extern const QString ProgramDateFormat;
// The edit mask "99.99.9999;1; " of date fields: two digits, separator, two
// digits, separator, four digits; separators kept in the text; blanks shown
// for unfilled positions.
extern const QString ProgramDateMask;

// Sets the run's formats; called once at start-up before any window exists.
void FixRunFormats();
// Qt's own buttons and dialogs ("Yes", "Cancel"...) speak Russian as the
// rest of the program; called once after the application object is made.
void InstallQtRussian();
// The start of a program with windows: Qt's texts in Russian, the run's
// fixed formats, and the run's arguments (without the program's name) as
// the command line whose key=value parameters override ini keys; gives
// those arguments. Called once the application exists.
QStringList StartProgramRun();
// The run's language for the names of months and days: Russian, whatever
// the machine's locale; numbers and dates keep the formats above.
QLocale ProgramLanguage();
// "Январь" … "Декабрь": the long name of Month standing alone, with a
// capital, as a calendar's heading writes it.
QString LongMonthName(int month);

// A number with Decimals decimals, "." as decimal point, no thousands
// separator; -1 decimals: the shortest exact form (up to 15 digits).
QString FormatFloat(double value, int decimals = -1);
// Reads "12.5", "-3", "1e3"; no thousands separators, no infinity or NaN.
double StrToFloat(const QString &text, bool *ok = nullptr);
QString FormatDate(const QDate &date);
// "dd.mm.yyyy" with one- or two-digit day and month; invalid QDate otherwise.
QDate ParseDate(const QString &text);

} // namespace tvrx
