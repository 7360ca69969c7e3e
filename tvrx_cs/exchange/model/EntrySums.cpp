/*
 * Computes named sums for one goods document, goods line or payment at a time. A caller picks the
 * source with SetDocument, SetLine or SetPayment, passes Compute the text that names the sums,
 * then reads results through Value and Function. Compute fills one map, first with base sums, then
 * with those of the source's kind, and does the costlier reads only when the text contains a
 * matching name. Goods lines, articles, commission rates and paid dates are cached for the
 * object's life, payment lines only for the last document or payment read.
 */
#include "tvrx_cs/exchange/model/EntrySums.h"

#include "platform/db/Query.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace tvrx::exchange {

namespace {

using mrl::db::Query;

// The empty suffix stands for the total whatever the rate, the others for one rate band. Names
// builds its names from this array and the band loops fill the sums from it, which keeps the two
// in step.
const QString kBands[] = {QString(), QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("18"),
                          QStringLiteral("20")};

// Column positions of a statement, found once for all its rows: the
// rows' readers run for every source of a run.
class ColumnPositions {
public:
    // Before each row: another statement than the last row's starts anew.
    void start(const Query &q)
    {
        const QString &sql = q.sql();
        // The statement's own text (shared, not copied) is the same text.
        const bool same = sql.constData() == m_sql.constData() && sql.size() == m_sql.size();
        // Holding m_sql keeps the compared buffer alive, so an equal address cannot belong to some
        // later text. The column count is checked as well, because SELECT * can yield other
        // columns under the same text.
        if ((!same && sql != m_sql) || q.fieldCount() != m_fields) {
            m_sql = sql;
            m_fields = q.fieldCount();
            m_known.clear();
        }
        m_next = 0;
    }
    // Names are compared by address, so callers must pass string literals: a temporary buffer
    // could reuse an address and get another column's position. The same text at a second address
    // merely adds one more entry.
    int operator()(const Query &q, const char *column)
    {
        // A reader asks for its columns in the same order on every row.
        if (m_next < m_known.size() && m_known[m_next].first == column)
            return m_known[m_next++].second;
        // Reached while the first row fills the list, or when a reader leaves its usual order.
        // After a hit the sequence resumes behind the column found.
        for (std::size_t i = 0; i < m_known.size(); ++i)
            if (m_known[i].first == column) {
                m_next = i + 1;
                return m_known[i].second;
            }
        m_known.emplace_back(column, q.indexOf(QLatin1String(column)));
        m_next = m_known.size();
        return m_known.back().second;
    }

private:
    QString m_sql;
    int m_fields = -1;
    std::vector<std::pair<const char *, int>> m_known; // by the literal's address
    std::size_t m_next = 0;
};

// The constructor calls start, so a new reader is needed for each row before its columns are read.
// It holds references and must not outlive the query or the cache. A NULL reads as 0, false or
// empty text; only value() keeps it distinguishable.
struct RowReader {
    RowReader(const Query &query, ColumnPositions &positions) : q(query), at(positions) { at.start(q); }
    const Query &q;
    ColumnPositions &at;
    double num(const char *column) const { return q.value(at(q, column)).toDouble(); }
    QString text(const char *column) const { return q.value(at(q, column)).toString(); }
    int integer(const char *column) const { return q.value(at(q, column)).toInt(); }
    bool flag(const char *column) const { return q.value(at(q, column)).toBool(); }
    // NULL as an invalid value.
    QVariant value(const char *column) const { return q.value(at(q, column)); }
};

// Two nulls count as equal and a null never equals a real value, the same rule the SQL below
// spells out with IS NULL.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

// One named-sum family: its band suffix matches.
bool inBand(const QString &suffix, std::optional<int> band)
{
    // The empty suffix matches even without a band, so totals include lines whose rate could not
    // be told. With band 18 the suffixes "" and "18" match, "10" does not.
    return suffix.isEmpty() || (band && QString::number(*band) == suffix);
}

} // namespace

// Named, not anonymous: TEntrySums::Impl, which has external linkage, holds
// these.
namespace entry_sums {

// A line of SCL_PMOV as the sums read it, with its payment's date and the
// paid goods line's sum and accounting value.
struct PaymentLine {
    int docId = 0;
    QString article, lot, type;
    QVariant expiry, warehouse;
    QDateTime date, paymentDate;
    bool counted = false; // UCHET_MOVE of the payment
    // paidSum and paidCost stay 0 when the lines were read for a document, as that query does not
    // select them.
    double qty = 0, sum = 0, vat = 0, salesTax = 0, paidSum = 0, paidCost = 0;
};

struct ArticleRow {
    QString account, type, group, subgroup;
    // Empty when the article has no row or its rate is NULL, which differs from a known rate of 0.
    std::optional<double> rate;
};

} // namespace entry_sums

using entry_sums::ArticleRow;
using entry_sums::PaymentLine;

// Reads by column name, so SELECT * in any column order will do. The position cache is
// thread_local: it lasts from row to row without being shared between threads, and starts anew
// when another statement comes.
TEntryLine EntryLineFrom(const Query &q)
{
    thread_local ColumnPositions at;
    const RowReader r{q, at};
    TEntryLine l;
    l.recno = r.integer("RECNO");
    l.docId = r.integer("UNICUM_NUM");
    l.article = r.text("NAME_PREDM");
    l.org = r.text("ORG_PREDM");
    l.type = r.text("TYPDOCM_PR");
    l.contract = r.text("CONTRACT_N");
    l.currency = r.text("COD_VALUT");
    l.vidDoc = r.text("VID_DOC");
    l.lot = r.text("PARTIA");
    l.numDop = r.text("NUMDCM_DOP");
    l.date = r.value("DATE_PREDM").toDateTime();
    // Expiry and warehouse stay variants so that NULL survives for sameValue and chosen.
    l.expiry = r.value("SROK");
    l.warehouse = r.value("ID_SCLAD");
    l.qty = r.num("KOLC_PREDM");
    l.price = r.num("CENA_PREDM");
    l.sum = r.num("SUM_PREDM");
    l.currencySum = r.num("SUM_VALUT");
    l.currencyPrice = r.num("VALUT_CENA");
    l.vat = r.num("NALOGMONEY");
    l.salesTax = r.num("NAL_PR_RUB");
    l.cost = r.num("SUM_UCHET");
    l.currencyCost = r.num("SUM_UCVAL");
    l.qtyPaid = r.num("KOLC_OPL");
    l.sumPaid = r.num("SUM_OPL");
    l.number = r.num("NUMDOCM_PR");
    l.exciseBase = r.num("BALL3");
    l.nonCash = r.flag("NOT_NAL");
    l.isReturn = r.flag("VOZVRAT_PR");
    return l;
}

