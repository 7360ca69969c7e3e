#pragma once
// The demo company's supplier price lists: Техноснаб (roubles) and Канцмир
// (dollars) offer the twenty household goods, each with further prices
// under "ОПТОВАЯ" and "ДИЛЕРСКАЯ", and the 170 fasteners of the group
// "Крепёж" at a base price; the goods carry their manufacturers. The price
// files demo/orders-price-tehnosnab.csv (cp1251) and
// demo/orders-price-kancmir.xlsx list the same articles at new prices with
// ten articles neither supplier has mapped yet.
// Run once after the order directories (FillDemoOrderDirectories).

#include "platform/db/Database.h"

namespace srv {

void FillDemoSupplierOffers(mrl::db::Database db);

} // namespace srv
