#include "server/taxes/TaxProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <functional>

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// Enough for one IN list on every engine.
constexpr int VatBatch = 500;
constexpr int VatRangeBatch = 5000;

double roundTo(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    // The nudge keeps 0.125 stored as 0.12499999... rounding up, as the server did.
    return std::round(value * scale + (value >= 0 ? 1e-7 : -1e-7)) / scale;
}

void addLine(TVatSplit &split, double vat, double salesTax, double gross)
{
    split[VatNalPr] += salesTax;
    if (vat < 0.0001 || gross == 0) {
        split[VatNoNds] += gross;
        return;
    }
    const double r = vat / gross;
    const int net = r > 0.16 ? VatBez20 : r > 0.12 ? VatBez18 : VatBez10;
    split[net + 1] += vat;
    split[net] += gross - vat;
}

const QStringList &vatFields()
{
    static const QStringList fields{QStringLiteral("BEZ20"),  QStringLiteral("NDS20"),  QStringLiteral("BEZ10"),
                                    QStringLiteral("NDS10"),  QStringLiteral("NO_NDS"), QStringLiteral("NAL_PR"),
                                    QStringLiteral("BEZ18"),  QStringLiteral("NDS18")};
    return fields;
}

ProcResult oneRow(const QVariantList &row)
{
    ProcResult r;
    mrl::db::ResultTable t;
    t.fields = vatFields();
    t.rows.push_back(row);
    r.resultSets.push_back(std::move(t));
    return r;
}

ProcResult paymentVat(ProcContext &c, int id, int digits)
{
    // The rate comes as a number and goes into the text as one.
    QString ownRate;
    const QVariant rate = c.param(QStringLiteral("proc_nal"));
    bool ok = false;
    const double value = rate.toDouble(&ok);
    if (!rate.isNull() && ok && std::isfinite(value))
        ownRate = QString::number(value, 'g', 17);
    const TPaymentVatSql vat =
        PaymentVatSql(QStringLiteral("p"), digits, ownRate, QStringLiteral("UNICUM_PLT = :unic_lines"));
    QStringList columns;
    for (const QString &expr : vat.columns)
        columns << expr;
    mrl::db::Query q(c.db(), QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                                 + QStringLiteral(" FROM SCL_PLAT p") + vat.join
                                 + QStringLiteral(" WHERE p.UNICUM_PLT = :unic"));
    q.bind(QStringLiteral("unic"), id);
    q.bind(QStringLiteral("unic_lines"), id);
    q.exec();
    QVariantList row;
    const bool found = q.next();
    for (int i = 0; i < VatColumnCount; ++i)
        row << (found ? q.value(i).toDouble() : 0.0);
    return oneRow(row);
}

// The share of a line that belongs to the firm: the organisation coded in
// the lot between its first "=" and its first "+" and the planir of its
// type; 1 when either is missing. Codes are read once a call.
class TaxPlanirShares {
public:
    explicit TaxPlanirShares(mrl::db::Database db) : m_db(std::move(db)) {}

    double factor(const QString &lot)
    {
        const qsizetype eq = lot.indexOf(QLatin1Char('='));
        const qsizetype plus = lot.indexOf(QLatin1Char('+'));
        if (eq < 0 || plus <= eq)
            return 1;
        const QString code = lot.mid(eq + 1, plus - eq - 1);
        const auto known = m_factors.find(code);
        if (known != m_factors.end())
            return known->second;
        mrl::db::Query q(m_db, QStringLiteral("SELECT t.PLANIR FROM TIP_ORG t, _PARTNER p WHERE t.SIGNIFIC = p.CP_2"
                                              " AND p.N_USER = :code"));
        q.bind(QStringLiteral("code"), code);
        q.exec();
        const double planir = q.next() ? q.value(0).toDouble() : 0;
        return m_factors[code] = planir > 0 ? planir / 100 : 1;
    }

private:
    mrl::db::Database m_db;
    std::map<QString, double> m_factors;
};

struct TaxLineRead {
    QString table, where;        // the lines and their condition on :unic (and :doc)
    bool advanceOnly = false;    // mode 10: the payment's prepaid part only
    bool againstShipped = false; // a payment's lines less the shipped lines they pay
};

