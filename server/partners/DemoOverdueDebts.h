#pragma once
// A buyer whose invoices are overdue by 3, 10, 20, 40, 100 and 400 days,
// some of them partly paid, with a card debt and a credit limit, for the
// overdue debt reports. Saved through the save procedures.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// After FillDemoPayments; Main is the warehouse of the goods sold.
void FillDemoOverdueDebts(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
