#include "tvrx_cs/reports/model/VatRates.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tvrx {

namespace {

using mrl::db::Params;

// The aggregates of paid lines: all lines, then each rate's.
enum NdsBucket { NdsAll, Nds0, Nds10, Nds18, Nds20, NdsBucketCount };
// What each aggregate sums: paid after shipment (sum, VAT), prepaid (sum,
// VAT), and the prepayments by payment date before or from 2004.
enum NdsPart { NdsSo, NdsNo, NdsSp, NdsNp, NdsSp3, NdsSp4, NdsNp3, NdsNp4, NdsPartCount };
// The document's own line groups: VAT of all, sums and VAT by rate.
enum NdsLine { NdsLineVat, NdsLineSum0, NdsLineSum10, NdsLineVat10, NdsLineSumTop, NdsLineVatTop, NdsLineCount };

const QDate kNds2004(2004, 1, 1);

// The rate of a value set in per cent: VAT × 100 / (sum − VAT − sales
// tax), no rate for a zero divisor; rounded so that a float's last bits
// never move a line across a bucket edge.
QString ndsRate(const mrl::db::Dialect &d, const QString &sum, const QString &vat, const QString &salesTax)
{
    return d.roundTo(QStringLiteral("%2 * 100.0 / NULLIF(%1 - %2 - %3, 0)").arg(sum, vat, salesTax), 10);
}

// The bucket of a rate: 0, 10, 18, 20, or NULL between them.
QString ndsBucket(const QString &r, const QString &sum)
{
    return QStringLiteral("CASE WHEN %1 < 0.01 THEN 0 WHEN %1 >= 0.01 AND %1 <= 12.49999999 THEN 10"
                          " WHEN (%1 >= 12.5 AND %1 <= 19) OR (%2 < 0.59 AND %1 > 19) THEN 18"
                          " WHEN %1 > 19 AND %2 > 0.59 THEN 20 END")
        .arg(r, sum);
}

QString ndsColumn(int bucket, int part)
{
    return QStringLiteral("x%1_%2").arg(bucket).arg(part);
}

// The conditional sums of the paid lines (columns s, v, r, bk, af, p1, e3,
// e4, dp of the line table), 40 columns. ByDocument: the 18 % aggregate
// takes the lines of documents from 2004 and counts a prepayment before
// 2004 at 18/118; else each rate by its bucket alone.
QString ndsPaidSums(bool byDocument)
{
    QStringList sums;
    for (int b = 0; b < NdsBucketCount; ++b) {
        QString member;
        switch (b) {
        case NdsAll: member = QStringLiteral("1 = 1"); break;
        case Nds0: member = QStringLiteral("bk = 0"); break;
        case Nds10: member = QStringLiteral("bk = 10"); break;
        case Nds18:
            member = byDocument ? QStringLiteral("(bk = 18 OR (r > 19 AND e4 = 1)) AND dp = 1") : QStringLiteral("bk = 18");
            break;
        case Nds20: member = byDocument ? QStringLiteral("bk = 20 AND dp = 0") : QStringLiteral("bk = 20"); break;
        }
        const QString prepaidVat = byDocument && b == Nds18 ? QStringLiteral("CASE WHEN e3 = 1 THEN s * 18.0 / 118 ELSE v END")
                                                            : QStringLiteral("v");
        const struct {
            const char *when;
            QString value;
        } parts[NdsPartCount] = {{"af = 1 AND p1 = 1", QStringLiteral("s")}, {"af = 1 AND p1 = 1", QStringLiteral("v")},
                                 {"af = 0", QStringLiteral("s")},             {"af = 0", prepaidVat},
                                 {"af = 0 AND e3 = 1", QStringLiteral("s")},  {"af = 0 AND e3 = 0", QStringLiteral("s")},
                                 {"af = 0 AND e3 = 1", QStringLiteral("v")},  {"af = 0 AND e3 = 0", QStringLiteral("v")}};
        for (int p = 0; p < NdsPartCount; ++p)
            sums << QStringLiteral("SUM(CASE WHEN %1 AND %2 THEN %3 END) AS %4")
                        .arg(member, QString::fromLatin1(parts[p].when), parts[p].value, ndsColumn(b, p));
    }
    return sums.join(QStringLiteral(", "));
}

// The paid lines with their rate and flags: paid after shipment (on or
// after the paid document's date, not a bill), within the period, paid
// before 2004, paid up to 2004-01-01, the paid document from 2004.
QString ndsPaidLines(const mrl::db::Dialect &d, const QString &key, const QString &withinPeriod, const QString &periodEnd)
{
    return QStringLiteral("pl AS (SELECT pm.%1 AS id, %2 COALESCE(pm.SUM_PREDM, 0) AS s, ABS(COALESCE(pm.NALOGMONEY, 0)) AS v,"
                          " %3 AS r,"
                          " CASE WHEN p.DATE_P_POR >= pm.DATE_PREDM AND COALESCE(pm.TYPDOCM_PR, '') <> 'С' THEN 1 ELSE 0 END AS af,"
                          " %4 AS p1,"
                          " CASE WHEN p.DATE_P_POR < :nds_2004 THEN 1 ELSE 0 END AS e3,"
                          " CASE WHEN p.DATE_P_POR < :nds_2004b THEN 1 ELSE 0 END AS e4,"
                          " CASE WHEN pm.DATE_PREDM >= :nds_2004 THEN 1 ELSE 0 END AS dp"
                          " FROM SCL_PMOV pm JOIN SCL_PLAT p ON p.UNICUM_PLT = pm.UNICUM_PLT"
                          " WHERE pm.%1 IN (SELECT id FROM d)%5),"
                          " plb AS (SELECT pl.*, %6 AS bk FROM pl)")
        .arg(key,
             key == QLatin1String("UNICUM_NUM")
                 ? QStringLiteral("pm.NAME_PREDM AS art, COALESCE(pm.ID_SCLAD, 0) AS w,")
                 : QString(),
             ndsRate(d, QStringLiteral("COALESCE(pm.SUM_PREDM, 0)"), QStringLiteral("ABS(COALESCE(pm.NALOGMONEY, 0))"),
                     QStringLiteral("ABS(COALESCE(pm.NAL_PR_RUB, 0))")),
             withinPeriod, periodEnd, ndsBucket(QStringLiteral("r"), QStringLiteral("s")));
}

struct NdsPeriod {
    bool set = false;
    QDate from, to;
};

NdsPeriod ndsPeriod(const TRegisterFilterSession &in)
{
    NdsPeriod p;
    p.set = in.menu && in.values && in.menu->IsEnabled(QStringLiteral("N66"));
    if (p.set) {
        p.from = in.values->DateFrom;
        p.to = in.values->DateTo;
    }
    return p;
}

// The sums of one row as read: the aggregates and, for documents, their
// own line groups.
struct NdsSums {
    double x[NdsBucketCount][NdsPartCount] = {};
    double line[NdsLineCount] = {};
    double sumPor = 0, tax = 0, rest = 0;
    bool from2004 = false;
};

// The columns of a document row.
std::array<double, VrAmountCount> ndsDocumentAmounts(const NdsSums &s, bool prepaymentTopRate)
{
    std::array<double, VrAmountCount> a{};
    const auto &x = s.x;
    a[VrSumPor] = s.sumPor;
    a[VrNalAll] = s.line[NdsLineVat];
    a[VrSumOplAll] = x[NdsAll][NdsSo];
    a[VrNalOplAll] = x[NdsAll][NdsNo];
    a[VrSumPredoplAll] = x[NdsAll][NdsSp];
    a[VrNalPredoplAll] = x[Nds10][NdsNp] + x[Nds18][NdsNp] + x[Nds20][NdsNp];
    a[VrStorno03All] = x[Nds0][NdsNp3] + x[Nds10][NdsNp3] + x[Nds18][NdsNp3] + x[Nds20][NdsNp3];
    a[VrStorno04All] = x[Nds0][NdsNp4] + x[Nds10][NdsNp4] + x[Nds18][NdsNp4] + x[Nds20][NdsNp4];
    a[VrSum0] = s.line[NdsLineSum0];
    a[VrSum10] = s.line[NdsLineSum10];
    a[VrNal10] = s.line[NdsLineVat10];
    // The top rate by the document's date.
    a[s.from2004 ? VrSum18 : VrSum20] = s.line[NdsLineSumTop];
    a[s.from2004 ? VrNal18 : VrNal20] = s.line[NdsLineVatTop];
    const struct {
        int bucket, opl, nalOpl, pred, nalPred, storno03, storno04;
    } rates[] = {{Nds0, VrSumOpl0, -1, VrSumPredopl0, VrNalPredopl0, VrStorno030, VrStorno040},
                 {Nds10, VrSumOpl10, VrNalOpl10, VrSumPredopl10, VrNalPredopl10, VrStorno0310, VrStorno0410},
                 {Nds18, VrSumOpl18, VrNalOpl18, VrSumPredopl18, VrNalPredopl18, VrStorno0318, VrStorno0418},
                 {Nds20, VrSumOpl20, VrNalOpl20, VrSumPredopl20, VrNalPredopl20, VrStorno0320, VrStorno0420}};
    for (const auto &r : rates) {
        a[r.opl] = x[r.bucket][NdsSo];
        if (r.nalOpl >= 0)
            a[r.nalOpl] = x[r.bucket][NdsNo];
        a[r.pred] = x[r.bucket][NdsSp];
        a[r.nalPred] = x[r.bucket][NdsNp];
        a[r.storno03] = x[r.bucket][NdsNp3];
        a[r.storno04] = x[r.bucket][NdsNp4];
    }
    if (prepaymentTopRate) {
        const double top03 = 20.0 / 120, top04 = 18.0 / 118;
        a[VrStorno030] = x[Nds0][NdsSp3] * top03;
        a[VrStorno0310] = x[Nds10][NdsSp3] * top03;
        a[VrStorno0318] = x[Nds18][NdsSp3] * top03;
        a[VrStorno040] = x[Nds0][NdsSp4] * top04;
        a[VrStorno0410] = x[Nds10][NdsSp4] * top04;
        a[VrStorno03All] = (x[Nds0][NdsSp3] + x[Nds10][NdsSp3] + x[Nds18][NdsSp3]) * top03 + x[Nds20][NdsNp3];
        a[VrStorno04All] = (x[Nds0][NdsSp4] + x[Nds10][NdsSp4]) * top04 + x[Nds18][NdsNp4] + x[Nds20][NdsNp4];
    }
    return a;
}

// The columns of a payment row: the part spread over no goods line counts
// as a prepayment at the top rate of the payment's date.
std::array<double, VrAmountCount> ndsPaymentAmounts(const NdsSums &s, bool prepaymentTopRate)
{
    std::array<double, VrAmountCount> a{};
    const auto &x = s.x;
    const double tax = std::abs(s.tax);
    const double rest = s.rest;
    const double r = tax - x[NdsAll][NdsNo] - x[NdsAll][NdsNp];
    const bool restVat = rest > 0 && r > 0.01;
    a[VrSumPor] = s.sumPor;
    a[VrNalAll] = tax;
    a[VrSumOplAll] = x[NdsAll][NdsSo];
    a[VrNalOplAll] = x[NdsAll][NdsNo];
    a[VrSumPredoplAll] = x[NdsAll][NdsSp] + rest;
    a[VrNalPredoplAll] = tax - x[NdsAll][NdsNo];
    a[VrStorno03All] = x[Nds0][NdsNp3] + x[Nds10][NdsNp3] + x[Nds18][NdsNp3] + x[Nds20][NdsNp3];
    a[VrStorno04All] = x[Nds0][NdsNp4] + x[Nds10][NdsNp4] + x[Nds18][NdsNp4] + x[Nds20][NdsNp4];
    const struct {
        int bucket, sum, nal, opl, nalOpl, pred, nalPred, storno03, storno04;
    } rates[] = {{Nds0, VrSum0, -1, VrSumOpl0, -1, VrSumPredopl0, VrNalPredopl0, VrStorno030, VrStorno040},
                 {Nds10, VrSum10, VrNal10, VrSumOpl10, VrNalOpl10, VrSumPredopl10, VrNalPredopl10, VrStorno0310, VrStorno0410},
                 {Nds18, VrSum18, VrNal18, VrSumOpl18, VrNalOpl18, VrSumPredopl18, VrNalPredopl18, VrStorno0318, VrStorno0418},
                 {Nds20, VrSum20, VrNal20, VrSumOpl20, VrNalOpl20, VrSumPredopl20, VrNalPredopl20, VrStorno0320, VrStorno0420}};
    const int top = s.from2004 ? Nds18 : Nds20;
    for (const auto &k : rates) {
        const double *v = x[k.bucket];
        a[k.sum] = v[NdsSo] + v[NdsSp];
        if (k.nal >= 0)
            a[k.nal] = v[NdsNo] + v[NdsNp];
        a[k.opl] = v[NdsSo];
        if (k.nalOpl >= 0)
            a[k.nalOpl] = v[NdsNo];
        a[k.pred] = v[NdsSp];
        a[k.nalPred] = v[NdsNp];
        a[k.storno03] = v[NdsNp3];
        a[k.storno04] = v[NdsNp4];
        if (k.bucket == top) {
            a[k.sum] += rest;
            a[k.pred] += rest;
            if (restVat && !prepaymentTopRate) {
                a[k.nal] += r;
                a[k.nalPred] += r;
            }
        }
    }
    if (prepaymentTopRate) {
        const double share = s.from2004 ? 18.0 / 118 : 20.0 / 120;
        const double top03 = 20.0 / 120, top04 = 18.0 / 118;
        a[VrNalAll] = (s.sumPor - x[NdsAll][NdsSo]) * share + x[NdsAll][NdsNo];
        a[VrNalPredoplAll] = (s.sumPor - x[NdsAll][NdsSo]) * share;
        // The prepayments at 0 and 10 % move to the top rate.
        a[VrSum0] = a[VrSumOpl0];
        a[VrSum10] = a[VrSumOpl10];
        a[VrNal10] = a[VrNalOpl10];
        for (int c : {VrSumPredopl0, VrNalPredopl0, VrStorno030, VrStorno040, VrSumPredopl10, VrNalPredopl10,
                      VrStorno0310, VrStorno0410})
            a[c] = 0;
        const double moved = x[Nds0][NdsSp] + x[Nds10][NdsSp];
        const double restTax = rest > 0 ? rest * share : 0;
        const int sum = s.from2004 ? VrSum18 : VrSum20, pred = s.from2004 ? VrSumPredopl18 : VrSumPredopl20;
        const int nal = s.from2004 ? VrNal18 : VrNal20, nalPred = s.from2004 ? VrNalPredopl18 : VrNalPredopl20;
        a[sum] += moved;
        a[pred] += moved;
        a[nal] += moved * share + restTax;
        a[nalPred] += moved * share + restTax;
        a[VrStorno0318] = x[Nds18][NdsSp3] * top03;
        a[VrStorno0418] = x[Nds18][NdsNp4] + (x[Nds0][NdsSp4] + x[Nds10][NdsSp4]) * top04;
        a[VrStorno0320] = x[Nds20][NdsNp3] + (x[Nds0][NdsSp3] + x[Nds10][NdsSp3]) * top03;
        a[VrStorno0420] = x[Nds20][NdsNp4];
        a[VrStorno03All] = (x[Nds0][NdsSp3] + x[Nds10][NdsSp3] + x[Nds18][NdsSp3]) * top03 + x[Nds20][NdsNp3];
        a[VrStorno04All] = (x[Nds0][NdsSp4] + x[Nds10][NdsSp4]) * top04 + x[Nds18][NdsNp4] + x[Nds20][NdsNp4];
    }
    return a;
}

QString ndsAggregateColumns(const QString &table)
{
    QStringList cols;
    for (int b = 0; b < NdsBucketCount; ++b)
        for (int p = 0; p < NdsPartCount; ++p)
            cols << QStringLiteral("%1.%2").arg(table, ndsColumn(b, p));
    return cols.join(QStringLiteral(", "));
}

QString ndsSummedColumns(const QString &table)
{
    QStringList cols;
    for (int b = 0; b < NdsBucketCount; ++b)
        for (int p = 0; p < NdsPartCount; ++p)
            cols << QStringLiteral("SUM(%1.%2) AS %2").arg(table, ndsColumn(b, p));
    return cols.join(QStringLiteral(", "));
}

void ndsReadAggregates(const mrl::db::Query &q, int first, NdsSums &s)
{
    for (int b = 0; b < NdsBucketCount; ++b)
        for (int p = 0; p < NdsPartCount; ++p)
            s.x[b][p] = q.value(first + b * NdsPartCount + p).toDouble();
}

QString ndsText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QString ndsLeftTrimmed(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return s.mid(i);
}

class VatRateBuilder {
public:
    VatRateBuilder(const mrl::db::Database &db, const TVatRateInputs &in, const TVatRateOptions &o)
        : m_db(db), m_in(in), m_o(o)
    {
    }