// Has a position cache of its own, so alternating between documents and lines resets neither.
TEntryDocument EntryDocumentFrom(const Query &q)
{
    thread_local ColumnPositions at;
    const RowReader r{q, at};
    TEntryDocument d;
    d.id = r.integer("UNICUM_NUM");
    d.number = r.integer("N_PLAT_POR");
    d.numDop = r.text("DOPN_SCHET");
    d.type = r.text("TYPE_DOC");
    d.vidDoc = r.text("VID_DOC");
    d.org = r.text("BRIEFORG");
    d.orgName = r.text("ORGANIZNKL");
    d.myOrg = r.text("MY_ORGANIZ");
    d.contract = r.text("CONTR_POR");
    d.currency = r.text("COD_VALUT");
    d.billNo = r.text("NUMSCHETPL");
    d.cp1 = r.text("L_CP1_PLAT");
    d.cp2 = r.text("L_CP2_PLAT");
    d.basis = r.text("OSNOVANIE");
    d.date = r.value("DATE_P_POR").toDateTime();
    d.warehouse = r.value("ID_SCLAD");
    // Null means the document carries no paid mark; computePaymentState then counts its payments
    // alone.
    d.paidDate = r.value("OPLTDATE");
    d.sum = r.num("SUM_POR");
    d.percent = r.num("PRCNT_POR");
    d.currencySum = r.num("SUM_VALUT");
    d.nonCash = r.flag("NOT_NAL");
    d.isReturn = r.flag("VOZVRAT_PR");
    return d;
}

TEntryPayment EntryPaymentFrom(const Query &q)
{
    thread_local ColumnPositions at;
    const RowReader r{q, at};
    TEntryPayment p;
    p.id = r.integer("UNICUM_PLT");
    p.number = r.integer("N_PLAT_POR");
    p.org = r.text("ORG_PREDM");
    p.orgName = r.text("L_NAME_POR");
    p.contract = r.text("CONTR_POR");
    p.currency = r.text("COD_VALUT");
    p.basis = r.text("OSNOVANIE");
    p.vidDoc = r.text("VID_DOC");
    p.date = r.value("DATE_P_POR").toDateTime();
    p.warehouse = r.value("ID_SCLAD");
    p.sum = r.num("SUM_POR");
    p.vat = r.num("NALOG_POR");
    // Taken as stored and passed on as PERCENT_PL, whereas computeBase derives that figure for a
    // goods line from its sums.
    p.vatPercent = r.num("NALOGPRCNT");
    p.currencySum = r.num("SUMVAL_POR");
    p.noGoodsRest = r.num("NOTOVAROST");
    p.receipt = r.flag("TYPE_POR");
    p.nonCash = r.flag("NOT_NAL");
    return p;
}

// Derives the rate as VAT over the sum without VAT and sales tax, in percent, and sorts it into
// ranges wide enough for rounded amounts. A sum of 120 with VAT 20 gives 20 * 100 / 100 = 20 and
// band 20; 118 with VAT 18 gives band 18. A result outside the ranges has no band.
std::optional<int> EntryVatBand(double sum, double vat, double salesTax, bool paymentLine)
{
    double divisor = sum - std::fabs(salesTax) - std::fabs(vat);
    // With divisor 1 a line that has neither sum nor VAT lands in band 0 instead of having no
    // band. For payment lines the sum is tested after taking off the sales tax.
    if (paymentLine ? sum - std::fabs(salesTax) == 0 : sum == 0)
        divisor = 1;
    if (divisor == 0)
        return std::nullopt; // a sum with no net has no rate
    const double r = std::fabs(vat) * 100 / divisor;
    if (r >= -0.01 && r <= 0.01)
        return 0;
    if (r >= 0.011 && r <= 12.5)
        return 10;
    // On sums under 0.59 rounding distorts the rate, so one above 19 still counts as 18: 0.50 with
    // VAT 0.08 gives 0.08 * 100 / 0.42, about 19.05, and band 18.
    if ((r >= 12.51 && r <= 19) || (r >= 19.01 && r <= 100 && sum < 0.59))
        return 18;
    if (r >= 19.01 && r <= 100 && sum > 0.59)
        return 20;
    return std::nullopt;
}

// Tests a single rate with a tolerance of one percentage point. 18 and 20 lie two points apart, so
// one ratio cannot fit both: 120 with VAT 20 gives 20 / 100 = 0.2 and matches 20 only.
bool EntryRateMatches(int rate, double sum, double vat, double salesTax, std::optional<double> articleRate)
{
    const double net = sum - std::fabs(vat) - std::fabs(salesTax);
    if (net != 0) {
        if (std::fabs(std::fabs(vat) / net - rate / 100.0) < 0.01)
            return true;
        // A sum under 0.59 matches 18 whatever its ratio, so a caller looping over the rates can
        // get two matches: 0.50 without VAT matches 0 and 18.
        return rate == 18 && std::fabs(sum) < 0.59;
    }
    // Without a net sum there is no ratio to test and the article's own rate decides; if that is
    // unknown too, nothing matches.
    return articleRate && *articleRate == rate;
}

// Holds the current source, the results and the caches. Only the record that context points to is
// meaningful. Rows changed in the database after a cache was filled are not seen by the same
// object.
struct TEntrySums::Impl {
    enum class Context { Document, Line, Payment };

    mrl::db::Database db;
    TEntryScope scope;
    Context context = Context::Document;
    TEntryDocument doc;
    TEntryLine line;
    TEntryPayment payment;
    QHash<QString, double> values;

    QHash<int, std::vector<TEntryLine>> docLines;
    // Scratch space shared by sourceLines and ownLines. In the line context both return a
    // reference to it, so the next call of either overwrites what an earlier caller still holds.
    std::vector<TEntryLine> group; // the lines of a line's article, lot and expiry
    // Together with the flag below, the key of the one set of payment lines in memory. Document
    // and payment ids come from different columns and may coincide, so without the flag document 7
    // could be served the lines of payment 7.
    int paymentLinesOf = -1;
    bool paymentLinesOfPayment = false;
    std::vector<PaymentLine> paymentLines;
    QHash<QString, ArticleRow> articles;
    QHash<QString, double> commissionRates;
    QHash<int, QVariant> paidDates;

