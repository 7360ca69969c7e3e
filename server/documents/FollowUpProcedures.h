#pragma once
// What a save writes after its document is stored, and the marks it leaves
// on the documents it was made from.
//
//   I_SAVE_ZAGR (@merged, @saved): links the document merged into a saved
//     one to it (SCL_LINK by their creation times). Result 0.
//   I_SET_ROZN_PRICE (@art, @id_sclad, @field, @value): a goods row's price
//     column Field (one of the catalogue's price columns) takes Value.
//     Another column is refused with a message.
//
// INSERT_NAKL2 takes one more parameter, written in its own transaction:
//   @paid_arc_bill: the archived bill the document was loaded from is
//     marked paid (SCL_ARCN and its lines in SCL_ARCM).

namespace mrl::db {
class Database;
class ProcContext;
}

namespace srv {

class ProcedureRegistry;

// The mark of @paid_arc_bill, on the save's sources.
void ApplySavedDocumentMarks(mrl::db::Database &db, const mrl::db::ProcContext &c);

void RegisterFollowUpProcedures(ProcedureRegistry &registry);

} // namespace srv
