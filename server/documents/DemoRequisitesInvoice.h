#pragma once
// The demo company's outgoing invoice whose tax invoice has it all: the
// buyer's requisites as the buyer's own card has them, a consignee other
// than the buyer (a reference to its register row).

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

inline constexpr const char *kDemoRequisitesInvoiceBasis = "Договор поставки 21/26 (грузополучатель — Продмаркет)";

// Main: the warehouse of the goods. Runs inside the caller's transaction;
// returns the invoice's id.
int FillDemoRequisitesInvoice(mrl::db::Database &db, int main, const QDate &today);
// The invoice's id, 0 when the company has none.
int DemoRequisitesInvoiceId(mrl::db::Database db);

} // namespace srv