    TVatRateReport build()
    {
        TVatRateReport report;
        if (m_o.kind <= 1)
            readDocuments(report);
        else
            readPayments(report);
        TVatRateRow total;
        total.total = true;
        total.organiznkl = QStringLiteral("ВСЕГО:");
        for (const TVatRateRow &r : std::as_const(report.rows))
            for (int i = 0; i < VrAmountCount; ++i)
                total.amounts[i] += r.amounts[i];
        report.rows << total;
        return report;
    }

private:
    const mrl::db::Dialect &dialect() const { return m_db.dialect(); }

    // The period conditions on the payment "p": within the period and up
    // to its end; none without a date range.
    void periodConditions(const TRegisterFilterSession &in, Params &params, QString &within, QString &upToEnd) const
    {
        const NdsPeriod period = ndsPeriod(in);
        params.insert(QStringLiteral("nds_2004"), StartOfDay(kNds2004));
        params.insert(QStringLiteral("nds_2004b"), StartOfDay(kNds2004.addDays(1)));
        if (!period.set) {
            within = QStringLiteral("1");
            return;
        }
        params.insert(QStringLiteral("nds_from"), StartOfDay(period.from));
        params.insert(QStringLiteral("nds_to"), StartOfDay(period.to.addDays(1)));
        within = QStringLiteral("CASE WHEN p.DATE_P_POR >= :nds_from THEN 1 ELSE 0 END");
        upToEnd = QStringLiteral(" AND p.DATE_P_POR < :nds_to");
    }

