#pragma once
// The demo company's planning warehouse: a warehouse of the kind
// "Планирование" (N_8 = -6) holding no stock, whose bills of this and the
// last month are the sales plans of three goods the main warehouse sells.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

inline constexpr const char *DemoPlanningWarehouse = "Планирование продаж";

// Inside the caller's transaction, after the documents; returns the warehouse's id.
int FillDemoPlanning(mrl::db::Database &db, int mainWarehouse, const QDate &today);

} // namespace srv
