#pragma once
// The client-specific aggregation's save: the quantities typed per open
// request line written into supplier orders of the session's own login,
// one per supplier, currency, urgency and login within the save; with
// @attach into such an order that is still open (not approved, nothing
// confirmed), else into new ones. One transaction.
//
// SCM_CLIENT_AGGREGATE (@attach, @products: each {pr_id, prv_id (the
//   supplier's par_id), codval, lines: each {bof_id, urgency_id (0: none),
//   amount, new_amount (absent: unchanged; 0 deletes the request line)}}),
//   quantities in ten-thousandths. A product whose amounts add up to 0 is
//   left alone. Request lines are raised or deleted through the request
//   procedures; a quantity above what the line still has open refuses the
//   whole save ("Заявка %1, товар %2: заказывается %3, а не заказано %4").
//   An empty currency and none are one code. Returns @ids ("12,13").

namespace srv {

class ProcedureRegistry;

void RegisterClientAggregation(ProcedureRegistry &registry);

} // namespace srv
