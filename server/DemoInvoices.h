#pragma once
// The demo company's sales documents that its print forms show: an invoice
// in roubles and one in dollars, each with lines at two tax rates, and a
// bill, all from the own firm to a customer, with the requisites of both
// sides in SCL_ADDN as a saved document keeps them.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// SCL_NAKL.UNICUM_NUM of the demo documents.
constexpr int DemoRoubleInvoiceId = 1;
constexpr int DemoCurrencyInvoiceId = 2;
constexpr int DemoBillId = 3;

// Dated a few days before Today; the goods rows of warehouse WarehouseId
// (whose tax rates the lines take) and the counterparties must be in already.
void FillDemoInvoices(mrl::db::Database &db, int warehouseId, const QDate &today, double usdRate);

} // namespace srv
