/*
 * Works out turnover, income and stock figures per article, summed over the chosen warehouses. The
 * first statement alone creates entries in the hash of movements; the next two only complete
 * entries they find there, so it has to run first. The catalogue statement then adds the opening
 * stock and turns each entry with a sales amount into a row. Shares come last, as they need the
 * totals of the finished rows, and are followed by the sort.
 */
#include "tvrx_cs/reports/model/StockTurnover.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace tvrx {

namespace {

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a Sunday
// 6.
QDate turnoverMonday(const QDate &d)
{
    return d.addDays(1 - d.dayOfWeek());
}

double turnoverRound(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

// Cuts toward zero instead of rounding: 2 of 3 gives 66.66, not 66.67. The shares of a group can
// therefore add up to slightly less than 100.
double turnoverCut(double part, double whole)
{
    return whole != 0 ? std::trunc(part / whole * 10000.0) / 100.0 : 0.0;
}

// Filled in three steps: the first two lines by the period's sales and purchases, qty, before and
// all by the movement up to the end, weighted by the daily movement.
struct TurnoverMoves {
    double in = 0, out = 0, soldQty = 0, cost = 0;
    QDate first, last;
    double qty = 0, before = 0, all = 0, weighted = 0;
};

} // namespace

// Counts the Monday-based weeks touched, not spans of seven days: Wednesday to the following
// Tuesday is 2.
int StockTurnoverWeeks(const QDate &from, const QDate &to)
{
    return int(turnoverMonday(from).daysTo(turnoverMonday(to)) / 7) + 1;
}

// The number of weeks from the day's own week to the last one, both included. In a period of 4
// weeks the first week weighs 4 and the last 1, so an early movement counts for longer in the
// average stock.
int StockTurnoverWeight(const QDate &from, const QDate &to, const QDate &day)
{
    return StockTurnoverWeeks(from, to) - int(turnoverMonday(from).daysTo(turnoverMonday(day)) / 7);
}

QList<TStockTurnoverRow> LoadStockTurnover(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                           const TStockTurnoverSettings &s)
{
    const mrl::db::Dialect &d = db.dialect();
    const bool dates = inputs.menu && inputs.values && inputs.menu->IsEnabled(QStringLiteral("N66"));
    // Without the date filter the bounds are wide enough to act as no limit, and the statements
    // keep the same form.
    const QDate from = dates ? inputs.values->DateFrom : QDate(1900, 1, 1);
    const QDate to = dates ? inputs.values->DateTo : QDate(2900, 1, 1);
    // The end is midnight after the last day and is compared with "<", so the whole last day
    // belongs to the period.
    const QDateTime start(from, QTime(0, 0)), end(to.addDays(1), QTime(0, 0));
    // The warehouses and the catalogue's conditions of the filter.
    SqlCondition goods;
    if (!inputs.allWarehouses) {
        QVariantList ids;
        for (const QString &id : inputs.warehouseIds)
            ids.append(id.toInt());
        goods.add(SqlCondition::in(QStringLiteral("scl_artc.ID_SCLAD"), ids, QStringLiteral("st_sclad")));
    }
    goods.add(GoodsCatalogueCondition(*inputs.menu, *inputs.values, QStringLiteral("st_")));
    // Renders the conditions anew for each statement into that statement's own parameters, so it
    // has to run before bindAll. The leading AND needs a WHERE already in the text, hence the 1 =
    // 1 in the catalogue statement.
    const auto where = [&](mrl::db::Params &p) {
        const QString text = goods.render(d, p);
        return text.isEmpty() ? QString() : QStringLiteral(" AND ") + text;
    };
    const QString lines = QStringLiteral(" FROM SCL_MOVE mr JOIN SCL_ARTC scl_artc ON scl_artc.COD_ARTIC = mr.NAME_PREDM"
                                         " AND scl_artc.ID_SCLAD = mr.ID_SCLAD WHERE mr.TYPDOCM_PR IN (:st_in, :st_out)");
    const QString amount = s.byPayment ? QStringLiteral("COALESCE(mr.SUM_OPL, 0)") : QStringLiteral("COALESCE(mr.SUM_PREDM, 0)");
    // Receipts add to the booked amount and sales take from it, so a plain SUM gives the net
    // change of the stock value.
    const QString signedBooked = QStringLiteral("(CASE WHEN mr.TYPDOCM_PR = :st_in THEN 1 ELSE -1 END) * COALESCE(mr.SUM_UCHET, 0)");
    const mrl::db::Params base{{QStringLiteral("st_in"), QStringLiteral("П")}, {QStringLiteral("st_out"), QStringLiteral("Р")},
                               {QStringLiteral("st_fst"), start}, {QStringLiteral("st_lst"), end}};
    QHash<QString, TurnoverMoves> moves;
    {
        // Sales and purchases of the period, returns and the excluded kind left out.
        mrl::db::Params p = base;
        p.insert(QStringLiteral("st_vdoc"), s.excludedKind);
        p.insert(QStringLiteral("st_noret"), false);
        // The sums are rounded to 6 places because in and out are compared with exactly 0 further
        // down. The CASE without ELSE gives NULL for purchases, which MIN and MAX skip, so the
        // dates are those of the first and last sale.
        const QString sql = QStringLiteral("SELECT mr.NAME_PREDM, ")
            + d.roundTo(QStringLiteral("SUM(CASE WHEN mr.TYPDOCM_PR = :st_in THEN %1 ELSE 0 END)").arg(amount), 6) + QStringLiteral(", ")
            + d.roundTo(QStringLiteral("SUM(CASE WHEN mr.TYPDOCM_PR = :st_out THEN %1 ELSE 0 END)").arg(amount), 6) + QStringLiteral(", ")
            + d.roundTo(QStringLiteral("SUM(CASE WHEN mr.TYPDOCM_PR = :st_out THEN COALESCE(mr.KOLC_PREDM, 0) ELSE 0 END)"), 6)
            + QStringLiteral(", ")
            + d.roundTo(QStringLiteral("SUM(CASE WHEN mr.TYPDOCM_PR = :st_out THEN COALESCE(mr.SUM_UCHET, 0) ELSE 0 END)"), 6)
            + QStringLiteral(", MIN(CASE WHEN mr.TYPDOCM_PR = :st_out THEN mr.DATE_PREDM END),"
                             " MAX(CASE WHEN mr.TYPDOCM_PR = :st_out THEN mr.DATE_PREDM END)")
            + lines
            + QStringLiteral(" AND mr.DATE_PREDM >= :st_fst AND mr.DATE_PREDM < :st_lst AND mr.VOZVRAT_PR = :st_noret"
                             " AND COALESCE(mr.VID_DOC, '') <> :st_vdoc")
            + where(p) + QStringLiteral(" GROUP BY mr.NAME_PREDM");
        mrl::db::Query q(db, sql);
        q.bindAll(p);
        q.exec();
        while (q.next()) {
            TurnoverMoves &m = moves[q.value(0).toString()];
            m.in = q.value(1).toDouble();
            m.out = q.value(2).toDouble();
            m.soldQty = q.value(3).toDouble();
            m.cost = q.value(4).toDouble();
            m.first = q.value(5).toDateTime().date();
            m.last = q.value(6).toDateTime().date();
        }
    }
    {
        // Stock movement up to the end, and the accounting amount before the period.
        mrl::db::Params p = base;
        // Returns and the excluded kind stay in here, unlike in the first statement, because they
        // move the stock too. There is no lower date: before takes what precedes the period, all
        // everything up to its end.
        const QString sql = QStringLiteral("SELECT mr.NAME_PREDM, SUM((CASE WHEN mr.TYPDOCM_PR = :st_in THEN 1 ELSE -1 END)"
                                           " * COALESCE(mr.KOLC_PREDM, 0)), SUM(CASE WHEN mr.DATE_PREDM < :st_fst THEN ")
            + signedBooked + QStringLiteral(" ELSE 0 END), SUM(") + signedBooked + QStringLiteral(")") + lines
            + QStringLiteral(" AND mr.DATE_PREDM < :st_lst") + where(p) + QStringLiteral(" GROUP BY mr.NAME_PREDM");
        mrl::db::Query q(db, sql);
        q.bindAll(p);
        q.exec();
        while (q.next()) {
            const auto found = moves.find(q.value(0).toString());
            if (found == moves.end())
                continue;
            found->qty = q.value(1).toDouble();
            found->before = q.value(2).toDouble();
            found->all = q.value(3).toDouble();
        }
    }
    {
        // The period's movement by day, weighed here by its week.
        mrl::db::Params p = base;
        const QString sql = QStringLiteral("SELECT mr.NAME_PREDM, mr.DATE_PREDM, SUM(") + signedBooked + QStringLiteral(")") + lines
            + QStringLiteral(" AND mr.DATE_PREDM >= :st_fst AND mr.DATE_PREDM < :st_lst") + where(p)
            + QStringLiteral(" GROUP BY mr.NAME_PREDM, mr.DATE_PREDM");
        mrl::db::Query q(db, sql);
        q.bindAll(p);
        q.exec();
        while (q.next()) {
            const auto found = moves.find(q.value(0).toString());
            if (found != moves.end())
                found->weighted += q.value(2).toDouble() * StockTurnoverWeight(from, to, q.value(1).toDateTime().date());
        }
    }
    QList<TStockTurnoverRow> out;
    {
        mrl::db::Params p;
        // An article has a catalogue row per warehouse. Opening quantity and value are summed over
        // them, while MIN picks one name and one set of groups for the article.
        const QString sql = QStringLiteral("SELECT scl_artc.COD_ARTIC, SUM(COALESCE(scl_artc.NACH_KOLCH, 0) * COALESCE(scl_artc.UCHET_0_C, 0)),"
                                           " SUM(COALESCE(scl_artc.NACH_KOLCH, 0)), MIN(scl_artc.NAME_ARTIC), MIN(scl_artc.NGROUP_TVR),"
                                           " MIN(scl_artc.NGROUP_TV2), MIN(scl_artc.NGROUP_TV3), MIN(scl_artc.NGROUP_TV4),"
                                           " MIN(scl_artc.NGROUP_TV5), MIN(scl_artc.NGROUP_TV6) FROM SCL_ARTC scl_artc WHERE 1 = 1")
            + where(p) + QStringLiteral(" GROUP BY scl_artc.COD_ARTIC");
        mrl::db::Query q(db, sql);
        q.bindAll(p);
        q.exec();
        const int weeks = StockTurnoverWeeks(from, to);
        while (q.next()) {
            const auto found = moves.constFind(q.value(0).toString());
            // Articles that were only purchased in the period, or whose sales amount is 0, get no
            // row and so do not count in the shares either.
            if (found == moves.constEnd() || found->out == 0)
                continue;
            const TurnoverMoves &m = *found;
            TStockTurnoverRow r;
            r.article = q.value(0).toString();
            const double opening = q.value(1).toDouble();
            r.name = q.value(3).toString();
            for (int g = 0; g < 6; ++g)
                r.groups[g] = q.value(4 + g).toString();
            r.sales = m.out;
            r.income = turnoverRound(m.out - m.in, 6);
            r.cost = m.cost;
            r.soldQuantity = m.soldQty;
            // The income is measured against purchases: sales of 150 on purchases of 100 give 50.
            // Sales without purchases count as 100.
            r.incomePercent = m.in == 0 ? (m.out == 0 ? 0 : 100) : turnoverRound((m.out - m.in) / m.in * 100, 2);
            // The stock at the start counts for all weeks and each movement for its remaining
            // ones. With 1000 at the start, 4 weeks and +400 in the second week: (4000 + 1200) / 4
            // = 1300.
            r.averageStock = turnoverRound(((opening + m.before) * weeks + m.weighted) / weeks, 6);
            r.closing = turnoverRound(q.value(2).toDouble() + m.qty, 6);
            r.closingValue = turnoverRound(opening + m.all, 6);
            // Runs from the first to the last sale, both included, not over the whole period.
            r.saleDays = m.first.isValid() ? int(m.first.daysTo(m.last)) + 1 : 0;
            const double rate = r.averageStock == 0 ? 0 : r.cost / r.averageStock;
            // With no average stock the turnover is set to 10 if there was a cost, while rate
            // stays 0 and makes the index 0.
            r.turnover = r.averageStock == 0 ? (r.cost == 0 ? 0 : 10) : turnoverRound(rate, 2);
            // Uses the unrounded rate: 1.254 at 50 percent gives 62.7, where the rounded turnover
            // of 1.25 would give 62.5.
            r.index = turnoverRound(rate * r.incomePercent, 2);
            r.grossReturn = turnoverRound((r.averageStock == 0 ? 0 : r.income / r.averageStock) * 100, 2);
            // A closing stock of 40 with 60 sold in 30 sale days lasts 40 / 2 = 20 days. Either
            // zero would break one of the two divisions, so both give 0.
            r.daysLeft = r.saleDays == 0 || r.soldQuantity == 0 ? 0
                                                                : turnoverRound(r.closing / (r.soldQuantity / r.saleDays), 2);
            out.append(r);
        }
    }
    // Shares of all sales and of the article's goods group, cut to 0.01.
    double all = 0;
    QHash<QString, double> byGroup;
    for (const TStockTurnoverRow &r : out) {
        all += r.sales;
        byGroup[r.groups[0]] += r.sales;
    }
    for (TStockTurnoverRow &r : out) {
        r.percentAll = turnoverCut(r.sales, all);
        r.percentGroup = turnoverCut(r.sales, byGroup.value(r.groups[0]));
    }
    // The article decides between equal names; it is unique among the rows, so the order is the
    // same on every run.
    std::sort(out.begin(), out.end(), [](const TStockTurnoverRow &a, const TStockTurnoverRow &b) {
        for (int g = 0; g < 6; ++g)
            if (a.groups[g] != b.groups[g])
                return a.groups[g] < b.groups[g];
        return a.name != b.name ? a.name < b.name : a.article < b.article;
    });
    return out;
}

} // namespace tvrx
