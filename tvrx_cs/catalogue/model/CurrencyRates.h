#pragma once
// Currency codes (VALUTCOD) and their rates by date (COTIRVAL), and the
// routines through which the program gets the rouble rate of a currency.
//
//   bool failed = false;
//   const double rate = CalcCurrencyRate(db, "USD", failed, QDate::currentDate());
//
// The rouble rate of a currency on a day is its own rate of exactly that
// day times the rate of its related currency (RELCOD) of the same day; an
// earlier rate is never carried forward. Rates are looked up by the whole
// day, whatever time of day the caller's value or the stored row carries.
// A rate below MinCurrencyRate (0, a negative or a mistyped tiny value)
// counts as missing: it is never returned, and the asking routines ask for
// it as for a missing one.
//
// What is missing is asked for through CurrencyPrompts(), which the
// currency windows fill (tests put fakes there); a cancelled question ends
// the call with mrl::Abort, so the caller never prices with a rate nobody
// gave.

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

constexpr double MinCurrencyRate = 0.0009;
constexpr int CurrencyCodeLength = 8;
constexpr int CurrencyNameLength = 120;
// The pick-list text that stands for "no related currency".
extern const QString NoRelatedCurrencyText; // "<conv>"

// Trimmed, upper case, at most 8 characters.
QString NormalizeCurrencyCode(const QString &code);

// A new currency as the new-currency dialog gives it.
struct TNewCurrency {
    QString Code;
    QString Name;
    QString Related; // empty: freely convertible
};

struct TCurrencyPrompts {
    // The rate dialog for Code: Date may be changed by the user (in/out),
    // Rate is what was typed (at least MinCurrencyRate). False: cancelled.
    std::function<bool(const QString &code, QDate &date, double &rate)> askRate;
    // The new-currency dialog prefilled with Code. False: cancelled.
    std::function<bool(const QString &code, TNewCurrency &currency)> askNewCurrency;
    // The user's right to a function ("N105": entering a missing rate).
    std::function<bool(const QString &function)> allowed;
};
TCurrencyPrompts &CurrencyPrompts();

// True when the code (normalised) is in VALUTCOD; Related := its RELCOD,
// empty when it has none or the code is unknown.
bool FindCurrencyCode(const mrl::db::Database &db, const QString &code, QString &related);

// The stored rate of Code on the day of When; never asks. False (Rate 0)
// when there is none or it is below MinCurrencyRate.
bool RateExistsOnDate(const mrl::db::Database &db, const QString &code, double &rate, const QDateTime &when);
inline bool RateExistsOnDate(const mrl::db::Database &db, const QString &code, double &rate, const QDate &day)
{
    return RateExistsOnDate(db, code, rate, day.startOfDay());
}

// The rate of Code on the day of When. A missing one is asked for (right
// N105 needed: "Нет доступа к вводу новой котировки !"), stored and
// returned; When becomes the day the user chose for it, so the caller knows
// which day the returned rate belongs to. Cancelled: mrl::Abort.
double GetRateOnDate(const mrl::db::Database &db, const QString &code, QDateTime &when);
double GetRateOnDate(const mrl::db::Database &db, const QString &code, QDate &day);

// The rouble rate of Code on the day: own rate times the related rate of
// the same day (the day the own rate came from when the user chose
// another). An unknown code is asked for with the new-currency dialog.
// Failed is false on success.
double CalcCurrencyRate(const mrl::db::Database &db, const QString &code, bool &failed, const QDateTime &when);
inline double CalcCurrencyRate(const mrl::db::Database &db, const QString &code, bool &failed, const QDate &day)
{
    return CalcCurrencyRate(db, code, failed, day.startOfDay());
}

// The new-currency dialog for Code; the currency is stored and Related is
// the related currency chosen. Cancelled: mrl::Abort.
bool AddCurrencyDialog(const mrl::db::Database &db, const QString &code, QString &related);

// Every currency of the text field cod_valt of the open Query, and its
// related currency, gets a rate on the day, asking for what is missing.
void CheckQueryCurrencyRates(const mrl::db::Database &db, mrl::data::DataSet &query, const QDate &day);

// --- writing ---------------------------------------------------------------
// Checks of what a user typed; each raises mrl::Error with the message.
void CheckCurrencyName(const QString &name);              // "Введите название валюты !"
void CheckRateDate(const QDate &day);                      // any valid day
void CheckRateValue(const QVariant &rate);                 // missing, not a number, below the minimum

// VALUTCOD_CHECK: whether the code is in VALUTCOD.
bool CurrencyCodeExists(const mrl::db::Database &db, const QString &code);
// Writes a currency through the server's guarded statements.
void InsertCurrency(const mrl::db::Database &db, const TNewCurrency &currency);
void UpdateCurrency(const mrl::db::Database &db, const QString &oldCode, const TNewCurrency &currency);
// Refused while it has rates or other currencies are quoted through it.
void DeleteCurrency(const mrl::db::Database &db, const QString &code);
// Stores Rate as the rate of Code on Day: a row of that day is replaced,
// else one is added.
void StoreCurrencyRate(const mrl::db::Database &db, const QString &code, const QDate &day, double rate);
void DeleteCurrencyRate(const mrl::db::Database &db, const QString &code, const QDate &day);
// RELCOD IS NULL, in VALUTCOD's order.
QStringList ListConvertibleCodes(const mrl::db::Database &db);

} // namespace tvrx
