#pragma once
// The demo company's locked branch of the goods groups book: a top-level
// group whose code begins with "*", with two subgroups, that only users
// with the right "grp_edit_locked" may change.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction.
void FillDemoGroupBook(mrl::db::Database &db);

} // namespace srv
