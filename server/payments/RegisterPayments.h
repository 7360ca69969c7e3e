#pragma once
// Payments the payment register shows apart: written straight into SCL_PLAT
// (with a line or none in SCL_PMOV), after the payments stored, so that
// saves made later take ids after them.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// The demo's register payments, tied to no goods: a cash receipt marked and one not, a
// prepayment by bank, a cash payment numbered 0, a marked bank payment at
// 10 % VAT. Main: their warehouse. Inside the caller's transaction.
void FillDemoRegisterPayments(mrl::db::Database &db, int main, const QDate &today);

// Count generated payments of the four kinds over the warehouses, the
// partners and a year up to today, every fourth with a line, in one
// transaction (a benchmark register).
void AddGeneratedPayments(mrl::db::Database &db, int count);

} // namespace srv
