#pragma once
// Pieces of SQL built from the global filter and the test of a changed
// document against the filter menu. Values reach SQL only as bound
// parameters (directly or through SqlCondition); the texts built here hold
// column and table names of the program and placeholders.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

// ---- SQL pieces -------------------------------------------------------------
// FieldName (a column of the program) against the organisation-group choice
// of the filter, with a line break before and after; the group ids are bound
// into Params. Raises mrl::Error for a group id that is no whole number.
QString BuildCrmGroupFilter(const QString &fieldName, const TOtborValues &values, const mrl::db::Dialect &dialect,
                            QVariantMap &params);
// Nothing for an empty Condition; else " AND " before it when HasAny.
void AppendAndCondition(const QString &condition, QString &where, bool &hasAny);
// The FROM list of the movement journal for the checked filter items.
QString BuildJournalFromList(const IFilterMenu &menu);

// The keepers (SCLAD_R.C_1) of the warehouses Ids, joined by ",".
QString GetWarehouseKeepers(const mrl::db::Database &db, const QStringList &ids);

// ---- the filter test of a changed document -------------------------------------
// Flags: 1 paid, 2 unpaid, 4 returned, 8 not returned, 16 accounted, 32 not
// accounted, 64 cash, 128 non-cash, 256 paid in roubles, 512 paid in currency.
// While a paid item finer than paid/unpaid is chosen the paid bits pass.
bool MatchesMainFilter(const IFilterMenu &menu, const TOtborValues &values, quint32 flags, const QDate &lowDate,
                       const QDate &highDate);

} // namespace tvrx
