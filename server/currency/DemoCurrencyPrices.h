#pragma once
// The demo company's goods for the price recalculations by today's rate: a
// rouble-priced service quoted in a currency that has no rate of today, so
// that the recalculation asks for it, and a second extra price of a
// currency-priced article.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// After the catalogue and the currencies; Today: the demo's day.
void FillDemoCurrencyPrices(mrl::db::Database &db, int mainWarehouse, const QDate &today);

} // namespace srv
