#pragma once
// The demo company's customer requests and supplier orders, made through
// the document procedures as the programs make them: six requests of three
// customers (two in dollars at the day's rate, two urgencies, one not
// approved), the approved ones aggregated into orders per supplier, urgency
// and currency, one order entered by hand and one order put on waiting.
// Run once after the order directories (FillDemoOrderDirectories).

#include "platform/db/Database.h"

namespace srv {

void FillDemoRequests(mrl::db::Database db, const QDate &today);

} // namespace srv
