#pragma once
// The demo company's kits in the main warehouse: a plain kit of three
// articles, an assembly recipe (a gift set from chocolate and biscuits, in
// stock), a special packaging kit "Упаковка$" and the chocolates whose
// DOP3_ARTIC names it.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the catalogue.
void FillDemoKits(mrl::db::Database &db, int mainWarehouse);

} // namespace srv
