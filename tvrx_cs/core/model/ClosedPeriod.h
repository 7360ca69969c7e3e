#pragma once
// The closed period: the latest closing date of the chosen warehouses and
// the date items of the filter menu it allows.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace mrl::db {
class Database;
} // namespace mrl::db

namespace tvrx {

class IFilterMenu;

// ---- closed period, own firm, debts -----------------------------------------------
// The current session's (TvrxSession.h). Invalid: no closed period, or not
// applied to this user.
QDate &ClosedPeriodDate();

struct TClosedPeriodContext {
    std::function<bool(const QString &)> allowed;
    bool allWarehouses = true;
    QStringList warehouseIds;
    // Applies the current range again (the date filter's SetDateRangeFilter).
    std::function<void()> reapplyRange;
};
// Sets ClosedPeriodDate and the date items of the menu. Database errors
// pass on.
void LoadClosedPeriod(const mrl::db::Database &db, IFilterMenu &menu, const TClosedPeriodContext &context);

} // namespace tvrx
