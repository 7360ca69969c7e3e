// The evaluator's own functions: dates, numbers, texts, INPUT and the
// amounts in words. The program's document and filter functions register
// their places elsewhere.

#include "client/Evaluator.h"
#include "client/NumberWords.h"
#include "platform/data/DisplayFormat.h"

#include <cmath>

namespace mrl::eval {

namespace {

using Args = TEvalArgs;

// The count is checked first, so that argument 0 exists when its kind is tested. Further arguments
// are let through, which the functions with optional ones rely on.
void needNumber(Args &a) { a.need(1), a.needKind(0, ekNumber); }
void needString(Args &a) { a.need(1), a.needKind(0, ekString); }
void needDate(Args &a) { a.need(1), a.needKind(0, ekDate); }

// Half to the even whole number, as the platform rounds.
long long roundEven(long double v) { return (long long)std::nearbyintl(v); }

// Takes exactly three arguments. The result takes over the kind of the chosen one, so the two
// alternatives may differ in kind.
void fnIf(Args &a)
{
    if (a.count() != 3)
        RaiseEvalError(11);
    a.needKind(0, ekBoolean);
    a.result = a[0].flag ? a[1] : a[2];
}

// Part 0 gives the day, 1 the month and anything else the year.
void fnDatePart(Args &a, int part)
{
    needDate(a);
    const QDate d = EvalQDate(a[0].date);
    SetEvalNumber(a.result, part == 0 ? d.day() : part == 1 ? d.month() : d.year());
}

void fnAbs(Args &a)
{
    needNumber(a);
    SetEvalNumber(a.result, std::fabs(a[0].number));
}

void fnToday(Args &a) { SetEvalDate(a.result, EvalDateOf(QDate::currentDate())); }

// Without a format the number gets the evaluator's usual text form; with one it is narrowed to
// double for the formatter.
void fnFFormat(Args &a)
{
    needNumber(a);
    if (a.count() < 2) {
        SetEvalString(a.result, GetEvalString(a[0]));
        return;
    }
    a.needKind(1, ekString);
    SetEvalString(a.result, mrl::data::format::formatFloat(a[1].text, double(a[0].number)));
}

// Counts UTF-16 units, so a character outside the basic plane counts as two.
void fnStrLen(Args &a)
{
    needString(a);
    SetEvalNumber(a.result, a[0].text.size());
}

void fnUpCase(Args &a)
{
    needString(a);
    SetEvalString(a.result, a[0].text.toUpper());
}

// Positions count from 1. A start below 1 becomes 1 without shortening the length: "abcdef", 0, 3
// gives "abc". A fractional 2.5 is rounded to 2, and 3.5 to 4.
void fnCopy(Args &a)
{
    a.need(3);
    a.needKind(0, ekString);
    a.needKind(1, ekNumber);
    a.needKind(2, ekNumber);
    long long start = roundEven(a[1].number), length = roundEven(a[2].number);
    if (start < 1)
        start = 1;
    const QString &s = a[0].text;
    // A start past the end or a length of zero or less gives an empty text, not an error.
    if (length <= 0 || start > s.size()) {
        SetEvalString(a.result, QString());
        return;
    }
    // The length is capped at the text's size before the conversion to qsizetype; mid() itself
    // stops at the end of the text.
    SetEvalString(a.result, s.mid(qsizetype(start - 1), qsizetype(std::min<long long>(length, s.size()))));
}

// The text sought comes first, the text searched second. The result counts from 1: "c" in "abc" is
// found at index 2 and gives 3, while a miss, -1, gives 0.
void fnPos(Args &a)
{
    a.need(2);
    a.needKind(0, ekString);
    a.needKind(1, ekString);
    SetEvalNumber(a.result, a[1].text.indexOf(a[0].text) + 1);
}

// Blanks around the number are ignored, but the error quotes the text as it was passed.
void fnStr2Float(Args &a)
{
    needString(a);
    const std::optional<double> v = mrl::data::format::parseNumber(a[0].text.trimmed());
    if (!v)
        throw mrl::Error(QStringLiteral("\"%1\" не является числом").arg(a[0].text));
    SetEvalNumber(a.result, *v);
}

void fnNumSpell(Args &a)
{
    needNumber(a);
    SetEvalString(a.result, mrl::words::FormatMoneyInWords(a[0].number));
}

void fnNumSpellEx(Args &a)
{
    needNumber(a);
    SetEvalString(a.result, mrl::words::NumberWithFractionInWords(a[0].number));
}

// Date 0 stands for no date and gives an empty text.
void fnRusDate(Args &a)
{
    needDate(a);
    SetEvalString(a.result, a[0].date == 0 ? QString() : mrl::words::FormatDateInWords(EvalQDate(a[0].date)));
}

// The expression passes the amount first and the currency second; the word routine takes them the
// other way round.
void fnNumSpellV(Args &a)
{
    a.need(2);
    a.needKind(0, ekNumber);
    a.needKind(1, ekString);
    SetEvalString(a.result, mrl::words::FormatCurrencyInWords(a[1].text, a[0].number));
}

// The currency name is optional and cut to its first four characters; without it the routine gets
// an empty name.
void fnIntSpell(Args &a)
{
    needNumber(a);
    QString name;
    if (a.count() >= 2) {
        a.needKind(1, ekString);
        name = a[1].text.left(4);
    }
    SetEvalString(a.result, mrl::words::FormatCurrencyInWordsNoCents(name, a[0].number));
}

} // namespace

// INPUT and DT_STR reach the program through the dialog and the period
// source that Evaluator.cpp keeps.
void EvalFnInput(TEvalArgs &a);
// Declared outside the unnamed namespace, since inside it the names would be local to this source
// and not link to their definitions.
void EvalFnDtStr(TEvalArgs &a);

namespace detail {

// Binds each place to its function. Day, month and year share one function, so small lambdas
// supply the part number.
void RegisterBuiltInEvalFunctions()
{
    RegisterEvalFunction(place::If, fnIf);
    RegisterEvalFunction(place::Day, [](Args &a) { fnDatePart(a, 0); });
    RegisterEvalFunction(place::Month, [](Args &a) { fnDatePart(a, 1); });
    RegisterEvalFunction(place::Year, [](Args &a) { fnDatePart(a, 2); });
    RegisterEvalFunction(place::Abs, fnAbs);
    RegisterEvalFunction(place::Date, fnToday);
    RegisterEvalFunction(place::FFormat, fnFFormat);
    RegisterEvalFunction(place::StrLen, fnStrLen);
    RegisterEvalFunction(place::UpCase, fnUpCase);
    RegisterEvalFunction(place::Copy, fnCopy);
    RegisterEvalFunction(place::Pos, fnPos);
    RegisterEvalFunction(place::Input, EvalFnInput);
    RegisterEvalFunction(place::Str2Float, fnStr2Float);
    RegisterEvalFunction(place::NumSpell, fnNumSpell);
    RegisterEvalFunction(place::NumSpellEx, fnNumSpellEx);
    RegisterEvalFunction(place::RusDate, fnRusDate);
    RegisterEvalFunction(place::NumSpellV, fnNumSpellV);
    RegisterEvalFunction(place::IntSpell, fnIntSpell);
    RegisterEvalFunction(place::DtStr, EvalFnDtStr);
}

} // namespace detail

} // namespace mrl::eval
