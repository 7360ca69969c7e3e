#pragma once
// The procedures of the warehouse choice: the list of warehouses a user may
// see and the deletion of a warehouse with all its data.
//
//   srv::RegisterWarehouseProcedures(srv::ProcedureRegistry::instance());

namespace srv {

class ProcedureRegistry;

// Registers B_VIEW_SCLAD_GRP1, B_DELETE_SCLAD, the numbering procedures
// (NumberingProcedures.h), the purge (PurgeProcedures.h) and the currency price
// recalculation (CurrencyPriceProcedures.h) into Registry.
void RegisterWarehouseProcedures(ProcedureRegistry &registry);

} // namespace srv
