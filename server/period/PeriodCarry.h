#pragma once
// The carries of a closed period's debts and bonus points into a warehouse
// of the new period: each kind goes into a warehouse and date once, as a
// second carry would double the balances.

#include "platform/base/Errors.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

namespace srv {

inline constexpr char PeriodCarryDebts[] = "DEBTS";
inline constexpr char PeriodCarryPoints[] = "POINTS";

// The carry was made already: the message says so.
class PeriodCarryRefused : public mrl::Error {
public:
    using mrl::Error::Error;
};

// Records the carry of Kind into Warehouse dated Date in the caller's
// write transaction on Db; the row's key keeps a concurrent second carry
// out too. Raises PeriodCarryRefused when that carry was made already.
void ClaimPeriodCarry(mrl::db::Database db, int warehouse, const QDate &date, const QString &kind, const QString &family);

class ProcedureRegistry;
//   I_CARRY_POINTS (@warehouse, @date, @family, @groups): with the right
//   NNewPeriodNew or NNewPeriodOld, in the database of the new period: the
//   points of the old warehouse (rows article, lot, expiry, BALL1..BALL4)
//   its articles take, as one incoming document of @warehouse dated @date,
//   claimed as that carry. Returns the lines written; 0 (nothing claimed)
//   when none is left.
//   I_CARRY_DEBTS (@warehouse, @date, @family, @own_name, @own_code,
//   @date_from, @date_to, @warehouses, @items, @no_warehouse_payments,
//   @currency, @org_type, @only_totals, @debts, @overpayments,
//   @initial_debt, @server_version7; out @payments, @documents): with the
//   same rights, the whole carry of the debts into @warehouse dated @date:
//   the claim, then per organisation of the settlement read here under the
//   filter (the period, the warehouses of the old period, the other filter
//   items of SettlementItems.h; the accounted lines alone for a login
//   denied the others), in the order of codes of @server_version7, the
//   payments and invoices of its plan (DebtCarryPlan.h), all in the call's
//   transaction. No figure is taken from the caller; a refusal names the
//   organisation and leaves nothing.
void RegisterPeriodCarry(ProcedureRegistry &registry);

} // namespace srv
