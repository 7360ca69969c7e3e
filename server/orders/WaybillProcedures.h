#pragma once
// Parcels (scm_waybill) with their supplier invoices (scm_delivery), the
// invoices' products (scm_deliveredProduct) and the products' order and
// offer lines. The offer lines take their quantity off the accepted
// request quantities (scm_bo_accepted) and give it back; an order line
// never ships more of a confirmed line (scm_so_accepted) than it holds,
// over all parcels. Amounts are ten-thousandths.
//
// Each writing procedure is one transaction and locks, in this order: the
// parcel's row, its invoices' rows (by sde_id), the confirmed lines
// (scm_so_accepted) of every order line it raises (by order, product,
// date), then the accepted rows of the products and requests it moves.
//
// scm_save_waybill (@swb_id: 0 for a new parcel, @head: the parcel's
//   columns when new or changed, with "dopnomer_typed" when the user
//   typed swb_dopnomer, else it is drawn from the counter; @invoices,
//   @products, @order_lines, @offer_lines: the pending rows, each with
//   "action" insert | update | delete, "link" (the invoice's key in the
//   editor) and "sde_id" (0 for an invoice the save inserts); lines name
//   pr_id, suo_id, date, bof_id and "amount"). Writes, in order: parcel,
//   invoices, offer lines taking quantity, order lines lowered or deleted,
//   products, order lines raised or new, offer lines giving back; then
//   invoice deletions. Output swb_id, swb_dopnomer; result set (link,
//   sde_id) of the new invoices. Refusals (nothing written):
//   "Заказ %d уже распределен по посылкам" (an order line beyond its
//   confirmed line, an offer line beyond the accepted quantity), "Нет
//   товаров! Сохранение невозможно!", "Посылка %d удалена другим
//   пользователем", the field checks of WaybillFieldError.
// scm_delete_waybill (@swb_id): right 100008 of the login's CRM user.
// scm_delete_invoice (@swb_id, @sde_id), scm_deleteDeliveredProduct
//   (@swb_id, @sde_id, @pr_id), scm_deleteOrderInvoice (@swb_id, @sde_id,
//   @pr_id, @suo_id, @soa_deliverydate, @sdp_pr_id): remove what hangs
//   below and give every offer line's quantity back; goods already
//   received (SCM_TOMOVE) refuse it.
// scm_loadWayBill (@swb_id): reads only; sets: the parcel (with swb_weight,
//   swb_volume), its invoices, their products (sdp_name, sdp_articul),
//   the order lines joined with their offer lines (one row per offer line,
//   rows of an order line adjacent).
// scm_LoadOrder2WayBill (@suo_id): reads only; sets: the order's head
//   (empty when nothing is left to place), the products left (soa_pr_id,
//   pr_name, pr_articul, soa_amount, soa_sum, soa_sum_valut), their dates
//   left (soa_pr_id, soa_deliverydate, soa_amount) in the products' order,
//   the accepted request quantities (pr_id, soa_deliverydate, bof_id,
//   boa_amount) in the dates' order.

#include <QString>
#include <QVariant>

#include <optional>

namespace srv {

class ProcedureRegistry;

void RegisterWaybillProcedures(ProcedureRegistry &registry);

// The checks of a parcel's field shared by the editor and the save: the
// message for Value of Field (scm_waybill's, scm_delivery's or
// scm_deliveredProduct's column name), nothing when it may be stored.
//   quantities below 0: "Недопустимое значение количества";
//   swb_plan_arrival_date, swb_stepdate empty: "Неверное значение даты";
//   sdp_amount 0: "Поле %s должно иметь значение" with the field's caption;
//   swb_departure_platform, swb_department, sde_invoice_num,
//   sde_invoice_date empty: "Поле %s должно иметь значение".
std::optional<QString> WaybillFieldError(const QString &field, const QVariant &value);

inline constexpr const char *kWaybillNoProducts = "Нет товаров! Сохранение невозможно!";

} // namespace srv
