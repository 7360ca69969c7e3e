/*
 * Works out what organisations owe, with a balance before, movement in and balance after the
 * period for each document and payment. BuildDebtStatementQuery has DebtSql write the parts of one
 * UNION ALL statement, LoadDebtStatement runs it, and FoldDebtStatement merges neighbouring rows
 * into balances and totals, using the texts from LoadDebtContactTypes. Query and fold are tied by
 * before_date: its last digit tells opening debt (0), payment (1) or document (2), and ten added
 * marks money of the period. The fold also depends on the sort order the query sets.
 */
#include "tvrx_cs/reports/model/DebtStatement.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QDateTime>
#include <QSet>

#include <cmath>

namespace tvrx {

namespace {

// Enough for one IN list on every engine.
constexpr int DebtCodeBatch = 500;

const QString kOpeningDate = QStringLiteral("01.01.1900");

// What the parts of the statement share: the filter read once, the
// parameters of the whole statement and the money columns.
class DebtSql {
public:
    // Reads the menu and the values at once, so both must be set. It keeps references, not copies:
    // the inputs and options must outlive the object.
    DebtSql(const mrl::db::Dialect &d, const TJournalFilterInputs &in, const TDebtStatementOptions &o)
        : d(d), menu(*in.menu), v(*in.values), in(in), o(o)
    {
        orgFilter = menu.IsChecked(QStringLiteral("N38"));
        // exact and prefix exclude each other; a filter with neither looks for the code anywhere
        // in the column.
        exact = orgFilter && v.OrgExact;
        prefix = orgFilter && !exact && v.OrgPrefix;
        range = menu.IsEnabled(QStringLiteral("N66"));
        // The join to _PARTNER can be left out only for one exact organisation with neither
        // partner attribute filtered: then nothing in a document or payment part names _Partner.
        // It is an inner join, so where it is used, rows whose code has no partner card drop out.
        partner = !exact || menu.IsChecked(QStringLiteral("NTipPart")) || menu.IsChecked(QStringLiteral("NVidDeat"));
        cur = o.currencyColumns();
        // :fst and :Lst are bound only with a date range, so text that names them may be used only
        // then. The end is the start of the day after DateTo: for 1 to 31 March :Lst is 1 April,
        // and the tests read < :Lst.
        if (range) {
            params.insert(QStringLiteral("fst"), StartOfDay(v.DateFrom));
            params.insert(QStringLiteral("Lst"), StartOfDay(v.DateTo.addDays(1)));
        }
        params.insert(QStringLiteral("dood_min"), o.threshold());
    }

    const mrl::db::Dialect &d;
    const IFilterMenu &menu;
    const TOtborValues &v;
    const TJournalFilterInputs &in;
    const TDebtStatementOptions &o;
    bool orgFilter = false, exact = false, prefix = false, range = false, partner = true, cur = false;
    QVariantMap params;

    // The money columns of all the parts are chosen here, which keeps the whole statement either
    // in roubles or in currency.
    QString money(const char *rouble, const char *currency) const { return QLatin1String(cur ? currency : rouble); }
    // Adds the condition's parameters to the shared map as a side effect. The parts repeat
    // parameter names, which holds because a name gets the same value wherever it is used.
    QString render(const SqlCondition &c) { return c.render(d, params); }
    QString boolean(bool b) const { return d.boolLiteral(b); }

    // The organisation's code compared as the filter says; with no filter the chosen type.
    QStringList orgConditions(const QString &codeColumn)
    {
        QStringList out;
        const QString code = v.OrgCode.trimmed();
        // The cases exclude one another: exact code, prefix, contained text or, without an
        // organisation filter, the organisation type. For a prefix the length of the code sets the
        // cut: AB compares the first 2 characters, ignoring case.
        if (exact) {
            out << render(TypedTextCondition(SqlCondition::nullAsEmpty(codeColumn), code, true, QStringLiteral("sl_org")));
        } else if (orgFilter) {
            // A prefix filter keeps to the beginning of the code in every
            // part, so an organisation's documents never come without its
            // opening debt.
            if (prefix)
                out << render(SqlCondition::text(
                    QStringLiteral("upper(substr(%1, 1, %2)) = upper(:sl_org)").arg(codeColumn).arg(code.size()),
                    {{QStringLiteral("sl_org"), code}}));
            else
                out << render(SqlCondition::contains(codeColumn, code, QStringLiteral("sl_org")));
        } else if (!o.orgType.isEmpty()) {
            out << render(SqlCondition::equals(QStringLiteral("_Partner.MY_ORGANIZ"), o.orgType, QStringLiteral("sl_tiporg")));
        }
        menuItem(out, "NVidDeat", QStringLiteral("_Partner.CP_1"));
        menuItem(out, "NTipPart", QStringLiteral("_Partner.CP_2"));
        return out;
    }

