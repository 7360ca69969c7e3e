/*
 * Builds and runs the SQL of three payment reports and folds the sorted result rows into report
 * rows with totals. A local builder class holds the period and one parameter map, and its methods
 * return SQL fragments while binding the values those fragments name, so the map may only be
 * handed over after the last fragment is built. The weekly and margin reports refuse an empty
 * currency code first and convert sums through the day's rate, while the unpaid list works in the
 * stored sums. The folding loops detect a new week, agent or document by comparing neighbouring
 * rows, so they depend on the sort order produced just before them.
 */
#include "tvrx_cs/reports/model/DocumentPayments.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/reports/model/PaymentMiniReport.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace tvrx {

using mrl::db::SqlCondition;

namespace {

// What every statement of the three reports shares: the period, the
// warehouse test and the currency's rates by day.
class DocPaymentsSql {
public:
    // The upper bound is the day after the last one, so a payment at 15:00 on 31 March still
    // belongs to a period ending that day. Without a period none of the three date parameters is
    // bound, and no fragment may then name them.
    DocPaymentsSql(const mrl::db::Dialect &d, const TJournalFilterInputs &in) : d(d), in(in), period(DocPaymentsPeriod(in))
    {
        if (period.set) {
            params.insert(QStringLiteral("dp_first"), period.first);
            params.insert(QStringLiteral("dp_next"), period.last.addDays(1));
            params.insert(QStringLiteral("dp_last"), period.last);
        }
    }

    // Both are references, so the builder must not outlive the dialect and the inputs it was made
    // from.
    const mrl::db::Dialect &d;
    const TJournalFilterInputs &in;
    const TDocPaymentsPeriod period;
    // Grows as fragments are built; copy it only once the statement is complete.
    QVariantMap params;

    // " and " Column in the chosen warehouses; nothing with all of them.
    QString warehouses(const QString &column)
    {
        return warehouseClause(column, in.allWarehouses, in.warehouseIds, d, params);
    }

    // " AND " Expr within the period; nothing without one.
    QString within(const QString &expr) const
    {
        return period.set ? QStringLiteral(" AND %1 >= :dp_first AND %1 < :dp_next").arg(expr) : QString();
    }

    // The rates of the bound currency by whole day, those below the minimum left out.
    QString ratesCte(const QString &currency)
    {
        // The line filters of the weekly and margin reports also use dp_cur, so a statement with
        // those filters needs this call even apart from the rates.
        params.insert(QStringLiteral("dp_cur"), NormalizeCurrencyCode(currency));
        params.insert(QStringLiteral("dp_min"), MinCurrencyRate);
        const QString day = d.dateOnly(QStringLiteral("DATECOTIR"));
        // Grouping by day leaves one rate per day, the highest, so joining it cannot multiply
        // document lines.
        return QStringLiteral("dp_rate AS (SELECT %1 AS RDAY, MAX(VALCOTIR) AS RATE FROM COTIRVAL"
                              " WHERE CODVALUT = :dp_cur AND VALCOTIR >= :dp_min GROUP BY %1)")
            .arg(day);
    }

    // The rate of the day of Expr under Alias.
    QString rateOn(const QString &alias, const QString &expr) const
    {
        // An inner join: a row whose day has no rate in dp_rate, or whose date is null, drops out
        // of the statement.
        return QStringLiteral(" JOIN dp_rate %1 ON %1.RDAY = %2").arg(alias, d.dateOnly(expr));
    }

    // The control date, the document date when it is empty.
    static QString due() { return QStringLiteral("COALESCE(n.CONTRLDATE, n.DATE_P_POR)"); }

    // The document line a payment line pays: its own record, or for lines
    // written without one the document's line of the same article, lot and
    // shelf life (empty taken for null).
    QString paidLine() const
    {
        // Empty and null lots are made equal by COALESCE, and shelf life is compared null-safely,
        // since a plain equality with a null would never match. The fallback applies only where
        // RECNO_MOVE is null.
        return QStringLiteral(" JOIN SCL_MOVE m ON m.UNICUM_NUM = pm.UNICUM_NUM AND (pm.RECNO_MOVE = m.RECNO OR pm.RECNO_MOVE IS NULL"
                              " AND m.NAME_PREDM = pm.NAME_PREDM AND COALESCE(m.PARTIA, '') = COALESCE(pm.PARTIA, '') AND %1)")
            .arg(d.nullSafeEquals(QStringLiteral("m.SROK"), QStringLiteral("pm.SROK")));
    }
};

QString withDateText(QString caption, const TDocPaymentsPeriod &period, const QString &dateText)
{
    if (period.set && !dateText.isEmpty())
        caption += QStringLiteral(" за ") + dateText;
    return caption;
}

// Called before any SQL is built, so that the user gets the request to enter a currency instead of
// an empty report.
void refuseWithoutCurrency(const QString &currency)
{
    if (NormalizeCurrencyCode(currency).isEmpty())
        throw mrl::Error(DocPaymentsCurrencyRefusal());
}

} // namespace

