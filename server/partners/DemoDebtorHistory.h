#pragma once
// A year of settlements with the demo debtor "ДОЛЖНИК" for its settlement
// history: an invoice a month, each paid a week or so later in cash or by
// bank, one invoice and its payment in dollars, the last one paid in half.
// Saved through the save procedures, as the demo's other documents.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// After FillDemoPayments; Main is the warehouse of the goods sold.
void FillDemoDebtorHistory(mrl::db::Database &db, int main, const QDate &today, double usdRate);

} // namespace srv
