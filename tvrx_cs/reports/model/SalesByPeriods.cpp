/*
 * Turns sales movements into rows of paid issues, customer returns and a running net per calendar
 * period. LoadSalesDays reads sums by date, direction and warehouse; FoldSalesByPeriods then
 * groups them in memory under the key SalesPeriodOf gives, so another grouping needs no new query.
 * The word and label functions supply the Russian texts for a grouping.
 */
#include "tvrx_cs/reports/model/SalesByPeriods.h"

#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"

#include <QDateTime>

#include <map>
#include <utility>

namespace tvrx {

// An index outside 0 to 4, such as -1, falls back to Days.
TSalesGrouping SalesGroupingOf(int index)
{
    return index >= 0 && index <= 4 ? TSalesGrouping(index) : TSalesGrouping::Days;
}

QString SalesGroupingWord(TSalesGrouping grouping)
{
    switch (grouping) {
    case TSalesGrouping::Weeks: return QStringLiteral("неделям");
    case TSalesGrouping::Months: return QStringLiteral("месяцам");
    case TSalesGrouping::Quarters: return QStringLiteral("кварталам");
    case TSalesGrouping::Years: return QStringLiteral("годам");
    case TSalesGrouping::Days: break;
    }
    return QStringLiteral("дням");
}

QString SalesPeriodLabel(TSalesGrouping grouping)
{
    switch (grouping) {
    case TSalesGrouping::Weeks: return QStringLiteral("неделя");
    case TSalesGrouping::Months: return QStringLiteral("месяц");
    case TSalesGrouping::Quarters: return QStringLiteral("квартал");
    case TSalesGrouping::Years: return QStringLiteral("год");
    case TSalesGrouping::Days: break;
    }
    return {};
}

TSalesPeriodKey SalesPeriodOf(const QDate &day, TSalesGrouping grouping)
{
    TSalesPeriodKey k;
    switch (grouping) {
    case TSalesGrouping::Days: k.day = day; break;
    // The year comes from weekNumber too, since a week's year can differ from the calendar one: 30
    // December 2024 is in week 1 of 2025.
    case TSalesGrouping::Weeks: k.period = day.weekNumber(&k.year); break;
    case TSalesGrouping::Months: k.year = day.year(); k.period = day.month(); break;
    // Integer division: May gives (5 - 1) / 3 + 1 = 2.
    case TSalesGrouping::Quarters: k.year = day.year(); k.period = (day.month() - 1) / 3 + 1; break;
    case TSalesGrouping::Years: k.year = day.year(); k.period = day.year(); break;
    }
    return k;
}

QList<TSalesPeriodRow> FoldSalesByPeriods(const QList<TSalesDay> &days, TSalesGrouping grouping, bool byWarehouse)
{
    std::map<std::pair<TSalesPeriodKey, int>, TSalesPeriodRow> runs;
    for (const TSalesDay &d : days) {
        if (!d.day.isValid())
            continue;
        const TSalesPeriodKey key = SalesPeriodOf(d.day, grouping);
        // Warehouse 0 for every day merges all warehouses into one row per period.
        const int warehouse = byWarehouse ? d.warehouse : 0;
        TSalesPeriodRow &r = runs[{key, warehouse}];
        r.key = key;
        r.warehouse = warehouse;
        if (d.customerReturn)
            r.returns += d.retail;
        else
            r.paidIssues += d.paid;
    }
    QList<TSalesPeriodRow> out;
    // The total runs over all rows in map order, period first and warehouse second. Paid 100 with
    // returns 30 gives a net of 70, and a next row of 50 brings the total to 120. A row with both
    // sums at 0 is left out, having added nothing.
    double running = 0;
    for (auto &[key, r] : runs) {
        running += r.paidIssues - r.returns;
        if (r.paidIssues == 0 && r.returns == 0)
            continue;
        r.net = r.paidIssues - r.returns;
        r.running = running;
        out.append(r);
    }
    return out;
}

QList<TSalesDay> LoadSalesDays(const mrl::db::Database &db, const TJournalFilterInputs &inputs)
{
    TJournalFilterOptions o;
    o.docKind = 0;
    o.first = SqlCondition::text(
        QStringLiteral("((scl_move.TYPDOCM_PR = :sl_issue AND scl_move.VOZVRAT_PR = :sl_noret)"
                       " OR (scl_move.TYPDOCM_PR = :sl_receipt AND scl_move.VOZVRAT_PR = :sl_ret))"),
        {{QStringLiteral("sl_issue"), QStringLiteral("Р")},
         {QStringLiteral("sl_noret"), false},
         {QStringLiteral("sl_receipt"), QStringLiteral("П")},
         {QStringLiteral("sl_ret"), true}});
    const TJournalFilter f = BuildJournalFilterSQL(inputs, o);
    mrl::db::Params params;
    // Grouping is by the full DATE_PREDM, so values with different times give several rows for one
    // day; date() below drops the time and the fold adds the rows up.
    const QString sql = QStringLiteral("SELECT scl_move.DATE_PREDM, scl_move.TYPDOCM_PR, scl_move.ID_SCLAD,"
                                       " SUM(scl_move.SUM_ROZN) AS ROZN, SUM(scl_move.SUM_OPL) AS OPL"
                                       " FROM SCL_MOVE scl_move")
        + f.sql.joinText() + f.sql.whereClause(db.dialect(), params)
        + QStringLiteral(" GROUP BY scl_move.DATE_PREDM, scl_move.TYPDOCM_PR, scl_move.ID_SCLAD");
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<TSalesDay> out;
    while (q.next()) {
        TSalesDay d;
        d.day = q.value(0).toDateTime().date();
        // The condition above admits П lines only as returns and Р lines only as non-returns, so
        // the direction alone tells them apart.
        d.customerReturn = q.value(1).toString().trimmed() == QStringLiteral("П");
        d.warehouse = q.value(2).toInt();
        d.retail = q.value(3).toDouble();
        d.paid = q.value(4).toDouble();
        out.append(d);
    }
    return out;
}

} // namespace tvrx