// The period counts only when the menu and values are present, item N66 is enabled and both dates
// are valid. One missing date means no period at all, not a half-open one.
TDocPaymentsPeriod DocPaymentsPeriod(const TJournalFilterInputs &in)
{
    TDocPaymentsPeriod p;
    if (in.menu && in.values && in.menu->IsEnabled(QStringLiteral("N66")) && in.values->DateFrom.isValid()
        && in.values->DateTo.isValid()) {
        p.set = true;
        p.first = in.values->DateFrom;
        p.last = in.values->DateTo;
    }
    return p;
}

QString DocPaymentsCurrencyRefusal()
{
    return QStringLiteral("Введите код валюты, а затем нажмите на кнопку отчет");
}

QString WeeklyPaymentsCaption(const QString &currency, const TDocPaymentsPeriod &period, const QString &dateText)
{
    return withDateText(QStringLiteral("Товародвижение и оплата покупателями в валюте ") + currency, period, dateText);
}

QString AgentMarginsCaption(const QString &currency, const TDocPaymentsPeriod &period, const QString &dateText)
{
    return withDateText(QStringLiteral("Торговая надбавка в валюте ") + currency + QStringLiteral(" по оплаченным товарам"),
                        period, dateText);
}

QString UnpaidDocumentsCaption(const TDocPaymentsPeriod &period, const QString &dateText)
{
    return withDateText(QStringLiteral("Неоплаченные документы"), period, dateText);
}

QDate IsoWeekMonday(int isoYear, int week)
{
    // 4 January is always in week 1.
    const QDate jan4(isoYear, 1, 4);
    // Steps back from 4 January to its Monday, then forward by whole weeks. For 2020, 4 January is
    // a Saturday (6), so 1 - 6 gives 30 December 2019 for week 1, and week 2 starts on 6 January.
    return jan4.addDays(1 - jan4.dayOfWeek() + 7 * (week - 1));
}

QString DocPaymentsWeekLabel(int isoYear, int week, const TDocPaymentsPeriod &period)
{
    QDate first = IsoWeekMonday(isoYear, week);
    QDate last = first.addDays(6);
    // Clips the week to the period, as the sums of an edge week cover only its days inside it.
    // Week 1 of 2020 reads 30.12-05.01.2020, but 01.01-05.01.2020 when the period starts on 1
    // January.
    if (period.set) {
        first = std::max(first, period.first);
        last = std::min(last, period.last);
    }
    return first.toString(QStringLiteral("dd.MM")) + QLatin1Char('-') + last.toString(QStringLiteral("dd.MM.yyyy"));
}

