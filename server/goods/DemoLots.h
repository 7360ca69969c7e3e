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

// After every document of the demo: its sales that name no lot take the one
// lot the pick of "максимальный срок" finds covering the line (a line it
// would split stays as it is), each pick after the ones before it, and the
// goods' lot without number holds what no numbered lot does (the opening
// stock and the receipts without a lot, what the sales left unpicked took),
// so that the lots of goods that keep lots add up to their stock in every
// warehouse.
void DrawDemoSalesFromLots(mrl::db::Database &db);

} // namespace srv
