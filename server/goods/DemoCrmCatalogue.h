#pragma once
// Products of the demo's customer-relations catalogue that the warehouse
// catalogue has not taken yet, for the goods list's "в Каталоге".

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the supplier articles.
void FillDemoCrmCatalogue(mrl::db::Database &db);

} // namespace srv
