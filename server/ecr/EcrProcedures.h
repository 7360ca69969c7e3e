#pragma once
// The procedures behind the offline cash registers of the sales halls:
// sales taken from a register are stored as a batch (SCL_ECR) with its
// lines (SCL_ECR_SALE), and a batch becomes one outgoing invoice.
//
// A_I_ECR (@ID_KTRN hall, @ID_ECR register code or NULL for the whole
//   hall, @DATE, @FREEMONEY, @CLAIM the claimed sales file or NULL; out
//   @UNIQUE_ID): stores a batch header. The register is the hall's
//   scl_ecrd row of that code; an unknown hall or register is refused.
//   A claim is recorded once: a second batch naming it is refused, so a
//   sales file taken twice is never stored twice.
// A_ECR_CLAIMED (@CLAIM): returns 1 when a batch recorded that claim.
// A_I_SALE_KTRN (@ID_ECR batch, @KTRN_CODE PLU, @BARCODE, @734DATE,
//   @AMOUNT quantity sold, @KtrnPrice, @KtrnRetNumber quantity returned,
//   @KtrnRetSum, @KtrnDecSun, @KtrnIncSum, @SALED_COUNT, @RETURNED_COUNT,
//   @KTRN_CHECK, @SUM the line's amount or NULL): stores one line of a
//   batch that has no document yet; a negative PLU is refused.
// A_ARTC_2_KATRAN (@KTRN_ID products list, scl_kprod.ID_ECRD): the goods
//   of the list's warehouses as products, read-only, one row per cash code
//   (SCL_CODE.CODE): ACode, ABarCode (NULL unless 1 to 14 digits), AName,
//   APrice, ANumber, AAlarmNum, ASection, ATaxGroup. A_ARTC_2_KATRAN1
//   adds aParam1, the goods' first bonus figure (BALL1).
// I_NAKL_2_KATRAN (@ktrn_id hall, @unicum_num document, @balls 0..5):
//   the document's lines as products in the same columns (aParam1 is the
//   bonus figure BALL<@balls>, 0 for none).
// I_FROM_KTRN (@id_code batch, @not_found 0/1/2, the invoice header as
//   INSERT_NAKL2 takes it): the invoice of the batch, dated with it, in the
//   caller's transaction. @ret_cod (and the return value): -1 no such batch
//   or nothing in it to invoice; 1 the batch has its document already, or
//   the number is taken; 4 goods unknown to the catalogue (@not_found 1
//   returns them as rows NAME_PREDM, PARTIA, SROK, KOLC_PREDM, SUM_PREDM;
//   2 invoices the rest); any other code is INSERT_NAKL2's refusal. On 0:
//   @unicum_num, @date_doc and @scl_events (the warehouses, each followed
//   by ","). Quantities and sums are net of returns.

namespace srv {

class ProcedureRegistry;

void RegisterEcrProcedures(ProcedureRegistry &registry);

} // namespace srv
