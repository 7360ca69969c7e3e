#pragma once
// Planning warehouses: the kind N_8 of SCLAD_R, -6 for "Планирование"
// (read so between -6.2 and -5.5). N_8 also holds the warehouses'
// purposes and priorities, so the planning button clears only the planning
// kind and asks before replacing any other.
//
//   switch (PlanKindStep(n8)) { ... }   // then SetWarehousePlanKind(db, id, on)

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace tvrx {

inline constexpr double PlanningKind = -6;

bool IsPlanningKind(const QVariant &n8);
// The kind as the warehouse list's "Вид Склада" shows it ("%5.2f"), empty
// for none.
QString WarehouseKindText(const QVariant &n8);
// "Вид": "Планирование" or empty.
QString PlanKindColumnText(const QVariant &n8);

enum class TPlanKindStep {
    Cancel,  // planning now: offer to clear it
    Assign,  // no kind: offer planning
    Replace, // another kind: offer planning in its place
};
TPlanKindStep PlanKindStep(const QVariant &n8);
// The question of Step for the warehouse Name with its kind N8.
QString PlanKindQuestion(TPlanKindStep step, const QString &name, const QVariant &n8);

// N_8 of the warehouse := -6 (Planning) or NULL; mrl::Error when no such
// warehouse.
void SetWarehousePlanKind(const mrl::db::Database &db, int warehouse, bool planning);

// The statement of the dialog's list over the chosen warehouses
// (empty list: every warehouse), with its bound values.
QString WarehousePlanListSql(const mrl::db::Database &db, const QStringList &warehouseIds, QVariantMap &params);

// The values the comparison report files are given, by the names their
// statements use: D_FROM and D_TILL (the period as [from, day after to);
// no date filter: every date) and SCLADS, the warehouses of the list as
// "id,id,...".
QVariantMap PlanReportParams(const QDate &from, const QDate &to, bool dateOn, const QList<int> &warehouses);

// The comparison report file Number (1 or 2) under the report folder.
QString PlanReportPath(const QString &reportFolder, int number);

} // namespace tvrx
