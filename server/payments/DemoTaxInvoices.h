#pragma once
// The demo company's tax invoices: outgoing invoices numbered 1 and 2 and a
// received payment numbered 4, so that the list shows a gap at 3.

namespace mrl::db {
class Database;
}

namespace srv {

void FillDemoTaxInvoices(mrl::db::Database &db, int main);

} // namespace srv
