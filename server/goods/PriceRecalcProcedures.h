#pragma once
// The recalculation of prices by the day's rates, with the login's right to
// change prices (CorrPriceSpr): every currency's prices in the one call's
// transaction, all written or none.
//
// I_RECALC_VALT_PRICES (@sclads, @rates, @rub_digits, @val_digits, @trace):
//   the currency prices CENA_VALT and CENA_V_BZN of the rouble goods
//   (PRIZN_VALT false) of the warehouses @sclads (a list of ids) with a
//   rouble price, whose currency is a key of @rates (a map of the upper-case
//   code to its rate): the rouble price rounded to @rub_digits, over the
//   rate, rounded to @val_digits. With @trace one result set (COD_ARTIC,
//   ID_SCLAD, VALT, CENA_ARTIC, RATE) of the rows as they are written, by
//   currency code, then article and warehouse.
// I_RECALC_EXTRA_PRICES (@sclads, @rates, @rub_digits, @val_digits,
//   @val_not_zero, @trace): the rouble side RUB_PRICE of the extra prices of
//   the currency goods of those warehouses: the currency side rounded to
//   @val_digits times the rate, rounded to @rub_digits; with @val_not_zero
//   only those whose currency side is not 0. The trace set: ID, VALT, RUB,
//   RATE, by currency code then ID.
// A rate that is no number above 0 is refused naming the currency, nothing
// written.

namespace srv {

class ProcedureRegistry;

void RegisterPriceRecalcProcedures(ProcedureRegistry &registry);

} // namespace srv
