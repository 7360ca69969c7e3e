#pragma once
// Payments of the demo company for the income and expense book, in the
// quarter of the VAT books' first sales and purchases (whose goods are
// bought, paid, sold and paid there): a receipt not counted in the
// accounts and a rent paid out, neither tied to goods.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// Main: the warehouse of the payments. After FillDemoVatBooks; runs inside
// the caller's transaction.
void FillDemoIncomeBook(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
