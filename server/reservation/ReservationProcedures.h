#pragma once
// The procedures of the stock reservation tables SCL_NR (outgoing invoices
// being entered) and SCL_NS (bills being entered), and of the workstation
// ids they are kept under (SCL_NRUSER).
//
//   srv::RegisterReservationProcedures(srv::ProcedureRegistry::instance());
//
// Parameters of the GET and CHANGE procedures: @UserID, @ID_SCLAD, @Artic
// (always), @Amount (0 when absent), @Partia and @SROK (outgoing invoices
// only: no lot and no date when absent); the GET procedures also take
// @CriticalValue, the most the caller lets the line take.
//
// A_TR_GET_NR / A_TR_GET_NS check that the amount fits and, when it does,
// make it this workstation's reservation of the goods (lot, date) in the
// same transaction. The amount fits when, together with every reservation
// of the goods in the warehouse in both tables (the one being replaced
// left out), it stays within the free balance of the goods (SCL_ARTC.
// REZ_KOLCH) and within @CriticalValue. The goods row is locked first, so
// two workstations asking for the last units one after another get one
// pass. One result row: STATUS (1 reserved, 0 refused, nothing changed),
// NR_AMOUNT and NS_AMOUNT (what the other workstations hold of the goods in
// the warehouse in outgoing invoices and in bills).
//
// A_TR_CHANGE_NR / A_TR_CHANGE_NS make the amount this workstation's
// reservation of the goods (lot, date) without a check; an amount of 0 or
// less removes it.
//
// A_TR_CLEAR_NR / A_TR_CLEAR_NS (@UserID): remove every reservation of
// the workstation, of all goods and warehouses.
//
// A_TR_GET_USERID (@CompName): the workstation id of a computer, given out
// once from the identity of SCL_NRUSER and the same at every later call.
// Output and one result row: UserID.

namespace srv {

class ProcedureRegistry;

// Registers A_TR_GET_USERID, A_TR_GET_NR, A_TR_GET_NS, A_TR_CHANGE_NR,
// A_TR_CHANGE_NS, A_TR_CLEAR_NR and A_TR_CLEAR_NS into Registry.
void RegisterReservationProcedures(ProcedureRegistry &registry);

} // namespace srv
