#pragma once
// The demo company's warehouse for closing a period: its own goods (tare,
// transport and bonus among them, lots, bar codes, a kit, points), the
// documents of the months before the last one unpaid or paid in it, an
// accounted bill, and a supplier whose unpaid goods are still in stock, so
// that the debts carried into the new period include an overpayment that
// those goods extinguish. A second warehouse keeps a settings code below
// 1000.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

inline constexpr char DemoPeriodWarehouse[] = "Склад 1100 (закрытие периода)";
inline constexpr char DemoPeriodOldCodeWarehouse[] = "Склад старой нумерации";

// Runs inside the caller's transaction; returns the id of the warehouse.
int FillDemoPeriod(mrl::db::Database &db, const QDate &today);

} // namespace srv
