#pragma once
// The demo's receipts and issues whose accounting sums were left empty
// (documents written straight into the tables, and those saved through
// INSERT_NAKL2, which leaves the valuation to the accounting-price
// recalculation) get them as the goods-directory method gives them: the
// quantity at the article's accounting price (UCHET_CENA, in currency
// UCHET_VALT), rounded to kopecks. Lines valued on purpose keep their sums.

namespace mrl::db {
class Database;
}

namespace srv {

void FillDemoAccountingSums(mrl::db::Database &db);

} // namespace srv
