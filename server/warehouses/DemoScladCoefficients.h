#pragma once
// The demo company's distribution coefficients: received goods spread
// over the main and the second warehouse by department.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction.
void FillDemoScladCoefficients(mrl::db::Database &db, int mainWarehouse, int secondWarehouse);

} // namespace srv
