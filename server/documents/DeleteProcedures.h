#pragma once
// Deleting goods documents, archived documents and payments, and switching
// off a document's payment mark. Each runs in one transaction (or the
// caller's): the record, the payment lines it takes away, the paid
// quantities those lines leave on the goods lines and the CRM contract
// links (CRM_DOGOVOR_SCLDOC, when installed) change together or not at all.
// The rights are the login's own; a refusal raises its message and changes
// nothing:
//   "Удаление запрещено" without CorrReestr; deleting without archiving
//     also needs CorrReeNoArc, and so does every archived document; a paid
//     or partly paid document needs CorrOplDoc and CorrOplDocZagr, an
//     accounted bill with its additional information (L_CP2_PLAT) CorrSchInf;
//   "Документ учитываемый. Операция запрещена": an accounted record without
//     CorrUchDoc;
//   "Период закрыт! Ввод и коррекция запрещены": the closed-period rule of
//     the save;
//   "Документ на недоступном складе. Удаление невозможно": a document on a
//     warehouse the login does not see, for a login denied DelOnUnaccScl.
//
//   I_DELETE_NAKL (@unicum_num, @test_move, @need_arc, @is_corr,
//     @test_perem, @spec_act): the live document with its lines, stock
//     movement and the payment saved with it (archived first for @need_arc
//     1); with @unaccounted_only an accounted one is refused ("Удаление
//     УЧИТЫВАЕМЫХ счетов невозможно."). The lines other payments had for it go too; @spec_act with bit 2
//     or 4 also deletes the payments that paid nothing else. Result 7 when
//     the document is gone. Rows: ID_SCLAD (one per warehouse of its lines),
//     UNIC1, UNIC2 (the other documents of its transfer for @test_perem),
//     DEL_PLAT (1 when payments went too), RESULT. With @test_move and no
//     lines it deletes nothing and answers 4 with a row whose ID_SCLAD is
//     null. CRM: its DS_TYPE 1 links go, or become DS_TYPE 2 when it is
//     archived (deleted when a DS_TYPE 2 link is there already).
//   I_DEL_ARC_NAKL (@unicum_num, @test_move): the archived document and its
//     DS_TYPE 2 links. 7 when gone, 4 as above.
//   I_DELETE_PLAT (@unicum_plt, @spec_act): the payment, its lines and
//     requisites, its DS_TYPE 3 links; the documents it paid get their paid
//     quantities and marks back from the payments left. @spec_act 6 also
//     deletes (unarchived) the documents it paid. 7 when gone. Rows as
//     I_DELETE_NAKL's: ID_SCLAD of the paid documents' lines.
//   I_CHECK_SCL_DOC (@unicum_num): one row whose first value is the first
//     warehouse of the document the login does not see, null when none.
//   I_OPLATA_OFF (@unicum_num, @archive; out @opl, @chast, @opltdate):
//     recomputes the paid quantities of the live document's lines from the
//     payment lines, then its paid and partly paid marks and the date of its
//     last payment; with @archive the archived document (no payment names
//     it) becomes unpaid. Needs OplatReestr. 7 when the document is not there.

#include <QString>

#include <set>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

enum DeleteResult : int {
    DeleteOk = 0,
    DeleteOkWithPayment = 1,
    DeleteNoJournal = 4,
    DeleteMissing = 7,
};

// KOLC_OPL, SUM_OPL, SUMVAL_OPL and OPLATA_SCH of every line of Docs from
// the payment lines naming them, then the documents' marks and dates.
void RecomputeDocumentPayments(mrl::db::Database &db, const std::set<int> &docs);

void RegisterDeleteProcedures(ProcedureRegistry &registry);

} // namespace srv
