#pragma once
// What a transfer does at home once its packet is read back whole.
//
//   I_FINISH_SENT (@mark_docs, @mark_pays, @delete_docs, @delete_pays;
//     out @docs_deleted, @pays_deleted) sets OTMETKA of the goods documents
//     @mark_docs (header and lines; a document on a warehouse the login does
//     not see keeps its mark) and of the payments @mark_pays, then deletes
//     the payments @delete_pays through I_DELETE_PLAT and the documents
//     @delete_docs through I_DELETE_NAKL, all in one transaction. Needs the
//     transfer's right Nchangedata, and MAR_DTS_DEL to delete. A document
//     already gone counts as nothing; one I_DELETE_NAKL refuses otherwise
//     raises "документ <id> не удален (код <code>)" and nothing stays.

namespace srv {

class ProcedureRegistry;

void RegisterSentRowsProcedures(ProcedureRegistry &registry);

} // namespace srv
