#pragma once
// Prices kept in step with the rates of the day, and the rates a report in
// a base currency needs.
//
//   TPriceRecalcOptions o{.day = QDate::currentDate(), .warehouses = {1, 2}};
//   RecalcCurrencyPrices(db, o, picker);   // rouble goods: currency prices
//   RecalcExtraPrices(db, o, picker);      // currency goods: rouble extra prices
//
// Each recalculation first asks for every rate of the day its goods need
// and lacks (a stored rate below MinCurrencyRate counts as lacking), then
// writes all prices in one transaction of one UPDATE per currency: a
// refused rate or a failure changes no price. The trace, when on, is
// written only after the commit.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

struct TDocFilterInputs;
struct TPaymentFilterInputs;

// What the rate dialog gave: the currency and the day of the picked rate.
struct TPickedRate {
    QString code;
    QDate day;
    double rate = 0;
};
// Opens the rate dialog on Code and Day; false: cancelled.
using TRatePicker = std::function<bool(const QString &code, const QDate &day, TPickedRate &picked)>;
// Opens the currency list; false: cancelled.
using TCurrencyCodePicker = std::function<bool(QString &code)>;

struct TPriceRecalcOptions {
    QDate day;
    QList<int> warehouses;
    int rubDigits = 2; // Znak_drb
    int valDigits = 2; // Valt_drb
    // Extra prices only: a currency side rounding to zero keeps the rouble
    // price (variraze.ini [DopCena] ValNotZero).
    bool valNotZero = false;
    // The trace file's folder; empty: no trace (marel.ini [client]
    // ValtFromRub or dopcena off).
    QString traceFolder;
};

inline constexpr const char *PriceTraceFileName = "TraceDopCena.log";

// The rate of Code for Day: the stored one, else the picked one. A
// cancelled dialog raises "отказ от работы", another currency " Выбран
// неправильный код валюты %s (нужен %s) ", another day " Выбрана
// котировка не сегодняшнего дня!" (mrl::Error each).
double RequireRateOfDay(const mrl::db::Database &db, const QString &code, const QDate &day,
                        const TRatePicker &picker);

// Currency prices (CENA_VALT, CENA_V_BZN) of the rouble-priced goods with
// a price and a currency code, from their rouble prices.
void RecalcCurrencyPrices(mrl::db::Database db, const TPriceRecalcOptions &options, const TRatePicker &picker);
// Rouble prices of the extra prices (SCL_PRIC) of currency-priced goods.
void RecalcExtraPrices(mrl::db::Database db, const TPriceRecalcOptions &options, const TRatePicker &picker);

struct TBaseCurrency {
    QString code;
    double rate = 0;
};

// The base currency the user picks and its rate of Day, then a rate of Day
// for every currency of the documents and payments the filters admit.
// Errors as RequireRateOfDay; another currency for the base rate: " Выбрана
// не базовая валюта!".
TBaseCurrency EnsureTodayCurrencyRates(const mrl::db::Database &db, const TDocFilterInputs &documents,
                                       const TPaymentFilterInputs &payments, const QDate &day,
                                       const TCurrencyCodePicker &codePicker, const TRatePicker &picker);

// The currencies (trimmed, sorted, no blanks) of the documents and
// payments the filters admit.
QStringList FilteredCurrencies(const mrl::db::Database &db, const TDocFilterInputs &documents,
                               const TPaymentFilterInputs &payments);

} // namespace tvrx