    std::optional<Query> linesQ, docPmovQ, payPmovQ, articleQ, articlesQ, lotQ, innQ, innNameQ, commissionQ, paidDateQ;

    // Prepares the statement on first use and returns the same object afterwards, ignoring sql
    // from then on. Each optional must therefore go with one text only, and callers clear the old
    // bindings before setting new ones.
    Query &prepared(std::optional<Query> &q, const char *sql)
    {
        if (!q) {
            q.emplace(db);
            q->prepareForTransaction(QString::fromUtf8(sql));
        }
        return *q;
    }

    // A null warehouse is never chosen. The allWarehouses flag is not looked at here, so callers
    // test it themselves.
    bool chosen(const QVariant &warehouse) const
    {
        return !warehouse.isNull() && scope.warehouseIds.contains(warehouse.toString());
    }

    // Each document's lines are read once per run, however many templates
    // name a sum of them.
    const std::vector<TEntryLine> &linesOfDocument(int id)
    {
        auto found = docLines.constFind(id);
        if (found != docLines.constEnd())
            return *found;
        Query &q = prepared(linesQ, "SELECT * FROM SCL_MOVE WHERE UNICUM_NUM = :doc ORDER BY NAME_PREDM, RECNO");
        q.clearBindings();
        q.bind(QStringLiteral("doc"), id);
        q.exec();
        std::vector<TEntryLine> lines;
        while (q.next())
            lines.push_back(EntryLineFrom(q));
        // The reference points into the hash, and reading another document may move its entries,
        // so it must not be kept across such a call.
        return *docLines.insert(id, std::move(lines));
    }

    // The lines the sums of the source run over: a document's lines, or the
    // lines of a line's document with its article, lot and expiry (and
    // warehouse when asked).
    const std::vector<TEntryLine> &sourceLines(bool sameWarehouse = false)
    {
        static const std::vector<TEntryLine> none;
        // A payment has no goods lines of its own; its sums run over ownPaymentLines.
        if (context == Context::Payment)
            return none;
        if (context == Context::Document)
            return linesOfDocument(doc.id);
        // In the line context the current line stands for its whole group: if a document holds
        // three rows of one article, lot and expiry, each of them yields the sums of all three.
        group.clear();
        for (const TEntryLine &l : linesOfDocument(line.docId))
            if (l.article == line.article && l.lot == line.lot && sameValue(l.expiry, line.expiry)
                && (!sameWarehouse || sameValue(l.warehouse, line.warehouse)))
                group.push_back(l);
        return group;
    }

    // The line's own fields: a document's lines, or the current line alone.
    const std::vector<TEntryLine> &ownLines()
    {
        if (context != Context::Line)
            return sourceLines();
        // Leaves out the neighbours that sourceLines would bring in, so the result is the line's
        // own.
        group.assign(1, line);
        return group;
    }

    // The warehouse restriction of the document context.
    bool restricted(const TEntryLine &l, bool applies) const
    {
        // Acts only when the document names no warehouse and the scope is limited to some. A line
        // without a warehouse is then left out too, because chosen rejects null.
        return applies && context == Context::Document && doc.warehouse.isNull() && !scope.allWarehouses
               && !chosen(l.warehouse);
    }

    // Keeps the payment lines of one document until another document or a payment is asked for.
    // The reference is to the shared paymentLines, which the next read clears.
    const std::vector<PaymentLine> &documentPaymentLines(int docId)
    {
        if (paymentLinesOf != docId || paymentLinesOfPayment) {
            Query &q = prepared(docPmovQ,
                                "SELECT p.UNICUM_NUM, p.NAME_PREDM, p.PARTIA, p.SROK, p.ID_SCLAD, p.TYPDOCM_PR,"
                                " p.DATE_PREDM, p.KOLC_PREDM, p.SUM_PREDM, p.NALOGMONEY, p.NAL_PR_RUB,"
                                " pl.DATE_P_POR AS PAY_DATE, pl.UCHET_MOVE"
                                " FROM SCL_PMOV p JOIN SCL_PLAT pl ON pl.UNICUM_PLT = p.UNICUM_PLT"
                                " WHERE p.UNICUM_NUM = :doc ORDER BY p.RECNO");
            q.clearBindings();
            q.bind(QStringLiteral("doc"), docId);
            readPaymentLines(q);
            paymentLinesOf = docId;
            paymentLinesOfPayment = false;
        }
        return paymentLines;
    }

    const std::vector<PaymentLine> &ownPaymentLines()
    {
        if (paymentLinesOf != payment.id || !paymentLinesOfPayment) {
            // The paid goods line by document, article, lot, expiry and warehouse.
            static const char *const paid =
                " FROM SCL_MOVE m WHERE m.UNICUM_NUM = p.UNICUM_NUM AND m.NAME_PREDM = p.NAME_PREDM"
                " AND (m.PARTIA = p.PARTIA OR (m.PARTIA IS NULL AND p.PARTIA IS NULL))"
                " AND (m.SROK = p.SROK OR (m.SROK IS NULL AND p.SROK IS NULL))"
                " AND (m.ID_SCLAD = p.ID_SCLAD OR (m.ID_SCLAD IS NULL AND p.ID_SCLAD IS NULL))";
            // MIN keeps each subquery to one row when several goods lines match, and gives NULL,
            // read as 0, when none does. The first thirteen columns must keep the order of the
            // document query, as both are read by position.
            static const QByteArray sql = QByteArray(
                "SELECT p.UNICUM_NUM, p.NAME_PREDM, p.PARTIA, p.SROK, p.ID_SCLAD, p.TYPDOCM_PR, p.DATE_PREDM,"
                " p.KOLC_PREDM, p.SUM_PREDM, p.NALOGMONEY, p.NAL_PR_RUB, pl.DATE_P_POR AS PAY_DATE, pl.UCHET_MOVE,"
                " (SELECT MIN(m.SUM_PREDM)") + paid + "), (SELECT MIN(m.SUM_UCHET)" + paid
                + ") FROM SCL_PMOV p JOIN SCL_PLAT pl ON pl.UNICUM_PLT = p.UNICUM_PLT"
                  " WHERE p.UNICUM_PLT = :pay ORDER BY p.RECNO";
            Query &q = prepared(payPmovQ, sql.constData());
            q.clearBindings();
            q.bind(QStringLiteral("pay"), payment.id);
            readPaymentLines(q);
            paymentLinesOf = payment.id;
            paymentLinesOfPayment = true;
        }
        return paymentLines;
    }

