#pragma once
// The demo company's reference books: units, sizes, contracts, sources,
// kinds of activity, contact and operation types, goods kinds with their
// property names and the optional goods-kind properties table, additional
// information and cities.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the demo company's transaction, on a database of the schema files.
void FillDemoBooks(mrl::db::Database &db);

} // namespace srv
