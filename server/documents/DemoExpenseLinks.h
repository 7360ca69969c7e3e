#pragma once
// An additional-expense invoice of the demo company: the delivery of its
// first goods receipt, a service invoice of the same supplier, tied to the
// receipt in SCL_LINK by the two documents' creation times.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// Main: the warehouse whose first receipt gets the expense. Inside the
// caller's transaction; returns the expense invoice's id (0 when the
// warehouse has no receipt or no service to bill).
int FillDemoExpenseLinks(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