    void readPaymentLines(Query &q)
    {
        q.exec();
        paymentLines.clear();
        // The document query has thirteen columns and the payment query fifteen; this count is
        // what tells them apart. A column added to either statement shifts both this test and the
        // positions below.
        const bool withPaid = q.fieldCount() > 13;
        while (q.next()) {
            PaymentLine p;
            p.docId = q.value(0).toInt();
            p.article = q.value(1).toString();
            p.lot = q.value(2).toString();
            p.expiry = q.isNull(3) ? QVariant() : q.value(3);
            p.warehouse = q.isNull(4) ? QVariant() : q.value(4);
            p.type = q.value(5).toString();
            p.date = q.value(6).toDateTime();
            p.qty = q.value(7).toDouble();
            p.sum = q.value(8).toDouble();
            p.vat = q.value(9).toDouble();
            p.salesTax = q.value(10).toDouble();
            p.paymentDate = q.value(11).toDateTime();
            p.counted = q.value(12).toBool();
            if (withPaid) {
                p.paidSum = q.value(13).toDouble();
                p.paidCost = q.value(14).toDouble();
            }
            paymentLines.push_back(p);
        }
    }

    // A missing lot matches an empty one, since QString compares null and empty as equal; expiry
    // and warehouse follow the null rule of sameValue.
    static bool pays(const PaymentLine &p, const TEntryLine &l, bool sameWarehouse)
    {
        return p.docId == l.docId && p.article == l.article && p.lot == l.lot && sameValue(p.expiry, l.expiry)
               && (!sameWarehouse || sameValue(p.warehouse, l.warehouse));
    }

    // The article's row: in Warehouse when given, else the first among the
    // chosen warehouses (any when all are chosen).
    const ArticleRow &article(const QString &code, const QVariant &warehouse)
    {
        // The separator keeps different pairs apart: without it, code "A1" in warehouse 2 and code
        // "A" in warehouse 12 would both give "A12".
        const QString key = code + QLatin1Char('\x1f') + warehouse.toString();
        auto found = articles.constFind(key);
        if (found != articles.constEnd())
            return *found;
        // An article that is not found is cached as an empty row, so it is queried only once.
        ArticleRow row;
        auto take = [&row](const Query &q) {
            QString account = q.value(0).toString();
            // One trailing dash is dropped, so "41-" is stored as "41" and Function must be given
            // that form.
            if (account.endsWith(u'-'))
                account.chop(1);
            row.account = account.trimmed();
            row.type = q.value(1).toString();
            row.group = q.value(2).toString();
            row.subgroup = q.value(3).toString();
            // A NULL rate has to stay empty: read as 0, it would let EntryRateMatches accept rate
            // 0 for a line without a net sum.
            if (!q.isNull(4))
                row.rate = q.value(4).toDouble();
        };
        if (!warehouse.isNull()) {
            Query &q = prepared(articleQ, "SELECT SCHET_ART, TIP_TOVR, NGROUP_TVR, NGROUP_TV2, NAL1_ART FROM SCL_ARTC"
                                          " WHERE COD_ARTIC = :art AND ID_SCLAD = :sclad");
            q.clearBindings();
            q.bind(QStringLiteral("art"), code);
            q.bind(QStringLiteral("sclad"), warehouse);
            q.exec();
            if (q.next())
                take(q);
        } else {
            // Rows come in warehouse order and the first one in scope wins, which makes the choice
            // repeatable.
            Query &q = prepared(articlesQ, "SELECT SCHET_ART, TIP_TOVR, NGROUP_TVR, NGROUP_TV2, NAL1_ART, ID_SCLAD"
                                           " FROM SCL_ARTC WHERE COD_ARTIC = :art ORDER BY ID_SCLAD");
            q.clearBindings();
            q.bind(QStringLiteral("art"), code);
            q.exec();
            while (q.next()) {
                if (scope.allWarehouses || scope.warehouseIds.contains(q.value(5).toString())) {
                    take(q);
                    break;
                }
            }
        }
        return *articles.insert(key, row);
    }

    // The commission rate of a line whose lot reads "...=CODE+...": PLANIR of
    // the type of the counterparty CODE; none without a commission.
    std::optional<double> commission(const TEntryLine &l)
    {
        // Cuts out the text between the first "=" and the first "+". In "X=ABC+5" they stand at 1
        // and 5, so mid(2, 3) gives "ABC". A missing sign, or a plus before the equals sign, means
        // no commission.
        const qsizetype eq = l.lot.indexOf(u'=');
        const qsizetype plus = l.lot.indexOf(u'+');
        if (eq < 0 || plus <= eq)
            return std::nullopt;
        const QString code = l.lot.mid(eq + 1, plus - eq - 1);
        auto found = commissionRates.constFind(code);
        if (found == commissionRates.constEnd()) {
            // The LEFT JOIN keeps a counterparty without a type. Its PLANIR is then NULL and reads
            // as a rate of 0, which is not the same as having no commission.
            Query &q = prepared(commissionQ, "SELECT t.PLANIR FROM _PARTNER p LEFT JOIN TIP_ORG t ON t.SIGNIFIC = p.CP_2"
                                             " WHERE p.N_USER = :code");
            q.clearBindings();
            q.bind(QStringLiteral("code"), code);
            q.exec();
            // NaN marks a lot text that names no counterparty.
            found = commissionRates.insert(code, q.next() ? q.value(0).toDouble() : std::nan(""));
        }
        if (std::isnan(*found))
            return std::nullopt;
        return *found;
    }

    QVariant paidDateOf(int docId)
    {
        // The document already loaded answers here without a query, and docId is ignored. In the
        // line context the date is read once per document, and a missing one is cached as an
        // invalid value.
        if (context == Context::Document)
            return doc.paidDate;
        auto found = paidDates.constFind(docId);
        if (found != paidDates.constEnd())
            return *found;
        Query &q = prepared(paidDateQ, "SELECT OPLTDATE FROM SCL_NAKL WHERE UNICUM_NUM = :doc");
        q.clearBindings();
        q.bind(QStringLiteral("doc"), docId);
        q.exec();
        return *paidDates.insert(docId, q.next() && !q.isNull(0) ? q.value(0) : QVariant());
    }

