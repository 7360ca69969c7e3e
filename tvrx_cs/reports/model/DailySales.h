#pragma once
// "Средние продажи за день и анализ запасов": per catalogue row of the
// chosen warehouses the quantity sold in the filter's period, the days the
// article was on sale, the sale per day, the stock and the days the free
// stock lasts, each also in packages, and the markup of the retail price
// over the currency accounting price at today's USD rate.
//
//   const double usd = TodayUsdRate(db);           // raises without one
//   QList<TDailySalesRow> rows = LoadDailySales(db, inputs, usd);
//
// Two statements per build: the catalogue rows, and the stock history of
// all articles under the journal filter (openings, the lines before the
// period per kind, the period's lines per day and kind), kept whole, equal
// rows included. A day is off sale while the stock is below one package
// (5 units without a package size) and on Sundays (TradingDays.h).

#include <QList>
#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

inline const char *const DailySalesNoDatesText = "Этот отчет может быть выполнен только при назначении отбора по дате";
inline const char *const DailySalesNoRateText = "Нет курса USD на сегодняшний день: отчет не построен";
inline const char *const DailySalesNoGoodsText = "Отсутствуют товары";
inline const char *const DailySalesMarkupErrorText = "Ошибка";

struct TDailySalesRow {
    QString article, name, unit;
    double pack = 0;          // EDN_V_UPAK
    double stock = 0, stockPacks = 0; // KON_KOLCH
    double free = 0, freePacks = 0;   // REZ_KOLCH
    double perDay = 0, perDayPacks = 0;
    double bookedPrice = 0;   // UCHET_VALT
    double price = 0;         // CENA_ARTIC
    QString markup;           // per cent with two decimals, or "Ошибка"
    int daysOnSale = 0, saleDays = 0, daysLeft = 0;
    double sold = 0;          // Q of the period
    double usdRate = 0;
};

// Today's rouble rate of USD by the program's rate rule (a missing one is
// asked for). Raises mrl::Error with DailySalesNoRateText when there is none.
double TodayUsdRate(const mrl::db::Database &db);

// Raises mrl::Error with DailySalesNoDatesText without a date filter.
QList<TDailySalesRow> LoadDailySales(const mrl::db::Database &db, const TJournalFilterInputs &inputs, double usdRate);

// The markup text: "Ошибка" for a zero accounting price, else
// (Price / Rate / Booked − 1) × 100 with two decimals.
QString DailySalesMarkup(double price, double rate, double booked);

} // namespace tvrx