// Produces rows of ISO year, week, category and sum from a union of shipments (category 0) and
// payments (1 to 6). Shipments are converted at the rate of the shipping day and payments at that
// of the payment day, so a fully paid week can still differ by the change in rate.
TReportSql BuildWeeklyPaymentSql(const mrl::db::Dialect &d, const TJournalFilterInputs &in, const QString &currency)
{
    using DP = mrl::db::Dialect::DatePart;
    DocPaymentsSql s(d, in);
    const QString line = QStringLiteral("m.DATE_PREDM");
    // The week is that of the document line, also for payments: money received in May for a March
    // shipment lands in the March week.
    const QString week = IsoYearExpr(d, line) + QStringLiteral(" AS YR, ") + d.datePart(DP::IsoWeek, line) + QStringLiteral(" AS WK");
    const QString lines = QStringLiteral(" m.TYPDOCM_PR = 'Р' AND m.KOLC_PREDM > 0 AND m.COD_VALUT = :dp_cur")
        + s.warehouses(QStringLiteral("m.ID_SCLAD")) + s.within(line);
    // Keeps the two payment sources apart: a document with payment lines is counted through them
    // alone, and only one without them through its own OPLTDATE. Without this test its sum would
    // be added twice.
    const QString unpaid = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM SCL_PMOV x WHERE x.UNICUM_NUM = m.UNICUM_NUM)");
    // Paid on Payday: by the delay from the control date while it falls in
    // the period, else not yet due at the rate of the period's last day.
    const auto paid = [&](const QString &sum, const QString &payday, const QString &from, const QString &extra) {
        const QString delay = d.daysBetween(DocPaymentsSql::due(), payday);
        // Payment due on 10 March and made on 20 March is 10 days late and gets category 3. All
        // strings go into one arg call, which replaces the places in a single pass, so a percent
        // sign inside a fragment is not taken for a place.
        QString out = QStringLiteral("SELECT CASE WHEN %1 <= 0 THEN 1 WHEN %1 <= 7 THEN 2 WHEN %1 <= 14 THEN 3"
                                     " WHEN %1 <= 21 THEN 4 ELSE 5 END AS CAT, %2, %3 / rp.RATE AS S FROM %4%5 WHERE%6%7")
                          .arg(delay, week, sum, from, s.rateOn(QStringLiteral("rp"), payday), lines, extra);
        // The two branches split on the control date, before or from dp_next, so a payment falls
        // into one of them. The second does not look at the payment day and needs a rate for the
        // period's last day.
        if (s.period.set) {
            out += QStringLiteral(" AND %1 < :dp_next").arg(DocPaymentsSql::due());
            out += QStringLiteral(" UNION ALL SELECT 6, %1, %2 / re.RATE FROM %3%4 WHERE%5%6 AND %7 >= :dp_next")
                       .arg(week, sum, from, s.rateOn(QStringLiteral("re"), QStringLiteral(":dp_last")), lines, extra,
                            DocPaymentsSql::due());
        }
        return out;
    };
    const QString byLines = QStringLiteral("SCL_PMOV pm JOIN SCL_PLAT pl ON pl.UNICUM_PLT = pm.UNICUM_PLT") + s.paidLine()
        + QStringLiteral(" JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM");
    const QString byMark = QStringLiteral("SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM");
    TReportSql out;
    const QString rates = s.ratesCte(currency);
    out.sql = QStringLiteral("WITH ") + rates + QStringLiteral(", dp_part AS (SELECT 0 AS CAT, %1, m.SUM_PREDM / r0.RATE AS S FROM SCL_MOVE m")
                                                    .arg(week)
        + s.rateOn(QStringLiteral("r0"), line) + QStringLiteral(" WHERE") + lines + QStringLiteral(" UNION ALL ")
        + paid(QStringLiteral("pm.SUM_PREDM"), QStringLiteral("pl.DATE_P_POR"), byLines, QStringLiteral(" AND pm.TYPDOCM_PR = 'Р'"))
        + QStringLiteral(" UNION ALL ") + paid(QStringLiteral("m.SUM_PREDM"), QStringLiteral("n.OPLTDATE"), byMark, unpaid)
        + QStringLiteral(") SELECT YR, WK, CAT, SUM(S) FROM dp_part GROUP BY YR, WK, CAT HAVING SUM(S) <> 0 ORDER BY YR, WK, CAT");
    // Taken last, because the warehouse and rate fragments above have added their own parameters.
    out.params = s.params;
    return out;
}