    bool inPeriod(const QDateTime &date, bool lowerBound) const
    {
        // Whole days are compared, so a payment at 15:00 on the last day is still inside. Without
        // the lower bound everything up to scope.last counts.
        const QDate day = date.date();
        return (!lowerBound || day >= scope.first) && day <= scope.last;
    }

    void set(const QString &name, double v) { values.insert(name, v); }
    // The first addition starts from 0, because operator[] creates the missing entry. Sums would
    // pile up from source to source if Compute did not clear the map first.
    void add(const QString &name, double v) { values[name] += v; }

    void computeBase(const QString &f);
    void computePaymentState(bool paid, bool unpaid);
    void computeDocumentSums(const QString &f);
    void computePaymentSums(const QString &f);
};

// The scope stays fixed for the object's life, and the article cache depends on that: a lookup
// without a warehouse is decided by the chosen warehouses.
TEntrySums::TEntrySums(mrl::db::Database db, const TEntryScope &scope) : d(std::make_unique<Impl>())
{
    d->db = db;
    d->scope = scope;
}

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
TEntrySums::~TEntrySums() = default;

// Switches the source only. The previous results stay readable until the next Compute, and the
// caches are kept.
void TEntrySums::SetDocument(const TEntryDocument &doc)
{
    d->context = Impl::Context::Document;
    d->doc = doc;
}

void TEntrySums::SetLine(const TEntryLine &line)
{
    d->context = Impl::Context::Line;
    d->line = line;
}

void TEntrySums::SetPayment(const TEntryPayment &payment)
{
    d->context = Impl::Context::Payment;
    d->payment = payment;
}

// Built once, on the first call. IsNamedSum recognises just these names, so a sum added to the
// computing methods needs its name here as well.
const QStringList &TEntrySums::Names()
{
    static const QStringList names = [] {
        QStringList n{"SUM_PLAT", "SUM_NAL", "SUM_VLUT", "PERCENT_PL", "BEFORE_SUM_PLAT", "NETOVAR_OST", "SUM_OPL",
                      "SUM_NOPL", "UCH_OPL", "UCH_NOPL", "UCH_VOZVR", "NALOG_PROD_RSH", "NALOG_PROD_PRH",
                      "SUM_PREDOPL", "NAL_PREDOPL", "SUM_TOMBELI_PLAT", "SUM_TOMBELI_OPL", "SUM_NAL20", "SUM_NAL18",
                      "SUM_NAL10"};
        for (const char *family : {"SUM_OTGR_NAL", "SUM_OTGRUCH_NAL"})
            for (const char *rate : {"20", "18", "10", "0"})
                n << QString::fromLatin1(family) + QLatin1String(rate);
        for (const QString &band : kBands) {
            for (const char *family : {"AFTER_SUM_PLAT", "AFTER_SUM_NSP", "SUM_OTGR_PREDPLAT", "SUM_OTGR_PREDNSP",
                                       "NALOG_UCH", "NALOG_UCH_DELTA"})
                n << QString::fromLatin1(family) + band;
            // Rate 0 carries no VAT, so these families have no "0" name; the loops that fill them
            // skip that suffix too.
            if (band != QLatin1String("0"))
                for (const char *family : {"AFTER_SUM_NAL", "SUM_OTGR_PREDNAL"})
                    n << QString::fromLatin1(family) + band;
        }
        n << QStringLiteral("BEFORE_SUM_NAL0") << QStringLiteral("BEFORE_SUM_NAL0_10")
          << QStringLiteral("BEFORE_SUM_NAL0_18") << QStringLiteral("BEFORE_SUM_NAL0_20");
        return n;
    }();
    return names;
}

bool TEntrySums::IsNamedSum(const QString &name) const
{
    static const QSet<QString> names(Names().cbegin(), Names().cend());
    return names.contains(name);
}

// Gives 0 for a name that was not computed, so an unknown name, one absent from the text given to
// Compute and a true zero look alike.
double TEntrySums::Value(const QString &name) const
{
    return d->values.value(name);
}

// Adds or replaces one result, which lasts until the next Compute clears the map.
void TEntrySums::SetValue(const QString &name, double value)
{
    d->values.insert(name, value);
}

void TEntrySums::Impl::computeBase(const QString &f)
{
    // VAT takes the sign of the sum, whichever sign the rows carry: VAT 20 on a sum of -120
    // becomes -20.
    const auto sign = [](double total, double sumTotal) { return sumTotal < 0 ? -std::fabs(total) : std::fabs(total); };
    switch (context) {
    case Context::Document: {
        set(QStringLiteral("SUM_PLAT"), doc.sum);
        set(QStringLiteral("SUM_VLUT"), doc.currencySum);
        set(QStringLiteral("PERCENT_PL"), doc.percent);
        // The lines are read only if the text needs them. Matching is by substring, so SUM_NAL20
        // also triggers this; with neither name present both margins stay 0.
        if (f.contains(QLatin1String("SUM_NAL")) || f.contains(QLatin1String("TRG_NACEN"))) {
            double vat = 0, sum = 0, cost = 0, currency = 0, currencyCost = 0;
            for (const TEntryLine &l : linesOfDocument(doc.id)) {
                vat += l.vat;
                sum += l.sum;
                cost += l.cost;
                currency += l.currencySum;
                currencyCost += l.currencyCost;
            }
            set(QStringLiteral("SUM_NAL"), sign(vat, sum));
            set(QStringLiteral("@ROUBLE"), sum - cost);
            set(QStringLiteral("@CURRENCY"), currency - currencyCost);
        }
        break;
    }
    case Context::Line: {
        // The percent set below is the share of the gross sum, not of the net: VAT 20 in 120 gives
        // 20 * 100 / 120, about 16.67. A zero sum gives 0 instead of a division.
        const double vat = line.sum < 0 ? -std::fabs(line.vat) : std::fabs(line.vat);
        set(QStringLiteral("SUM_PLAT"), line.sum);
        set(QStringLiteral("SUM_NAL"), vat);
        set(QStringLiteral("SUM_VLUT"), line.currencySum);
        set(QStringLiteral("PERCENT_PL"), line.sum == 0 ? 0 : vat * 100 / line.sum);
        set(QStringLiteral("@ROUBLE"), line.sum - line.cost);
        set(QStringLiteral("@CURRENCY"), line.currencySum - line.currencyCost);
        break;
    }
    case Context::Payment:
        set(QStringLiteral("SUM_PLAT"), payment.sum);
        set(QStringLiteral("SUM_NAL"), payment.vat);
        set(QStringLiteral("SUM_VLUT"), payment.currencySum);
        set(QStringLiteral("PERCENT_PL"), payment.vatPercent);
        break;
    }
}

