#pragma once
// What the demo company keeps of storage places and kits: the branches of
// the main warehouse with a few cells, the cells the card's article may lie
// in, and one composed article of three parts (SCL_ARTC_PARTS).

#include <QList>

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction; Warehouses: main first. The composed
// article is the first article of the main warehouse after the card's.
void FillDemoStorage(mrl::db::Database &db, const QList<int> &warehouses);

} // namespace srv
