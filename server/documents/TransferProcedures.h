#pragma once
// Transfers made from saved documents.
//
// IG_GEN_PEREM (@ids the documents, a list of ids; @id_sclad the target
//   warehouse): one transfer per document of its goods lines outside the
//   target, staged and saved through INSERT_NAKL2 (@id_perem), dated today;
//   all of them in one transaction, so a refusal saves none. One row: the
//   message. A document that is missing or has nothing to move, or a target
//   that is no warehouse, is refused with its reason.

#include <QList>

namespace srv {

class ProcedureRegistry;

void RegisterTransferProcedures(ProcedureRegistry &registry);

} // namespace srv