// The split of the lines Read names, each line's sums taken absolute; with
// Planir each line counts with the firm's share of it.
TVatSplit taxSplitLines(ProcContext &c, const TaxLineRead &read, int id, const QVariant &doc, bool planir)
{
    QDateTime paid, transition;
    if (read.advanceOnly) {
        mrl::db::Query p(c.db(), QStringLiteral("SELECT DATE_P_POR FROM SCL_PLAT WHERE UNICUM_PLT = :unic"));
        p.bind(QStringLiteral("unic"), id);
        p.exec();
        if (!p.next())
            return {};
        paid = p.value(0).toDateTime();
        transition = c.param(QStringLiteral("Jan2006")).toDateTime();
    }
    QString sql = QStringLiteral("SELECT ABS(COALESCE(l.NALOGMONEY, 0)), ABS(COALESCE(l.NAL_PR_RUB, 0)),"
                                 " ABS(COALESCE(l.SUM_PREDM, 0)), l.PARTIA, l.DATE_PREDM, l.TYPDOCM_PR");
    if (read.againstShipped)
        sql += QStringLiteral(", ABS(COALESCE(m.NALOGMONEY, 0)), ABS(COALESCE(m.NAL_PR_RUB, 0)), ABS(COALESCE(m.SUM_PREDM, 0)),"
                              " m.RECNO FROM SCL_PMOV l LEFT JOIN SCL_MOVE m ON m.RECNO = l.RECNO_MOVE");
    else
        sql += QStringLiteral(" FROM ") + read.table + QStringLiteral(" l");
    mrl::db::Query q(c.db(), sql + QStringLiteral(" WHERE ") + read.where);
    q.bind(QStringLiteral("unic"), id);
    if (read.where.contains(QLatin1String(":doc")))
        q.bind(QStringLiteral("doc"), doc);
    q.exec();
    TaxPlanirShares shares(c.db());
    TVatSplit split{};
    while (q.next()) {
        if (read.advanceOnly) {
            const QDateTime on = q.value(4).toDateTime();
            const bool bill = q.value(5).toString().trimmed() == QStringLiteral("С");
            // Before the transition a payment was booked when paid, whatever it paid.
            const bool early = transition.isValid() && paid.isValid() && paid < transition;
            if (!bill && !early && !(on.isValid() && paid.isValid() && on.date() > paid.date()))
                continue;
        }
        const double k = planir ? shares.factor(q.value(3).toString()) : 1;
        const double salesTax = q.value(1).toDouble();
        const double gross = q.value(2).toDouble() - salesTax;
        if (!read.againstShipped) {
            addLine(split, k * q.value(0).toDouble(), k * salesTax, k * gross);
            continue;
        }
        // The same gross at the shipped line's VAT, less the line's own split.
        if (q.value(9).isNull())
            continue;
        const double shippedTax = q.value(7).toDouble(), shippedGross = q.value(8).toDouble() - shippedTax;
        TVatSplit own{}, shipped{};
        addLine(own, k * q.value(0).toDouble(), k * salesTax, k * gross);
        const double share = shippedGross != 0 ? gross / shippedGross : 0;
        addLine(shipped, k * q.value(6).toDouble() * share, k * salesTax, k * gross);
        for (int i = 0; i < VatColumnCount; ++i)
            split[i] += shipped[i] - own[i];
    }
    return split;
}

ProcResult taxRoundedRow(const TVatSplit &split, int digits)
{
    // Twelve decimals is the books' way of asking for the sums as they are.
    QVariantList row;
    for (double v : split)
        row << (digits >= 12 ? v : roundTo(v, digits));
    return oneRow(row);
}

