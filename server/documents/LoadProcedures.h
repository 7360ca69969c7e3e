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
//     line order, the line with its goods row, the goods' country, warehouse
//     name and lot balance.
// Result 7 when the document is not there, or is of a warehouse the login
// may not see (its user's SEC_SCLAD rows).
//
//   I_GET_NAKL_BY_NUM / I_GET_ARCN_BY_NUM (@n_plat_por, @dopn_schet,
//     @type_doc, @id_sclad, @s_id; out @unicum_num): the id of the document
//     of the kind with that number and suffix, 0 when there is none. The
//     warehouse is @id_sclad, else one of the ids of @s_id (",1,5,"), else
//     any, always among the warehouses the login may see; a piece of @s_id
//     that is not an id is refused.

namespace srv {

class ProcedureRegistry;

void RegisterLoadProcedures(ProcedureRegistry &registry);

} // namespace srv
