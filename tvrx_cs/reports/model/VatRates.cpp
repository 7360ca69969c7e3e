#include "tvrx_cs/reports/model/VatRates.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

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

// The rate's class of a sum with its VAT and sales tax: the rate in per
// cent, VAT × 100 / (sum − VAT − sales tax), 0 and 10 their buckets, 18 up
// to 19 %, then above 19 % (or without a rate, a zero divisor): 19 below
// 0.59 (the 18 % bucket), 20 above it, 21 at exactly 0.59 (no bucket); -1
// between 12.49999999 and 12.5. The edges give a float's last bits (1e-11)
// either way, so that 12.5 % computed as 12.499999999999998 stays 12.5 %.
int ndsRateClass(double sum, double vat, double salesTax)
{
    const double divisor = sum - vat - salesTax;
    if (divisor != 0) {
        const double r = vat * 100.0 / divisor;
        if (r < 0.00999999999)
            return 0;
        if (r <= 12.49999999001)
            return 10;
        if (r < 12.49999999999)
            return -1;
        if (r <= 19.00000000001)
            return 18;
    }
    return sum < 0.59 ? 19 : sum > 0.59 ? 20 : 21;
}

// The bucket of a rate class (-1 for none).
int ndsBucketOf(int rateClass)
{
    switch (rateClass) {
    case 0: return 0;
    case 10: return 10;
    case 18:
    case 19: return 18;
    case 20: return 20;
    default: return -1;
    }
}

// The part of a paid line: 1 paid after shipment (on or after the paid
// document's day, not a bill) within the period, 2 after it outside the
// period, 3 a prepayment paid before 2004, 4 one paid from 2004. Days, not
// moments: a payment of the shipment's day is no prepayment at any hour (a
// payment's moment from the start of the line's day on). Without payments
// before 2004 (Before2004) every prepayment is one from 2004.
QString ndsPaidPart(const mrl::db::Dialect &d, const QString &withinPeriod, bool before2004)
{
    return QStringLiteral("CASE WHEN p.DATE_P_POR >= %1 AND COALESCE(pm.TYPDOCM_PR, '') <> 'С'"
                          " THEN CASE WHEN %2 THEN 1 ELSE 2 END%3 ELSE 4 END")
        .arg(d.dateOnly(QStringLiteral("pm.DATE_PREDM")), withinPeriod,
             before2004 ? QStringLiteral(" WHEN p.DATE_P_POR < :nds_2004 THEN 3") : QString());
}

