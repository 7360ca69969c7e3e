#pragma once
// Supplier payments of the orders side (scm_payments) with their links to
// the supplier's proformas (scm_pfpayment), and their transfer into a
// payment of the warehouse program (SCL_PLAT). Each is one transaction;
// money is ten-thousandths (Fixed4 units) until the transfer, which turns
// it into the payment's float once.
//
// scm_save_payment (@spm_id 0 for a new payment, @payer (par_id) or
//   @payer_n_user (its scm_partner row made when missing), @recipient,
//   @date, @sum, @cod_valut, @sum2, @cod_valut2, @inum, @snum, @nal,
//   @links: each {action "insert" | "update" | "delete", pf_id, sum}):
//   returns @spm_id. Locks the payment's row, then the proformas linked.
//   Links above the supplier's sum are refused with "Вся сумма
//   израсходована". The creator is the session's CRM user.
// scm_delete_payment (@spm_id): the payment with its links.
// scm_payment_to_warehouse (@spm_id, @skip_test): on the login's own
//   rights, INSERT_PLAT (a payment out, bank unless cash, the whole sum as
//   its non-goods rest; a second transfer replaces the first, with
//   CORR_PLAT and CORR_RB / CORR_RO), INSERT_PLPOR for a bank payment, then
//   spm_unicum_plt. Answers INSERT_PLAT's (1 a number taken, 7 the earlier
//   transfer gone, ...) with nothing written, 1 with @may_repeat: whether
//   the login may store the number again (@skip_test); 0 with @unicum_plt. The
//   warehouse is "id_sclad" of scm_parametrs, or the recipient's
//   registration number when "USE_DOPREGN_SCL" is set; one the login may
//   not use is refused, as is a supplier currency code above four
//   characters.

#include <QString>

namespace srv {

class ProcedureRegistry;

void RegisterPaymentLinkProcedures(ProcedureRegistry &registry);

inline constexpr const char *kPaymentSourceName = "Заказ-поставка";

} // namespace srv
