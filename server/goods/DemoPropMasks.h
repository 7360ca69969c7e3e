#pragma once
// The demo company's article property with an input mask: the customs code
// of two articles, typed as "0000 00 000 0" on the goods card.

namespace mrl::db {
class Database;
}

namespace srv {

inline constexpr int DemoMaskedPropCode = 5;

// Inside the caller's transaction, after the goods.
void FillDemoPropMasks(mrl::db::Database &db);

} // namespace srv
