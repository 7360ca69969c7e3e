/*
 * Ranks organisations by net turnover with three statements: the sum under the filter, the sum for
 * the period and warehouses alone, and the sums per organisation. ClientRatingSql supplies the
 * same line source, amount and line condition to all three, so the shares compare like with like.
 * The filter is rendered once, and its text and parameters serve both the first and the last
 * statement. The two sums must be known before the rows are read, as each row's shares are divided
 * by them.
 */
#include "tvrx_cs/reports/model/ClientRating.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

namespace tvrx {

namespace {

// %1 takes the dialect's literal for true. The outer brackets keep the OR together when further
// conditions are joined with AND.
const QString kRatingTurnoverLines = QStringLiteral(
    "(scl_move.TYPDOCM_PR = 'Р' OR (scl_move.TYPDOCM_PR = 'П' AND scl_move.VOZVRAT_PR = %1))");

class ClientRatingSql {
public:
    ClientRatingSql(const mrl::db::Dialect &d, const TClientRatingOptions &o) : d(d), o(o) {}

    // The FROM list before the filter's joins.
    QString from() const
    {
        if (!o.payments)
            return QStringLiteral(" FROM SCL_MOVE scl_move");
        // Starting from the payment lines drops unpaid movement lines and repeats a movement line
        // for each of its payments. PARTIA and SROK are matched null-safely, since a plain = would
        // lose lines where both sides are null. The alias scl_move stays the same on both bases,
        // so the filter's conditions fit either.
        return QStringLiteral(" FROM SCL_PMOV scl_pmov JOIN SCL_MOVE scl_move ON scl_move.UNICUM_NUM = scl_pmov.UNICUM_NUM"
                              " AND scl_move.NAME_PREDM = scl_pmov.NAME_PREDM AND scl_move.ID_SCLAD = scl_pmov.ID_SCLAD AND ")
            + d.nullSafeEquals(QStringLiteral("scl_move.PARTIA"), QStringLiteral("scl_pmov.PARTIA")) + QStringLiteral(" AND ")
            + d.nullSafeEquals(QStringLiteral("scl_move.SROK"), QStringLiteral("scl_pmov.SROK"));
    }

    // The signed net amount of a line: + outgoing, - returns.
    QString amount() const
    {
        // The order matters: the line's sum first, then the two amounts taken off it.
        const QStringList cols = o.currency ? QStringList{"SUM_VALUT", "NALOGVALUT", "NAL_PR_VAL"}
                                            : QStringList{"SUM_PREDM", "NALOGMONEY", "NAL_PR_RUB"};
        auto col = [this](const QString &c) {
            // The closing 0 keeps one null column from making the whole expression null, in which
            // case SUM would skip the line.
            return o.payments ? QStringLiteral("COALESCE(scl_pmov.%1, scl_move.%1, 0)").arg(c)
                              : QStringLiteral("COALESCE(scl_move.%1, 0)").arg(c);
        };
        // A line of 120 with deductions of 20 and 5 counts as 95 when outgoing and as -95 when
        // returned. ABS makes the deductions lower the sum whichever sign they are stored with.
        return QStringLiteral("CASE WHEN scl_move.TYPDOCM_PR = 'Р' THEN 1 ELSE -1 END * (%1 - ABS(%2) - ABS(%3))")
            .arg(col(cols[0]), col(cols[1]), col(cols[2]));
    }

    SqlCondition turnoverLines() const { return SqlCondition::text(kRatingTurnoverLines.arg(d.boolLiteral(true))); }

    // Held by reference: the dialect and the options must outlive this object.
    const mrl::db::Dialect &d;
    const TClientRatingOptions &o;
};

double ratingScalar(const mrl::db::Database &db, const QString &sql, const QVariantMap &params)
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    return q.next() ? q.value(0).toDouble() : 0;
}

QVariant ratingShare(double part, double whole)
{
    return whole != 0 ? QVariant(part / whole * 100) : QVariant();
}

} // namespace