// Folds the rows of one week, one per category, into a single report row. The total row is
// appended even when the query returns nothing.
QList<TWeeklyPaymentRow> LoadWeeklyPayments(const mrl::db::Database &db, const TJournalFilterInputs &in, const QString &currency)
{
    refuseWithoutCurrency(currency);
    const TDocPaymentsPeriod period = DocPaymentsPeriod(in);
    mrl::db::Query q = RunReportSql(db, BuildWeeklyPaymentSql(db.dialect(), in, currency));
    // Category to column: shipped, on time, the four late weeks, not yet due.
    const WeeklyPaymentColumn column[] = {WpShipped, WpInTime, WpWeek1, WpWeek2, WpWeek3, WpWeek4, WpNotDue};
    QList<TWeeklyPaymentRow> rows;
    TWeeklyPaymentRow total;
    total.label = QStringLiteral("Итого");
    while (q.next()) {
        const int year = q.value(0).toInt(), week = q.value(1).toInt(), category = q.value(2).toInt();
        // Guards the index into the column array, which has seven entries.
        if (category < 0 || category > 6)
            continue;
        // Relies on the statement's order by year and week; unsorted rows would split a week into
        // several report rows.
        if (rows.isEmpty() || rows.last().year != year || rows.last().week != week)
            rows.append({year, week, DocPaymentsWeekLabel(year, week, period), {}});
        rows.last().values[column[category]] += q.value(3).toDouble();
    }
    // The unpaid column is what the shipment leaves after the columns from WpInTime up to
    // WpNotPaid: shipped 100 with only 60 in WpInTime gives 40. It is set before the totals are
    // added, so the total row includes it.
    for (TWeeklyPaymentRow &r : rows) {
        double notPaid = r.values[WpShipped];
        for (int c = WpInTime; c < WpNotPaid; ++c)
            notPaid -= r.values[c];
        r.values[WpNotPaid] = notPaid;
        for (int c = 0; c < WpColumnCount; ++c)
            total.values[c] += r.values[c];
    }
    rows.append(total);
    return rows;
}

// Margin is the paid sum at the payment day's rate less the cost of the paid share of the line. A
// line of 10 pieces costing 50, with 4 pieces paid for 30, gives 30 - 50 * 0.4 = 10. SQL sums this
// per agent and firm, and the loop below adds the subtotals.
QList<TAgentMarginRow> LoadAgentMargins(const mrl::db::Database &db, const TJournalFilterInputs &in, const TAgentMarginOptions &o)
{
    refuseWithoutCurrency(o.currency);
    const mrl::db::Dialect &d = db.dialect();
    DocPaymentsSql s(d, in);
    s.params.insert(QStringLiteral("dp_delay"), o.delay);
    // The cost of the whole line: either the rouble sum at the rate of the movement's day or the
    // stored currency sum.
    const QString cost = o.fromRoubles ? QStringLiteral("(m.SUM_UCHET / rl.RATE)") : QStringLiteral("m.SUM_UCVAL");
    // The positive quantity matters beyond filtering, as the margin divides by KOLC_PREDM.
    const QString lines = QStringLiteral(" AND m.KOLC_PREDM > 0 AND m.COD_VALUT = :dp_cur") + s.warehouses(QStringLiteral("m.ID_SCLAD"));
    const QString head = QStringLiteral("SELECT COALESCE(n.L_CP1_PLAT, '') AS AGENT, COALESCE(n.VID_DOC, '') AS FIRM, ");
    const QString rates = s.ratesCte(o.currency);
    // The second half of the union covers documents without payment lines, using the paid quantity
    // and sum on the line itself. It takes its column names from the first half, so both must list
    // the same columns in the same order. A negative margin goes to its own column whatever the
    // delay; the others are split at dp_delay, which itself still counts as in time.
    const QString sql = QStringLiteral("WITH ") + rates + QStringLiteral(", dp_part AS (") + head
        + QStringLiteral("pm.SUM_PREDM / rp.RATE - %1 * (pm.KOLC_PREDM / m.KOLC_PREDM) AS MARGIN, %2 AS DELAY"
                         " FROM SCL_PMOV pm JOIN SCL_PLAT pl ON pl.UNICUM_PLT = pm.UNICUM_PLT")
              .arg(cost, d.daysBetween(DocPaymentsSql::due(), QStringLiteral("pl.DATE_P_POR")))
        + s.paidLine() + QStringLiteral(" JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM")
        + s.rateOn(QStringLiteral("rl"), QStringLiteral("pm.DATE_PREDM")) + s.rateOn(QStringLiteral("rp"), QStringLiteral("pl.DATE_P_POR"))
        + QStringLiteral(" WHERE pm.TYPDOCM_PR = 'Р'") + lines + s.within(QStringLiteral("pl.DATE_P_POR"))
        + QStringLiteral(" UNION ALL ") + head
        + QStringLiteral("m.SUM_OPL / rp.RATE - %1 * (m.KOLC_OPL / m.KOLC_PREDM), %2"
                         " FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM")
              .arg(cost, d.daysBetween(DocPaymentsSql::due(), QStringLiteral("n.OPLTDATE")))
        + s.rateOn(QStringLiteral("rl"), QStringLiteral("m.DATE_PREDM")) + s.rateOn(QStringLiteral("rp"), QStringLiteral("n.OPLTDATE"))
        + QStringLiteral(" WHERE m.TYPDOCM_PR = 'Р' AND m.KOLC_OPL > 0") + lines + s.within(QStringLiteral("n.OPLTDATE"))
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM SCL_PMOV x WHERE x.UNICUM_NUM = m.UNICUM_NUM))"
                         " SELECT AGENT, FIRM, SUM(CASE WHEN MARGIN >= 0 AND DELAY <= :dp_delay THEN MARGIN ELSE 0 END),"
                         " SUM(CASE WHEN MARGIN >= 0 AND DELAY > :dp_delay THEN MARGIN ELSE 0 END),"
                         " SUM(CASE WHEN MARGIN < 0 THEN MARGIN ELSE 0 END) FROM dp_part WHERE MARGIN IS NOT NULL GROUP BY AGENT, FIRM");
    mrl::db::Query q = RunReportSql(db, {sql, s.params});
    // Ordered here: the engines' collations order text differently.
    std::map<std::pair<QString, QString>, std::array<double, 3>> sums;
    while (q.next())
        sums[{q.value(0).toString(), q.value(1).toString()}] = {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()};
    QList<TAgentMarginRow> out;
    TAgentMarginRow agentTotal, grand{TAgentMarginRow::GrandTotal, QStringLiteral("Общий итог")};
    const auto add = [](TAgentMarginRow &to, const TAgentMarginRow &r) {
        to.inTime += r.inTime;
        to.late += r.late;
        to.negative += r.negative;
        to.total += r.total;
    };
    // The map sorts by agent and then firm, so an agent's firms are adjacent, and comparing with
    // the previous and next entries finds where its block starts and ends.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const QString &agent = it->first.first;
        const bool firstOfAgent = it == sums.cbegin() || std::prev(it)->first.first != agent;
        if (firstOfAgent)
            agentTotal = {TAgentMarginRow::AgentTotal, QStringLiteral("Всего по ") + agent};
        const std::array<double, 3> &v = it->second;
        // The agent's name appears only on the first row of its block.
        TAgentMarginRow r{TAgentMarginRow::Firm, firstOfAgent ? agent : QString(), it->first.second};
        r.inTime = v[0];
        r.late = v[1];
        r.negative = v[2];
        // The negative part keeps its sign and so lowers the total.
        r.total = v[0] + v[1] + v[2];
        add(agentTotal, r);
        add(grand, r);
        out.append(r);
        if (std::next(it) == sums.cend() || std::next(it)->first.first != agent)
            out.append(agentTotal);
    }
    out.append(grand);
    return out;
}

