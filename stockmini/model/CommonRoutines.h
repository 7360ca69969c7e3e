#pragma once
// Rounding and the words of stockmini's printed forms.
//
//   RoundToStep(100, 1.125)          // 1.13
//   SumInWords(212100)               // "Двадцать один рубль 21 копейка"
//   CountInWords("21")               // "двадцать одно " (the caller adds the noun)

#include "platform/base/DecimalRound.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace stockmini {

// A date as the program writes it everywhere: "dd.mm.yyyy".
QString DateText(const QDate &date);

using mrl::RoundToStep;

// An amount given in ten-thousandths of a rouble, in words with its
// kopecks as two digits (further decimals cut off): "Ноль рублей 50 копеек",
// "Одна тысяча рублей 00 копеек". For 0 up to below 10^12 roubles.
QString SumInWords(std::int64_t tenThousandths);

// A whole number given as decimal text (a leading "-" allowed), neuter, in
// the words the forms put before "наименование"; the last word keeps its
// blank: "одно ", "две тысячи пять ", "ноль", "минус семь ". At most 18
// digits are read, further ones on the left ignored.
QString CountInWords(const QString &number);

} // namespace stockmini
