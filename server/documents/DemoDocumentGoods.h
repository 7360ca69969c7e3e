#pragma once
// What the demo company's documents are entered with: lots of some goods,
// extra prices of a buyer and of a contract, and stock-tested goods, so that
// every price branch and the stock tests can be tried in the entry window.

#include "platform/db/Database.h"

namespace srv {

// After the goods and the partners of the demo company.
void FillDemoDocumentGoods(mrl::db::Database &db);

} // namespace srv
