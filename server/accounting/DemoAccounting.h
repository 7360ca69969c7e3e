#pragma once
// The demo company's accounting plan: entry templates for every kind of
// its documents and payments (sales with VAT and cost, receipts with their
// VAT, returns, assemblies, the paid mark, cash and bank), a per-goods
// template, a kind of operation, analytics, and a transfer group that sums
// the sales by customer.

namespace mrl::db {
class Database;
}

namespace srv {

void FillDemoAccounting(mrl::db::Database &db);

} // namespace srv
