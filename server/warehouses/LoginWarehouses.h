#pragma once
// The warehouses a login may see: those of its user's SEC_SCLAD rows, or
// every warehouse when the user has none. The lists the login is offered
// and the lookups that find its documents ask the same question here.

#include "platform/db/Database.h"

#include <QString>

namespace srv {

// A condition on the warehouse column Column ("R.ID_SCLAD") keeping the
// warehouses UserId may see, its parameter added to Params; empty when the
// user sees every warehouse.
QString VisibleWarehouseCondition(mrl::db::Database &db, int userId, const QString &column, mrl::db::Params &params);
// The same for the user of the connection.
QString LoginWarehouseCondition(mrl::db::Database &db, const QString &column, mrl::db::Params &params);

} // namespace srv
