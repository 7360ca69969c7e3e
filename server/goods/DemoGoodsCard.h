#pragma once
// What the demo company shows on the goods card beyond the catalogue: the
// extra-price kinds, the article property kinds, attributes of the goods
// groups with their values, one article (10001 of the main warehouse) with
// extra prices, property values and a text, and warehouses that count
// accounting prices by catalogue (the retail shop, N_2 1104) and by lots
// (the second warehouse, N_2 1105).

#include <QList>

namespace mrl::db {
class Database;
}

namespace srv {

// The demo article the card data is put on.
inline constexpr const char *DemoCardArticle = "10001";

// Inside the caller's transaction; Warehouses: main, retail, second.
void FillDemoGoodsCard(mrl::db::Database &db, const QList<int> &warehouses);

} // namespace srv
