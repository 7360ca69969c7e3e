#pragma once
// Rates and conversions of MarelOrder's currency documents. A rate is the
// roubles of one unit of a currency on a day (COTIRVAL); roubles, the empty
// code, are 1 and have no rows. Codes are compared without regard to case.
// A conversion multiplies by the rate of the first currency, divides by the
// rate of the second and rounds once, to the nearest ten-thousandth, ties to
// even: a cross rate is never rounded on its own.
//
//   TValidateCurrencyRatio ratio(db, askTheUser);
//   const auto usd = ConvertByCrossRate({}, "USD", *Fixed4::parse(u"30"), day, ratio.Rates()); // 12 at 2.5

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace orders {

// Roubles for one unit of Code on Date; nothing when the currency has none
// (the operation that needed it is then refused).
using TRateOf = std::function<std::optional<mrl::Fixed4>(const QString &code, const QDate &date)>;

// Asks the user for the quote of a currency on a day ("Добавление
// котировки") and stores it: the quote, or nothing when the user cancelled.
using TEnterCurrencyQuote = std::function<std::optional<mrl::Fixed4>(const QString &code, const QDate &date)>;

// The rate reader: the quote of that very day (for a currency quoted
// through a related one, times the related one's: mrl::db::CurrencyQuote);
// a missing one asked through Enter (when given); a stored quote of 0 or
// less refuses without asking.
class TValidateCurrencyRatio {
public:
    explicit TValidateCurrencyRatio(mrl::db::Database db, TEnterCurrencyQuote enter = {});
    std::optional<mrl::Fixed4> GetRate(const QString &code, const QDate &date) const;
    TRateOf Rates() const;

private:
    mrl::db::Database m_db;
    TEnterCurrencyQuote m_enter;
};

// The two rates a conversion From -> To multiplies and divides by; both 1
// when the codes are equal (nothing read).
struct TCrossRate {
    mrl::Fixed4 from, to;
    double value() const { return from.toDouble() / to.toDouble(); }
};

std::optional<TCrossRate> GetCrossRate(const QString &from, const QString &to, const QDate &date, const TRateOf &rates);

// Amount of From in To on Date; nothing when a rate is missing or the
// result does not fit.
std::optional<mrl::Fixed4> ConvertByCrossRate(const QString &from, const QString &to, mrl::Fixed4 amount,
                                              const QDate &date, const TRateOf &rates);

// --- the quote dialog's data ------------------------------------------------

// The latest quote of Code dated before Date; 0 when there is none.
mrl::Fixed4 LatestQuoteBefore(mrl::db::Database db, const QString &code, const QDate &date);

// "Значение котировки должно быть больше 0" for a quote of 0 or less, else empty.
QString CheckQuoteValue(mrl::Fixed4 quote);

// A quote of that day stored already (by another workstation meanwhile).
class EQuoteExists : public mrl::Error {
public:
    EQuoteExists() : mrl::Error(QStringLiteral("Котировка за эту дату уже существует")) {}
};

// Stores the quote of Code on Date in one transaction, the currency itself
// added (named by its code) when VALUTCOD lacks it. A quote of that day
// already stored: EQuoteExists, nothing written.
void StoreCurrencyQuote(mrl::db::Database db, const QString &code, const QDate &date, mrl::Fixed4 quote);

} // namespace orders
