#pragma once
// What the demo company keeps of the manager's marks and supplier
// articles: two attention-marked goods, a group of substitutes and one of
// same-type goods, and the articles two suppliers use for four goods (with
// their customer-relations products, product groups and supplier entries).

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction, after the goods and counterparties.
void FillDemoMarksAndSupplierArticles(mrl::db::Database &db, int mainWarehouse);

} // namespace srv
