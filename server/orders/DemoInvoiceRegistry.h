#pragma once
// Demo shipment of the supplier-order program: a parcel from a supplier to
// a warehouse with three invoices, one in work (goods by a buyer's request,
// by an order without a request and without an order, and a product the
// warehouse's catalogue lacks), one loaded already into the warehouse's
// first receipt (linked line by line) and one closed.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// Returns the parcel's id.
int FillDemoInvoiceRegistry(mrl::db::Database &db, int warehouse, const QDate &today);

} // namespace srv
