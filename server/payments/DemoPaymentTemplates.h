#pragma once
// The payment templates of the demo company: "Аренда", the monthly rent
// paid by bank to a landlord among the demo counterparties.

namespace mrl::db {
class Database;
}

namespace srv {

void FillDemoPaymentTemplates(mrl::db::Database &db);

} // namespace srv
