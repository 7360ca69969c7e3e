#pragma once
// The additional numbers of customer requests (bof_dopnomer), supplier
// orders (suo_dopnomer) and parcels (swb_dopnomer): a counter per table
// (SCM_NUMBER_COUNTER) that the insert takes from under a lock, so two
// workstations adding at once never get one number (the largest number + 1, read by both, gave them one). A
// counter starts after the largest number its table already holds.
//
//   const int shown = srv::PeekDopNumber(db, srv::DopNumbered::Request);      // the editor's proposal
//   const int number = srv::TakeDopNumber(db, srv::DopNumbered::Request, typed); // in the insert's transaction

#include <optional>

namespace mrl::db {
class Database;
}

namespace srv {

enum class DopNumbered { Request, SupplierOrder, Parcel };

// The number the next new document would get; nothing is taken.
int PeekDopNumber(mrl::db::Database db, DopNumbered kind);
// Inside the caller's write transaction: the counter's next number, the
// counter locked until the transaction ends. A typed number is kept as it
// is; the counter then goes on after it when it is larger.
int TakeDopNumber(mrl::db::Database db, DopNumbered kind, std::optional<int> typed = std::nullopt);

} // namespace srv
