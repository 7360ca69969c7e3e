#pragma once
// The demo company's program parameters of MarelOrder (scm_parametrs with
// the choices of scm_values): the receiving warehouse, whether a supplier's
// registration number names it instead, our organisation, VAT, sales tax
// and the supplier choice.

#include "platform/db/Database.h"

namespace srv {

// The first warehouse and the first of our organisations; the lists' first
// choices. Run once on a new demo company.
void FillDemoOrderParameters(mrl::db::Database db);

// The parties the orders program knows (every supplier and buyer but
// ДОЛЖНИК gets its scm_partner row) and the urgency types "Срочно",
// "Обычно" and "Не срочно" with priorities 1 to 3; the catalogue's first
// product gets two analogues from its group.
void FillDemoOrderDirectories(mrl::db::Database db);

} // namespace srv