    void readDocuments(TVatRateReport &report)
    {
        const mrl::db::Dialect &d = dialect();
        Params params;
        QString within, upToEnd;
        periodConditions(m_in.documents, params, within, upToEnd);
        const bool returns = m_o.returns;
        const QString kind = m_o.kind == 0 ? QStringLiteral("Р") : QStringLiteral("П");
        const QString other = m_o.kind == 0 ? QStringLiteral("П") : QStringLiteral("Р");
        SqlCondition which = SqlCondition::text(
            QStringLiteral("((scl_nakl.TYPE_DOC = :nds_kind AND scl_nakl.VOZVRAT_PR = %1)%2)")
                .arg(d.boolLiteral(false),
                     returns ? QStringLiteral(" OR (scl_nakl.TYPE_DOC = :nds_other AND scl_nakl.VOZVRAT_PR = %1)")
                                   .arg(d.boolLiteral(true))
                             : QString()),
            returns ? QVariantMap{{QStringLiteral("nds_kind"), kind}, {QStringLiteral("nds_other"), other}}
                    : QVariantMap{{QStringLiteral("nds_kind"), kind}});
        const mrl::db::SqlFilter f = BuildDocRegisterFilterSQL(m_in.documents, 10, 255, which);
        const QString selection = QStringLiteral("SELECT scl_nakl.UNICUM_NUM AS id FROM SCL_NAKL scl_nakl") + f.joinText()
            + f.whereClause(d, params);
        const QString groupRate = ndsRate(d, QStringLiteral("s"), QStringLiteral("v"), QStringLiteral("t"));
        const QString sql =
            QStringLiteral("WITH d AS (") + selection + QStringLiteral("),"
            " g AS (SELECT m.UNICUM_NUM AS id, m.NAME_PREDM AS art, COALESCE(m.ID_SCLAD, 0) AS w,"
            " SUM(COALESCE(m.SUM_PREDM, 0)) AS s, SUM(ABS(COALESCE(m.NALOGMONEY, 0))) AS v,"
            " SUM(ABS(COALESCE(m.NAL_PR_RUB, 0))) AS t FROM SCL_MOVE m WHERE m.UNICUM_NUM IN (SELECT id FROM d)"
            " GROUP BY m.UNICUM_NUM, m.NAME_PREDM, COALESCE(m.ID_SCLAD, 0)),"
            " gb AS (SELECT g.id, g.art, g.w, g.s, g.v, ")
            + ndsBucket(groupRate, QStringLiteral("s")) + QStringLiteral(" AS bk FROM g), ")
            + ndsPaidLines(d, QStringLiteral("UNICUM_NUM"), within, upToEnd)
            + QStringLiteral(", pa AS (SELECT id, art, w, ") + ndsPaidSums(true)
            + QStringLiteral(" FROM plb GROUP BY id, art, w),"
                             " agg AS (SELECT gb.id, SUM(gb.v) AS nv, SUM(CASE WHEN gb.bk = 0 THEN gb.s END) AS s0,"
                             " SUM(CASE WHEN gb.bk = 10 THEN gb.s END) AS s10, SUM(CASE WHEN gb.bk = 10 THEN gb.v END) AS v10,"
                             " SUM(CASE WHEN gb.bk IN (18, 20) THEN gb.s END) AS st,"
                             " SUM(CASE WHEN gb.bk IN (18, 20) THEN gb.v END) AS vt, ")
            + ndsSummedColumns(QStringLiteral("pa"))
            + QStringLiteral(" FROM gb LEFT JOIN pa ON pa.id = gb.id AND pa.art = gb.art AND pa.w = gb.w GROUP BY gb.id)"
                             " SELECT n.UNICUM_NUM, n.TYPE_DOC, n.N_PLAT_POR, n.DATE_P_POR, n.NUMSCHETPL, n.SCH_DATE,"
                             " n.ORGANIZNKL, n.BRIEFORG, n.MY_ORGANIZ, n.SUM_POR, n.VOZVRAT_PR,"
                             " agg.nv, agg.s0, agg.s10, agg.v10, agg.st, agg.vt, ")
            + ndsAggregateColumns(QStringLiteral("agg"))
            + QStringLiteral(" FROM SCL_NAKL n JOIN d ON d.id = n.UNICUM_NUM LEFT JOIN agg ON agg.id = n.UNICUM_NUM"
                             " ORDER BY n.DATE_P_POR, n.UNICUM_NUM");
        readRows(report, sql, params, [this](const mrl::db::Query &q, TVatRateRow &r) {
            r.type_doc = ndsText(q.value(1));
            r.n_plat_por = q.value(2);
            r.date_p_por = q.value(3);
            r.numschetpl = ndsLeftTrimmed(ndsText(q.value(4)));
            r.sch_date = q.value(5);
            r.organiznkl = ndsText(q.value(6));
            r.brieforg = ndsText(q.value(7));
            r.my_organiz = ndsText(q.value(8));
            NdsSums s;
            s.sumPor = q.value(9).toDouble();
            s.from2004 = q.value(3).toDateTime().date() >= kNds2004;
            for (int i = 0; i < NdsLineCount; ++i)
                s.line[i] = q.value(11 + i).toDouble();
            ndsReadAggregates(q, 11 + NdsLineCount, s);
            r.amounts = ndsDocumentAmounts(s, m_o.prepaymentTopRate);
            // A return of the other kind: minus, but the VAT to reverse and
            // the 0 % prepayment VAT stay as they are.
            if (q.value(10).toBool()) {
                static const int kept[] = {VrNalPredopl0, VrStorno03All, VrStorno04All, VrStorno030,  VrStorno040,
                                           VrStorno0310,  VrStorno0410,  VrStorno0318,  VrStorno0418, VrStorno0320,
                                           VrStorno0420};
                for (int i = 0; i < VrAmountCount; ++i)
                    if (std::find(std::begin(kept), std::end(kept), i) == std::end(kept))
                        r.amounts[i] = -r.amounts[i];
            }
        });
    }

