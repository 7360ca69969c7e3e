#pragma once
// Amounts, dates and numbers in Russian words, as printed documents state
// them ("сумма прописью"):
//
//   FormatMoneyInWords(1234.5)        // "Одна тысяча двести тридцать четыре рубля 50 копеек"
//   FormatCurrencyInWords("USD", 100.5) // "Сто USD # 50 "
//   FormatDateInWords(QDate(2008, 3, 5)) // "5 марта 2008 г."
//
// Whole numbers up to 999 999 999 999 are spelled; a larger one raises
// mrl::Error rather than losing its leading digits. The choice of a word's
// ending by the number before it (рубль, рубля, рублей) is NumberFormOf,
// one rule for every counted noun.

#include <QDate>
#include <QString>

namespace mrl::words {

enum class Gender { Masculine = 1, Feminine = 2 };

// The noun form a number asks for, by its last two digits: One for 1, 21,
// 101 (not 11, 111); Few for 2 to 4, 22, 1002 (not 12 to 14, 112 to 114);
// Many for the rest.
enum class NumberForm { One, Few, Many };
NumberForm NumberFormOf(long long number);

// The three forms of a noun, picked by a number.
struct NounForms {
    QString one, few, many;
    const QString &of(long long number) const;
};

// Three digits in words ("105" -> "сто пять"); a blank or other non-digit
// counts as 0. Empty places leave leading blanks, which callers trim.
QString FormatHundredsInWords(const QString &threeDigits, Gender gender);
// The whole part (of the value fixed to thousandths) in words, masculine:
// "Ноль" for 0; empty leading groups leave leading blanks. Raises mrl::Error
// from 10^12 on.
QString FormatNumberInWords(long double value);
// "Одна тысяча двести тридцать четыре рубля 50 копеек"; words and kopecks
// come from one text of the value rounded to kopecks.
QString FormatMoneyInWords(long double value);
// The amount with Name + " #" (7 characters at most) for the roubles and no
// word after the cents.
QString FormatCurrencyInWords(const QString &name, long double value);
// The same without its last 5 characters (the "#" and the cents).
QString FormatCurrencyInWordsNoCents(const QString &name, long double value);
// "31 декабря 2009 г."; empty for a null date.
QString FormatDateInWords(const QDate &date);
// A string of digits (18 at most) in words with the gender of the counted
// noun, from the units up to квадриллионы: "21" feminine -> "двадцать одна";
// all zeros give "ноль". No blanks at either end.
QString SpellInteger(const QString &digits, Gender gender);
// A number with its fraction of up to nine decimals, the fraction named by
// its digits: "Одна целая пять десятых", "Минус ноль целых пять сотых".
// Raises mrl::Error when the whole part has more than 18 digits.
QString NumberWithFractionInWords(long double value);
// Words whose last word is "один" with "одно" in its place: a neuter noun
// follows ("одно наименование", "двадцать одно").
QString NeuterOne(const QString &words);
// A count with its noun, neuter: "Одно наименование", "Сто одиннадцать
// наименований" (один becomes одно only as the last word).
QString FormatCountInWords(long long count, const NounForms &noun);

} // namespace mrl::words
