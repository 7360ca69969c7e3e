#pragma once
// The demo's remote warehouse "Склад №2": a second company database with the
// warehouses and reference books of the demo company and no documents, so a
// packet goes from the demo company to it and back.

namespace mrl::db {
class Database;
}

namespace srv {

// Copies the warehouses and books of Home into the empty company database
// Remote (its balances recounted from its own, empty, ledger) and names
// both companies for packets. One transaction on Remote.
void FillDemoRemoteWarehouse(mrl::db::Database &remote, mrl::db::Database &home);

} // namespace srv