// Modes 0, 10, 11 and 13: the splits the VAT books ask for, read-only.
ProcResult taxBookModes(ProcContext &c, int mode, int id, int digits)
{
    const bool planir = c.param(QStringLiteral("b_planir")).toBool();
    const QString ofPayment = QStringLiteral("l.UNICUM_PLT = :unic");
    switch (mode) {
    case 0:
        return taxRoundedRow(taxSplitLines(c, {QStringLiteral("SCL_PMOV"), ofPayment}, id, {}, planir), digits);
    case 10:
        return taxRoundedRow(taxSplitLines(c, {QStringLiteral("SCL_PMOV"), ofPayment, true}, id, {}, planir), digits);
    case 13:
        return taxRoundedRow(taxSplitLines(c, {QStringLiteral("SCL_PMOV"), ofPayment + QStringLiteral(" AND l.UNICUM_NUM = :doc")},
                                           id, c.param(QStringLiteral("Unic_M")), planir),
                             digits);
    default:
        break;
    }
    // Mode 11: a negative id names a document, shipped less paid; else a
    // payment, its lines at the shipped lines' rates less their own.
    if (id > 0)
        return taxRoundedRow(taxSplitLines(c, {QStringLiteral("SCL_PMOV"), ofPayment, false, true}, id, {}, planir), digits);
    const TVatSplit shipped =
        taxSplitLines(c, {QStringLiteral("SCL_MOVE"), QStringLiteral("l.UNICUM_NUM = :unic")}, -id, {}, planir);
    const TVatSplit paid =
        taxSplitLines(c, {QStringLiteral("SCL_PMOV"), QStringLiteral("l.UNICUM_NUM = :unic")}, -id, {}, planir);
    TVatSplit diff{};
    for (int i = 0; i < VatColumnCount; ++i)
        diff[i] = shipped[i] - paid[i];
    return taxRoundedRow(diff, digits);
}

bool taxKnownMode(int mode)
{
    return mode == 0 || mode == 1 || mode == 2 || mode == 10 || mode == 11 || mode == 13;
}

ProcResult taxOneObject(ProcContext &c, int mode, int id, int digits)
{
    if (mode == 2)
        return paymentVat(c, id, digits);
    if (mode != 1)
        return taxBookModes(c, mode, id, digits);
    const auto splits = CalcDocumentVat(c.db(), {id}, digits);
    const auto it = splits.find(id);
    const TVatSplit split = it == splits.end() ? TVatSplit{} : it->second;
    QVariantList row;
    for (double v : split)
        row << v;
    return oneRow(row);
}

// The ids of @unic_list: whole numbers separated by commas.
QList<int> taxObjectList(const QString &text)
{
    QList<int> ids;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Недопустимый номер в списке документов: \"%1\"").arg(item.trimmed()));
        ids << id;
    }
    return ids;
}

// The list form: one row per listed object, its id (UNIC) first, the eight
// amounts as the object's own call answers them.
ProcResult taxObjectRows(ProcContext &c, int mode, const QList<int> &ids, int digits)
{
    ProcResult r;
    mrl::db::ResultTable t;
    t.fields = QStringList{QStringLiteral("UNIC")} + vatFields();
    // Documents are split in a few grouped reads, not one read each.
    std::map<int, TVatSplit> documents;
    if (mode == 1)
        documents = CalcDocumentVat(c.db(), ids, digits);
    for (int id : ids) {
        QVariantList row{id};
        if (mode == 1) {
            const auto it = documents.find(id);
            for (double v : it == documents.end() ? TVatSplit{} : it->second)
                row << v;
        } else {
            row += taxOneObject(c, mode, id, digits).resultSet().rows.front();
        }
        t.rows.push_back(std::move(row));
    }
    r.resultSets.push_back(std::move(t));
    return r;
}

// The goods documents of the kind @type_doc dated, or invoiced, before
// @date_end: the documents a VAT book of the period reads of that kind.
QList<int> taxDocumentsOfKind(ProcContext &c, const QVariant &kind)
{
    const QVariant end = c.param(QStringLiteral("date_end"));
    if (!end.isValid() || end.isNull() || !end.toDateTime().isValid())
        throw mrl::Error(QStringLiteral("Не задана дата конца периода для документов вида \"%1\"").arg(kind.toString()));
    mrl::db::Query q(c.db(), QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC = :kind"
                                            " AND (DATE_P_POR < :date_end OR SCH_DATE < :sch_end)"));
    q.bind(QStringLiteral("kind"), kind.toString());
    q.bind(QStringLiteral("date_end"), end.toDateTime());
    q.bind(QStringLiteral("sch_end"), end.toDateTime());
    q.exec();
    QList<int> ids;
    while (q.next())
        ids << int(q.integer(0));
    std::sort(ids.begin(), ids.end());
    return ids;
}

ProcResult iCalcNalg(ProcContext &c)
{
    const int mode = c.param(QStringLiteral("mode")).toInt();
    const QVariant given = c.param(QStringLiteral("znak_drb"));
    const int digits = given.isValid() && !given.isNull() ? std::clamp(given.toInt(), 0, 12) : 2;
    if (!taxKnownMode(mode))
        throw mrl::Error(QStringLiteral("Режим %1 расчета налогов не поддерживается").arg(mode));
    const QVariant list = c.param(QStringLiteral("unic_list"));
    if (list.isValid() && !list.isNull())
        return taxObjectRows(c, mode, taxObjectList(list.toString()), digits);
    const QVariant kind = c.param(QStringLiteral("type_doc"));
    if (mode == 1 && kind.isValid() && !kind.isNull())
        return taxObjectRows(c, mode, taxDocumentsOfKind(c, kind), digits);
    return taxOneObject(c, mode, c.param(QStringLiteral("unic")).toInt(), digits);
}

} // namespace

