#pragma once
// The closing date of a warehouse (SCLAD_R.D_1, null: open), set by the
// login's own rights and from facts:
//
//   I_SET_CLOSING_DATE (@id_sclad, @date): the settings' "Закрытие
//     периода" with the rights OPENSETPRINT and OPENSETCLOSE; @date null or
//     blank opens the warehouse.
//   I_CLOSE_SENT_PERIOD (@docs, @pays, @sclads; out @date): after a
//     transfer to a remote warehouse, with the right Nchangedata, @sclads
//     are closed at the latest date of the documents @docs and payments
//     @pays sent; none of them found leaves the dates as they were.
//
// Both lock the warehouse rows in the order of their ids and refuse a
// warehouse the login does not see.

namespace srv {

class ProcedureRegistry;

void RegisterClosingDateProcedures(ProcedureRegistry &registry);

} // namespace srv
