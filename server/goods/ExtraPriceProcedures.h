#pragma once
// The extra prices of an article edited in the goods card, written by the
// login's own rights:
//
//   I_SET_EXTRA_PRICES (@deleted, @rows): with the rights CorrPriceSpr and
//     CorrDopPr, the SCL_PRIC rows of the ids @deleted go and each map of
//     @rows {id, code, sclad, kind, user, contract, coef, rub, valt, date}
//     is written: a new row for id 0, else the row of that id; its price
//     kind joins PRIZ_PRC. A price or coefficient that is no sum, a date
//     that is none or an id that is not there is refused, and nothing of
//     the call is stored. Out @rows: the rows written.

namespace srv {

class ProcedureRegistry;

void RegisterExtraPriceProcedures(ProcedureRegistry &registry);

} // namespace srv
