#pragma once
// Conditions the register's and the journal's filters share, so that one
// filter state gives both the same documents: whole days as half-open
// ranges, typed texts compared without regard to letter case, and the
// organisation item by its name mode.

#include "client/SqlCondition.h"
#include "server/FilterText.h"
#include "server/period/SettlementItems.h"
#include "platform/db/DayRange.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace tvrx {

struct TOtborValues;

// Whole days as half-open ranges (platform/db/DayRange.h).
using mrl::db::DayRangeCondition;
using mrl::db::StartOfDay;

// The typed-text conditions (server/FilterText.h), shared with the procedures.
using srv::TypedMatchCondition;
using srv::TypedPrefixCondition;
using srv::TypedTextCondition;

// The organisation item (N38) of the filter values as plain values.
srv::OrganisationItem OrganisationItemOf(const TOtborValues &values);
// The organisation item (N38): the code column, the full-name column or
// both, by the name mode of the filter values.
SqlCondition OrganisationCondition(const TOtborValues &values, const QString &codeColumn, const QString &nameColumn);

// The date-of-record items of Table's rows (CORRDATE, CREATEDATE): "Дата
// коррекции" (NCorrdate), "Дата создания" (NcreateDate) and "Дата коррекции
// или дата создания" (NCorCrDate), each as checked.
struct TRecordDateItems {
    bool corrected = false, created = false, either = false;
};
void AddRecordDateConditions(SqlCondition &where, const QString &table, const TRecordDateItems &items,
                             const TOtborValues &values);

class IFilterMenu;
// The checked items of Menu the filters over lines and payments read,
// with their values, as plain values (server/period/SettlementItems.h).
// Raises mrl::Error for an organisation group id that is no number.
srv::SettlementFilterItems FilterItemsOf(const IFilterMenu &menu, const TOtborValues &values);

} // namespace tvrx
