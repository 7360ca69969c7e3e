#pragma once
// The demo company's catalogue properties for MarelOrder: the goods type
// "ТОВАР" with values in each of its three lists (colour, size, volume).

#include "platform/db/Database.h"

namespace srv {

// Run once on a new demo company, after the goods types exist.
void FillDemoPropertyValues(mrl::db::Database db);

} // namespace srv
