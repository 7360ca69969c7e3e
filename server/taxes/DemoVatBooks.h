#pragma once
// Two quarters of sales and purchases for the VAT books and the statement
// of debts, saved through INSERT_NAKL2 and INSERT_PLAT: outgoing invoices
// with tax-invoice numbers at 20, 10 and 0 percent, a prepaid one, one paid
// in part, a customer return, a refund, a cash payment with a remainder not
// tied to goods, supplier receipts paid and unpaid, two opening debts and
// an overpayer.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// Main: the warehouse whose goods are sold; after the other demo documents
// and payments. Runs inside the caller's transaction.
void FillDemoVatBooks(mrl::db::Database &db, int main, const QDate &today);
// The first day of the books' first quarter: two quarters before Today's.
// In the first half of a year it lies in the year before.
QDate DemoVatBooksStart(const QDate &today);

} // namespace srv
