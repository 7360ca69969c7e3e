#pragma once
// How payment numbers are counted, set from payment entry.
//
//   I_SET_PLAT_NUMBERING (@method 0..3: bit 0 through all warehouses, bit 1
//     per own organisation; @counter 0/1): the one method row of NSF_ORG.
//   I_SET_PLAT_COUNTER (@id_sclad, @receipt, @bank, @org, @value): the
//     counter row of that kind and scope holds @value, a whole number >= 0.
//
// Both refuse a login whose role is denied the numbering right (N117) and
// write one insert-or-update on NSF_ORG's key.

namespace srv {

class ProcedureRegistry;

void RegisterPaymentNumberingProcedures(ProcedureRegistry &registry);

} // namespace srv
