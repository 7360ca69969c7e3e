#pragma once
// Dates typed by the user.

#include <QDate>
#include <QString>

namespace tvrx {

// 0 for a month outside 1..12.
int DaysInMonthOf(int month, int year);
// "dd.mm.yy" or "dd.mm.yyyy": two-digit years up to 93 are 20xx, 94..99
// 19xx, three-digit ones gain 1000. A year outside 1700..2093 is warned
// about, not refused. Raises mrl::Error for a text that is no date.
QDate StrToDateChecked(const QString &text);

} // namespace tvrx
