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

} // namespace srv
