#pragma once
// Warehouse goods taken into MarelOrder's product catalogue: each article
// of a warehouse (SCL_ARTC, with ALL_ARTC's texts) becomes or updates the
// catalogue product of its article, with its group path, manufacturer,
// own price, the warehouse's price lists as additional prices and, when
// asked, the supplier named in DOP2_ARTIC. The server reads every value
// from the warehouse's own row; the caller names only the rows.
//
// SCM_CATALOG_INTAKE (@rows: each {article, warehouse}; @is_manuf: the
//   manufacturer from DOP1_ARTIC; @add_supplier; @start: the run's start,
//   the suppliers' update date): the rows in their order in the call's one
//   transaction, found groups, manufacturers, price names and partners
//   kept for the call. An article the warehouse lacks, or a row named
//   twice, refuses the call before anything is written. Returns @added
//   and @updated.

namespace srv {

class ProcedureRegistry;

void RegisterCatalogIntake(ProcedureRegistry &registry);

} // namespace srv
