#pragma once
// The demo company's tax invoices: outgoing invoices numbered 1 and 2 and a
// received payment numbered 4, so that the list shows a gap at 3.

namespace mrl::db {
class Database;
}

namespace srv {

void FillDemoTaxInvoices(mrl::db::Database &db, int main);

// After the last document of the demo: every receipt and outgoing invoice
// without its tax invoice's day takes its own day, and every outgoing
// invoice without a number takes the next of its warehouse's counter
// (I_NSF_GET_NEW), in date order, so the sales book lists them all
// numbered and dated and the next tax invoice goes on from the last.
void FillDemoTaxInvoiceNumbers(mrl::db::Database &db);

} // namespace srv