// SUM_OPL, SUM_NOPL, UCH_OPL and UCH_NOPL of a document or line.
void TEntrySums::Impl::computePaymentState(bool paid, bool unpaid)
{
    // Without a period the paid amounts stored on the goods lines serve and no payment is read.
    // Paid cost follows the paid share of the quantity: cost 80 with 4 of 10 paid gives 80 * 4 /
    // 10 = 32.
    if (!scope.periodInForce) {
        double sumPaid = 0, costPaid = 0, cost = 0;
        for (const TEntryLine &l : ownLines()) {
            sumPaid += l.sumPaid;
            cost += l.cost;
            if (l.qty > 0)
                costPaid += l.cost * l.qtyPaid / l.qty;
        }
        if (paid) {
            set(QStringLiteral("SUM_OPL"), sumPaid);
            set(QStringLiteral("UCH_OPL"), costPaid);
        }
        // Relies on SUM_PLAT from computeBase, which therefore has to run first.
        if (unpaid) {
            set(QStringLiteral("SUM_NOPL"), values.value(QStringLiteral("SUM_PLAT")) - sumPaid);
            set(QStringLiteral("UCH_NOPL"), cost - costPaid);
        }
        return;
    }
    const std::vector<TEntryLine> lines = sourceLines();
    // The three parts: payments, paid marks beyond payments, paid marks
    // without payments; from Fst (LowerBound) or from the start.
    auto paidFrom = [&](bool lowerBound, double &sum, double &cost) {
        sum = cost = 0;
        for (const TEntryLine &l : lines) {
            // The cost shares below divide by the quantity. Such a line adds nothing paid but
            // still counts in the totals that the unpaid part starts from.
            if (l.qty == 0)
                continue;
            const std::vector<PaymentLine> &pm = documentPaymentLines(l.docId);
            const QVariant markDate = paidDateOf(l.docId);
            const bool marked = !markDate.isNull() && inPeriod(markDate.toDateTime(), lowerBound);
            bool anyPayment = false;
            for (const PaymentLine &p : pm) {
                if (!pays(p, l, false))
                    continue;
                // Set by any linked payment, even one that is not counted or lies outside the
                // period: the paid mark stands in for payments only where there are none at all.
                anyPayment = true;
                if (p.counted && inPeriod(p.paymentDate, lowerBound)) {
                    sum += p.sum;
                    cost += l.cost * p.qty / l.qty;
                }
                if (marked) {
                    sum += l.sumPaid - p.sum;
                    cost += l.cost * (l.qtyPaid - p.qty) / l.qty;
                }
            }
            if (marked && !anyPayment) {
                sum += l.sumPaid;
                cost += l.cost * l.qtyPaid / l.qty;
            }
        }
    };
    double sum = 0, cost = 0;
    if (paid) {
        paidFrom(true, sum, cost);
        set(QStringLiteral("SUM_OPL"), sum);
        set(QStringLiteral("UCH_OPL"), cost);
    }
    if (unpaid) {
        // The unpaid rest takes off everything paid up to the period's end, not just within it. On
        // a line of 100 without a paid mark, with counted payments of 30 before the period and 50
        // inside it, SUM_OPL is 50 and SUM_NOPL is 20.
        paidFrom(false, sum, cost);
        double total = 0, totalCost = 0;
        for (const TEntryLine &l : lines) {
            total += l.sum;
            totalCost += l.cost;
        }
        set(QStringLiteral("SUM_NOPL"), total - sum);
        set(QStringLiteral("UCH_NOPL"), totalCost - cost);
    }
}

