/*
 * Compares the filtered turnover of a period with the same dates twelve months earlier in one SQL
 * statement, then works out growth and totals in memory. LoadYearComparison checks that dates are
 * chosen, calls yearPart once for each year and joins the two SELECTs with UNION ALL, so a key
 * found in one year alone still gets a row. Both calls put their bound values into one shared
 * Params, which is bound once to the finished statement. FormatComparedPeriods stands apart from
 * this and makes the column titles.
 */
#include "tvrx_cs/reports/model/YearComparison.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <cmath>

namespace tvrx {

namespace {

// Net amount of the row aliased t, as SQL text. ABS gives the same result whichever sign a tax is
// stored with: 118 with a tax of 18 or -18 is 100. COALESCE keeps one missing tax from turning the
// whole amount into NULL.
QString yearNet(const QString &t, bool currency)
{
    return currency ? QStringLiteral("(COALESCE(%1.SUM_VALUT, 0) - ABS(COALESCE(%1.NALOGVALUT, 0))"
                                     " - ABS(COALESCE(%1.NAL_PR_VAL, 0)))")
                          .arg(t)
                    : QStringLiteral("(COALESCE(%1.SUM_PREDM, 0) - ABS(COALESCE(%1.NALOGMONEY, 0))"
                                     " - ABS(COALESCE(%1.NAL_PR_RUB, 0)))")
                          .arg(t);
}

// A payment line pm of the movement line m: lot and expiry equal when both are missing.
QString yearPaymentMatch(const mrl::db::Dialect &d, const QString &pm, const QString &m)
{
    // The four-argument arg() fills the markers in one pass, so text put in for one is not
    // searched for the next. A plain = on PARTIA or SROK would drop the pairs where both sides are
    // NULL.
    return QStringLiteral("%1.UNICUM_NUM = %2.UNICUM_NUM AND %1.NAME_PREDM = %2.NAME_PREDM AND %1.ID_SCLAD = %2.ID_SCLAD"
                          " AND %3 AND %4")
        .arg(pm, m, d.nullSafeEquals(pm + QStringLiteral(".PARTIA"), m + QStringLiteral(".PARTIA")),
             d.nullSafeEquals(pm + QStringLiteral(".SROK"), m + QStringLiteral(".SROK")));
}

// Customer returns count against the turnover.
QString yearSign()
{
    // Whatever is not an issue gets -1, which fits because yearTurnoverLines lets through only
    // issues and returned receipts; a line type added there needs its sign here. An issue of 500
    // and a return of 80 give 420.
    return QStringLiteral("(CASE WHEN scl_move.TYPDOCM_PR = 'Р' THEN 1 ELSE -1 END)");
}

SqlCondition yearTurnoverLines()
{
    return SqlCondition::text(
        QStringLiteral("(scl_move.TYPDOCM_PR = :yc_issue OR (scl_move.TYPDOCM_PR = :yc_receipt AND scl_move.VOZVRAT_PR = :yc_ret))"),
        {{QStringLiteral("yc_issue"), QStringLiteral("Р")},
         {QStringLiteral("yc_receipt"), QStringLiteral("П")},
         {QStringLiteral("yc_ret"), true}});
}

// One year's part: key, sum per key, its filter built for Values' dates.
QString yearPart(const mrl::db::Database &db, const TJournalFilterInputs &inputs, const TOtborValues &values,
                 const TYearComparisonSettings &s, bool current, mrl::db::Params &params)
{
    TJournalFilterInputs in = inputs;
    in.values = &values;
    TJournalFilterOptions o;
    o.docKind = 0;
    o.first = yearTurnoverLines();
    const TJournalFilter f = BuildJournalFilterSQL(in, o);
    const QString key = s.key == TYearComparisonKey::Clients ? QStringLiteral("scl_move.ORG_PREDM")
                                                             : QStringLiteral("scl_move.NAME_PREDM");
    const QString moveNet = yearNet(QStringLiteral("scl_move"), s.currency);
    QString from = QStringLiteral(" FROM SCL_MOVE scl_move") + f.sql.joinText();
    QString amount = moveNet;
    // A line with several payments is joined once for each, and each payment adds its own net: a
    // line of 100 paid by 40 and 30 counts 70. A line without payments has no yc_pm row and keeps
    // its own 100.
    if (s.basis == TYearComparisonBasis::Payment) {
        from += QStringLiteral(" LEFT JOIN SCL_PMOV yc_pm ON ")
            + yearPaymentMatch(db.dialect(), QStringLiteral("yc_pm"), QStringLiteral("scl_move"));
        amount = QStringLiteral("CASE WHEN yc_pm.UNICUM_PLT IS NULL THEN %1 ELSE %2 END")
                     .arg(moveNet, yearNet(QStringLiteral("yc_pm"), s.currency));
    }
    const QString where = f.sql.whereClause(db.dialect(), params);
    const QString sum = QStringLiteral("SUM(") + yearSign() + QStringLiteral(" * (") + amount + QStringLiteral("))");
    // The other year's column is a constant 0, so both years have the same three columns and the
    // outer SUM folds them together: (K, 0, 300) and (K, 200, 0) become 200 against 300.
    QString part = QStringLiteral("SELECT ") + key + QStringLiteral(" AS yc_key, ")
        + (current ? sum + QStringLiteral(" AS yc_cur, 0 AS yc_prev") : QStringLiteral("0 AS yc_cur, ") + sum + QStringLiteral(" AS yc_prev"))
        + from + where + QStringLiteral(" GROUP BY ") + key;
    if (s.basis != TYearComparisonBasis::ExtraPayment)
        return part;
    // What the period's payments brought beyond the shipped value of the
    // lines they pay, for payments not before the line's day (a payment of
    // that day counts at any hour).
    TJournalFilterOptions po;
    po.docKind = 0;
    po.paymentDates = true;
    po.first = yearTurnoverLines();
    const TJournalFilter pf = BuildJournalFilterSQL(in, po);
    // The payment's net less the part of the line's net that falls to the paid quantity: 4 of 10
    // units of a line of 1000, paid with 450, give 450 - 1000 * 0.4 = 50. A shipped quantity of 0
    // becomes NULL through NULLIF and then 0 in the COALESCE below, instead of a division by zero.
    const QString extra = QStringLiteral("%1 - %2 * (COALESCE(yc_pm.KOLC_PREDM, 0) / NULLIF(scl_move.KOLC_PREDM, 0))")
                              .arg(yearNet(QStringLiteral("yc_pm"), s.currency), moveNet);
    const QString extraSum = QStringLiteral("SUM(COALESCE(") + extra + QStringLiteral(", 0))");
    // Grouping by ORG_PREDM without looking at the key works because LoadYearComparison never
    // passes ExtraPayment together with goods. The trailing AND needs whereClause to give a WHERE,
    // which the condition in po.first provides.
    part += QStringLiteral(" UNION ALL SELECT scl_move.ORG_PREDM, ")
        + (current ? extraSum + QStringLiteral(", 0") : QStringLiteral("0, ") + extraSum)
        + QStringLiteral(" FROM SCL_PLAT scl_plat JOIN SCL_PMOV yc_pm ON yc_pm.UNICUM_PLT = scl_plat.UNICUM_PLT"
                         " JOIN SCL_MOVE scl_move ON ")
        + yearPaymentMatch(db.dialect(), QStringLiteral("yc_pm"), QStringLiteral("scl_move")) + pf.sql.joinText()
        + pf.sql.whereClause(db.dialect(), params)
        + QStringLiteral(" AND %1 >= %2 GROUP BY scl_move.ORG_PREDM")
              .arg(db.dialect().dateOnly(QStringLiteral("scl_plat.DATE_P_POR")),
                   db.dialect().dateOnly(QStringLiteral("scl_move.DATE_PREDM")));
    return part;
}

} // namespace

double YearComparisonDivisor(const QString &text)
{
    bool ok = false;
    const double k = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && k > 0 ? k : 1.0;
}

double YearComparisonPercent(double current, double previous)
{
    if (std::abs(previous) < 0.0001)
        return 999;
    return (current - previous) / previous * 100.0;
}

QList<TYearComparisonRow> LoadYearComparison(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                             const TYearComparisonSettings &settings)
{
    if (!inputs.menu || !inputs.values || !inputs.menu->IsEnabled(QStringLiteral("N66")))
        throw mrl::Error(QString::fromUtf8(YearComparisonNoDatesText));
    TYearComparisonSettings s = settings;
    // yearPart can group extra payments by client only, so goods fall back to Payment.
    if (s.key == TYearComparisonKey::Goods && s.basis == TYearComparisonBasis::ExtraPayment)
        s.basis = TYearComparisonBasis::Payment;
    TOtborValues before = *inputs.values;
    before.DateFrom = inputs.values->DateFrom.addMonths(-12);
    before.DateTo = inputs.values->DateTo.addMonths(-12);
    mrl::db::Params params;
    const QString previous = yearPart(db, inputs, before, s, false, params);
    const QString current = yearPart(db, inputs, *inputs.values, s, true, params);
    // One name per code: an article can stand in SCL_ARTC once for each warehouse, and joining
    // those rows directly would multiply the sums.
    const QString names = s.key == TYearComparisonKey::Clients
        ? QStringLiteral("SELECT N_USER AS yc_n, MIN(NAME_USER) AS yc_name FROM _PARTNER GROUP BY N_USER")
        : QStringLiteral("SELECT COD_ARTIC AS yc_n, MIN(NAME_ARTIC) AS yc_name FROM SCL_ARTC GROUP BY COD_ARTIC");
    const QString sql = QStringLiteral("SELECT y.yc_key, MIN(n.yc_name), SUM(y.yc_cur), SUM(y.yc_prev) FROM (") + previous
        + QStringLiteral(" UNION ALL ") + current + QStringLiteral(") y LEFT JOIN (") + names
        + QStringLiteral(") n ON n.yc_n = y.yc_key GROUP BY y.yc_key ORDER BY y.yc_key");
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    const double k = YearComparisonDivisor(s.coefficient);
    QList<TYearComparisonRow> rows;
    double totalCur = 0, totalPrev = 0;
    while (q.next()) {
        TYearComparisonRow r;
        r.nn = int(rows.size()) + 1;
        r.code = q.value(0).toString();
        r.name = q.value(1).toString();
        r.current = q.value(2).toDouble();
        // The division comes before the differences and the total, so they all use the converted
        // value: 200 with coefficient 2 becomes 100, and 150 against it is +50, or 50 %.
        r.previous = q.value(3).toDouble() / k;
        r.deltaSum = r.current - r.previous;
        r.deltaPercent = YearComparisonPercent(r.current, r.previous);
        totalCur += r.current;
        totalPrev += r.previous;
        rows.append(r);
    }
    TYearComparisonRow total;
    total.name = QStringLiteral("Итого:");
    total.current = totalCur;
    total.previous = totalPrev;
    total.deltaSum = totalCur - totalPrev;
    // Taken from the totals, not averaged over the rows: 150 against 100 and 300 against 300 give
    // 450 against 400, that is 12.5 %, where the mean of the rows would be 25 %.
    total.deltaPercent = YearComparisonPercent(totalCur, totalPrev);
    rows.append(TYearComparisonRow());
    rows.append(total);
    rows.append(TYearComparisonRow());
    return rows;
}

QPair<QString, QString> FormatComparedPeriods(const QString &periodItem, const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid())
        return {};
    const QString y = QString::number(last.year());
    const QString yp = QString::number(last.addMonths(-12).year());
    const QString fmt = QStringLiteral("dd.MM.yyyy");
    if (periodItem == QStringLiteral("N52"))
        return {y + QStringLiteral(" год"), yp + QStringLiteral(" год")};
    const QStringList quarters = {QStringLiteral("N17"), QStringLiteral("N210"), QStringLiteral("N310"), QStringLiteral("N410")};
    if (const qsizetype q = quarters.indexOf(periodItem); q >= 0) {
        const QString label = QString::number(q + 1) + QStringLiteral(" кв.");
        return {label + y, label + yp};
    }
    static const char *const months[] = {"Янв.", "Фев.", "Мар.", "Апр.", "Май ", "Июн.",
                                         "Июл.", "Авг.", "Сен.", "Окт.", "Ноя.", "Дек."};
    // N70 matches at m = 3 and gives "Апр.2026" and "Апр.2025" for a period in 2026.
    for (int m = 0; m < 12; ++m)
        if (periodItem == QStringLiteral("N%1").arg(67 + m))
            return {QString::fromUtf8(months[m]) + y, QString::fromUtf8(months[m]) + yp};
    if (periodItem == QStringLiteral("N55"))
        return {QStringLiteral("Сегодня"), first.addMonths(-12).toString(fmt)};
    if (periodItem == QStringLiteral("N56") || periodItem == QStringLiteral("N94"))
        return {QStringLiteral("с ") + first.toString(fmt) + QStringLiteral(" по ") + last.toString(fmt),
                QStringLiteral("с ") + first.addMonths(-12).toString(fmt) + QStringLiteral(" по ")
                    + last.addMonths(-12).toString(fmt)};
    return {};
}

} // namespace tvrx
