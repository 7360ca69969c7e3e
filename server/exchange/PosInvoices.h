#pragma once
// Sales of the point-of-sale program's registers turned into outgoing
// invoices of a warehouse.
//
//   MRL_POS_INVOICES (@id_scl the warehouse, @my_organiz, @brieforg the
//     buyer at the register, @register the register's name, @rows the
//     register's journal: one list per row {session, receipt, optype,
//     code, amount, price}) saves one ordinary invoice of the rows of
//     optype 2 and one return invoice of optype 1, both staged under the
//     id counter and saved through INSERT_NAKL2, and records every receipt
//     line it takes (register, session, receipt, code) in EXCH_POS_TAKEN, all
//     in the call's transaction. A line recorded before is passed over, so
//     a journal read again books nothing twice; a code without a bar-code
//     row of a good of the warehouse stays out.
//     Result sets: 0 CODE (0) and COUNT (invoices made); 1 SESSION, RECEIPT,
//     CODE of every journal line now taken (before or by this call), which
//     the journal may lose; 2 CODE of each code that was not found.
//     The invoices are the buyer's: @brieforg and its NAME_USER; a buyer
//     the organisations book lacks refuses the call.
//     A save that INSERT_NAKL2 refuses raises "Ошибка приема накладной %d"
//     with its code and nothing of the call stays.
//
//   QVariantList rows{QVariantList{1, 7, 2, 1001, 1.0, 10.0}};
//   callProcedure(db, "MRL_POS_INVOICES", {{"id_scl", 1}, {"register", "Касса 1"}, {"rows", rows}, ...});

namespace srv {

class ProcedureRegistry;

void RegisterPosProcedures(ProcedureRegistry &registry);

} // namespace srv
