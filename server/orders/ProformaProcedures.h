#pragma once
// Proformas (scm_proforma): the supplier's bill for confirmed quantities of
// its orders (scm_so_accepted rows with soa_pf_id), and their payment plans
// (scm_payshedule). Each procedure is one transaction; the locks are taken
// in this order: the proforma's row, the accepted rows by order, product
// and date (all dates of an order's product, so that a split finds its
// free day under the lock), then the order, offer and request lines on
// them. Amounts, prices and sums are ten-thousandths (Fixed4 units).
//
// scm_save_proforma (@pf_id 0 for a new proforma, @snomer, @dopnomer,
//   @supplier, @sum, @date, @cod_valut, @plan_oplat, @surcharge,
//   @entries: each accepted row the proforma bills or billed {suo_id, pr_id,
//   date, price (in the proforma's currency), orders: every part of the row
//   as loaded {sde_id (0: outside invoices), swb_id, saved, amount (0: taken
//   out)}, offers: the request lines whose amount fell {bof_id, sde_id,
//   swb_id, saved, amount}}): returns @pf_id. A row kept whole is billed, a
//   row taken out whole released, any other split: the kept part stays on
//   the row, the rest goes to the first free day after it, with the order,
//   offer and request quantities taken out. The two sums of a split add up
//   to the row's sum at the price. The creator is the session's CRM user.
//   Refusals: a row changed since its load (billed by another proforma,
//   amount, invoice or request lines changed) names the order and the
//   article, nothing written; "не совпадают валюты выбранных заказов" for
//   an order of another currency or supplier; "Нельзя увеличить количество
//   больше загруженного" / "Недопустимое значение количества".
// scm_delete_proforma (@pf_id): releases its accepted rows, deletes its
//   plan and the proforma; one a payment is linked to is refused with
//   ForeignKey "Счет связан с платежами\r\nУдаление не возможно".
// scm_save_payshedule (@pf_id, @rows: each {action "insert" | "update" |
//   "delete", date, old_date (the stored date), sum}): the plan's changes,
//   a moved date as its old row deleted and the new one inserted; a plan
//   above pf_sum (as the proforma holds it now) is refused with "Вся сумма
//   распределена".

#include <QString>

namespace srv {

class ProcedureRegistry;

void RegisterProformaProcedures(ProcedureRegistry &registry);

inline constexpr const char *kProformaChangedMessage =
    "Заказ %1, товар %2 изменен другим пользователем после загрузки счета.\r\nСохранение невозможно";

} // namespace srv
