#pragma once
// The bar codes and cash-register codes of goods (SCL_CODE): one row per
// article, lot (batch and expiry, NULL for none) and bar-code kind.
//
// I_GET_ART_BY_CODE (@barcode, @code; out @cod_artic, @partia, @srok,
//   @kolc): the goods of a bar code, or of a cash-register code when the bar
//   code is NULL or blank. An unknown code leaves @cod_artic NULL; @kolc is
//   1 when the code stores no quantity.
// I_GET_BARCODE (out @barcode, @code, @cod_artic, @id_sclad, @partia,
//   @srok, @kind, out @kolc): the codes stored for the lot (batch and expiry,
//   none for none) and bar-code kind; NULLs when there is no row.
// I_SAVE_BARCODE (@barcode, @code in/out, @cod_artic, @id_sclad, @partia,
//   @srok, @skip_bar, @code_char, @kolc, @kind): stores the codes of the
//   lot's row of that kind, serialised on the bar code. SCL_CODE has no
//   warehouse: goods "of this warehouse" are those with an SCL_ARTC row in
//   @id_sclad (another lot of the same goods counts as such). Result 0
//   saved; 5 the bar code is held by goods of this warehouse, 6 only by
//   goods of other warehouses (asked with @skip_bar bit 1; the bar code is
//   still not shared: without the question it is 5); 51 and 61 the same for
//   the cash code, which may be shared once bit 1 is off. Bit 2 (results 7,
//   71: the same goods elsewhere with other codes) finds nothing: the row
//   is every warehouse's. @code_char, when it holds
//   digits, is the code typed by the user and wins over @code; with neither,
//   the row keeps its code or is issued one from the counter row (10000000
//   and above). On success @code returns the stored code.

namespace srv {

class ProcedureRegistry;

void RegisterBarcodeProcedures(ProcedureRegistry &registry);

} // namespace srv
