#pragma once
// The demo company's CRM bills: two bills of the demo buyer saved as the
// CRM saves them (one unaccounted, one the accounting has taken over), and
// the service each warehouse bills its delivery as.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>

namespace srv {

// The delivery article of Warehouse: its first service (empty when none).
QString DemoDeliveryArticle(mrl::db::Database db, int warehouse);

// N_USER of the buyer the demo's bills are made out to.
QString DemoBillBuyer(mrl::db::Database db);

void FillDemoBills(mrl::db::Database db, int mainWarehouse, const QDate &today);

} // namespace srv