void TEntrySums::Impl::computeDocumentSums(const QString &f)
{
    // Tests by substring, so a stem such as NALOG_PROD_ or SUM_OTGR_PRED switches on its whole
    // family at once.
    const auto names = [&f](const char *name) { return f.contains(QLatin1String(name)); };
    const bool paid = names("SUM_OPL") || names("UCH_OPL");
    const bool unpaid = names("SUM_NOPL") || names("UCH_NOPL");
    if (paid || unpaid)
        computePaymentState(paid, unpaid);
    if (names("UCH_VOZVR") || names("NALOG_PROD_")) {
        double returned = 0, outTax = 0, inTax = 0;
        for (const TEntryLine &l : ownLines()) {
            if (l.type == QStringLiteral("П") && l.isReturn)
                returned += l.cost;
            if (l.type == QStringLiteral("Р"))
                outTax += std::fabs(l.salesTax);
            if (l.type == QStringLiteral("П"))
                inTax += std::fabs(l.salesTax);
        }
        set(QStringLiteral("UCH_VOZVR"), returned);
        set(QStringLiteral("NALOG_PROD_RSH"), outTax);
        set(QStringLiteral("NALOG_PROD_PRH"), inTax);
    }
    // Counts quantities paid before the period's first day, priced from the goods line and not
    // from the payment. Without a period in force the two sums are not set and read as 0.
    if (scope.periodInForce && (names("SUM_PREDOPL") || names("NAL_PREDOPL"))) {
        double sum = 0, vat = 0;
        for (const TEntryLine &l : sourceLines(true)) {
            if (l.qty == 0)
                continue;
            for (const PaymentLine &p : documentPaymentLines(l.docId))
                if (pays(p, l, true) && p.paymentDate.date() < scope.first) {
                    sum += p.qty * l.sum / l.qty;
                    vat += p.qty * std::fabs(l.vat) / l.qty;
                }
        }
        set(QStringLiteral("SUM_PREDOPL"), sum);
        set(QStringLiteral("NAL_PREDOPL"), vat);
    }
    // The rate is a percentage of the line's sum: 1000 at rate 5 adds 50. Lines whose lot names no
    // counterparty add nothing.
    if (names("SUM_TOMBELI_PLAT")) {
        double sum = 0;
        for (const TEntryLine &l : sourceLines())
            if (l.type == QStringLiteral("Р"))
                if (const auto rate = commission(l))
                    sum += l.sum * *rate / 100;
        set(QStringLiteral("SUM_TOMBELI_PLAT"), sum);
    }
    if (names("SUM_TOMBELI_OPL")) {
        double sum = 0;
        for (const TEntryLine &l : sourceLines()) {
            if (l.type != QStringLiteral("Р"))
                continue;
            const auto rate = commission(l);
            if (!rate)
                continue;
            // Here the commission is taken from what was paid within the period, so the payment's
            // sum is the base and not the line's. Both the goods line and the payment line must be
            // of type "Р".
            for (const PaymentLine &p : documentPaymentLines(l.docId))
                if (pays(p, l, false) && p.type == QStringLiteral("Р") && p.counted && inPeriod(p.paymentDate, true))
                    sum += p.sum * *rate / 100;
        }
        set(QStringLiteral("SUM_TOMBELI_OPL"), sum);
    }
    if (names("SUM_NAL") || names("SUM_OTGR_NAL") || names("SUM_OTGRUCH_NAL")) {
        for (const TEntryLine &l : sourceLines()) {
            // The article is looked up only for a line without a net sum, the one case in which
            // EntryRateMatches uses its rate; other lines are spared the query.
            const std::optional<double> articleRate =
                l.sum - std::fabs(l.vat) - std::fabs(l.salesTax) == 0 ? article(l.article, l.warehouse).rate
                                                                      : std::nullopt;
            for (const int rate : {20, 18, 10, 0}) {
                if (!EntryRateMatches(rate, l.sum, l.vat, l.salesTax, articleRate))
                    continue;
                const QString r = QString::number(rate);
                if (rate != 0)
                    add(QStringLiteral("SUM_NAL") + r, std::fabs(l.vat));
                add(QStringLiteral("SUM_OTGR_NAL") + r, l.sum);
                add(QStringLiteral("SUM_OTGRUCH_NAL") + r, l.cost);
            }
        }
        // SUM_NAL itself is the base value, not a by-rate sum.
    }
    if (names("SUM_OTGR_PRED")) {
        for (const TEntryLine &l : sourceLines(true)) {
            // A zero quantity would break the divisions below.
            if (l.qty == 0 || restricted(l, true))
                continue;
            const std::optional<int> band = EntryVatBand(l.sum, l.vat, l.salesTax);
            for (const PaymentLine &p : documentPaymentLines(l.docId)) {
                // Only a payment strictly earlier than the goods counts, time of day included. The
                // prepaid part is priced from the goods line: 3 of 10 units on a sum of 200 add 3
                // * 200 / 10 = 60.
                if (!pays(p, l, true) || !(p.paymentDate < l.date))
                    continue;
                for (const QString &suffix : kBands) {
                    if (!inBand(suffix, band))
                        continue;
                    add(QStringLiteral("SUM_OTGR_PREDPLAT") + suffix, p.qty * l.sum / l.qty);
                    add(QStringLiteral("SUM_OTGR_PREDNSP") + suffix, p.qty * std::fabs(l.salesTax) / l.qty);
                    if (suffix != QLatin1String("0"))
                        add(QStringLiteral("SUM_OTGR_PREDNAL") + suffix, p.qty * std::fabs(l.vat) / l.qty);
                }
            }
        }
    }
    if (names("NALOG_UCH")) {
        // Warehouse and expiry are each bound under two names, one for the equality and one for
        // the null test, so a line without them finds the lot row without them.
        Query &q = prepared(lotQ, "SELECT N9 FROM SCL_SROK WHERE ARTICUL = :art AND PARTIA = :lot"
                                  " AND (ID_SCLAD = :sclad OR (ID_SCLAD IS NULL AND :sclad2 IS NULL))"
                                  " AND (SROK = :srok OR (SROK IS NULL AND :srok2 IS NULL))");
        for (const TEntryLine &l : sourceLines(true)) {
            if (restricted(l, true))
                continue;
            q.clearBindings();
            q.bind(QStringLiteral("art"), l.article);
            q.bind(QStringLiteral("lot"), l.lot);
            q.bind(QStringLiteral("sclad"), l.warehouse);
            q.bind(QStringLiteral("sclad2"), l.warehouse);
            q.bind(QStringLiteral("srok"), l.expiry);
            q.bind(QStringLiteral("srok2"), l.expiry);
            q.exec();
            const std::optional<int> band = EntryVatBand(l.sum, l.vat, l.salesTax);
            while (q.next()) {
                const double n9 = q.value(0).toDouble();
                // A NULL, zero or negative N9 adds to neither sum; otherwise the line's whole cost
                // would go into the delta. With N9 of 5, quantity 10 and cost 80, NALOG_UCH grows
                // by 50 and NALOG_UCH_DELTA by 30.
                if (!(n9 > 0))
                    continue;
                for (const QString &suffix : kBands) {
                    if (!inBand(suffix, band))
                        continue;
                    add(QStringLiteral("NALOG_UCH") + suffix, n9 * l.qty);
                    add(QStringLiteral("NALOG_UCH_DELTA") + suffix, l.cost - n9 * l.qty);
                }
            }
        }
    }
}

