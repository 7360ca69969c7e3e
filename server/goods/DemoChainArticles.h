#pragma once
// The demo company's chain-article list: the retail chain "ПРОДМАРК" keeps
// twenty goods under its own articles, two of them linked to our goods of
// the main warehouse.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the goods and counterparties.
void FillDemoChainArticles(mrl::db::Database &db, int mainWarehouse);

} // namespace srv
