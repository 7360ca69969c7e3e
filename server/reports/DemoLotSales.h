#pragma once
// The demo company's currency sales by lots: one USD article received in
// two warehouses on one day at two prices (the lower is the lot's supplier
// price), a lot that never came in on a receipt, and sales paid in full,
// in part and not at all by payments saved through the server. The stock is
// recounted from the lines afterwards.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the demo's payments.
void FillDemoLotSales(mrl::db::Database &db, int mainWarehouse, int secondWarehouse, const QDate &today);

} // namespace srv
