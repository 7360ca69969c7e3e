#pragma once
// The automatic choice of goods lines for a payment, read-only:
//
//   B_AUTOPOTBOR_PREP: the currencies whose rates the chosen price methods
//     need, one row per (COD_VALUT, VALUTROUBL, DATE_PREDM); none when no
//     rate is needed.
//   B_AUTOPOTBOR_RUB (rouble payment) and B_AUTOPOTBOR_VAL (payment in
//     @COD_VAL): the unpaid lines of @sORG, oldest document first, priced by
//     the methods, until @SUMMA_AUT is covered; the last line taken is cut to
//     what was left. KOLC_PREDM is the quantity to pay, the sums are those of
//     that quantity.
//
// Lines: goods documents of @sORG (BRIEFORG) of the kinds in @TYPE_DOC (one
// letter a kind), dated up to @d_date, not marked paid, whose line has an
// unpaid quantity (KOLC_PREDM - KOLC_OPL), in the warehouses @sID_SCLAD
// ("1,3"; empty for all), with VID_DOC = @SVIDDOC, L_CP1_PLAT = @ist_inf and
// BUHSCHETPL = @buh_sch where these are given. A line belongs to one group:
// rouble documents (VALUTROUBL) taken with @brubl, documents in the
// payment's currency (in a rouble payment: all currency documents) with
// @bvalut, documents in other currencies (currency payment only) with
// @bvalut_dop. A document's currency is its header's COD_VALUT.
//
// Price methods (@rubl_calc, @val_calc):
//   rouble payment, both groups: 0 the document's rouble prices; 1 the
//     currency prices times the currency's rouble rate.
//   currency payment, rouble documents: 0 and 2 the rouble prices divided by
//     the payment currency's rate; 1 the currency prices at the cross rate.
//   currency payment, documents in its currency: the prices as they are;
//   other currencies: the currency prices at the cross rate.
// Rates are of @d_date when @bdate is set, else of each line's date, taken
// as the client takes them (own rate of that very day times the related
// currency's); a rate that is missing raises mrl::Error naming it.

namespace srv {

class ProcedureRegistry;

void RegisterAutoChoiceProcedures(ProcedureRegistry &registry);

} // namespace srv
