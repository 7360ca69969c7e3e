#pragma once
// What the demo company adds for the settlement report: a debtor known
// only by its initial debt, an initial debt in dollars, payments whose
// part not tied to goods moves debts both ways, a bill paid in part, an
// invoice of last year paid this year, control dates and credit limits.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// Main: the warehouse of the documents. After the demo's payments.
void FillDemoSettlement(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