    void readPayments(TVatRateReport &report)
    {
        const mrl::db::Dialect &d = dialect();
        Params params{{QStringLiteral("nds_2004"), StartOfDay(kNds2004)},
                      {QStringLiteral("nds_2004b"), StartOfDay(kNds2004.addDays(1))}};
        const SqlCondition which = SqlCondition::text(
            QStringLiteral("scl_plat.TYPE_POR = %1").arg(d.boolLiteral(m_o.kind == 3)));
        const mrl::db::SqlFilter f = BuildPaymentRegisterFilterSQL(m_in.payments, 10, 255, TPaymentPeriod::Period, which);
        const QString selection = QStringLiteral("SELECT scl_plat.UNICUM_PLT AS id FROM SCL_PLAT scl_plat") + f.joinText()
            + f.whereClause(d, params);
        // The payments are the period's already.
        const QString sql = QStringLiteral("WITH d AS (") + selection + QStringLiteral("), ")
            + ndsPaidLines(d, QStringLiteral("UNICUM_PLT"), QStringLiteral("1"), QString())
            + QStringLiteral(", pa AS (SELECT id, ") + ndsPaidSums(false)
            + QStringLiteral(" FROM plb GROUP BY id)"
                             " SELECT p.UNICUM_PLT, p.TYPE_POR, p.NOT_NAL, p.N_PLAT_POR, p.DATE_P_POR, p.N_SF_POR,"
                             " p.L_NAME_POR, p.ORG_PREDM, p.MY_ORG, p.SUM_POR, p.NALOG_POR, p.NOTOVAROST, ")
            + ndsAggregateColumns(QStringLiteral("pa"))
            + QStringLiteral(" FROM SCL_PLAT p JOIN d ON d.id = p.UNICUM_PLT LEFT JOIN pa ON pa.id = p.UNICUM_PLT"
                             " ORDER BY p.DATE_P_POR, p.UNICUM_PLT");
        readRows(report, sql, params, [this](const mrl::db::Query &q, TVatRateRow &r) {
            const bool received = q.value(1).toBool(), bank = q.value(2).toBool();
            r.type_doc = received ? (bank ? QStringLiteral("ПБ") : QStringLiteral("ПО"))
                                  : (bank ? QStringLiteral("РБ") : QStringLiteral("РО"));
            r.n_plat_por = q.value(3);
            r.date_p_por = q.value(4);
            r.numschetpl = ndsLeftTrimmed(ndsText(q.value(5))).left(13);
            r.organiznkl = ndsText(q.value(6));
            r.brieforg = ndsText(q.value(7));
            r.my_organiz = ndsText(q.value(8));
            NdsSums s;
            s.sumPor = q.value(9).toDouble();
            s.tax = q.value(10).toDouble();
            s.rest = q.value(11).toDouble();
            s.from2004 = q.value(4).toDateTime().date() >= kNds2004;
            ndsReadAggregates(q, 12, s);
            r.amounts = ndsPaymentAmounts(s, m_o.prepaymentTopRate);
        });
    }

