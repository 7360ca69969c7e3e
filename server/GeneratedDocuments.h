#pragma once
// Generated goods documents for benchmarks: many documents of 1 to 20
// lines written straight into the document tables of a company database
// of its own (no save procedure, no stock), spread over the four kinds, the
// warehouses and a year up to today.

namespace mrl::db {
class Database;
}

namespace srv {

// Adds Count documents after those the database holds, in one transaction.
// The database needs at least one warehouse.
void AddGeneratedDocuments(mrl::db::Database &db, int count);

} // namespace srv