std::map<int, TVatSplit> CalcDocumentVat(mrl::db::Database db, const QList<int> &documents, int digits, bool archive)
{
    std::map<int, TVatSplit> out;
    const QString table = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    // The lines summed by the server by document and rate class, the class
    // worked out as addLine does; each line's amounts are worked out once,
    // not again at each use in the class and the sums.
    const QString grouped = QStringLiteral(
        "SELECT UNICUM_NUM, c, SUM(v), SUM(t), SUM(o) FROM (SELECT UNICUM_NUM, v, t, o, CASE WHEN v < 0.0001 OR o = 0 THEN 0"
        " WHEN v / o > 0.16 THEN 20 WHEN v / o > 0.12 THEN 18 ELSE 10 END AS c FROM (SELECT UNICUM_NUM,"
        " ABS(COALESCE(NALOGMONEY, 0)) AS v, ABS(COALESCE(NAL_PR_RUB, 0)) AS t,"
        " ABS(COALESCE(SUM_PREDM, 0)) - ABS(COALESCE(NAL_PR_RUB, 0)) AS o FROM %1 WHERE %2%3) vat_line) vat_rate"
        " GROUP BY UNICUM_NUM, c");
    const QString kept = db.dialect().keepSubquery();
    QList<int> sorted = documents;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const auto read = [&out](mrl::db::Query &q, const std::function<bool(int)> &wanted) {
        q.exec();
        while (q.next()) {
            const int id = int(q.integer(0));
            if (!wanted(id))
                continue;
            TVatSplit &split = out[id];
            const double vat = q.number(2), gross = q.number(4);
            split[VatNalPr] += q.number(3);
            const int rate = int(q.integer(1));
            if (rate == 0) {
                split[VatNoNds] += gross;
                continue;
            }
            const int net = rate == 20 ? VatBez20 : rate == 18 ? VatBez18 : VatBez10;
            split[net + 1] += vat;
            split[net] += gross - vat;
        }
    };
    // A run of ids that fills most of its range is read as the range, one
    // index range instead of a long list of values: all the ids in one
    // statement when they are dense enough, else runs of a few thousand.
    const auto dense = [&sorted](qsizetype from, qsizetype to) {
        return to - from >= VatBatch && qint64(sorted[to - 1]) - sorted[from] + 1 <= 4 * qint64(to - from);
    };
    for (qsizetype from = 0; from < sorted.size();) {
        qsizetype to = sorted.size();
        if (!dense(from, to))
            to = std::min(sorted.size(), from + VatRangeBatch);
        if (dense(from, to)) {
            mrl::db::Query q(db, grouped.arg(table, QStringLiteral("UNICUM_NUM BETWEEN :lo AND :hi"), kept));
            q.bind(QStringLiteral("lo"), sorted[from]);
            q.bind(QStringLiteral("hi"), sorted[to - 1]);
            const auto first = sorted.cbegin() + from, last = sorted.cbegin() + to;
            read(q, [first, last](int id) { return std::binary_search(first, last, id); });
            from = to;
            continue;
        }
        to = std::min(sorted.size(), from + VatBatch);
        QVariantList ids;
        for (qsizetype i = from; i < to; ++i)
            ids << sorted[i];
        mrl::db::Params params;
        const QString in = mrl::db::SqlCondition::in(QStringLiteral("UNICUM_NUM"), ids, QStringLiteral("doc"))
                               .render(db.dialect(), params);
        mrl::db::Query q(db, grouped.arg(table, in, kept));
        q.bindAll(params);
        read(q, [](int) { return true; });
        from = to;
    }
    for (auto &[id, split] : out)
        for (double &v : split)
            v = roundTo(v, digits);
    return out;
}

