#pragma once
// The goods procedures of document entry.
//
//   srv::RegisterDocumentProcedures(srv::ProcedureRegistry::instance());
//
// I_GET_FROM_ARTC_TO_NAKL (@cod_artic, @id_sclad, @org, @contr, @date,
//   @beznal, @valutroubl, @contr0, @prihod, @partia, @srok, @val_bn): the
//   goods row a new document line is filled from, one row per article and
//   warehouse (none when the article is not there, or the lot @partia /
//   @srok is not): the SCL_ARTC columns with NAME_SCLAD, SHOW_OSTATOK of the
//   purpose (True without one), the lot's PARTIA, SROK and OSTATOK, and the
//   extra price of SCL_PRIC: DOP_PR_NAME (null without one), RUB_PRICE,
//   VALT_PRICE and BY_ORG. The contract's price of the counterparty comes
//   first, then the counterparty's price without contract (BY_ORG True),
//   then a contract price for everyone.
//
// I_GET_TOVAR_OSTATKI (@artic, @sclad, @party, @srok): the balances of a
//   line in outputs @fact (KON_KOLCH), @min_zap (MIN_TVRZAP), @svob
//   (REZ_KOLCH) and @part (the lot's OSTATOK, or @fact without a lot).
//   Result 1, no outputs, when the article is not in the warehouse.

namespace srv {

class ProcedureRegistry;

void RegisterDocumentProcedures(ProcedureRegistry &registry);

} // namespace srv
