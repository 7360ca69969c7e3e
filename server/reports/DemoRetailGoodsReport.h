#pragma once
// The demo company's retail goods report: tare, transport and bonus goods
// in the retail shop with a tare, a transport and a bonus invoice of this
// month, so the report shows its tare columns and its bare rows.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after every other document.
void FillDemoRetailGoodsReport(mrl::db::Database &db, int retailWarehouse, const QDate &today);

} // namespace srv
