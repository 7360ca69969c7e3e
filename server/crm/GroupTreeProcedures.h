#pragma once
// The product-group tree's procedure, one transaction:
//
// scm_delete_GroupTree (@pg_groupid): the group with every group below it,
//   their products (and the products that depend on them), the products'
//   own and additional prices, analogues and supplier articles with their
//   supplier prices and departure stations. A product that anything else
//   refers to (a document line) refuses it, nothing removed: "Товары
//   используются в документах. Удаление невозможно\r\n(" + the reference's
//   constraint + ")".

namespace srv {

class ProcedureRegistry;

void RegisterGroupTreeProcedures(ProcedureRegistry &registry);

} // namespace srv
