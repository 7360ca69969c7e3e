#pragma once
// Amounts and numbers as a Russian Windows locale formats them for the
// fiscal-printer traces: the currency format ("1 234,50р.") and the general
// number format ("1,5").

#include <QString>

namespace mrl::winfmt {

QString Currency(double value);
QString General(double value);

} // namespace mrl::winfmt
