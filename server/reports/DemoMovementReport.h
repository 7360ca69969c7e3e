#pragma once
// What gives every column of the goods movement report something to show
// on the demo company: customer returns and returns to a supplier, USD and
// EUR goods with their currency sums, packs of 12 and of ten per unit, a
// lot with a balance at the start of the period, one article in two
// warehouses with another supplier and unit, classifier codes, a supplier
// name with a quote, and lines two months back. The stock is recounted
// from the lines afterwards.

#include "server/DemoRows.h"

#include <optional>

class QDate;
#include <QStringList>

namespace mrl::db {
class Database;
}

namespace srv {

// The group and sub-group of the demo's goods of the reports, each once in
// the group book (added on the first call).
QStringList DemoGroupAndSubgroup(mrl::db::Database &db);

// A catalogue row's opening stock (as its closing until recounted), its
// accounting, purchase and currency accounting prices, its bank-transfer
// price (the cash one unless given), and VAT 20 %.
DemoRow DemoArticleStockAndPrices(double opening, double uchPrice, double price, double valPrice,
                                  std::optional<double> bankPrice = std::nullopt);

// Inside the caller's transaction, after every other document.
void FillDemoMovementReport(mrl::db::Database &db, int mainWarehouse, int secondWarehouse, const QDate &today);

} // namespace srv
