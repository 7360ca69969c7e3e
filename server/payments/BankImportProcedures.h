#pragma once
// The bank-payment procedure of the client-bank import (callProcedure; one
// transaction, or a part of the caller's):
//
// MRL_BANK_PAYMENT_INSERT  the values of one payment order: @N_PLAT_POR,
//   @TYPE_POR, @DATE_P_POR, @SUM_POR, @L_NAME_POR, @OSNOVANIE, @ORG_PREDM,
//   @ID_SCLAD (null: no warehouse), @PSTEL_POR and the requisites of the
//   payer (@PLATEL_POR, @L_POST_POR, @L_BANK_POR, @L_COD_POR, @L_DEB_POR,
//   @L_DEB2_POR, @KPP_PLAT) and of the receiver (@POLCH_POR, @C_POST_POR,
//   @C_BANK_POR, @C_COD_POR, @C_CR1_POR, @C_CR2_POR, @KPP_POLC); texts are
//   cut to their columns. A payment of the same payer's bank and account,
//   receiver's account, number, date and sum (and, with @MATCH_PURPOSE, the
//   same purpose) that is stored already is not written again: output
//   @DUPLICATE true and @UNICUM_PLT of the stored one. Otherwise one row of
//   SCL_PLAT and one of SCL_ADDP under a new UNICUM_PLT of the id counter
//   "SCL_PLAT.UNICUM_PLT" (srv::TakeIds): @DUPLICATE false, @UNICUM_PLT the
//   new number.

namespace srv {

class ProcedureRegistry;

void RegisterBankImportProcedures(ProcedureRegistry &registry);

} // namespace srv
