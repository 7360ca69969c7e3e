#pragma once
// The demo company's colouring rules (SCL_DRAW, for every user) and user
// calculated fields (scl_ConfigCalc) of the goods list and the document
// register: an SQL and an expression field each.

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the goods.
void FillDemoUserViews(mrl::db::Database &db);

} // namespace srv
