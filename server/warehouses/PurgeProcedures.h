#pragma once
// MRL_PURGE_NONACCOUNTED: deletes every goods document and payment that is
// not accounted (STND_UCHET = 0) with their lines and additional data, then
// recomputes the stock of every article of every warehouse from the lines
// that remain, all in the call's one transaction:
//   KON_KOLCH = NACH_KOLCH + incoming - outgoing
//   REZ_KOLCH = NACH_KOLCH + incoming - (outgoing + accounted bills)
// Output @DOCS and @PAYMENTS: the numbers of documents and payments deleted.

namespace srv {

class ProcedureRegistry;

void RegisterPurgeProcedures(ProcedureRegistry &registry);

} // namespace srv
