#pragma once
// What the small dialogs of the main window show, without widgets: the year
// range of the year filter, the about box's lines, the calendar's captions
// and moves, and the formula functions of "Стандартные функции".

#include <QDate>
#include <QString>
#include <QStringList>

namespace tvrx {

inline constexpr int kFirstFilterYear = 1994;
inline constexpr int kLastFilterYear = 2093;
// The year of a filter start date (the text after the second "." of
// dd.mm.yyyy); the current year for an invalid date.
int FilterStartYear(const QDate &start);

// "Неизвестен", "MS SQL Server 6.5", ... by the server edition code.
QString ServerKindText(int edition);
// "Версия - " and the version, at most 59 characters.
QString AboutVersionText(const QString &version);
// "Сервер: " and the kind.
QString AboutServerText(int edition);

// The calendar's captions: on creation (month, year, two blanks), after a
// button (month and year) and after a key ("Календарь  ", year, two
// blanks, month). Month names are the system locale's long ones.
QString CalendarCreateCaption(const QDate &date);
QString CalendarButtonCaption(const QDate &date);
QString CalendarKeyCaption(const QDate &date);
// Page Up/Down move a month, with Ctrl a year; other keys keep the date.
QDate CalendarKeyMove(const QDate &date, int key, bool ctrl);

// The functions of the first tab, their explanations in the same order, and
// those of the second tab with their choices.
QStringList StdFunctionNames();
QStringList StdFunctionComments();
QStringList StdParamFunctionNames();
QStringList StdOrgFieldNames();
QStringList StdSignerNames();
// "=" + Function + "(" + Argument + ")" ("( )" without one).
QString StdFunctionCall(const QString &function, const QString &argument = {});

} // namespace tvrx
