#pragma once
// What gives every column of the goods payment, sales by periods and
// currency movement reports something to show on the demo company: the
// five supplier classes and the three return kinds of the counterparties
// (CP_2), every issue kind of the lines (VID_DOC), goods in dollars and
// euros with their accounting sums in currency, receipts and issues of
// last year and of this month, returns both ways, part payments and a
// supplier's payment beyond its goods. Goods without a supplier get one.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the other documents and payments.
void FillDemoGoodsReports(mrl::db::Database &db, int mainWarehouse, const QDate &today);

} // namespace srv
