#pragma once
// The demo company's receipt with additional costs: packing and transport
// spread into its accounting sums and noted, their two cost documents made
// and linked by I_DOP_RASH, and the DOP_RASH row of SCL_CONFIG that keeps
// the costs per document.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// Main: the warehouse of the receipt (its second one, the first has its
// delivery invoice). Inside the caller's transaction; returns the receipt's
// id, 0 when the warehouse has no second receipt.
int FillDemoAdditionalCosts(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
