#pragma once
// The functions a CRM print form types into its text, and the amounts and
// numbers they write:
//
//   =СУММА(ТВР_СУММАРУБ,*,1)        the column's total over its data set
//   =ПРОПИСЬЮ(1234.56)              "Одна тысяча двести тридцать четыре  руб. 56 коп."
//   =ОТВЛИЦО(ОРГ_КРАТКО,1,Р,И)      a responsible person's name in a case
//   =ВЫЧИСЛИТЬ([2+3]*4;0)           "20"
//
// Numbers are read and written with the program's "." for the decimals.
// Amounts are kept in ten-thousandths, as the money type is.

#include "crm/printing/model/PrintBookmarks.h"

#include <QString>

#include <optional>

namespace crm {

// The function names in the order a document is searched for them.
const QStringList &TemplateFunctionNames(); // "=СУММА(", "=ПРОПИСЬЮ(", ...

// Text to an amount in ten-thousandths: an optional sign, digits and "."
// (more than four decimals rounded); no blanks. Empty when it is none.
std::optional<qint64> CurrencyOfText(const QString &text);
// The amount as the program writes money: its decimals without trailing
// zeros ("1234.5", "12").
QString CurrencyText(qint64 tenThousandths);

// Rounds to the currency's Decimals (0.01 for 2 or fewer, 0.001 for 3,
// unchanged for 4 or more), halves away from zero.
qint64 RoundCurrency(qint64 tenThousandths, int decimals = 2);
// Value rounded to Decimals, halves away from zero.
double RoundDigits(int decimals, double value);

// The amount in words with its units: the words of the roubles, then
// Major, a blank, the kopecks as two digits, a blank and Minor; the first
// letter capital. A negative amount is spelled as the positive one;
// kopecks round half away from zero and 100 of them carry into the
// roubles (12.999 gives 13 and 00).
QString SpellAmount(qint64 tenThousandths, const QString &major, const QString &minor);

// "=ВЫЧИСЛИТЬ(expression[;decimals])": "[" and "]" group, "*" and "/" bind
// before "+" and "-"; empty when the text does not compute.
std::optional<QString> CalculateExpression(const QString &functionText);

struct TFunctionResult {
    bool ok = false;
    QString value; // the result, or the error text after "Ошибка! "
};

// One function's text from "=" to its first ")" after the name. Raises
// mrl::Error when a row of "=СУММА(" does not compute (that ends a filling).
TFunctionResult EvaluateTemplateFunction(const QString &text, const TDsArray &ds, const TPrintSources &sources);

} // namespace crm
