#pragma once
// Where a customer request's quantities stand in the supply chain, one row
// per portion: what each supplier order took of it, what the supplier
// confirmed, what its invoices still bring, each receipt into the
// warehouse and what none of these covers yet. The warehouse program's
// bill and the orders program's requests register both show it.
//
//   Query q(db, "SELECT ... FROM (" + RequestChainSql({}, "%1 = :bof_id") + ") U ORDER BY U.articul, U.step");
//   q.bindAll(RequestChainParams());

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

// The union of the portions, its columns: step (1 ordered, 2 confirmed, 3
// invoiced and not received, 4 received, 5 not ordered), articul, pr_name,
// amount (a number), suo_id, ship_date, par_nuser, partner_name, sde_id,
// sde_invoice_num, sde_invoice_date, swb_arrival_date,
// swb_plan_arrival_date, parcel, stage (the fixed texts of
// RequestChainParams, the parcel's step for what it still brings),
// stage_date, income_number, swb_stepname, swb_stepdate, move_number and
// move_date (the receipt line's document number and date).
// From stands before each portion's tables in its FROM ("SCL_NAKL N, "
// for a condition on a bill); Request is the condition on the request
// column, written %1.
QString RequestChainSql(const QString &from, const QString &request);
// The fixed texts of the stages.
mrl::db::Params RequestChainParams();

} // namespace tvrx
