#pragma once
// The demo company tests stock on dates: the setting CheckOstOnDate is
// pushed to every workstation, and one article's ledger shows what a
// back-dated sale would do (1 from the opening, 10 received ten days ago,
// 8 sold five days ago, 10 more received two days ago: a sale of 5 dated
// between the first two fits today's 13 and leaves -2 on the day of the
// sale of 8).
// Beside it a bill that an outgoing invoice may be made from.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// Article "ЧАЙ-100" of warehouse Main, its receipt and sale, the bill, and
// the pushed setting. Returns the bill's id, 0 without a counterparty.
int FillDemoStockOnDate(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