void TEntrySums::Impl::computePaymentSums(const QString &f)
{
    const auto names = [&f](const char *name) { return f.contains(QLatin1String(name)); };
    set(QStringLiteral("SUM_OPL"), payment.sum);
    set(QStringLiteral("NETOVAR_OST"), payment.noGoodsRest);
    // Only names built from payment lines justify the query; the two sums set above come from the
    // payment itself and are filled in any case.
    const bool needLines = names("BEFORE_SUM_") || names("SUM_NAL") || names("SUM_OTGR_NAL")
                           || names("SUM_OTGRUCH_NAL") || names("AFTER_SUM_");
    if (!needLines)
        return;
    // Applies only when the payment has no warehouse of its own. The test stands in the middle of
    // the loop, so BEFORE_SUM_PLAT and the by-rate sums take lines of all warehouses, while the
    // AFTER_ and BEFORE_SUM_NAL0 sums take chosen ones only.
    const bool restrict = payment.warehouse.isNull() && !scope.allWarehouses;
    for (const PaymentLine &p : ownPaymentLines()) {
        // Without a valid first day there is no period start for a line to precede.
        if (scope.first.isValid() && p.date.date() < scope.first)
            add(QStringLiteral("BEFORE_SUM_PLAT"), p.sum);
        for (const int rate : {20, 18, 10, 0}) {
            // Unlike in EntryRateMatches, a line without a net sum matches no rate here; the
            // article's rate is not consulted.
            const double net = p.sum - std::fabs(p.vat) - std::fabs(p.salesTax);
            // The small-sum rule looks at the paid goods line's sum.
            const bool matches = net != 0
                                 && (std::fabs(std::fabs(p.vat) / net - rate / 100.0) < 0.01
                                     || (rate == 18 && std::fabs(p.paidSum) < 0.59));
            if (!matches)
                continue;
            const QString r = QString::number(rate);
            if (rate != 0)
                add(QStringLiteral("SUM_NAL") + r, std::fabs(p.vat));
            add(QStringLiteral("SUM_OTGR_NAL") + r, p.sum);
            // The goods line's cost is scaled to the part paid: a payment of 60 on a line of 120
            // that cost 80 adds 60 * 80 / 120 = 40. The test avoids a division by zero when no
            // goods line was found.
            add(QStringLiteral("SUM_OTGRUCH_NAL") + r, p.paidSum > 0 ? p.sum * p.paidCost / p.paidSum : 0);
        }
        if (restrict && !chosen(p.warehouse))
            continue;
        const std::optional<int> band = EntryVatBand(p.sum, p.vat, p.salesTax, true);
        const bool bill = p.type == QStringLiteral("С");
        // Takes lines dated no later than the payment, time included, unless they are bills. The
        // test for the BEFORE_SUM_NAL0 sums below is the opposite one, so a line never enters both
        // groups.
        if (p.date <= payment.date && !bill && p.sum != 0) {
            for (const QString &suffix : kBands) {
                if (!inBand(suffix, band))
                    continue;
                add(QStringLiteral("AFTER_SUM_PLAT") + suffix, p.sum);
                if (suffix != QLatin1String("0"))
                    add(QStringLiteral("AFTER_SUM_NAL") + suffix, std::fabs(p.vat));
            }
        }
        // BEFORE_SUM_NAL0 is the total over all bands despite its ending: a line in band 18 adds
        // its VAT to it and to BEFORE_SUM_NAL0_18.
        if (bill || p.date > payment.date) {
            add(QStringLiteral("BEFORE_SUM_NAL0"), std::fabs(p.vat));
            for (const char *suffix : {"10", "18", "20"})
                if (inBand(QLatin1String(suffix), band))
                    add(QStringLiteral("BEFORE_SUM_NAL0_") + QLatin1String(suffix), std::fabs(p.vat));
        }
    }
}

// The source must be set beforehand. The base sums come first because the later steps read them,
// and clearing the map drops the previous source's results along with those given to SetValue.
void TEntrySums::Compute(const QString &f)
{
    d->values.clear();
    m_roubleMargin = m_currencyMargin = 0;
    d->computeBase(f);
    if (d->context == Impl::Context::Payment)
        d->computePaymentSums(f);
    else
        d->computeDocumentSums(f);
    // take removes the internal entries, so Value cannot return them. A payment never sets them,
    // which leaves both its margins at 0.
    m_roubleMargin = d->values.take(QStringLiteral("@ROUBLE"));
    m_currencyMargin = d->values.take(QStringLiteral("@CURRENCY"));
}

// Answers from the current source, and for TRG_NACEN from the margins of the last Compute. A known
// function that does not apply gives 0, while an unknown name gives no value, so the caller can
// tell the two apart.
std::optional<double> TEntrySums::Function(const QString &name, const QVariantList &args)
{
    const bool textArg = !args.isEmpty() && args.first().typeId() == QMetaType::QString;
    if (name == QLatin1String("TRG_NACEN")) {
        // The argument must be stored as a double, so an integer variant gives 0 as well. The
        // value 2 picks the currency margin, any other the rouble margin.
        if (args.isEmpty() || args.first().typeId() != QMetaType::Double)
            return 0.0;
        return args.first().toDouble() == 2 ? m_currencyMargin : m_roubleMargin;
    }
    const bool sales = name == QLatin1String("SUM_SCH");
    if (sales || name == QLatin1String("UCH_DOC")) {
        if (d->context == Impl::Context::Payment)
            return 0.0;
        // A text argument limits the total to lines whose article has exactly that account;
        // without one all lines count. The account is looked up without a warehouse, so the
        // article's first row in scope decides.
        double total = 0;
        for (const TEntryLine &l : d->ownLines())
            if (!textArg || d->article(l.article, QVariant()).account == args.first().toString())
                total += sales ? l.sum : l.cost;
        return total;
    }
    if (name == QLatin1String("SUM_AKCIZ")) {
        if (d->context == Impl::Context::Payment || !textArg)
            return 0.0;
        double total = 0;
        // Here the line's own warehouse picks the article row, unlike the account lookup above,
        // and letter case in the type is ignored.
        for (const TEntryLine &l : d->ownLines())
            if (d->article(l.article, l.warehouse).type.compare(args.first().toString(), Qt::CaseInsensitive) == 0)
                total += l.exciseBase;
        return total;
    }
    return std::nullopt;
}

// Any level other than 1 gives the subgroup. An article without a row in scope gives an empty
// text.
QString TEntrySums::ArticleGroup(const QString &article, int level)
{
    const ArticleRow &row = d->article(article, QVariant());
    return level == 1 ? row.group : row.subgroup;
}

QString TEntrySums::Inn(const QString &code, const std::optional<QString> &name)
{
    // No name at all means a search by code only; an empty name still takes the branch below and
    // has to match.
    if (!name) {
        Query &q = d->prepared(d->innQ, "SELECT PST_B_USER FROM _PARTNER WHERE N_USER = :code");
        q.clearBindings();
        q.bind(QStringLiteral("code"), code);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Code and name must both match, either in the counterparty's row or in one of _PARTNER_PL.
    // Only the first row returned is used, and the result is empty when there is none.
    Query &q = d->prepared(d->innNameQ, "SELECT PST_B_USER FROM _PARTNER WHERE N_USER = :code AND NAME_USER = :name"
                                        " UNION ALL SELECT PST_B_USER FROM _PARTNER_PL WHERE N_USER = :code2"
                                        " AND N_USERPLAT = :name2");
    q.clearBindings();
    q.bind(QStringLiteral("code"), code);
    q.bind(QStringLiteral("name"), *name);
    q.bind(QStringLiteral("code2"), code);
    q.bind(QStringLiteral("name2"), *name);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace tvrx::exchange
