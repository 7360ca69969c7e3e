#pragma once
// The demo company's cash sale paid at the till: an outgoing invoice in cash
// marked paid, as the entry leaves it after a save with payment kind 4 (the
// receipt then printed on the fiscal-printer emulator).

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// Two goods of warehouse Main sold today to the first counterparty that
// is not the own firm. Returns the invoice's id, 0 without goods or buyer.
int FillDemoCashSale(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
