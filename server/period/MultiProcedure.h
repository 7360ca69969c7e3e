#pragma once
// The documents of a new period from the exchange tables of this database.
//
//   B_MULTI (@ISTATUS, @ALL_ARTC, @ALL_DOC, @IPRC_PLT): every document of
//   EXP_NAKL with its EXP_ADDN requisites and EXP_MOVE lines, and every
//   payment of EXP_PLAT with its EXP_ADDP requisites and EXP_PMOV lines,
//   becomes a document or payment of the warehouse EXPLD_R pairs with its
//   own (a document or payment without warehouse stays without one, its
//   lines paired each). New ids come from the id counters; the payment
//   lines (and a payment saved with its document, SAVED_WITH) point at the
//   new documents and payments; numbers, dates and sums stay as they are, a
//   number kept as a typed one (no NUM_SCOPE: the scope it was issued in
//   belongs to the old warehouse). Then the goods and lots the new lines
//   touch are recounted from their opening balances and lines. All of
//   it in one transaction (the caller's, when it has one). A line of an
//   article the receiving warehouse lacks, a line or payment line of a
//   warehouse EXPLD_R does not pair, or a payment line whose document is not
//   among the documents fails the call naming it, and nothing is written.
//   The four parameters are taken as the period closing passes them (2, 2,
//   1, 0) and any other value is refused. No rows are returned.
//
//   I_CARRY_DOCUMENTS (@s, @w, @d; out @documents, @lines, @payment_lines,
//   @payments): the period closing's move of the new period from warehouse
//   @s to @w: documents and lines dated from @d, the payment lines of the
//   lines moved, the payments dated from @d or paying them; each output
//   counts the rows moved.
//
//   I_OPENING_INVOICE (the parameters of INSERT_NAKL2, @type_doc "П"): an
//   incoming invoice of goods the warehouse holds already as its opening
//   stock (a supplier's overpayment of the old period settled by the goods
//   carried from him). Saved by INSERT_NAKL2, then its quantities leave the
//   opening balances of the goods and lots, so stock and lots stay as they
//   were and a recount from the lines finds them again. A line above its
//   opening balance fails the call and nothing is written. Answers as
//   INSERT_NAKL2.

#include <QString>

namespace srv {

class ProcedureRegistry;

// The lines B_MULTI writes as it writes them (ID_SCLAD of the receiving
// warehouse, NAME_PREDM, PARTIA, SROK, TYPDOCM_PR, STND_UCHET, KOLC_PREDM,
// DATE_PREDM),
// from the exchange tables; their goods and lots are the ones it recounts.
QString MultiComingLines();

// Also the closing dates' procedures (ClosingDate.h) and
// I_NEW_PERIOD_DOCUMENTS (NewPeriodDocuments.h).
void RegisterPeriodProcedures(ProcedureRegistry &registry);

} // namespace srv