    // Runs Sql and makes a row of each record (its first column the id).
    void readRows(TVatRateReport &report, const QString &sql, const Params &params,
                  const std::function<void(const mrl::db::Query &, TVatRateRow &)> &fill) const
    {
        report.sql = sql;
        mrl::db::Query q(m_db, sql);
        q.bindAll(params);
        q.exec();
        while (q.next()) {
            TVatRateRow r;
            r.unicum_num = q.value(0);
            fill(q, r);
            report.rows << r;
        }
    }

    mrl::db::Database m_db;
    const TVatRateInputs &m_in;
    TVatRateOptions m_o;
};

} // namespace

TVatRateReport BuildVatRateReport(const mrl::db::Database &db, const TVatRateInputs &in, const TVatRateOptions &options)
{
    return VatRateBuilder(db, in, options).build();
}

QStringList VatRateFieldNames()
{
    return {QStringLiteral("type_doc"),       QStringLiteral("n_plat_por"),      QStringLiteral("date_p_por"),
            QStringLiteral("numschetpl"),     QStringLiteral("sch_date"),        QStringLiteral("organiznkl"),
            QStringLiteral("brieforg"),       QStringLiteral("my_organiz"),      QStringLiteral("sum_por"),
            QStringLiteral("nalAll"),         QStringLiteral("sum_oplAll"),      QStringLiteral("nal_oplAll"),
            QStringLiteral("sum_predoplAll"), QStringLiteral("nal_predoplAll"),  QStringLiteral("nal_storno03All"),
            QStringLiteral("nal_storno04All"), QStringLiteral("sum_0"),          QStringLiteral("sum_opl0"),
            QStringLiteral("sum_predopl0"),   QStringLiteral("nal_predopl0"),    QStringLiteral("nal_storno030"),
            QStringLiteral("nal_storno040"),  QStringLiteral("sum_10"),          QStringLiteral("nal_10"),
            QStringLiteral("sum_opl10"),      QStringLiteral("nal_opl10"),       QStringLiteral("sum_predopl10"),
            QStringLiteral("nal_predopl10"),  QStringLiteral("nal_storno0310"),  QStringLiteral("nal_storno0410"),
            QStringLiteral("sum_18"),         QStringLiteral("nal_18"),          QStringLiteral("sum_opl18"),
            QStringLiteral("nal_opl18"),      QStringLiteral("sum_predopl18"),   QStringLiteral("nal_predopl18"),
            QStringLiteral("nal_storno0318"), QStringLiteral("nal_storno0418"),  QStringLiteral("sum_20"),
            QStringLiteral("nal_20"),         QStringLiteral("sum_opl20"),       QStringLiteral("nal_opl20"),
            QStringLiteral("sum_predopl20"),  QStringLiteral("nal_predopl20"),   QStringLiteral("nal_storno0320"),
            QStringLiteral("nal_storno0420"), QStringLiteral("unicum_num")};
}

