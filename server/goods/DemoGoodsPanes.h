#pragma once
// What the demo company shows in the goods list's panes: supplier and
// extra prices and notes with customs numbers on the lots, and a
// warehouse's own price ("!" and its name) on the first goods of each
// warehouse.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the lots and goods are made.
void FillDemoGoodsPanes(mrl::db::Database &db);

} // namespace srv
