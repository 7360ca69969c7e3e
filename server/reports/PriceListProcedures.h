#pragma once
// The goods of a price list or of price tags, read only:
//
//   exec A_SEL_PRIC_TV @PARAMSTR = :p1, @GROUPSTR = :p2 [, @GROUPONLY = 1]
//
// @PARAMSTR holds the eight values of the price-list filter joined by "//":
// warehouse id, price-list date (dd.MM.yyyy), stock condition (0 none,
// 1 on KON_KOLCH, 2 on REZ_KOLCH), comparison (0 "<", 1 "<=", 2 "=",
// 3 ">=", 4 ">", 5 "<>"), the quantity compared, the order (0 by name,
// 1 by code, 2 by group and name), 1 for goods marked for the price list
// only, 1 for prices recalculated from currency prices (done before the
// print; the read takes the prices as stored). @GROUPSTR is the goods group
// and its sub-groups joined by "//" (empty: every group); @GROUPONLY = 1
// orders by group first. One result set: COD_ARTIC, NAME_ARTIC, EDIN_IZMER,
// NGROUP_TVR, NGROUP_TV2, CENA_ARTIC, CENA_BZNAL, CENA_VALT, COD_VALT,
// KON_KOLCH, REZ_KOLCH, EDN_V_UPAK, DOP1_ARTIC, DOP2_ARTIC, DOP3_ARTIC.
// An empty @PARAMSTR (a form's query before its label has filled it in)
// gives no rows; malformed parameters raise mrl::Error naming them.

namespace srv {

class ProcedureRegistry;

void RegisterPriceListProcedures(ProcedureRegistry &registry);

} // namespace srv