// Lists each unpaid document with one row per payment day, or a single row when it has no
// payments, and puts the remaining debt on its last row.
QList<TUnpaidDocRow> LoadUnpaidDocuments(const mrl::db::Database &db, const TJournalFilterInputs &in, const TUnpaidDocOptions &o)
{
    const mrl::db::Dialect &d = db.dialect();
    DocPaymentsSql s(d, in);
    QVariantList kinds;
    if (o.outgoing)
        kinds << QStringLiteral("Р");
    if (o.incoming)
        kinds << QStringLiteral("П");
    // An empty choice would leave nothing for the IN condition, so it is treated as a caller's
    // error.
    if (kinds.isEmpty())
        throw mrl::InternalError(QStringLiteral("Не выбран вид неоплаченных документов"));
    // Rendered once and used in both halves of the union, which therefore share the same bound
    // parameters.
    QString where = QStringLiteral(" WHERE n.OPLATA_SCH <> %1 AND n.SUM_POR <> 0 AND ").arg(d.boolLiteral(true))
        + SqlCondition::in(QStringLiteral("n.TYPE_DOC"), kinds, QStringLiteral("dp_kind")).render(d, s.params)
        + s.warehouses(QStringLiteral("n.ID_SCLAD"));
    // Only the end of the period limits the list, so older debts stay in it. Documents without a
    // control date are left out once a period is set.
    if (s.period.set)
        where += QStringLiteral(" AND n.CONTRLDATE IS NOT NULL AND n.CONTRLDATE < :dp_next");
    // HAS_DUE puts documents without a control date first, whatever place an engine gives nulls
    // when sorting.
    const QString head = QStringLiteral("SELECT n.UNICUM_NUM AS DOC, CASE WHEN n.CONTRLDATE IS NULL THEN 0 ELSE 1 END AS HAS_DUE,"
                                        " n.CONTRLDATE AS DUE, n.DATE_P_POR AS DOC_DATE, n.N_PLAT_POR AS NUM,"
                                        " COALESCE(n.DOPN_SCHET, '') AS EXTRA, n.TYPE_DOC AS KIND, n.BRIEFORG AS ORG, n.SUM_POR AS SHIPPED, ");
    // Sorting by DOC ahead of PAY_DATE keeps a document's rows together, even when another shares
    // its date and number; the loop below needs this to add up its payments.
    const QString sql = QStringLiteral("SELECT DOC, DUE, DOC_DATE, NUM, EXTRA, KIND, ORG, SHIPPED, PAID, PAY_DATE FROM (") + head
        + QStringLiteral("SUM(pm.SUM_PREDM) AS PAID, pl.DATE_P_POR AS PAY_DATE FROM SCL_NAKL n"
                         " JOIN SCL_PMOV pm ON pm.UNICUM_NUM = n.UNICUM_NUM JOIN SCL_PLAT pl ON pl.UNICUM_PLT = pm.UNICUM_PLT")
        + where
        + QStringLiteral(" GROUP BY n.UNICUM_NUM, n.CONTRLDATE, n.DATE_P_POR, n.N_PLAT_POR, n.DOPN_SCHET, n.TYPE_DOC, n.BRIEFORG,"
                         " n.SUM_POR, pl.DATE_P_POR UNION ALL ")
        + head + QStringLiteral("0, NULL FROM SCL_NAKL n") + where
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM SCL_PMOV x WHERE x.UNICUM_NUM = n.UNICUM_NUM)) dp_docs"
                         " ORDER BY HAS_DUE, DUE, NUM, EXTRA, DOC, PAY_DATE");
    QList<TUnpaidDocRow> out;
    mrl::db::Query q = RunReportSql(db, {sql, s.params});
    bool separated = false;
    double debts = 0, paidSoFar = 0, shipped = 0;
    // Zero means that no document has been opened yet.
    int doc = 0;
    // Writes to the last row of the list, so it must run before the separator or the next
    // document's row is appended. Shipped 100 with payments of 30 and 50 leaves a debt of 20 on
    // the second payment's row.
    const auto closeDocument = [&] {
        if (doc == 0)
            return;
        out.last().debt = shipped - paidSoFar;
        debts += shipped - paidSoFar;
    };
    while (q.next()) {
        const int id = q.value(0).toInt();
        TUnpaidDocRow r;
        r.document = id;
        r.paid = q.value(8).toDouble();
        r.paidOn = q.value(9).isNull() ? QVariant() : QVariant(q.value(9).toDateTime());
        if (id != doc) {
            closeDocument();
            const QVariant due = q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toDateTime());
            // Placed once, before the first document due after o.now. As rows are sorted by due
            // date, everything below it is not yet due, while documents without a date stay above
            // it.
            if (!separated && due.isValid() && due.toDateTime() > o.now) {
                separated = true;
                TUnpaidDocRow sep;
                sep.kind = TUnpaidDocRow::Separator;
                sep.number = QString(50, QLatin1Char('_'));
                sep.type = QStringLiteral("__");
                sep.org = QString(10, QLatin1Char('_'));
                out.append(sep);
            }
            // Only the first row of a document carries its own data; further rows show just the
            // payment and its date.
            doc = id;
            paidSoFar = 0;
            shipped = q.value(7).toDouble();
            r.due = due;
            r.date = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toDateTime());
            r.number = q.value(3).toString() + q.value(4).toString().trimmed();
            r.type = q.value(5).toString();
            r.org = q.value(6).toString();
            r.shipped = shipped;
        }
        paidSoFar += r.paid;
        out.append(r);
    }
    // The loop closes a document when the next one begins, so the last one is closed here; with no
    // rows this does nothing.
    closeDocument();
    TUnpaidDocRow total;
    total.kind = TUnpaidDocRow::Total;
    total.number = QStringLiteral("Итого не оплачено");
    total.debt = debts;
    out.append(total);
    return out;
}

} // namespace tvrx
