#pragma once
// What a save writes after its document is stored, and the marks it leaves
// on the documents it was made from.
//
//   I_SAVE_ZAGR (@merged, @saved): links the document merged into a saved
//     one to it (SCL_LINK by their creation times). Result 0.
//   I_SET_ROZN_PRICE (@art, @id_sclad, @field, @value): a goods row's price
//     column Field (one of the catalogue's price columns) takes Value.
//     Another column is refused with a message.
//   I_SET_LINE_UCH_SUMS (@unicum_num, @name_predm, @id_sclad, @uch_cena,
//     @uch_valt): the outgoing invoice's lines of that article and
//     warehouse store KOLC_PREDM times the accounting prices as SUM_UCHET
//     and SUM_UCVAL, when the warehouse's N_2 ends in 4 (otherwise
//     nothing). Needs the right ICORR_RHNAKL; a price that is no number is
//     refused.
//
// INSERT_NAKL2 takes two more parameters, written in its own transaction:
//   @paid_arc_bill: the archived bill the document was loaded from is
//     marked paid (SCL_ARCN and its lines in SCL_ARCM);
//   @author_bill: the bill the document was loaded from; its author
//     (FAMILY) becomes the saved document's WHO_OTMET. A source that is no
//     bill changes nothing.

namespace mrl::db {
class Database;
class ProcContext;
}

namespace srv {

class ProcedureRegistry;

// The marks of @paid_arc_bill and @author_bill, on the save's sources and
// on the document Saved.
void ApplySavedDocumentMarks(mrl::db::Database &db, const mrl::db::ProcContext &c, int saved);

void RegisterFollowUpProcedures(ProcedureRegistry &registry);

} // namespace srv