QList<TClientRatingRow> LoadClientRating(const mrl::db::Database &db, const TJournalFilterInputs &in,
                                         const TClientRatingOptions &options)
{
    // Both pointers are dereferenced below for the period of the total.
    if (!in.menu || !in.values)
        throw mrl::InternalError(QStringLiteral("Рейтингу клиентов не заданы отборы"));
    const mrl::db::Dialect &d = db.dialect();
    const ClientRatingSql s(d, options);

    TJournalFilterOptions fo;
    fo.first = s.turnoverLines();
    const TJournalFilter f = BuildJournalFilterSQL(in, fo);
    QVariantMap params;
    // The text and params belong together: whereClause fills in the values that the text's
    // placeholders need.
    const QString filtered = s.from() + f.sql.joinText() + f.sql.whereClause(d, params);
    const double selected = ratingScalar(db, QStringLiteral("SELECT SUM(%1)").arg(s.amount()) + filtered, params);

    // The total: the period and the chosen warehouses only.
    SqlCondition all = s.turnoverLines();
    // The period applies only while the menu item N66 is enabled, and either end may be left open.
    if (in.menu->IsEnabled(QStringLiteral("N66"))) {
        using C = SqlCondition::Comparison;
        if (in.values->DateFrom.isValid())
            all.add(SqlCondition::compare(QStringLiteral("scl_move.DATE_PREDM"), C::GreaterOrEqual,
                                          in.values->DateFrom.startOfDay(), QStringLiteral("cr_from")));
        // The upper bound is the start of the next day, exclusive: up to 31 March means before 1
        // April 00:00, so lines with a time on the last day count.
        if (in.values->DateTo.isValid())
            all.add(SqlCondition::compare(QStringLiteral("scl_move.DATE_PREDM"), C::Less,
                                          in.values->DateTo.addDays(1).startOfDay(), QStringLiteral("cr_to")));
    }
    if (!in.allWarehouses) {
        QVariantList ids;
        for (const QString &id : in.warehouseIds)
            ids << id.toInt();
        all.add(SqlCondition::in(QStringLiteral("scl_move.ID_SCLAD"), ids, QStringLiteral("cr_sclad")));
    }
    // A map of its own, as this statement has none of the filter's placeholders. The WHERE can be
    // written unconditionally because the turnover condition is always there.
    QVariantMap totalParams;
    const double total = ratingScalar(
        db, QStringLiteral("SELECT SUM(%1)").arg(s.amount()) + s.from() + QStringLiteral(" WHERE ") + all.render(d, totalParams),
        totalParams);

    // One grouped join for the last turnover dates, not a sub-select per organisation.
    const QString sql = QStringLiteral("SELECT cr_rows.ORG, cr_p.NAME_USER, cr_last.LAST_DATE, cr_rows.S FROM (SELECT scl_move.ORG_PREDM AS ORG,"
                                       " SUM(%1) AS S")
                            .arg(s.amount())
        + filtered
        + QStringLiteral(" GROUP BY scl_move.ORG_PREDM) cr_rows"
                         " LEFT JOIN _PARTNER cr_p ON cr_p.N_USER = cr_rows.ORG"
                         " LEFT JOIN (SELECT ORG_PREDM, MAX(DATE_PREDM) AS LAST_DATE FROM SCL_MOVE WHERE TYPDOCM_PR = 'Р'"
                         " GROUP BY ORG_PREDM) cr_last ON cr_last.ORG_PREDM = cr_rows.ORG"
                         " ORDER BY cr_rows.S DESC, cr_rows.ORG");
    // The left joins keep organisations with no _PARTNER entry or no outgoing line; their name or
    // last date is then null. The joined parts add no placeholders, so the filter's params are
    // enough.
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<TClientRatingRow> out;
    while (q.next()) {
        const double sum = q.value(3).toDouble();
        // Places are consecutive even for equal sums, which the statement orders by organisation
        // code. Returns can make a sum negative: clients with 150 and -50 give 100 selected, and
        // shares of 150 and -50 per cent.
        out.append({QString::number(out.size() + 1), q.value(0).toString(), q.value(1).toString(),
                    q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toDateTime().date()), sum,
                    ratingShare(sum, selected), ratingShare(sum, total)});
    }
    // The four closing rows are added even when no client was found; the blank place sets them
    // apart from the ranked rows.
    const QString blank(4, QLatin1Char(' '));
    out.append({blank, {}, QStringLiteral(" "), {}, {}, {}, {}});
    // Its share of the selected turnover is the constant 100, while the share of the total is
    // calculated and can be null.
    out.append({blank, {}, QStringLiteral("Оборот по отобранным"), {}, selected, 100.0, ratingShare(selected, total)});
    out.append({blank, {}, QStringLiteral(" "), {}, {}, {}, {}});
    out.append({blank, {}, QStringLiteral("Оборот общий"), {}, total, {}, {}});
    return out;
}

} // namespace tvrx
