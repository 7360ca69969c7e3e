#pragma once
// The procedures that read a saved goods document back for the entry window,
// from the live tables or from the archive copy:
//
//   I_ZAGRUZ_NAKL / I_ZAGRUZ_ARCN (@unicum_num, @credit): one header row,
//     SCL_NAKL's (SCL_ARCN's) columns with CREDIT and CRED_VAL (the
//     counterparty's debt when @credit is 1, else NULL) and PRIMECH.
//   I_ZAGRUZ_ADDN / I_ZAGRUZ_ARCR (@unicum_num): the requisites row (none
//     when the document has no requisites).
//   I_ZAGR_MOVE2NAKL / I_ZAGR_ARCM2NAKL (@unicum_num): one row per line in
//     line order, the line with its goods row, warehouse name and lot balance.
// Result 7 when the document is not there.

namespace srv {

class ProcedureRegistry;

void RegisterLoadProcedures(ProcedureRegistry &registry);

} // namespace srv
