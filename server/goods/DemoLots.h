#pragma once
// The demo company's lots beside those of its documents: one lot past its
// expiry that still has stock (the lots window shows it in red), an empty
// lot the removal of empty lots takes away, and free-field values to filter
// by.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the lots of the documents and
// their prices and notes.
void FillDemoLots(mrl::db::Database &db);

} // namespace srv