TPaymentVatSql PaymentVatSql(const QString &alias, int digits, const QString &ownRate, const QString &linesWhere)
{
    const QString a = alias + QLatin1Char('.');
    const QString rate = QStringLiteral("ABS(COALESCE(%1, 0))").arg(ownRate.isEmpty() ? a + QStringLiteral("NALOGPRCNT") : ownRate);
    const auto rounded = [digits](const QString &x) {
        return QStringLiteral("CAST(ROUND(CAST((%1) AS NUMERIC), %2) AS FLOAT)").arg(x).arg(digits);
    };
    const auto lines = [](const char *column) { return QStringLiteral("COALESCE(pay_vat.%1, 0)").arg(QLatin1String(column)); };
    // Each line by its own ratio of VAT to gross, as the goods documents'
    // lines are; 0 is a line without VAT.
    TPaymentVatSql out;
    out.join = QStringLiteral(
                   " LEFT JOIN (SELECT UNICUM_PLT, SUM(CASE WHEN c = 20 THEN v END) AS V20, SUM(CASE WHEN c = 20 THEN o END)"
                   " AS O20, SUM(CASE WHEN c = 10 THEN v END) AS V10, SUM(CASE WHEN c = 10 THEN o END) AS O10,"
                   " SUM(CASE WHEN c = 18 THEN v END) AS V18, SUM(CASE WHEN c = 18 THEN o END) AS O18,"
                   " SUM(CASE WHEN c = 0 THEN o END) AS O0, SUM(t) AS T"
                   " FROM (SELECT UNICUM_PLT, v, t, o, CASE WHEN v < 0.0001 OR o = 0 THEN 0 WHEN v / o > 0.16 THEN 20"
                   " WHEN v / o > 0.12 THEN 18 ELSE 10 END AS c"
                   " FROM (SELECT UNICUM_PLT, ABS(COALESCE(NALOGMONEY, 0)) AS v, ABS(COALESCE(NAL_PR_RUB, 0)) AS t,"
                   " ABS(COALESCE(SUM_PREDM, 0)) - ABS(COALESCE(NAL_PR_RUB, 0)) AS o FROM SCL_PMOV%1) pay_line) pay_rate"
                   " GROUP BY UNICUM_PLT) pay_vat ON pay_vat.UNICUM_PLT = %2UNICUM_PLT")
                   .arg(linesWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + linesWhere, a);
    const QString total = rounded(QStringLiteral("ABS(COALESCE(%1NALOG_POR, 0))").arg(a));
    const QString rest = QStringLiteral("ABS(COALESCE(%1NOTOVAROST, 0))").arg(a);
    const auto isOwn = [&rate](int r) { return QStringLiteral("%1 >= %2 AND %1 < %3").arg(rate).arg(r - 0.5).arg(r + 0.5); };
    // The payment's own rate takes the rest not tied to goods, and its VAT
    // is what is left of the payment's after the other two, so that the
    // three add up to it to the kopeck.
    const struct {
        int rate, net, vat, other1, other2;
        const char *v, *o;
    } rates[] = {{20, VatBez20, VatNds20, 10, 18, "V20", "O20"},
                 {10, VatBez10, VatNds10, 20, 18, "V10", "O10"},
                 {18, VatBez18, VatNds18, 20, 10, "V18", "O18"}};
    const auto lineVat = [&](int r) {
        return rounded(lines(r == 20 ? "V20" : r == 10 ? "V10" : "V18"));
    };
    QStringList anyOwn;
    for (const auto &r : rates) {
        const QString own = isOwn(r.rate);
        anyOwn << QStringLiteral("(") + own + QStringLiteral(")");
        const QString ownVat = rounded(total + QStringLiteral(" - ") + lineVat(r.other1) + QStringLiteral(" - ")
                                       + lineVat(r.other2));
        out.columns[r.vat] = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(own, ownVat, lineVat(r.rate));
        out.columns[r.net] =
            QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                .arg(own,
                     rounded(lines(r.o) + QStringLiteral(" + ") + rest + QStringLiteral(" - ") + ownVat),
                     rounded(lines(r.o) + QStringLiteral(" - ") + lines(r.v)));
    }
    out.columns[VatNoNds] = rounded(lines("O0") + QStringLiteral(" + CASE WHEN %1 THEN 0 ELSE %2 END")
                                                     .arg(anyOwn.join(QStringLiteral(" OR ")), rest));
    out.columns[VatNalPr] = rounded(lines("T"));
    return out;
}

void RegisterTaxProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_CALC_NALG"), iCalcNalg);
}

} // namespace srv
