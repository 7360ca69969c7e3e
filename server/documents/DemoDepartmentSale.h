#pragma once
// The demo company's cash invoice sold in three departments, over the
// receipt limit of 4,000,000 roubles, left unpaid: printed by departments it
// makes two receipts.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// Three pieces of shop equipment of warehouse Main, one per department,
// sold today to the first counterparty that is not the own firm. Returns the
// invoice's id, 0 without a buyer.
int FillDemoDepartmentSale(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
