/*
 * Recognises and changes the planning mark that a warehouse carries in SCLAD_R.N_8, and prepares
 * the list query and parameters for plan reports. One range test decides what counts as planning,
 * and both the column text and the next step rest on it. The step then selects the question's
 * wording, while the update takes a plain flag and does not check the current value itself.
 */
#include "tvrx_cs/reports/model/WarehousePlans.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"

#include <QDir>

namespace tvrx {

bool IsPlanningKind(const QVariant &n8)
{
    if (n8.isNull() || !n8.isValid())
        return false;
    const double v = n8.toDouble();
    // Both bounds are exclusive: -6.0 and -5.6 count as planning, -5.5 and -6.2 do not.
    return v > -6.2 && v < -5.5;
}

QString WarehouseKindText(const QVariant &n8)
{
    // Width 5 pads short values, so 3.5 gives " 3.50"; null gives empty text, not " 0.00".
    return n8.isNull() || !n8.isValid() ? QString() : QString::asprintf("%5.2f", n8.toDouble());
}

QString PlanKindColumnText(const QVariant &n8)
{
    return IsPlanningKind(n8) ? QStringLiteral("Планирование") : QString();
}

TPlanKindStep PlanKindStep(const QVariant &n8)
{
    // Must come before the null test, which would class a planning value as Replace.
    if (IsPlanningKind(n8))
        return TPlanKindStep::Cancel;
    return n8.isNull() || !n8.isValid() ? TPlanKindStep::Assign : TPlanKindStep::Replace;
}

QString PlanKindQuestion(TPlanKindStep step, const QString &name, const QVariant &n8)
{
    switch (step) {
    case TPlanKindStep::Cancel:
        return QStringLiteral("Отменить вид склада \"%1\" - \"Планирование\" ?").arg(name);
    case TPlanKindStep::Assign:
        return QStringLiteral("Назначить вид склада \"%1 \"- \"Планирование\" ?").arg(name);
    case TPlanKindStep::Replace:
        break;
    }
    // The two-argument arg fills both places in one pass, so a "%2" inside the name stays as
    // typed.
    return QStringLiteral("Склад \"%1\" имеет вид \"%2\". Назначить вид склада \"Планирование\" ?")
        .arg(name, WarehouseKindText(n8).trimmed());
}

void SetWarehousePlanKind(const mrl::db::Database &db, int warehouse, bool planning)
{
    mrl::db::Database d = db;
    const int changed = planning
        ? d.exec(QStringLiteral("UPDATE SCLAD_R SET N_8 = :kind WHERE ID_SCLAD = :id"), {{"kind", PlanningKind}, {"id", warehouse}})
        : d.exec(QStringLiteral("UPDATE SCLAD_R SET N_8 = NULL WHERE ID_SCLAD = :id"), {{"id", warehouse}});
    if (changed != 1)
        throw mrl::Error(QStringLiteral("Склад %1 не найден").arg(warehouse));
}

QString WarehousePlanListSql(const mrl::db::Database &db, const QStringList &warehouseIds, QVariantMap &params)
{
    QString sql = QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD, N_8 FROM SCLAD_R");
    // An empty list adds no WHERE, so every warehouse is selected.
    if (!warehouseIds.isEmpty()) {
        QVariantList ids;
        for (const QString &id : warehouseIds)
            ids << id.trimmed().toInt();
        sql += QStringLiteral(" WHERE ") + mrl::db::SqlCondition::in(QStringLiteral("ID_SCLAD"), ids, QStringLiteral("sclad"))
                                              .render(db.dialect(), params);
    }
    return sql + QStringLiteral(" ORDER BY NAME_SCLAD");
}

QVariantMap PlanReportParams(const QDate &from, const QDate &to, bool dateOn, const QList<int> &warehouses)
{
    QStringList ids;
    for (int id : warehouses)
        ids << QString::number(id);
    // D_TILL is the day after the last one: 31 January gives 1 February, and with dates off it is
    // 1 January 2101.
    const QDate first = dateOn ? from : QDate(1901, 1, 1), last = dateOn ? to : QDate(2100, 12, 31);
    return {{QStringLiteral("D_FROM"), first},
            {QStringLiteral("D_TILL"), last.addDays(1)},
            {QStringLiteral("SCLADS"), ids.join(u',')}};
}

QString PlanReportPath(const QString &reportFolder, int number)
{
    return QDir(reportFolder).filePath(QStringLiteral("gen/Отчеты/Otch%1.rpt").arg(number));
}

} // namespace tvrx
