#pragma once
// "Запасы, заявки и поставки": per article and warehouse of the filter's
// lines its sales per trading day, the days of stock left, the average
// storage time of what was sold, the first open request on a requests
// warehouse, the last delivery on an in-transit warehouse and the minimum
// stock that covers the delivery time.
//
//   TStockRequestsSettings s;   // the sales tab's choices and the two warehouses
//   QList<TStockRequestsRow> rows = LoadStockRequests(db, inputs, s);
//
// Grouped statements, each run once: the lines per article and warehouse,
// the storage time of the sold lines, the bills of the requests warehouse
// and the receipts of the in-transit warehouse per article and day, and
// the stock history for the trading days (SalesStock.h). An empty quotient
// is a null value, shown as an empty cell.

#include "tvrx_cs/reports/model/SalesStock.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace tvrx {

struct TStockRequestsSettings {
    TSalesStockSettings sales;
    int requestsWarehouse = 0; // "Склад заявок"; 0: none
    int transitWarehouse = 0;  // "Склад \"Товары в пути\""; 0: none
};

struct TStockRequestsRow {
    QString article;
    int warehouse = 0;
    QString name;
    QVariant storageDays;  // quantity-weighted days from SROK to the sale
    QVariant perDay;       // sales per trading day
    double free = 0, actual = 0;
    QVariant daysLeft;     // stock over the daily sales, in trading days
    QVariant delivery;     // DEPARTAM
    QDate requestDate;     // the first bill on the requests warehouse
    QVariant requestQuantity;
    QDate deliveryDate;    // the last receipt on the in-transit warehouse
    QVariant deliveryQuantity;
    double minStock = 0, minStockValue = 0, actualValue = 0;
    QVariant receiptPrice; // booked amount of receipts / their quantity
    QVariant salePrice;    // sale amount of sales / their quantity
};

// Raises mrl::Error with SalesStockNoDatesText without a date filter.
QList<TStockRequestsRow> LoadStockRequests(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                           const TStockRequestsSettings &s);

} // namespace tvrx
