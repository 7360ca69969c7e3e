#pragma once
// What the OLAP cube reports show on the demo company: payments in every
// quarter of the two years before this one, in cash and by bank, received
// and paid, of two own firms, three operation kinds and VAT at 10 % and
// 20 %; and goods documents of customers and suppliers of those years with
// control dates past (one without), part payments, returns, and two equal
// invoices of one customer on one day.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after every other document.
void FillDemoOlapReports(mrl::db::Database &db, int mainWarehouse, int secondWarehouse, const QDate &today);

} // namespace srv
