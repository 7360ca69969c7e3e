#pragma once
// The demo company's saved mini-reports of the movement journal and the
// special pieces (BALL1-BALL4) of its sales lines.

namespace mrl::db {
class Database;
}

namespace srv {

// "Продажи по месяцам" (organisations by months, quantities and sums) and
// "Ходовые товары" (goods by quantity sold, the largest first); the sales
// lines get special pieces from their quantities and sums.
void FillDemoMiniReports(mrl::db::Database &db);

} // namespace srv
