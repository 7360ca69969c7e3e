#pragma once
// Demo rows for the payment reports: invoices of three managers' buyers
// overdue by 3 to 400 days, some paid in part, invoices paid on time and
// late, a buyer in two CRM groups, and goods naming their supplier in two
// letter cases with an incoming invoice of that supplier.

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

void FillDemoPaymentReports(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
