#pragma once
// Goods generated from one article on a receipt: each new article is a copy
// of the source row of the warehouse under a numbered code.
//
// I_GEN_GOODS (@cod_artic, @id_sclad, @kolc, @ot_kogo, @gen, @start): makes
//   @kolc articles (at most kMaxGeneratedGoods) in the source's warehouse,
//   coded source code + "-" + number and named source name + " " + number
//   for the numbers @start, @start + 1, ...; their balances, openings and
//   accounting sums are 0. A non-blank @ot_kogo becomes their supplier
//   (DOP2_ARTIC); @gen, when it names a goods type (TIP_TOVR), their goods
//   type, else they keep the source's. The common row (ALL_ARTC) of the
//   source is copied too. One result set: the new rows (COD_ARTIC,
//   ID_SCLAD, NAME_ARTIC, TIP_TOVR, KON_KOLCH, REZ_KOLCH) in number order.
//   Result 1, no rows, when the source row is missing. A new code that is
//   taken already or too long for the code column is an error naming it,
//   and nothing of the call stays. A count below 1 makes nothing.

namespace srv {

class ProcedureRegistry;

inline constexpr int kMaxGeneratedGoods = 1000;

void RegisterGoodsGeneration(ProcedureRegistry &registry);

} // namespace srv
