#pragma once
// The writes of customer requests (scm_business_offer, scm_bp_delivery) and
// supplier orders (SCM_supplier_order, scm_so_products). Each runs in one
// transaction and locks the head first, then its lines, then their links,
// so two workstations writing one document wait for each other. After
// every line write the head's sums are the sums of its lines, added in
// Fixed4; amounts and sums are passed as their ten-thousandths (the
// columns' form).
//
// SCM_OFFER_SAVE / SCM_ORDER_SAVE (@id 0 for a new document, @person: the
//   party's par_id, or @n_user when it has no scm_partner row yet (made
//   here), @date, @cod_valut, @description, @dopnomer (empty: the next of
//   the counter), @snomer, @urgency_id, @plan_start, @plan_end): returns
//   @id. The creator is the session's CRM user, the creation and
//   correction dates the server's. An order also takes @id_sclad, @dg_id
//   and @stage_id (empty or 0: none).
// SCM_OFFER_LINE_SAVE / SCM_ORDER_LINE_SAVE (@id, @pr_id, @new, @amount,
//   @deliverydate, @sum, @sum_valut, @description): @new 1 adds the line
//   ("Этот товар уже выбран в заявку" / "... в заказ" when it is there).
//   An order's line also takes @ball, its points (empty: none).
// SCM_OFFER_LINE_DELETE / SCM_ORDER_LINE_DELETE (@id, @pr_id): the line
//   with its links; refused once goods of it were received. An order's
//   line that a request link or a confirmation holds is refused with a
//   reference error ("Товар заказа в работе.\r\nУдаление невозможно").
// SCM_SET_FLAG (@table "scm_business_offer" or "SCM_supplier_order", @id,
//   @flag: accepted, otmetka or (orders) waiting, @value): writes that one
//   flag; approving needs 100010 for a request, 100011 for an order.
// scm_delete_business_offer (@bof_id), scm_delete_supplier_order
//   (@suo_id): the document with its lines and links, with right 100005 /
//   100006; received goods refuse it with a reference error.
// SCM_AGGREGATE_SAVE (@orders: each the parameters of SCM_ORDER_SAVE with
//   @lines, each those of SCM_ORDER_LINE_SAVE with @links, each {bof_id,
//   amount}): new orders with their lines and links to the request lines,
//   written after locking those request lines and reading what is still
//   open of them (neither ordered, confirmed nor shipped). One link above
//   that refuses the whole save, naming the request and the product.
//   Returns the new orders' ids in @ids ("12,13").
// SCM_CURRENCY_CHANGE (@table as SCM_SET_FLAG's, @id, @cod_valut, @lead:
//   "rub" when roubles lead, "val" when the currency does): writes the new
//   currency and recomputes every line's currency sum as its rouble sum /
//   rate (or its rouble sum as currency sum x rate), in Fixed4, rounded
//   once to the nearest unit, ties to even. The rate is the quote of the
//   document's date, 1 for roubles; without a quote (or quoted 0) nothing
//   is written: "Нет котировки валюты USD на 01.12.2026".
// SCM_SET_URGENCY (@table as SCM_SET_FLAG's, @id, @urgency_id; NULL or 0
//   clears it): writes the document's urgency alone.
// SCM_REDUCE_TO_ACCEPTED (@suo_id, @pr_id): a waiting order's line cut to
//   the quantity its supplier confirmed, its request links gone, its sums
//   scaled with it (the prices kept); a line with nothing confirmed goes
//   with its links (refused once goods of it were received).
// SCM_DISTRIBUTION_EDIT (@grid: ordered, offer_accepted, order_accepted,
//   shipped (a request's row of a parcel) or order_shipped (an order's);
//   @action: insert, update or delete; the row's key and amounts
//   by their column names): one row of the registers' administrative
//   grids, with right 100013. A change or delete that finds no row is
//   refused ("Строка распределения изменена другим пользователем").

namespace srv {

class ProcedureRegistry;

void RegisterDocumentWriteProcedures(ProcedureRegistry &registry);

} // namespace srv
