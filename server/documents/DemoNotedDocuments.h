#pragma once
// The demo company's receipt and assembly whose notes carry a control term
// ("<<КОНТ_СРОК>>", filled in when printed) and whose consignee and
// consignor are references to register rows ("#" + code): printed from an
// entry page or from the register they give the same form.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

inline constexpr const char *kDemoNotedReceiptBasis = "Договор поставки 31/26 (срок в примечании)";
inline constexpr const char *kDemoNotedAssemblyBasis = "Сборка подарочных наборов (срок в примечании)";

// Main: the warehouse of the goods. Runs inside the caller's transaction;
// the demo company's own goods and counterparties must be in already.
void FillDemoNotedDocuments(mrl::db::Database &db, int main, const QDate &today);
// The documents' ids, 0 when the company has none.
int DemoNotedReceiptId(mrl::db::Database db);
int DemoNotedAssemblyId(mrl::db::Database db);

} // namespace srv
