#pragma once
// The demo's buyer at the point-of-sale registers, whose invoices the
// register journals become.

namespace mrl::db {
class Database;
}

namespace srv {

void FillDemoPosBuyer(mrl::db::Database &db);

} // namespace srv