    void menuItem(QStringList &out, const char *item, const QString &column)
    {
        const QString name = QLatin1String(item);
        if (!menu.IsChecked(name))
            return;
        SqlCondition c;
        AddMenuFilterCondition({name, true}, v, c, column);
        // An empty text must not get into the list, because the list is later joined with AND and
        // would give broken SQL.
        if (!c.isEmpty())
            out << render(c);
    }

    // Operation, contract, own firm, accounting and warehouses of a
    // document (Alias scl_nakl) or a payment (scl_plat).
    QStringList ownConditions(bool payment)
    {
        const QString t = payment ? QStringLiteral("scl_plat.") : QStringLiteral("scl_nakl.");
        QStringList out = orgConditions(t + (payment ? QStringLiteral("ORG_PREDM") : QStringLiteral("BRIEFORG")));
        menuItem(out, "Nvidoper", t + QStringLiteral("VID_DOC"));
        menuItem(out, "N39", t + QStringLiteral("CONTR_POR"));
        // A payment is compared by the own firm's code and a document by its name, hence the two
        // columns and two parameter names.
        if (menu.IsChecked(QStringLiteral("nmyorg")))
            out << (payment ? render(SqlCondition::equals(QStringLiteral("scl_plat.MY_ORG"), v.MyOrgCode,
                                                          QStringLiteral("briefSl_myOrg")))
                            : render(SqlCondition::equals(QStringLiteral("scl_nakl.MY_ORGANIZ"), v.MyOrgName,
                                                          QStringLiteral("Sl_Myorg"))));
        if (menu.IsChecked(QStringLiteral("N86")))
            out << t + QStringLiteral("STND_UCHET = ") + boolean(true);
        else if (menu.IsChecked(QStringLiteral("N87")))
            out << t + QStringLiteral("STND_UCHET = ") + boolean(false);
        // A header that has a warehouse is judged by it. One without is judged by its lines, and a
        // single line in a chosen warehouse is enough.
        if (!o.allWarehouses && !in.allWarehouses) {
            QVariantList ids;
            for (const QString &id : in.warehouseIds)
                ids << id.toInt();
            const QString lines = payment ? QStringLiteral("SCL_PMOV") : QStringLiteral("SCL_MOVE");
            const QString key = payment ? QStringLiteral("UNICUM_PLT") : QStringLiteral("UNICUM_NUM");
            // The five texts are passed in one call, so a percent sign inside a rendered condition
            // is not taken for a place marker. Both IN lists hold the same ids, which is why they
            // can share a parameter name.
            out << QStringLiteral("(%1 OR (%2ID_SCLAD IS NULL AND EXISTS (SELECT 1 FROM %3 dood_w WHERE dood_w.%4 = %2%4 AND %5)))")
                       .arg(render(SqlCondition::in(t + QStringLiteral("ID_SCLAD"), ids, QStringLiteral("dood_sclad"))), t,
                            lines, key, render(SqlCondition::in(QStringLiteral("dood_w.ID_SCLAD"), ids, QStringLiteral("dood_sclad"))));
        }
        return out;
    }

    // The own-firm test for payments under another alias, needed where payment lines are summed
    // for a document. It binds the same name and value as ownConditions, and gives an empty text
    // when the item is not checked.
    QString ownFirmPaymentCondition(const QString &alias)
    {
        if (!menu.IsChecked(QStringLiteral("nmyorg")))
            return {};
        return render(SqlCondition::equals(alias + QStringLiteral(".MY_ORG"), v.MyOrgCode, QStringLiteral("briefSl_myOrg")));
    }

    QString partnerJoin(const QString &codeColumn) const
    {
        return partner ? QStringLiteral(" JOIN _PARTNER _Partner ON %1 = _Partner.N_USER").arg(codeColumn) : QString();
    }

    QString orgNameColumn()
    {
        // For an exact organisation the name is a bound constant, since _Partner may not be joined
        // then. The CAST gives the bare parameter a definite type as a column of the UNION.
        if (exact) {
            params.insert(QStringLiteral("sl_Completeorg"), v.OrgName);
            return QStringLiteral("CAST(:sl_Completeorg AS VARCHAR(150))");
        }
        return o.fullNameOrder ? QStringLiteral("scl_nakl.ORGANIZNKL") : QStringLiteral("_Partner.NAME_USER");
    }

