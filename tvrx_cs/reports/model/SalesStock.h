#pragma once
// "Продажи и запасы": per article of the chosen warehouses its stock, the
// trading days of the filter's period (TradingDays.h), the sales norms of a
// month and the months of stock left, with the period's sales at sale and
// at accounting prices.
//
//   TSalesStockSettings s;   // currency, Sundays, threshold, stock kind, typed minimum
//   QList<TSalesStockRow> rows = LoadSalesStock(db, inputs, s);
//
// Three statements per build, each grouped once: the articles, the sums of
// the filter's lines per article, and the stock history of all articles.

#include "tvrx_cs/reports/model/TradingDays.h"

#include "client/SqlCondition.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

inline const char *const SalesStockNoDatesText = "Этот отчет может быть выполнен только при назначении отбора по дате";

struct TSalesStockSettings {
    bool currency = false;      // "Рассчитывать в валюте"
    bool sundayTrading = false; // "Воскресенье - день торговли"
    TTradingThreshold mode = TTradingThreshold::Pack;
    bool actualStock = false;   // "Фактический"; else the free stock
    QString typedMinimum;       // "Мин.кол-во для продажи"
};

struct TSalesStockRow {
    QString article, s50, name;
    double stock = 0;        // S
    int tradingDays = 0;     // D
    int saleDays = 0;
    double price = 0;        // P
    double monthQuantity = 0; // Q × M / D
    double monthsLeft = 0;   // S / monthQuantity
    double stockValue = 0;   // S × P
    double monthSum = 0;     // A × M / D
    double monthSumBooked = 0; // P × monthQuantity
    double sold = 0;         // A
    double booked = 0;       // U
    double bookedPrice = 0;  // U / Q
    double quantity = 0;     // Q
};

// The chosen warehouses (all: no condition) and the filter's catalogue
// conditions on scl_artc; Prefix keeps the parameter names of several
// uses in one statement apart.
SqlCondition CatalogueRowsCondition(const TJournalFilterInputs &in, const QString &prefix);
// The same rendered into Params, as " AND " and the condition; empty when
// there is none.
QString CatalogueRowsFilter(const mrl::db::Database &db, const TJournalFilterInputs &in, const QString &prefix,
                            mrl::db::Params &params);

// The stock history of the chosen articles by code for trading days: the
// openings, the lines before From per kind and the lines of the period per
// day and kind, bills left out; undated rows first.
QHash<QString, QList<TStockDayRow>> LoadStockDayHistory(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                                       const QDate &from, const QDate &to);

// Raises mrl::Error with SalesStockNoDatesText without a date filter.
QList<TSalesStockRow> LoadSalesStock(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                     const TSalesStockSettings &s);

} // namespace tvrx
