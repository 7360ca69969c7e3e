#pragma once
// The demo company's discounts: the general system with volume scales by
// supplier and group, a supplier's limit and an article scale, a buyer's
// individual system and a contract's system, so the discount window opens
// on real content.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the demo company's transaction, after the goods, counterparties
// and contracts.
void FillDemoDiscounts(mrl::db::Database &db);

} // namespace srv
