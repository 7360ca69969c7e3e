#pragma once
// The bar codes and cash-register codes of goods (SCL_CODE): one row per
// article, lot (batch and expiry, NULL for none) and bar-code kind.
//
// I_GET_ART_BY_CODE (@barcode, @code; out @cod_artic, @partia, @srok,
//   @kolc): the goods of a bar code, or of a cash-register code when the bar
//   code is NULL or blank. An unknown code leaves @cod_artic NULL; @kolc is
//   1 when the code stores no quantity.
// I_SAVE_BARCODE (@barcode, @code in/out, @cod_artic, @id_sclad, @partia,
//   @srok, @skip_bar, @code_char, @kolc, @kind): stores the codes of the
//   lot's row of that kind. A bar code already stored for other goods or
//   another lot is refused with result 5, a cash-register code likewise with
//   51: a code must name one lot, or the lookup could not tell them apart.
//   @code_char, when it holds digits, is the code typed by the user and wins
//   over @code. On success @code returns the stored code.

namespace srv {

class ProcedureRegistry;

void RegisterBarcodeProcedures(ProcedureRegistry &registry);

} // namespace srv