    // The paid part of each document over payment lines whose payment passes Where.
    QString paidJoin(const QString &where)
    {
        // The lines are summed per document inside the subquery, so several payments do not
        // multiply the document's row. A document without a matching payment keeps NULL there,
        // which is read as 0 or tested for by the parts that use this join.
        QStringList w;
        if (!where.isEmpty())
            w << where;
        const QString own = ownFirmPaymentCondition(QStringLiteral("dood_pl"));
        if (!own.isEmpty())
            w << own;
        return QStringLiteral(" LEFT JOIN (SELECT dood_pm.UNICUM_NUM, SUM(dood_pm.%1) AS s FROM SCL_PMOV dood_pm"
                              " JOIN SCL_PLAT dood_pl ON dood_pl.UNICUM_PLT = dood_pm.UNICUM_PLT%2"
                              " GROUP BY dood_pm.UNICUM_NUM) dood_paid ON dood_paid.UNICUM_NUM = scl_nakl.UNICUM_NUM")
            .arg(money("SUM_PREDM", "SUM_VALUT"),
                 w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND ")));
    }

    // k becomes before_date, and paid is the SQL for the paid amount, in which %DOC% stands for
    // the document's sum. Every part a document appears in repeats its full sum, so the fold must
    // take that sum once and not add it up.
    QString documentPart(int k, const QString &paid, const QString &joins, const QStringList &where)
    {
        const QString docSum = QStringLiteral("COALESCE(scl_nakl.%1, 0)").arg(money("SUM_POR", "SUM_VALUT"));
        QStringList all = where;
        all += ownConditions(false);
        // Going through BIGINT drops the fraction, so a number of 15.0 with the addition /2 reads
        // 15/2. A NULL in either half counts as empty text instead of making the whole number
        // NULL.
        const QString number = d.concat({QStringLiteral("COALESCE(CAST(CAST(scl_nakl.N_PLAT_POR AS BIGINT) AS VARCHAR(20)), '')"),
                                         QStringLiteral("COALESCE(scl_nakl.DOPN_SCHET, '')")});
        return QStringLiteral("SELECT COALESCE(scl_nakl.NAME_TVR, '') AS NAME_TVR, %1 AS ORGANIZNKL,"
                              " COALESCE(scl_nakl.BRIEFORG, '') AS BRIEFORG, %2 AS before_date, scl_nakl.UNICUM_NUM AS UNICUM_NUM,"
                              " scl_nakl.DATE_P_POR AS date_p_por, %3 AS N_PLAT_POR, scl_nakl.TYPE_DOC AS TYPE_DOC,"
                              " %4 AS sumdocum, COALESCE(dood_mv.s, 0) AS sumuchet, %5 AS sumoplat,"
                              " scl_nakl.L_CP1_PLAT AS L_CP1_PLAT FROM SCL_NAKL scl_nakl")
                   .arg(orgNameColumn())
                   .arg(k)
                   .arg(number, docSum, QString(paid).replace(QStringLiteral("%DOC%"), docSum))
            + partnerJoin(QStringLiteral("scl_nakl.BRIEFORG"))
            + QStringLiteral(" LEFT JOIN (SELECT UNICUM_NUM, SUM(%1) AS s FROM SCL_MOVE GROUP BY UNICUM_NUM) dood_mv"
                             " ON dood_mv.UNICUM_NUM = scl_nakl.UNICUM_NUM")
                  .arg(money("SUM_UCHET", "SUM_UCVAL"))
            + joins + (all.isEmpty() ? QString() : QStringLiteral(" WHERE ") + all.join(QStringLiteral(" AND ")));
    }

    QString paymentPart(int k, bool lateLines, const QStringList &where)
    {
        // The stored rest is already reduced by lines dated after the period, so these are added
        // back: a rest of 20 with 30 distributed later was 50 at the period's end. lateLines makes
        // the text use :Lst, so it may be true only with a date range.
        const QString rest = QStringLiteral("COALESCE(scl_plat.%1, 0)").arg(money("NOTOVAROST", "NOTOVARVAL"))
            + (lateLines ? QStringLiteral(" + COALESCE(dood_late.s, 0)") : QString());
        QStringList all = where;
        all += ownConditions(true);
        // This condition is added in any case, so the WHERE written below never stands empty.
        all << QStringLiteral("ABS(%1) >= :dood_min").arg(rest);
        QString late;
        if (lateLines)
            late = QStringLiteral(" LEFT JOIN (SELECT UNICUM_PLT, SUM(%1) AS s FROM SCL_PMOV WHERE DATE_PREDM >= :Lst"
                                  " GROUP BY UNICUM_PLT) dood_late ON dood_late.UNICUM_PLT = scl_plat.UNICUM_PLT")
                       .arg(money("SUM_PREDM", "SUM_VALUT"));
        return QStringLiteral("SELECT '' AS NAME_TVR, %1 AS ORGANIZNKL, COALESCE(scl_plat.ORG_PREDM, '') AS BRIEFORG,"
                              " %2 AS before_date, scl_plat.UNICUM_PLT AS UNICUM_NUM, scl_plat.DATE_P_POR AS date_p_por,"
                              " COALESCE(CAST(CAST(scl_plat.N_PLAT_POR AS BIGINT) AS VARCHAR(20)), '') AS N_PLAT_POR,"
                              " CASE WHEN scl_plat.TYPE_POR = %3 THEN '1' ELSE '0' END AS TYPE_DOC, 0.0 AS sumdocum,"
                              " 0.0 AS sumuchet, %4 AS sumoplat, scl_plat.IST_INF AS L_CP1_PLAT FROM SCL_PLAT scl_plat")
                   .arg(d.substring(QStringLiteral("scl_plat.L_NAME_POR"), QStringLiteral("1"), QStringLiteral("50")))
                   .arg(k)
                   .arg(boolean(true), rest)
            + partnerJoin(QStringLiteral("scl_plat.ORG_PREDM")) + late + QStringLiteral(" WHERE ")
            + all.join(QStringLiteral(" AND "));
    }

    QString openingPart()
    {
        // Only the organisation conditions apply, as a debt kept on the partner card has no
        // document, warehouse or own firm to test. Type '0' makes the fold subtract the amount:
        // 500 gives a paid sum of -500 and so an opening debt of 0 - (-500) = 500.
        QStringList where{QStringLiteral("COALESCE(_Partner.%1, 0) <> 0").arg(money("DOLG", "DOLGVALUT"))};
        where += orgConditions(QStringLiteral("_Partner.N_USER"));
        params.insert(QStringLiteral("dood_opening"), QStringLiteral("Долг на начало"));
        return QStringLiteral("SELECT '' AS NAME_TVR, _Partner.NAME_USER AS ORGANIZNKL, _Partner.N_USER AS BRIEFORG,"
                              " 0 AS before_date, 0 AS UNICUM_NUM, NULL AS date_p_por,"
                              " CAST(:dood_opening AS VARCHAR(50)) AS N_PLAT_POR, '0' AS TYPE_DOC, 0.0 AS sumdocum,"
                              " 0.0 AS sumuchet, COALESCE(_Partner.%1, 0) AS sumoplat, _Partner.CP_2 AS L_CP1_PLAT"
                              " FROM _PARTNER _Partner WHERE ")
                   .arg(money("DOLG", "DOLGVALUT"))
            + where.join(QStringLiteral(" AND "));
    }
};

double debtValue(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

bool debtSameOrg(const TDebtQueryRow &row, const QString &code, const QString &name, bool fullName)
{
    // Spellings of one code that differ in case count as one organisation, as long as their rows
    // stand together. With fullName a different name starts a new organisation even under the same
    // code.
    if (row.brief.compare(code, Qt::CaseInsensitive) != 0)
        return false;
    return !fullName || row.org == name;
}

// The opening debt's empty date counts as the first day there is.
QDate debtDay(const TDebtQueryRow &row)
{
    return row.date.isValid() ? row.date : QDate(1900, 1, 1);
}

} // namespace

bool TDebtStatementOptions::currencyColumns() const
{
    // The currency flag is not enough: with a blank currency code the rouble columns are read.
    return currency && !currencyCode.trimmed().left(4).isEmpty();
}

double TDebtStatementOptions::threshold() const
{
    // Half a unit of the last digit: 2 digits give 5 * 10^-3 = 0.005, the least amount that still
    // rounds to 0.01. The digits follow the currency flag alone, whatever columns are read.
    return 5 * std::pow(10.0, -(currency ? valDigits : rubDigits) - 1);
}

TDebtStatementPeriod DebtStatementPeriod(const TJournalFilterInputs &in)
{
    TDebtStatementPeriod p;
    // Without inputs the period comes back as constructed, and no error is raised.
    if (!in.menu || !in.values)
        return p;
    p.dateRange = in.menu->IsEnabled(QStringLiteral("N66"));
    p.from = in.values->DateFrom;
    p.to = in.values->DateTo;
    p.exactOrg = in.menu->IsChecked(QStringLiteral("N38")) && in.values->OrgExact;
    return p;
}

TDebtStatementQuery BuildDebtStatementQuery(const mrl::db::Dialect &dialect, const TJournalFilterInputs &in,
                                            const TDebtStatementOptions &o)
{
    if (!in.menu || !in.values)
        throw mrl::InternalError(QStringLiteral("Ведомости задолженности не заданы отборы"));
    DebtSql s(dialect, in, o);
    // These texts name :fst and :Lst, so they go into parts only where s.range is set.
    const QString before = QStringLiteral("dood_pl.DATE_P_POR < :fst");
    const QString within = QStringLiteral("dood_pl.DATE_P_POR >= :fst AND dood_pl.DATE_P_POR < :Lst");
    const QString docDate = QStringLiteral("scl_nakl.DATE_P_POR < :Lst");
    const QString allPaid = QStringLiteral(" LEFT JOIN (SELECT UNICUM_NUM, SUM(%1) AS s FROM SCL_PMOV GROUP BY UNICUM_NUM)"
                                           " dood_all ON dood_all.UNICUM_NUM = scl_nakl.UNICUM_NUM")
                                .arg(s.money("SUM_PREDM", "SUM_VALUT"));
    // A document can be marked paid although its payment lines do not cover it. The difference
    // then counts as paid on OPLTDATE: a document of 100 with lines of 70 gives 30. The lines are
    // summed whatever their date, so the difference is the same for any period.
    const QString markedPaid = QStringLiteral("scl_nakl.OPLATA_SCH = ") + s.boolean(true);
    const QString rest = QStringLiteral("%DOC% - COALESCE(dood_all.s, 0)");
    const QString restReached = QStringLiteral("ABS(COALESCE(scl_nakl.%1, 0) - COALESCE(dood_all.s, 0)) >= :dood_min")
                                    .arg(s.money("SUM_POR", "SUM_VALUT"));
    // With a date range there are seven parts, without one four: nothing lies before the period
    // then, so the parts marked 1 and 2 are left out.
    QStringList parts;
    // Documents: what was paid before the period, and within it.
    if (s.range)
        parts << s.documentPart(2, QStringLiteral("COALESCE(dood_paid.s, 0)"), s.paidJoin(before), {docDate});
    // The second alternative brings in older documents that received a payment within the period;
    // for the others the LEFT JOIN leaves NULL and they stay out.
    if (s.range)
        parts << s.documentPart(12, QStringLiteral("COALESCE(dood_paid.s, 0)"), s.paidJoin(within),
                                {QStringLiteral("((scl_nakl.DATE_P_POR >= :fst AND scl_nakl.DATE_P_POR < :Lst) OR"
                                                " (scl_nakl.DATE_P_POR < :fst AND dood_paid.UNICUM_NUM IS NOT NULL))")});
    else
        parts << s.documentPart(12, QStringLiteral("COALESCE(dood_paid.s, 0)"), s.paidJoin({}), {});
    // Payments' undistributed rests: before the period, and of it.
    if (s.range)
        parts << s.paymentPart(1, true, {QStringLiteral("scl_plat.DATE_P_POR < :fst")});
    // Called with or without a range: lateLines follows s.range, so :Lst is not named when it is
    // not bound.
    parts << s.paymentPart(11, s.range,
                           s.range ? QStringList{QStringLiteral("scl_plat.DATE_P_POR >= :fst AND scl_plat.DATE_P_POR < :Lst")}
                                   : QStringList{});
    // Documents marked paid: the part no payment line covers.
    if (s.range)
        parts << s.documentPart(2, rest, allPaid,
                                {docDate, QStringLiteral("scl_nakl.OPLTDATE < :fst"), markedPaid, restReached});
    parts << s.documentPart(12, rest, allPaid,
                            s.range ? QStringList{docDate,
                                                  QStringLiteral("scl_nakl.OPLTDATE >= :fst AND scl_nakl.OPLTDATE < :Lst"),
                                                  markedPaid, restReached}
                                    : QStringList{markedPaid, restReached});
    parts << s.openingPart();
    QStringList order;
    if (o.fullNameOrder)
        order << QStringLiteral("ORGANIZNKL");
    // The order brings the rows of one document together, which FoldDebtStatement needs. Number
    // and type at the end keep a document and a payment that share an id and a day from mixing.
    // The names are those of the UNION's result columns.
    order << QStringLiteral("BRIEFORG") << QStringLiteral("date_p_por") << QStringLiteral("UNICUM_NUM")
          << QStringLiteral("N_PLAT_POR") << QStringLiteral("TYPE_DOC");
    mrl::db::SqlFilter sort;
    sort.orderBy = order;
    return {parts.join(QStringLiteral("\r\nUNION ALL\r\n")) + sort.orderClause(), s.params};
}

QList<TDebtQueryRow> LoadDebtStatement(const mrl::db::Database &db, const TJournalFilterInputs &in,
                                       const TDebtStatementOptions &o)
{
    const TDebtStatementQuery query = BuildDebtStatementQuery(db.dialect(), in, o);
    mrl::db::Query q(db, query.sql);
    q.bindAll(query.params);
    q.exec();
    QList<TDebtQueryRow> out;
    // Columns are read by number, so the twelve columns must stay in the same order in document,
    // payment and opening parts.
    while (q.next()) {
        TDebtQueryRow r;
        r.nameTvr = q.value(0).toString();
        r.org = q.value(1).toString();
        r.brief = q.value(2).toString();
        r.beforeDate = q.value(3).toInt();
        r.id = q.value(4).toLongLong();
        if (!q.value(5).isNull())
            r.date = q.value(5).toDateTime().date();
        r.number = q.value(6).toString();
        // Trimmed because the fold compares the type with single letters and digits exactly.
        r.typeDoc = q.value(7).toString().trimmed();
        r.sumDoc = debtValue(q.value(8));
        r.sumUchet = debtValue(q.value(9));
        r.sumPaid = debtValue(q.value(10));
        r.source = q.value(11).toString();
        out.append(r);
    }
    return out;
}

QHash<QString, QString> LoadDebtContactTypes(const mrl::db::Database &db, const QList<TDebtQueryRow> &rows)
{
    QStringList codes;
    QSet<QString> seen;
    // Each code is asked for once, in the spelling of its first row; another spelling in case
    // counts as a code of its own here.
    for (const TDebtQueryRow &r : rows)
        if (!seen.contains(r.brief)) {
            seen.insert(r.brief);
            codes << r.brief;
        }
    QHash<QString, QString> out;
    // 1200 codes make three queries of 500, 500 and 200, as mid stops at the end of the list.
    // Codes without a partner card get no entry, and the fold then shows an empty text.
    for (qsizetype from = 0; from < codes.size(); from += DebtCodeBatch) {
        QVariantList batch;
        for (const QString &c : codes.mid(from, DebtCodeBatch))
            batch << c;
        mrl::db::Params params;
        const QString in = SqlCondition::in(QStringLiteral("N_USER"), batch, QStringLiteral("dood_code")).render(db.dialect(), params);
        mrl::db::Query q(db, QStringLiteral("SELECT N_USER, CP_2 FROM _PARTNER WHERE ") + in);
        q.bindAll(params);
        q.exec();
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
    }
    return out;
}

QList<TDebtStatementRow> FoldDebtStatement(const QList<TDebtQueryRow> &rows, const TDebtStatementOptions &o,
                                           const TDebtStatementPeriod &p, const QHash<QString, QString> &contactTypes)
{
    using Values = std::array<double, DebtValueCount>;
    const double threshold = o.threshold();
    // Without a stored start date every document counts as of the period.
    const QDate start = p.from.isValid() ? p.from : QDate(1, 1, 1);
    QList<TDebtStatementRow> out;
    Values grand{};
    // A closing debt of 0 or more goes to the debtors, a negative one to the overpayers by its
    // absolute value. The accounting sum is judged by its own sign, so one organisation can fall
    // on different sides in the two columns.
    double debtors = 0, debtorsUchet = 0, over = 0, overUchet = 0;
    const auto totalRow = [](TDebtRowKind kind, const QString &datedoc, const QString &ndoc, const Values &v) {
        TDebtStatementRow r;
        r.kind = kind;
        r.datedoc = datedoc;
        r.ndoc = ndoc;
        r.values = v;
        r.hasValues = true;
        return r;
    };
    qsizetype i = 0;
    const qsizetype n = rows.size();
    // Three nested loops share i: organisations, their documents, the rows of one document. Only
    // the innermost moves it, and it takes at least one row each time, so the outer loops come to
    // an end. Rows that belong together but do not stand together would be reported twice.
    while (i < n) {
        const QString code = rows[i].brief, name = rows[i].org;
        const QString contact = contactTypes.value(code);
        // The heading goes out before the documents are looked at, so an organisation whose
        // documents are all dropped below still shows a heading and a total.
        if (!o.onlyTotals && !p.exactOrg) {
            TDebtStatementRow h;
            h.kind = TDebtRowKind::OrgHeader;
            h.datedoc = code;
            h.ndoc = (QStringLiteral("Орг.") + name).left(50);
            h.source = contact;
            out.append(h);
        }
        Values org{};
        while (i < n && debtSameOrg(rows[i], code, name, o.fullNameOrder)) {
            const qint64 id = rows[i].id;
            // 2 and 12 both give 2, so what was paid on a document before and within the period
            // folds into one line, while a payment with the same id gives 1 and stays apart.
            const int kind = rows[i].beforeDate % 10;
            double p0 = 0, p1 = 0, s0 = 0, u0 = 0, s1 = 0, u1 = 0;
            QString dateText, label, nameTvr, source;
            QDate day;
            while (i < n && debtSameOrg(rows[i], code, name, o.fullNameOrder) && rows[i].id == id
                   && rows[i].beforeDate % 10 == kind) {
                const TDebtQueryRow &r = rows[i++];
                day = debtDay(r);
                dateText = r.date.isValid() ? r.date.toString(QStringLiteral("dd.MM.yyyy")) : kOpeningDate;
                const QString t = r.typeDoc;
                const QString mark = r.beforeDate == 0 ? QString()
                    : t == QStringLiteral("1")        ? QStringLiteral("ПлПрх")
                    : t == QStringLiteral("0")        ? QStringLiteral("ПлРсх")
                                                      : t;
                label = (mark + QLatin1Char(' ') + r.number).left(50);
                nameTvr = r.nameTvr;
                source = r.source;
                // Types Р, С and 1 raise the paid sum and the others lower it. A before_date above
                // 9 puts the amount in p1, money of the period, and the rest goes to p0. These are
                // added up, because a document can have several paid rows.
                const bool plus = t == QStringLiteral("Р") || t == QStringLiteral("С") || t == QStringLiteral("1");
                (r.beforeDate > 9 ? p1 : p0) += (plus ? 1 : -1) * r.sumPaid;
                // Document sums are set below rather than added, since each row repeats them in
                // full. A П document of 200 counts as -200 and a С document as 0.
                const bool shipped = t == QStringLiteral("Р") || t == QStringLiteral("1");
                const double sd = shipped ? r.sumDoc : t == QStringLiteral("С") ? 0 : -r.sumDoc;
                const double ud = shipped ? r.sumUchet : t == QStringLiteral("С") ? 0 : -r.sumUchet;
                // The document's own day decides whether its sum is opening or movement;
                // before_date speaks of the money paid only.
                if (day >= start) {
                    s1 = sd;
                    u1 = ud;
                    s0 = u0 = 0;
                } else {
                    s0 = sd;
                    u0 = ud;
                    s1 = u1 = 0;
                }
            }
            // Take a Р document of 1000, accounting 800, from before the period, with 300 paid
            // earlier and 200 within it. The opening is 1000 - 300 = 700, the payment 200 and the
            // closing debt 500. The ratio 0.8 turns these into 560, 160 and 400 in accounting
            // values.
            Values g{};
            g[DebtNach] = s0 - p0;
            // Without a document sum there is no ratio to convert by and the division would be by
            // zero, so accounting opening and payment stay 0. That is the case for payments and
            // opening debts.
            if (s0 + s1 != 0) {
                const double ratio = (u1 + u0) / (s1 + s0);
                // The space after the letter keeps labels such as ПлПрх out. A document of the
                // period has no accounting debt before it, so an advance paid earlier is converted
                // here together with the period's payments.
                if (day >= start && (label.startsWith(QStringLiteral("П ")) || label.startsWith(QStringLiteral("Р ")))) {
                    g[DebtNachUchet] = 0;
                    g[DebtOplataUchet] = (p1 + p0) * ratio;
                } else {
                    g[DebtNachUchet] = g[DebtNach] * ratio;
                    g[DebtOplataUchet] = p1 * ratio;
                }
            }
            g[DebtRashod] = s1;
            g[DebtRashodUchet] = u1;
            g[DebtOplata] = p1;
            g[DebtKon] = g[DebtNach] - p1 + s1;
            g[DebtKonUchet] = g[DebtNachUchet] - g[DebtOplataUchet] + u1;
            // zero means exact zeros in every column, reached means at least one amount of visible
            // size. A document that is not reached gets no line and is not added to the totals
            // either, so lines and totals agree.
            bool zero = true, reached = false;
            for (double x : g) {
                zero = zero && x == 0;
                reached = reached || std::abs(x) >= threshold;
            }
            if (p.dateRange && zero)
                continue;
            if (!o.onlyTotals) {
                if (reached) {
                    TDebtStatementRow r = totalRow(TDebtRowKind::Detail, dateText, label, g);
                    r.nameTvr = nameTvr;
                    r.source = source;
                    out.append(r);
                }
                // rows[i] is already the row after this document. The rule is drawn where
                // documents from before the start give way to those of the period within one
                // organisation.
                if (p.dateRange && day < start && i < n && debtDay(rows[i]) >= start
                    && debtSameOrg(rows[i], code, name, o.fullNameOrder)) {
                    TDebtStatementRow sep;
                    sep.kind = TDebtRowKind::Separator;
                    sep.datedoc = QString(10, QLatin1Char('_'));
                    sep.ndoc = QString(50, QLatin1Char('_'));
                    out.append(sep);
                }
            }
            if (reached)
                for (int c = 0; c < DebtValueCount; ++c)
                    org[c] += g[c];
        }
        // With totals only there is no heading, so the code and the contact text move into the
        // total row itself.
        if (o.onlyTotals) {
            TDebtStatementRow r = totalRow(TDebtRowKind::OrgTotal, code, name.left(50), org);
            r.source = contact;
            out.append(r);
        } else {
            out.append(totalRow(TDebtRowKind::OrgTotal, QStringLiteral("Итого"), name.left(50), org));
            TDebtStatementRow spacer;
            spacer.kind = TDebtRowKind::Spacer;
            spacer.datedoc = QStringLiteral(" ");
            out.append(spacer);
        }
        (org[DebtKon] >= 0 ? debtors : over) += std::abs(org[DebtKon]);
        (org[DebtKonUchet] >= 0 ? debtorsUchet : overUchet) += std::abs(org[DebtKonUchet]);
        for (int c = 0; c < DebtValueCount; ++c)
            grand[c] += org[c];
    }
    // The three closing rows are left out for a single exact organisation. They carry the day
    // after the period, so an end on 31 March shows 1 April; without an end date the field is
    // empty.
    if (!p.exactOrg) {
        const QString after = p.to.isValid() ? p.to.addDays(1).toString(QStringLiteral("dd.MM.yyyy")) : QString();
        out.append(totalRow(TDebtRowKind::GrandTotal, after, QStringLiteral("ИТОГО ПО ВСЕМ"), grand));
        Values d{}, v{};
        d[DebtKon] = debtors;
        d[DebtKonUchet] = debtorsUchet;
        v[DebtKon] = over;
        v[DebtKonUchet] = overUchet;
        TDebtStatementRow debt = totalRow(TDebtRowKind::Debtors, after, QStringLiteral("ПО ВСЕМ ДОЛЖНИКАМ"), d);
        TDebtStatementRow paid = totalRow(TDebtRowKind::Overpayers, after, QStringLiteral("ПО ВСЕМ ПЕРЕПЛАТИВШИМ"), v);
        out.append(debt);
        out.append(paid);
    }
    return out;
}

QString DebtStatementCaption(const TJournalFilterInputs &in, const TDebtStatementOptions &o, const QString &dateText)
{
    QString c = QStringLiteral("Ведомость задолженности ");
    // The menu and the values must both be set before the caption is asked for.
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    // The sign before the bracket shows how the code was compared: = for exact, =нач for a prefix,
    // nothing for contained text. An exact filter on AB reads =(AB).
    if (menu.IsChecked(QStringLiteral("N38")))
        c += QStringLiteral("организации ") + (v.OrgExact ? QStringLiteral("=") : v.OrgPrefix ? QStringLiteral("=нач") : QString())
            + QLatin1Char('(') + v.OrgCode.trimmed() + QLatin1Char(')');
    else
        c += QStringLiteral("по типу орг.\"") + o.orgTypeCaption + QStringLiteral("\" ");
    if (o.allWarehouses)
        c += QStringLiteral(" по всем складам ");
    // The currency code is named only while its lookup is visible; otherwise the caption just says
    // that the sums are in currency.
    if (o.currency)
        c += o.currencyLookupVisible ? QStringLiteral("в ") + o.currencyCode.trimmed() + QLatin1Char(' ')
                                     : QStringLiteral("в валюте ");
    c += QStringLiteral(" по документам");
    if (menu.IsEnabled(QStringLiteral("N66")))
        c += QLatin1Char(',') + dateText;
    return c;
}

QStringList DebtStatementFieldNames()
{
    // Date and document come first, then eight amounts that alternate between document and
    // accounting value, then the two texts of a detail row.
    return {QStringLiteral("datedoc"),     QStringLiteral("NDOC"),         QStringLiteral("DolgNach"),
            QStringLiteral("DolgNachUchet"), QStringLiteral("RASHOD"),     QStringLiteral("RASHODUCHET"),
            QStringLiteral("OPLATA"),      QStringLiteral("OPLATAUCHET"),  QStringLiteral("DOLGKON"),
            QStringLiteral("DOLGKONUCHET"), QStringLiteral("NAME_TVR"),    QStringLiteral("L_CP1_PLAT")};
}

QStringList DebtStatementFieldLabels()
{
    // Captions are matched to DebtStatementFieldNames by place: the ninth, Долг кон., belongs to
    // DOLGKON. Both lists must be changed together.
    return {QStringLiteral("Дата"),          QStringLiteral("Документ"),       QStringLiteral("Нач.долг"),
            QStringLiteral("Нач.долг учет"), QStringLiteral("Отгрузка"),       QStringLiteral("Отгрузка учет."),
            QStringLiteral("Оплата"),        QStringLiteral("Оплата учет."),   QStringLiteral("Долг кон."),
            QStringLiteral("Долг кон.учет."), QStringLiteral("Вид товара"),    QStringLiteral("Источник информации")};
}

} // namespace tvrx