QStringList VatRateFieldLabels()
{
    // The "c" of "c 2004г." is Latin in all but one caption.
    return {QStringLiteral("Д"),
            QStringLiteral("№"),
            QStringLiteral("Дата"),
            QStringLiteral("№ с/ф"),
            QStringLiteral("Дата с/ф"),
            QStringLiteral("Организация"),
            QStringLiteral("Крат.имя орг."),
            QStringLiteral("Моя орг."),
            QStringLiteral("Всего|Сумма"),
            QStringLiteral("Всего|НДС"),
            QStringLiteral("Всего|Опл."),
            QStringLiteral("Всего|НДС опл."),
            QStringLiteral("Всего|Пред."),
            QStringLiteral("Всего|НДС пред."),
            QStringLiteral("Всего|Сторно НДС до 2004г."),
            QStringLiteral("Всего|Сторно НДС c 2004г."),
            QStringLiteral("0%|Сумма"),
            QStringLiteral("0%|Сумма опл."),
            QStringLiteral("0%|Сумма пред."),
            QStringLiteral("0%|НДС пред."),
            QStringLiteral("0%|Сторно НДС до 2004г."),
            QStringLiteral("0%|Сторно НДС с 2004г."),
            QStringLiteral("10%|Сумма"),
            QStringLiteral("10%|НДС"),
            QStringLiteral("10%|Сумма опл."),
            QStringLiteral("10%|НДС опл."),
            QStringLiteral("10%|Сумма пред."),
            QStringLiteral("10%|НДС пред."),
            QStringLiteral("10%|Сторно НДС до 2004г."),
            QStringLiteral("10%|Сторно НДС c 2004г."),
            QStringLiteral("18%|Сумма"),
            QStringLiteral("18%|НДС 18%"),
            QStringLiteral("18%|Сумма опл."),
            QStringLiteral("18%|НДС опл."),
            QStringLiteral("18%|Сумма пред."),
            QStringLiteral("18%|НДС пред."),
            QStringLiteral("18%|Сторно НДС до 2004г."),
            QStringLiteral("18%|Сторно НДС c 2004г."),
            QStringLiteral("20%|Сумма"),
            QStringLiteral("20%|НДС"),
            QStringLiteral("20%|Сумма опл."),
            QStringLiteral("20%|НДС опл."),
            QStringLiteral("20%|Сумма пред."),
            QStringLiteral("20%|НДС пред."),
            QStringLiteral("20%|Сторно НДС до 2004г."),
            QStringLiteral("20%|Сторно НДС c 2004г."),
            QStringLiteral("Уник.")};
}

QStringList VatRateKindTexts()
{
    return {QStringLiteral("Расходные накладные"), QStringLiteral("Приходные накладные"),
            QStringLiteral("Расходные платежи"), QStringLiteral("Приходные платежи")};
}

} // namespace tvrx
