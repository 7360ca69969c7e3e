#pragma once
// Goods of the demo company paid to their supplier as they are sold: two
// articles whose DOP2_ARTIC is the full name of ООО «Химбыт», a receipt of
// them from it, and two sales of the kind "ПРОДАЖА" paid by their buyers
// (one in full, one by half), so that "Расчет с поставщиком ..." of an
// expense order for it has lines to pay.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

inline constexpr const char *kDemoSupplierPaymentOrg = "ХИМБЫТ";
inline constexpr const char *kDemoSupplierPaymentKind = "ПРОДАЖА";

// Warehouse: the one of the goods and documents (not the first, whose
// goods the demo's stored reports list); CashDesk: the warehouse whose
// payments number the buyers' ones. After FillDemoPayments,
// inside the caller's transaction; returns the receipt's id.
int FillDemoSupplierPayment(mrl::db::Database &db, int warehouse, int cashDesk, const QDate &today);

} // namespace srv
