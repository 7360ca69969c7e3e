#pragma once
// The demo company's tax invoices: a received payment of the main
// warehouse carries one, dated on its day; FillDemoTaxInvoiceNumbers
// numbers it with the outgoing invoices.

namespace mrl::db {
class Database;
}

namespace srv {

void FillDemoTaxInvoices(mrl::db::Database &db, int main);

// After the last document of the demo: every receipt and outgoing invoice
// without its tax invoice's day takes its own day, and every outgoing
// invoice and dated payment tax invoice without a number takes the next of
// its warehouse's counter (I_NSF_GET_NEW), in date order, the number
// before a payment's left out; so the sales book lists them all numbered
// and dated, the numbers following the days, and the next tax invoice goes
// on from the last.
void FillDemoTaxInvoiceNumbers(mrl::db::Database &db);

} // namespace srv