// The aggregate a paid line counts in besides all lines. By document, the
// 18 % one takes the lines of documents from 2004 at 18 %, and those above
// 19 % paid up to 2004-01-01; the 20 % one those of documents before 2004.
int ndsPaidAggregate(int rateClass, bool byDocument, bool documentFrom2004, bool paidBy20040101)
{
    const int bucket = ndsBucketOf(rateClass);
    const bool above19 = rateClass >= 19;
    if (byDocument && documentFrom2004 && (bucket == 18 || (above19 && paidBy20040101)))
        return Nds18;
    if (byDocument && (bucket == 18 || bucket == 20))
        return bucket == 20 && !documentFrom2004 ? Nds20 : -1;
    return bucket == 0 ? Nds0 : bucket == 10 ? Nds10 : bucket == 18 ? Nds18 : bucket == 20 ? Nds20 : -1;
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

// Node-based: a row's sums stay where they are while others are added.
using NdsSumsById = std::unordered_map<int, NdsSums>;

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
        const bool documents = m_o.kind <= 1;
        Params params{{QStringLiteral("nds_2004"), StartOfDay(kNds2004)},
                      {QStringLiteral("nds_2004b"), StartOfDay(kNds2004.addDays(1))}};
        const QString source = documents ? documentSource(params) : paymentSource(params);
        const QString selection = (documents ? QStringLiteral("SELECT scl_nakl.UNICUM_NUM AS id")
                                             : QStringLiteral("SELECT scl_plat.UNICUM_PLT AS id"))
            + source;
        // The selection is planned where it is used, with the tables' statistics.
        const auto over = [&selection](const QString &statement) {
            return QStringLiteral("WITH d AS NOT MATERIALIZED (%1)%2").arg(selection, statement);
        };
        const QString lines = documents ? over(documentLines()) : QString();
        const QString paid = over(paidLines(params, documents));
        // The rows straight from the selection: each selected row read once,
        // and put in their order here, where only their places are sorted
        // (the server sorted the whole wide rows).
        const QString rows = (documents ? documentHeader() : paymentHeader()) + source;
        report.sql = rows + QStringLiteral(";\n") + (documents ? lines + QStringLiteral(";\n") : QString()) + paid;

        // The rows first, then the sums by row id: each result is read while
        // the server works on the next, and the rows' figures are made once
        // all sums are in.
        NdsSumsById byId;
        std::vector<ReadRow> read;
        const auto prepared = [this, &params](const QString &statement) {
            auto q = std::make_unique<mrl::db::Query>(m_db, statement);
            q->bindAll(used(params, *q));
            return q;
        };
        const auto rowQuery = prepared(rows);
        const auto lineQuery = documents ? prepared(lines) : nullptr;
        const auto paidQuery = prepared(paid);
        std::vector<mrl::db::Query *> queries{rowQuery.get(), paidQuery.get()};
        if (lineQuery)
            queries.insert(queries.begin() + 1, lineQuery.get());
        mrl::db::Query::execEach(queries, [&](mrl::db::Query &q) {
            if (&q == lineQuery.get())
                readLineGroups(byId, q);
            else if (&q == paidQuery.get())
                readPaidLines(byId, q, documents);
            else
                readRows(read, q, documents);
            // Each result let go once read: the next one's memory is the same.
            q.finish();
        });
        report.rows.reserve(qsizetype(read.size()) + 1);
        for (std::size_t i : orderOf(read))
            report.rows << (documents ? documentRow(std::move(read[i]), byId) : paymentRow(std::move(read[i]), byId));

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

    static Params used(const Params &params, const mrl::db::Query &q)
    {
        Params out;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (q.hasParameter(it.key()))
                out.insert(it.key(), it.value());
        return out;
    }

    // The FROM and WHERE of the selected documents (SCL_NAKL as scl_nakl).
    QString documentSource(Params &params) const
    {
        const mrl::db::Dialect &d = dialect();
        const bool returns = m_o.returns;
        const QString kind = documentKind();
        const QString other = m_o.kind == 0 ? QStringLiteral("П") : QStringLiteral("Р");
        QVariantMap kinds{{QStringLiteral("nds_kind"), kind}};
        if (returns)
            kinds.insert(QStringLiteral("nds_other"), other);
        const SqlCondition which = SqlCondition::text(
            QStringLiteral("((scl_nakl.TYPE_DOC = :nds_kind AND scl_nakl.VOZVRAT_PR = %1)%2)")
                .arg(d.boolLiteral(false),
                     returns ? QStringLiteral(" OR (scl_nakl.TYPE_DOC = :nds_other AND scl_nakl.VOZVRAT_PR = %1)")
                                   .arg(d.boolLiteral(true))
                             : QString()),
            kinds);
        const mrl::db::SqlFilter f = BuildDocRegisterFilterSQL(m_in.documents, 10, 255, which);
        return QStringLiteral(" FROM SCL_NAKL scl_nakl") + f.joinText() + f.whereClause(d, params);
    }

    // The FROM and WHERE of the selected payments (SCL_PLAT as scl_plat).
    QString paymentSource(Params &params) const
    {
        const SqlCondition which =
            SqlCondition::text(QStringLiteral("scl_plat.TYPE_POR = %1").arg(dialect().boolLiteral(m_o.kind == 3)));
        const mrl::db::SqlFilter f = BuildPaymentRegisterFilterSQL(m_in.payments, 10, 255, TPaymentPeriod::Period, which);
        return QStringLiteral(" FROM SCL_PLAT scl_plat") + f.joinText() + f.whereClause(dialect(), params);
    }

    // The row's columns. The kind is the selection's: a document of the
    // other kind is a return, and a payment's direction is the report's.
    QString documentHeader() const
    {
        return QStringLiteral("SELECT scl_nakl.UNICUM_NUM, scl_nakl.N_PLAT_POR, scl_nakl.DATE_P_POR, scl_nakl.NUMSCHETPL,"
                              " scl_nakl.SCH_DATE, scl_nakl.ORGANIZNKL, scl_nakl.BRIEFORG, scl_nakl.MY_ORGANIZ,"
                              " scl_nakl.SUM_POR%1")
            .arg(m_o.returns ? QStringLiteral(", scl_nakl.TYPE_DOC") : QString());
    }

    static QString paymentHeader()
    {
        return QStringLiteral("SELECT scl_plat.UNICUM_PLT, scl_plat.NOT_NAL, scl_plat.N_PLAT_POR, scl_plat.DATE_P_POR,"
                              " scl_plat.N_SF_POR, scl_plat.L_NAME_POR, scl_plat.ORG_PREDM, scl_plat.MY_ORG,"
                              " scl_plat.SUM_POR, scl_plat.NALOG_POR, scl_plat.NOTOVAROST");
    }

    // The lines of the selected documents in the order of the lines' index
    // by document, each document's lines together: they are grouped by
    // article and warehouse as they are read, without a sort by the engine
    // (within a document in the order the engine gives, as its grouping
    // summed them).
    static QString documentLines()
    {
        return QStringLiteral(" SELECT m.UNICUM_NUM, m.NAME_PREDM, m.ID_SCLAD, m.SUM_PREDM, m.NALOGMONEY, m.NAL_PR_RUB"
                              " FROM SCL_MOVE m WHERE m.UNICUM_NUM IN (SELECT id FROM d) ORDER BY m.UNICUM_NUM");
    }

    // The paid lines of the documents up to the period's end, or of the
    // payments (all of the period): the row's id, sum, VAT, sales tax, and
    // the part with the 2004 flags in one number (part × 4, 2 for a line
    // from 2004, 1 for a payment up to 2004-01-01).
    QString paidLines(Params &params, bool documents) const
    {
        QString within = QStringLiteral("1 = 1"), upToEnd;
        const NdsPeriod period = ndsPeriod(m_in.documents);
        if (documents && period.set) {
            params.insert(QStringLiteral("nds_from"), StartOfDay(period.from));
            params.insert(QStringLiteral("nds_to"), StartOfDay(period.to.addDays(1)));
            within = QStringLiteral("p.DATE_P_POR >= :nds_from");
            upToEnd = QStringLiteral(" AND p.DATE_P_POR < :nds_to");
        }
        const QString id = documents ? QStringLiteral("pm.UNICUM_NUM") : QStringLiteral("pm.UNICUM_PLT");
        // Most companies have no payment before 2004: one probe of the date's
        // index then spares every paid line two tests of its payment's date.
        mrl::db::Query old(m_db, QStringLiteral("SELECT 1 FROM SCL_PLAT WHERE DATE_P_POR < :nds_2004b ")
                                     + dialect().limit(1));
        old.bind(QStringLiteral("nds_2004b"), StartOfDay(kNds2004.addDays(1)));
        old.exec();
        const bool before2004 = old.next();
        return QStringLiteral(" SELECT %1, pm.SUM_PREDM, pm.NALOGMONEY, pm.NAL_PR_RUB, (%2) * 4"
                              " + CASE WHEN pm.DATE_PREDM >= :nds_2004 THEN 2 ELSE 0 END%3"
                              " FROM SCL_PMOV pm JOIN SCL_PLAT p ON p.UNICUM_PLT = pm.UNICUM_PLT"
                              " WHERE %1 IN (SELECT id FROM d)%4")
            .arg(id, ndsPaidPart(dialect(), within, before2004),
                 before2004 ? QStringLiteral(" + CASE WHEN p.DATE_P_POR < :nds_2004b THEN 1 ELSE 0 END") : QString(),
                 upToEnd);
    }

    // One line of a document, as its groups need it.
    struct NdsLineValues {
        QString article;
        qint64 warehouse; // kNoWarehouse for none
        double sum, vat, salesTax;
    };
    static constexpr qint64 kNoWarehouse = std::numeric_limits<qint64>::min();

    // The document's line groups (article, warehouse), each classed by the
    // group's rate: VAT of all, then the sums and VAT of 0 %, 10 % and the
    // top rate. The lines of a group are summed in the order read.
    static void addLineGroups(NdsSums &s, std::vector<NdsLineValues> &lines)
    {
        std::stable_sort(lines.begin(), lines.end(), [](const NdsLineValues &a, const NdsLineValues &b) {
            if (const int c = QString::compare(a.article, b.article); c != 0)
                return c < 0;
            return a.warehouse < b.warehouse;
        });
        for (size_t i = 0; i < lines.size();) {
            double sum = 0, vat = 0, salesTax = 0;
            size_t j = i;
            for (; j < lines.size() && lines[j].warehouse == lines[i].warehouse && lines[j].article == lines[i].article; ++j) {
                sum += lines[j].sum;
                vat += lines[j].vat;
                salesTax += lines[j].salesTax;
            }
            i = j;
            s.line[NdsLineVat] += vat;
            switch (ndsRateClass(sum, vat, salesTax)) {
            case 0: s.line[NdsLineSum0] += sum; break;
            case 10:
                s.line[NdsLineSum10] += sum;
                s.line[NdsLineVat10] += vat;
                break;
            case 18:
            case 19:
            case 20:
                s.line[NdsLineSumTop] += sum;
                s.line[NdsLineVatTop] += vat;
                break;
            default: break;
            }
        }
        lines.clear();
    }

    // A row as read, before its sums are in: its own figures and its place.
    struct ReadRow {
        TVatRateRow row;
        NdsSums own;
        int id = 0;
        bool dated = false;
        qint64 when = 0; // the date's day and time as the engine keeps them (no zone)
    };

    void readRows(std::vector<ReadRow> &read, mrl::db::Query &q, bool documents) const
    {
        if (q.size() > 0)
            read.reserve(std::size_t(q.size()));
        while (q.next()) {
            ReadRow &r = read.emplace_back();
            r.row.unicum_num = q.value(0);
            r.id = r.row.unicum_num.toInt();
            (documents ? readDocument(q, r.row, r.own) : readPayment(q, r.row, r.own));
            const QDateTime date = r.row.date_p_por.toDateTime();
            r.dated = date.isValid();
            if (r.dated)
                r.when = date.date().toJulianDay() * 86400000 + date.time().msecsSinceStartOfDay();
            r.own.from2004 = date.date() >= kNds2004;
        }
    }

    // The rows' places by date, rows of one moment by id, rows without a
    // date after the dated ones (on either engine); the rows themselves
    // are not moved by the sort.
    static std::vector<std::size_t> orderOf(const std::vector<ReadRow> &read)
    {
        std::vector<std::size_t> order(read.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto before = [&read](std::size_t i, std::size_t j) {
            const ReadRow &a = read[i], &b = read[j];
            if (a.dated != b.dated)
                return a.dated;
            if (a.when != b.when)
                return a.when < b.when;
            return a.id < b.id;
        };
        if (!std::is_sorted(order.begin(), order.end(), before))
            std::stable_sort(order.begin(), order.end(), before);
        return order;
    }

    // The row's own figures with its sums.
    static NdsSums sumsOf(const ReadRow &r, const NdsSumsById &byId)
    {
        const auto found = byId.find(r.id);
        NdsSums s = found == byId.end() ? NdsSums{} : found->second;
        s.sumPor = r.own.sumPor;
        s.tax = r.own.tax;
        s.rest = r.own.rest;
        s.from2004 = r.own.from2004;
        return s;
    }

    // The documents' line groups into their sums, one document at a time.
    void readLineGroups(NdsSumsById &byId, mrl::db::Query &q) const
    {
        std::vector<NdsLineValues> lines;
        int document = 0;
        while (q.next()) {
            const int id = int(q.number(0));
            if (id != document && !lines.empty())
                addLineGroups(byId[document], lines);
            document = id;
            lines.push_back({q.text(1), q.isNull(2) ? kNoWarehouse : q.integer(2),
                             q.number(3), std::abs(q.number(4)), std::abs(q.number(5))});
        }
        if (!lines.empty())
            addLineGroups(byId[document], lines);
    }

    // The paid lines into their rows' sums: each line in all lines'
    // aggregate and in its rate's by the line's part.
    void readPaidLines(NdsSumsById &byId, mrl::db::Query &q, bool byDocument) const
    {
        // A row's paid lines mostly come one after another.
        int last = 0;
        NdsSums *sums = nullptr;
        while (q.next()) {
            const double sum = q.number(1), vat = std::abs(q.number(2));
            const int code = int(q.number(4));
            const int part = code / 4;
            const int own = ndsPaidAggregate(ndsRateClass(sum, vat, std::abs(q.number(3))), byDocument,
                                             (code & 2) != 0, (code & 1) != 0);
            const int id = int(q.number(0));
            if (!sums || id != last) {
                sums = &byId[id];
                last = id;
            }
            NdsSums &s = *sums;
            for (int b : {int(NdsAll), own}) {
                if (b < 0)
                    continue;
                double *x = s.x[b];
                switch (part) {
                case 1:
                    x[NdsSo] += sum;
                    x[NdsNo] += vat;
                    break;
                case 3:
                case 4:
                    x[NdsSp] += sum;
                    // By document the 18 % aggregate counts a prepayment
                    // before 2004 at 18/118 of its sum.
                    x[NdsNp] += byDocument && b == Nds18 && part == 3 ? sum * 18.0 / 118 : vat;
                    x[part == 3 ? NdsSp3 : NdsSp4] += sum;
                    x[part == 3 ? NdsNp3 : NdsNp4] += vat;
                    break;
                default: break;
                }
            }
        }
    }

    QString documentKind() const { return m_o.kind == 0 ? QStringLiteral("Р") : QStringLiteral("П"); }

    void readDocument(const mrl::db::Query &q, TVatRateRow &r, NdsSums &own) const
    {
        r.type_doc = m_o.returns ? q.text(9) : documentKind();
        r.n_plat_por = q.value(1);
        r.date_p_por = q.value(2);
        r.numschetpl = ndsLeftTrimmed(q.text(3));
        r.sch_date = q.value(4);
        r.organiznkl = q.text(5);
        r.brieforg = q.text(6);
        r.my_organiz = q.text(7);
        own.sumPor = q.number(8);
    }

    TVatRateRow documentRow(ReadRow &&read, const NdsSumsById &byId) const
    {
        TVatRateRow r = std::move(read.row);
        r.amounts = ndsDocumentAmounts(sumsOf(read, byId), m_o.prepaymentTopRate);
        // A return of the other kind: minus, but the VAT to reverse and the
        // 0 % prepayment VAT stay as they are.
        if (r.type_doc != documentKind()) {
            static const int kept[] = {VrNalPredopl0, VrStorno03All, VrStorno04All, VrStorno030,  VrStorno040,  VrStorno0310,
                                       VrStorno0410,  VrStorno0318,  VrStorno0418,  VrStorno0320, VrStorno0420};
            for (int i = 0; i < VrAmountCount; ++i)
                if (std::find(std::begin(kept), std::end(kept), i) == std::end(kept))
                    r.amounts[i] = -r.amounts[i];
        }
        return r;
    }

    void readPayment(const mrl::db::Query &q, TVatRateRow &r, NdsSums &own) const
    {
        const bool received = m_o.kind == 3, bank = q.boolean(1);
        r.type_doc = received ? (bank ? QStringLiteral("ПБ") : QStringLiteral("ПО"))
                              : (bank ? QStringLiteral("РБ") : QStringLiteral("РО"));
        r.n_plat_por = q.value(2);
        r.date_p_por = q.value(3);
        r.numschetpl = ndsLeftTrimmed(q.text(4)).left(13);
        r.organiznkl = q.text(5);
        r.brieforg = q.text(6);
        r.my_organiz = q.text(7);
        own.sumPor = q.number(8);
        own.tax = q.number(9);
        own.rest = q.number(10);
    }

    TVatRateRow paymentRow(ReadRow &&read, const NdsSumsById &byId) const
    {
        TVatRateRow r = std::move(read.row);
        r.amounts = ndsPaymentAmounts(sumsOf(read, byId), m_o.prepaymentTopRate);
        return r;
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
