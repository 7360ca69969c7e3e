/*
 * Computes what each organisation owes or is owed: initial debt, movement and payments before the
 * period, and those within it. A Reader made for one run first groups the movement lines into
 * blocks by organisation key, then, when payment is counted by date, replaces the paid values with
 * ones gathered by payment date. Payment rests and partner records follow, and each of these reads
 * may add organisations, so sorting and totalling come last. The request's filter supplies
 * conditions to each query, while the organisation and type choices are tested again in memory
 * before an organisation enters the result.
 */
#include "server/period/SettlementReport.h"

#include "platform/base/Errors.h"
#include "platform/db/DayRange.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace srv {

using mrl::db::SqlCondition;

namespace {

// The one form in which organisations are compared and used as keys: " ab12 " becomes AB12. Each
// map here and the request's organisation filter rely on it, so a code that skips this step would
// miss its block or its partner record.
QString orgKey(const QVariant &code)
{
    return code.toString().trimmed().toUpper().left(8);
}

// One group of the movement query rather than a single line, or a paid amount that found no such
// group (applyPaidByDate).
struct MoveRow : SettlementLine {
    QString article; // goods mode: upper-cased code
    QString articleCode, articleName;
};

struct Partner {
    QString name;
    double debt = 0; // the initial debt in this run's money
    QString kind;    // what the organisation type filter compares, when it applies
    QDate control;
    QVariant credit;
};

// Lines end up in one of two places: summed when neither goods rows nor payment by date are
// wanted, moves otherwise. The other one stays empty, which lets addOrganisation add both without
// counting twice.
struct Block {
    QList<MoveRow> moves;
    SettlementMeasures summed; // the totals of the lines not kept per article
    SettlementPaymentRests rests;
};

// Keeps references to the request and its filter, so both must outlive it. The maps are only added
// to and never cleared, so one object serves one run.
class Reader {
public:
    explicit Reader(const SettlementRequest &r) : m_r(r), m_filter(*r.filter) {}
    Settlement run();

private:
    SqlCondition typeCondition() const;
    SqlCondition movementWhere() const;
    void readMovement();
    void readPaidByDate(bool opening);
    void readPaidRows(const QString &sql, const mrl::db::Params &params, bool opening);
    void applyPaidByDate();
    void readPayments();
    void readPartners();
    bool less(const QString &a, const QString &b) const { return m_r.codeLess ? m_r.codeLess(a, b) : a < b; }
    void addOrganisation(const QString &code, Block &block, Settlement &out) const;

    const SettlementRequest &m_r;
    const SettlementFilter &m_filter;
    bool m_hidden = false, m_typeApplies = false, m_byDate = false;
    // Empty when no type is chosen. Unlike m_typeApplies it does not depend on the organisation
    // item, so with that item set the queries are not narrowed by type but addOrganisation still
    // compares it.
    QString m_letter;
    double m_sumTol = 0, m_qtyTol = 0;
    // Paid by date per key (organisation, kind, article): sum, quantity, currency sum.
    struct Paid {
        QString org, kind, article, articleCode;
        double s = 0, k = 0, v = 0;
    };
    QHash<QString, Paid> m_paid[2]; // 0 the period, 1 the opening
    QHash<QString, Block> m_orgs;
    QHash<QString, Partner> m_partners;
};

// The condition names _partner, so each query that takes it must also join that table when
// m_typeApplies is set.
SqlCondition Reader::typeCondition() const
{
    if (!m_typeApplies)
        return {};
    if (m_r.orgType == 6)
        return SqlCondition::equals(QStringLiteral("_partner.CP_1"), m_r.activity, QStringLiteral("org_act"));
    if (m_r.orgType == 7)
        return SqlCondition::equals(QStringLiteral("_partner.CP_2"), m_r.contactType, QStringLiteral("org_cont"));
    return SqlCondition::equals(QStringLiteral("_partner.MY_ORGANIZ"), m_letter, QStringLiteral("org_type"));
}

// An inner join: lines whose organisation has no partner record drop out, in keeping with
// addOrganisation, which wants a known partner when a type is chosen.
const QString partnerJoin = QStringLiteral(" JOIN _PARTNER _partner ON scl_move.ORG_PREDM = _partner.N_USER");

// The opening and the period in one read: each group says whether it lies before the period.
void Reader::readMovement()
{
    const QString sum = m_r.retail ? QStringLiteral("scl_move.SUM_ROZN") : QStringLiteral("scl_move.SUM_PREDM");
    const bool names = m_r.goods && m_r.goodsNames;
    // The column order is fixed for the reading loop: flag, organisation, document kind, then the
    // article with goods, then the return mark. Without a date filter the flag is a plain 0, so
    // nothing counts as opening.
    QStringList keys{m_r.dateFilter ? QStringLiteral("CASE WHEN scl_move.DATE_PREDM < :org_open THEN 1 ELSE 0 END")
                                    : QStringLiteral("0"),
                     QStringLiteral("scl_move.ORG_PREDM"), QStringLiteral("scl_move.TYPDOCM_PR")};
    if (m_r.goods)
        keys << QStringLiteral("scl_move.NAME_PREDM");
    if (m_r.returns)
        keys << QStringLiteral("scl_move.VOZVRAT_PR");
    // Only the sums of this run's money: roubles (or retail) or the currency.
    QString sql = QStringLiteral("SELECT ") + keys.join(QStringLiteral(", "))
        + QStringLiteral(", SUM(scl_move.KOLC_PREDM), SUM(%1), SUM(scl_move.KOLC_OPL), SUM(%2)")
              .arg(m_r.inCurrency ? QStringLiteral("scl_move.SUM_VALUT") : sum,
                   m_r.inCurrency ? QStringLiteral("scl_move.SUMVAL_OPL") : QStringLiteral("scl_move.SUM_OPL"));
    // The name is not a grouping key, so an aggregate has to pick one when an article's catalogue
    // rows differ between warehouses.
    if (names)
        sql += QStringLiteral(", MAX(scl_artc.NAME_ARTIC)");
    sql += QStringLiteral(" FROM SCL_MOVE scl_move");

    SettlementLineQuery lq;
    // No lower date bound is asked for: the lines before the period are needed for the opening,
    // and the flag column tells them apart.
    lq.upToPeriodEnd = true;
    lq.first = movementWhere();
    SettlementLineFilter f = m_filter.lines(lq);
    if (m_typeApplies)
        f.sql.addJoin(partnerJoin);
    // The names only: a line of an article missing from the catalogue still counts.
    if (names && !f.goodsJoin)
        f.sql.addJoin(QStringLiteral(" LEFT JOIN SCL_ARTC scl_artc ON scl_move.NAME_PREDM = scl_artc.COD_ARTIC"
                                     " AND scl_move.ID_SCLAD = scl_artc.ID_SCLAD"));
    mrl::db::Params params;
    // Bound only when the CASE that uses it is in the text.
    if (m_r.dateFilter)
        params.insert(QStringLiteral("org_open"), mrl::db::StartOfDay(m_r.from));
    // The organisation first, the flag last: the grouping can follow the organisation's index.
    QStringList groups;
    // Columns are grouped by position, counted from 1. With goods and returns there are five keys,
    // which gives GROUP BY 2, 3, 4, 5, 1.
    for (int i = 2; i <= keys.size(); ++i)
        groups << QString::number(i);
    groups << QStringLiteral("1");
    sql += f.sql.joinText() + f.sql.whereClause(m_r.db.dialect(), params) + QStringLiteral(" GROUP BY ")
        + groups.join(QStringLiteral(", "));
    mrl::db::Query q(m_r.db, sql);
    q.bindAll(params);
    q.exec();
    m_orgs.reserve(m_orgs.size() + q.size());
    // The sums start right after the keys. With goods and returns that is column 5: article at 3,
    // return mark at 4, four sums at 5 to 8, article name at 9.
    const int at = keys.size();
    // The lines come grouped by organisation: its block is looked up once.
    QString lastCode;
    // Points into m_orgs, where an insertion may move the blocks; it stays valid because the map
    // is touched only when the code changes, and the pointer is set again at that moment. Rows
    // arriving in another order would cost more lookups but give the same figures.
    Block *block = nullptr;
    // Without goods rows and payments by date the lines are only summed.
    const bool summedOnly = !m_r.goods && !m_byDate;
    while (q.next()) {
        MoveRow r;
        r.opening = q.value(0).toInt() == 1;
        r.kind = q.value(2).toString().trimmed().toUpper();
        if (m_r.goods) {
            r.articleCode = q.value(3).toString().trimmed().left(20);
            r.article = r.articleCode.toUpper();
            if (names)
                r.articleName = q.value(at + 4).toString().left(200);
        }
        // Returns are told apart within the period only; opening rows keep the default mark. The
        // test accepts the flag as a number or as a boolean.
        if (m_r.returns && !r.opening) {
            const QVariant flag = q.value(at - 1);
            r.returned = flag.toInt() == 1 || flag.toBool();
        }
        r.k = q.value(at).toDouble();
        r.s = q.value(at + 1).toDouble();
        r.kp = q.value(at + 2).toDouble();
        r.sp = q.value(at + 3).toDouble();
        // Skipped before the block is looked up, so an organisation with nothing but such rows
        // gets no entry from this read.
        if (!SettlementLineCounts(r, m_byDate))
            continue;
        const QString code = q.value(1).toString();
        if (!block || code != lastCode) {
            lastCode = code;
            block = &m_orgs[orgKey(code)];
        }
        if (summedOnly)
            AddSettlementLine(block->summed, r);
        else
            block->moves << r;
    }
}

// Shared by the movement read and the three queries of readPaidByDate, so that the paid values
// cover the same lines. Kind С is left out, or with bills on is kept where a paid quantity stands:
// a line with KOLC_OPL 3 passes, one with 0 or NULL does not.
SqlCondition Reader::movementWhere() const
{
    SqlCondition where;
    const SqlCondition noBill = SqlCondition::text(QStringLiteral("scl_move.TYPDOCM_PR <> :org_bill"),
                                                   {{QStringLiteral("org_bill"), QStringLiteral("С")}});
    where.add(!m_r.bills ? noBill
                         : SqlCondition::anyOf({noBill, SqlCondition::text(QStringLiteral("scl_move.KOLC_OPL <> 0"))}));
    where.add(typeCondition());
    if (m_r.inCurrency)
        where.add(SqlCondition::equals(QStringLiteral("scl_move.COD_VALUT"), m_r.currency, QStringLiteral("org_valut")));
    return where;
}

// Expects organisation, kind, the article with goods, then sum, quantity and currency sum, in that
// order. Amounts are added up per key, because several queries may return the same key and one of
// them is not grouped.
void Reader::readPaidRows(const QString &sql, const mrl::db::Params &params, bool opening)
{
    mrl::db::Query q(m_r.db, sql);
    q.bindAll(params);
    q.exec();
    const int at = m_r.goods ? 3 : 2;
    while (q.next()) {
        Paid p;
        p.org = orgKey(q.value(0));
        p.kind = q.value(1).toString().trimmed().toUpper();
        if (m_r.goods) {
            p.articleCode = q.value(2).toString().trimmed().left(20);
            p.article = p.articleCode.toUpper();
        }
        p.s = q.value(at).toDouble();
        p.k = q.value(at + 1).toDouble();
        p.v = q.value(at + 2).toDouble();
        // The separator keeps neighbouring parts from running together: AB with C and A with BC
        // would otherwise give the same key. applyPaidByDate builds its key the same way, and the
        // two must stay identical.
        const QString key = p.org + QChar(0x1F) + p.kind + QChar(0x1F) + p.article;
        Paid &sum = m_paid[opening ? 1 : 0][key];
        if (sum.org.isEmpty() && sum.kind.isEmpty()) {
            sum.org = p.org, sum.kind = p.kind, sum.article = p.article, sum.articleCode = p.articleCode;
        }
        sum.s += p.s, sum.k += p.k, sum.v += p.v;
    }
}

// Called once for each side, and only with a date filter, as it needs the period's first day. The
// queries do not overlap: amounts recorded on payment lines, lines that have no payment lines, and
// for the lines that have some, the part those do not cover.
void Reader::readPaidByDate(bool opening)
{
    const mrl::db::Dialect &d = m_r.db.dialect();
    // The payment lines of a document line: same document, article, warehouse, batch and expiry.
    const QString same = QStringLiteral("%1.UNICUM_NUM = scl_move.UNICUM_NUM AND %1.NAME_PREDM = scl_move.NAME_PREDM"
                                        " AND %1.ID_SCLAD = scl_move.ID_SCLAD"
                                        " AND COALESCE(%1.PARTIA, '') = COALESCE(scl_move.PARTIA, '') AND ")
        + d.nullSafeEquals(QStringLiteral("%1.SROK"), QStringLiteral("scl_move.SROK"));
    // The alias is put in for %1 later: the payment lines' columns in the first query, the
    // movement lines' own in the others.
    const QString keys = m_r.goods ? QStringLiteral("%1.ORG_PREDM, %1.TYPDOCM_PR, %1.NAME_PREDM")
                                 : QStringLiteral("%1.ORG_PREDM, %1.TYPDOCM_PR");
    auto dateCondition = [&](const QString &column, const QString &from, const QString &to) {
        return opening ? SqlCondition::text(column + QStringLiteral(" < :") + from, {{from, mrl::db::StartOfDay(m_r.from)}})
                       : mrl::db::DayRangeCondition(column, m_r.from, m_r.to, from, to);
    };
    const QString docJoin = QStringLiteral(" JOIN SCL_NAKL scl_nakl ON scl_move.UNICUM_NUM = scl_nakl.UNICUM_NUM");
    auto finish = [&](SettlementLineFilter &f) {
        if (m_typeApplies)
            f.sql.addJoin(partnerJoin);
    };

    // Paid through payment documents, by the payments' dates.
    {
        SqlCondition where = movementWhere();
        where.add(SqlCondition::equals(QStringLiteral("scl_plat.UCHET_MOVE"), true, QStringLiteral("org_um")));
        where.add(dateCondition(QStringLiteral("scl_plat.DATE_P_POR"), QStringLiteral("org_pf"), QStringLiteral("org_pl")));
        SettlementLineQuery fo;
        // With this kind ParamSettlementFilter adds no condition on the line's date, so the
        // payment's date alone picks the side: goods moved in February and paid for in March count
        // as paid in March.
        fo.docKind = 10;
        fo.first = where;
        SettlementLineFilter f = m_filter.lines(fo);
        finish(f);
        mrl::db::Params params;
        const QString sql = QStringLiteral("SELECT ") + keys.arg(QStringLiteral("scl_pmov"))
            + QStringLiteral(", SUM(scl_pmov.SUM_PREDM), SUM(scl_pmov.KOLC_PREDM), SUM(scl_pmov.SUM_VALUT) FROM SCL_MOVE scl_move"
                             " JOIN SCL_PMOV scl_pmov ON ")
            + same.arg(QStringLiteral("scl_pmov"))
            + QStringLiteral(" JOIN SCL_PLAT scl_plat ON scl_plat.UNICUM_PLT = scl_pmov.UNICUM_PLT") + f.sql.joinText()
            + f.sql.whereClause(d, params) + QStringLiteral(" GROUP BY ") + keys.arg(QStringLiteral("scl_pmov"));
        readPaidRows(sql, params, opening);
    }
    // Paid without a payment document, by the document's date of payment.
    {
        // The NOT EXISTS test keeps a line with payment lines out of here; its amounts were
        // already taken by the query above.
        SqlCondition where = movementWhere();
        where.add(dateCondition(QStringLiteral("scl_nakl.OPLTDATE"), QStringLiteral("org_of"), QStringLiteral("org_ol")));
        where.add(SqlCondition::equals(QStringLiteral("scl_move.OPLATA_SCH"), true, QStringLiteral("org_paid")));
        where.add(SqlCondition::text(QStringLiteral("NOT EXISTS (SELECT 1 FROM SCL_PMOV p WHERE ") + same.arg(QStringLiteral("p"))
                                     + QLatin1Char(')')));
        SettlementLineQuery fo;
        fo.docKind = 0;
        // Asked for on both sides: the line's own date is bounded only by the period's end, and
        // OPLTDATE decides between opening and period.
        fo.upToPeriodEnd = true;
        fo.first = where;
        SettlementLineFilter f = m_filter.lines(fo);
        f.sql.addJoin(docJoin);
        finish(f);
        mrl::db::Params params;
        const QString sql = QStringLiteral("SELECT ") + keys.arg(QStringLiteral("scl_move"))
            + QStringLiteral(", SUM(scl_move.SUM_OPL), SUM(scl_move.KOLC_OPL), SUM(scl_move.SUMVAL_OPL) FROM SCL_MOVE scl_move")
            + f.sql.joinText() + f.sql.whereClause(d, params) + QStringLiteral(" GROUP BY ") + keys.arg(QStringLiteral("scl_move"));
        readPaidRows(sql, params, opening);
    }
    // Paid partly through payment documents and partly without: what the payment lines do not cover.
    if (m_r.combined) {
        const auto covered = [&](const char *column) {
            return QStringLiteral("(SELECT SUM(p.%1) FROM SCL_PMOV p WHERE ").arg(QLatin1String(column)) + same.arg(QStringLiteral("p"))
                + QLatin1Char(')');
        };
        // A paid quantity of 10 with payment lines of 4 and 3 leaves 3. Full cover leaves 0 and
        // fails the threshold below. Without payment lines the subquery is NULL, the comparison is
        // not true, and the line is not counted here again.
        const QString qtyLeft = QStringLiteral("scl_move.KOLC_OPL - ") + covered("KOLC_PREDM");
        const QString sumLeft = QStringLiteral("scl_move.SUM_OPL - ") + covered("SUM_PREDM");
        const QString curLeft = QStringLiteral("scl_move.SUMVAL_OPL - ") + covered("SUM_VALUT");
        SqlCondition where = movementWhere();
        where.add(dateCondition(QStringLiteral("scl_nakl.OPLTDATE"), QStringLiteral("org_cf"), QStringLiteral("org_cl")));
        where.add(SqlCondition::equals(QStringLiteral("scl_move.OPLATA_SCH"), true, QStringLiteral("org_cpaid")));
        where.add(SqlCondition::text(QStringLiteral("ABS(%1) > 0.000001").arg(qtyLeft)));
        // Besides the quantity, the money of this run must have a remainder too. A run with
        // neither currency nor sums takes nothing from this query.
        if (m_r.inCurrency)
            where.add(SqlCondition::text(QStringLiteral("ABS(%1) > 0.000001").arg(curLeft)));
        else if (m_r.sums)
            where.add(SqlCondition::text(QStringLiteral("ABS(%1) > 0.000001").arg(sumLeft)));
        else
            where.add(SqlCondition::text(QStringLiteral("1 = 0")));
        SettlementLineQuery fo;
        fo.docKind = 0;
        // Here the line's own date has to fit the side as well: before the period for the opening,
        // up to its end otherwise.
        fo.beforePeriod = opening;
        fo.upToPeriodEnd = !opening;
        fo.first = where;
        SettlementLineFilter f = m_filter.lines(fo);
        f.sql.addJoin(docJoin);
        finish(f);
        mrl::db::Params params;
        // One row per line, with no grouping; readPaidRows does the adding. Figures not wanted are
        // selected as 0 so that the column positions hold.
        const QString sql = QStringLiteral("SELECT ") + keys.arg(QStringLiteral("scl_move")) + QStringLiteral(", ")
            + (m_r.sums && !m_r.inCurrency ? sumLeft : QStringLiteral("0")) + QStringLiteral(", ")
            + (m_r.quantities ? qtyLeft : QStringLiteral("0")) + QStringLiteral(", ")
            + (m_r.sums && m_r.inCurrency ? curLeft : QStringLiteral("0")) + QStringLiteral(" FROM SCL_MOVE scl_move")
            + f.sql.joinText() + f.sql.whereClause(d, params);
        readPaidRows(sql, params, opening);
    }
}

// The paid values of each key go to its first movement row; a key that
// only the payments have becomes a row of its own.
void Reader::applyPaidByDate()
{
    for (int side = 0; side < 2; ++side) {
        const bool opening = side == 1;
        QSet<QString> used;
        for (auto org = m_orgs.begin(); org != m_orgs.end(); ++org)
            for (MoveRow &r : org->moves) {
                const QString &code = org.key();
                if (r.opening != opening)
                    continue;
                // The paid values read with the lines are dropped for each row of this side, so a
                // row without a payment in these dates ends at 0.
                r.kp = r.sp = 0;
                const QString key = code + QChar(0x1F) + r.kind + QChar(0x1F) + r.article;
                // Several rows can share a key, for instance returned and not returned lines of
                // one article. A paid sum of 500 goes to the first and the second stays at 0;
                // giving it to both would count 1000.
                if (used.contains(key))
                    continue;
                const auto found = m_paid[side].constFind(key);
                if (found == m_paid[side].cend())
                    continue;
                used.insert(key);
                r.kp = found->k;
                r.sp = m_r.inCurrency ? found->v : found->s;
            }
        // Such a key arises when goods moved before the period are paid for within it. The
        // insertion into m_orgs, which may create an organisation, has to wait until the loop over
        // that map is over.
        for (auto it = m_paid[side].cbegin(); it != m_paid[side].cend(); ++it) {
            if (used.contains(it.key()))
                continue;
            MoveRow r;
            r.opening = opening;
            r.kind = it->kind;
            r.article = it->article;
            r.articleCode = it->articleCode;
            r.kp = it->k;
            r.sp = m_r.inCurrency ? it->v : it->s;
            m_orgs[it->org].moves << r;
        }
    }
}

// The opening and the period in one read, as for the lines.
void Reader::readPayments()
{
    // A goods or document item the payments do not have: no payment counts.
    if (!m_r.paymentsCounted)
        return;
    const bool dateFilter = m_r.dateFilter;
    SqlCondition where = SqlCondition::equals(QStringLiteral("scl_plat.UCHET_MOVE"), true, QStringLiteral("org_um"));
    where.add(typeCondition());
    if (m_r.inCurrency)
        where.add(SqlCondition::equals(QStringLiteral("scl_plat.COD_VALUT"), m_r.currency,
                                       QStringLiteral("org_pvalut")));
    // The closing kinds keep their own rules for payments in the filter; any other kind reads as
    // 10.
    const int kind = m_r.kind == 17 || m_r.kind == 18 ? m_r.kind : 10;
    // With a period the filter is asked for everything up to its end, and the CASE expressions
    // below split that at the first day.
    mrl::db::SqlFilter f = m_filter.payments(kind, dateFilter, where);
    if (m_typeApplies)
        f.addJoin(QStringLiteral(" JOIN _PARTNER _partner ON scl_plat.ORG_PREDM = _partner.N_USER"));
    mrl::db::Params params;
    if (dateFilter)
        params.insert(QStringLiteral("org_popen"), mrl::db::StartOfDay(m_r.from));
    // One group per organisation with its rests received and paid, before
    // the period and in it, side by side: grouped by the organisation alone
    // the engine can read the payments in the order of its index and sort
    // nothing, and each organisation's block is looked up once.
    // Each payment goes to one of the four sums and is a null for the other
    // three, which skip it: the engine adds one value a payment, as a plain
    // grouping does (a group of nulls alone reads as 0).
    const QString rest = m_r.inCurrency ? QStringLiteral("scl_plat.NOTOVARVAL") : QStringLiteral("scl_plat.NOTOVAROST");
    params.insert(QStringLiteral("org_recv"), true);
    // Without a date filter the opening sums are a literal 0 and the whole rest belongs to the
    // period. A NULL TYPE_POR goes to the ELSE branch and so counts as paid, not received.
    const auto sum = [&](bool opening, bool received) {
        QString part = rest;
        if (dateFilter)
            part = opening ? QStringLiteral("CASE WHEN scl_plat.DATE_P_POR < :org_popen THEN %1 END").arg(rest)
                           : QStringLiteral("CASE WHEN scl_plat.DATE_P_POR < :org_popen THEN NULL ELSE %1 END").arg(rest);
        else if (opening)
            return QStringLiteral("0");
        return received ? QStringLiteral("SUM(CASE WHEN scl_plat.TYPE_POR = :org_recv THEN %1 END)").arg(part)
                        : QStringLiteral("SUM(CASE WHEN scl_plat.TYPE_POR = :org_recv THEN NULL ELSE %1 END)").arg(part);
    };
    const QString sql = QStringLiteral("SELECT scl_plat.ORG_PREDM, ") + sum(true, false) + QStringLiteral(", ") + sum(true, true)
        + QStringLiteral(", ") + sum(false, false) + QStringLiteral(", ") + sum(false, true) + QStringLiteral(" FROM SCL_PLAT scl_plat")
        + f.joinText() + f.whereClause(m_r.db.dialect(), params) + QStringLiteral(" GROUP BY scl_plat.ORG_PREDM");
    mrl::db::Query q(m_r.db, sql);
    q.bindAll(params);
    q.exec();
    m_orgs.reserve(m_orgs.size() + q.size());
    while (q.next()) {
        // Before the period paid and received, in it paid and received.
        double v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = q.value(i + 1).toDouble();
        // An organisation whose four sums are all 0 gets no block from its payments.
        if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0)
            continue;
        SettlementPaymentRests &rests = m_orgs[orgKey(q.value(0))].rests;
        // The index encodes both marks: 0 and 1 lie before the period, and odd ones are received.
        // So v[1] is received before the period and v[2] is paid within it.
        for (int i = 0; i < 4; ++i)
            if (v[i] != 0)
                rests.add(i < 2, i % 2 == 1, v[i]);
    }
}

void Reader::readPartners()
{
    // Only the columns this run asks about: the currency's and the type's when they apply.
    const bool byType = !m_letter.isEmpty();
    QString sql = QStringLiteral("SELECT N_USER, NAME_USER, KNTRS_USER, KREDIT, ")
        + (m_r.inCurrency ? QStringLiteral("DOLGVALUT, VALUTA") : QStringLiteral("DOLG"));
    if (byType)
        sql += m_r.orgType == 6 ? QStringLiteral(", CP_1") : m_r.orgType == 7 ? QStringLiteral(", CP_2") : QStringLiteral(", MY_ORGANIZ");
    sql += QStringLiteral(" FROM _PARTNER _partner");
    mrl::db::Params params;
    // An organisation left out by this condition gets no Partner entry, and addOrganisation then
    // treats it as unknown: no name, no initial debt, and no place in the result when a type is
    // chosen.
    const QString cond = m_filter.partners().render(m_r.db.dialect(), params);
    if (!cond.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond;
    mrl::db::Query q(m_r.db, sql);
    q.bindAll(params);
    q.exec();
    // Four fixed columns come first, then one debt column, or two in a currency run, which puts
    // the type at 5 or 6.
    const int kindAt = m_r.inCurrency ? 6 : 5;
    const bool initialDebts = !m_r.documentFilters;
    m_partners.reserve(q.size());
    while (q.next()) {
        Partner p;
        const QString code = orgKey(q.value(0));
        p.name = q.value(1).toString();
        p.control = q.value(2).toDate();
        p.credit = q.value(3);
        // A debt in another currency than the run's stays 0. VALUTA is upper-cased before the
        // comparison, so the request's currency has to be in upper case.
        if (!m_r.inCurrency)
            p.debt = q.value(4).toDouble();
        else if (q.value(5).toString().trimmed().toUpper() == m_r.currency)
            p.debt = q.value(4).toDouble();
        // The activity and contact type are kept untrimmed, since addOrganisation compares them
        // exactly with the request's values; only the letter is trimmed.
        if (byType)
            p.kind = m_r.orgType == 6 || m_r.orgType == 7 ? q.value(kindAt).toString() : q.value(kindAt).toString().trimmed();
        // An initial debt is reported without documents, and only without document filters.
        if (initialDebts && std::abs(p.debt) > m_sumTol && m_r.organisations.passes(code))
            m_orgs[code]; // an organisation of its initial debt alone
        // If two records give the same key, the later one replaces the earlier.
        m_partners.emplace(code, std::move(p));
    }
}

// Tests the organisation once more, since the queries may have been read without the type
// condition. Then it builds the total from the initial debt, the payment rests and the lines.
void Reader::addOrganisation(const QString &code, Block &block, Settlement &out) const
{
    const auto found = m_partners.constFind(code);
    const bool known = found != m_partners.cend();
    bool included = m_r.organisations.passes(code);
    if (!m_letter.isEmpty())
        included = included && known
            && found->kind == (m_r.orgType == 6 ? m_r.activity : m_r.orgType == 7 ? m_r.contactType : m_letter);
    if (!included)
        return;
    SettlementOrganisation org;
    org.code = code;
    org.known = known;
    // The closing kinds take the initial debt only when the request asks for it, and with document
    // filters it is left out for all kinds.
    if (known && !m_r.documentFilters && (!m_hidden || m_r.countInitialDebts))
        org.initial = found->debt;
    org.initialShown = std::abs(org.initial) > m_sumTol;
    SettlementMeasures &total = org.total;
    total.open += org.initial;
    org.name = known ? found->name.left(200) : QString();
    if (!m_hidden && known) {
        org.controlDate = found->control;
        org.creditLimit = found->credit;
    }
    org.rests = block.rests;
    if (block.rests.any())
        block.rests.measuresInto(total);
    if (m_r.goods) {
        const auto codeLess = [this](const QString &a, const QString &b) { return less(a, b); };
        // The map takes two articles as one when neither sorts before the other, so the request's
        // codeLess must be a strict ordering that tells different codes apart.
        std::map<QString, SettlementArticle, decltype(codeLess)> articles(codeLess);
        for (const MoveRow &r : std::as_const(block.moves)) {
            SettlementArticle &a = articles[r.article];
            // The first filled code and name win. A row made from a payment alone has no name, so
            // a later row may still supply it.
            if (a.code.isEmpty())
                a.code = r.articleCode;
            if (a.name.isEmpty())
                a.name = r.articleName;
            AddSettlementLine(a.m, r);
        }
        // The total is added up from the articles, not from the lines again. Articles without a
        // figure to show are kept and only marked.
        for (auto &[key, a] : articles) {
            total.add(a.m);
            a.shown = AnySettlementFigure(a.m, m_sumTol, m_qtyTol);
            org.articles << a;
        }
    } else {
        total.add(block.summed);
        for (const MoveRow &r : std::as_const(block.moves))
            AddSettlementLine(total, r);
    }
    // An organisation with nothing above the tolerances is still returned, with shown off.
    org.shown = AnySettlementFigure(total, m_sumTol, m_qtyTol);
    out.organisations.push_back(std::move(org));
}

Settlement Reader::run()
{
    if (!m_r.filter)
        throw mrl::InternalError(QStringLiteral("Расчетам с организациями не задан отбор"));
    m_hidden = m_r.kind == 17 || m_r.kind == 18;
    m_letter = SettlementTypeLetter(m_r.orgType);
    // These settings must be ready before the first read: an organisation item switches the type
    // condition off in the queries, and readPartners needs the letter and the sum tolerance.
    m_typeApplies = !m_r.organisationItem && m_r.orgType != 0;
    m_sumTol = SettlementTolerance(m_r.inCurrency ? m_r.currencyDecimals : m_r.decimals.sums);
    m_qtyTol = SettlementTolerance(m_r.decimals.quantities);
    // Payment by date means nothing without a period, so without one the paid values stay as read
    // with the lines.
    m_byDate = m_r.paidByDate && m_r.dateFilter;
    readMovement();
    // The movement rows must be there already, and both sides must be read before the paid values
    // are handed out.
    if (m_byDate) {
        readPaidByDate(true);
        readPaidByDate(false);
        applyPaidByDate();
    }
    readPayments();
    readPartners();

    // The codes are collected only now because the payments and the initial debts may have added
    // organisations without any movement.
    QStringList codes = m_orgs.keys();
    if (m_r.sortCodes)
        m_r.sortCodes(codes);
    else
        std::sort(codes.begin(), codes.end(), [this](const QString &a, const QString &b) { return less(a, b); });
    Settlement out;
    out.organisations.reserve(codes.size());
    for (const QString &code : codes)
        addOrganisation(code, m_orgs[code], out);
    return out;
}

} // namespace

// Expects the code in the form orgKey gives and the filter's code in upper case; letters are
// compared as they stand.
bool SettlementOrgFilter::passes(const QString &c) const
{
    if (!on)
        return true;
    // Exact takes precedence over prefix. In both forms the double quote and the underscore are
    // ordinary characters.
    if (exact)
        return c == code;
    if (prefix)
        return c.startsWith(code);
    // A double quote of the filter stands for any one character.
    for (qsizetype at = 0; at + code.size() <= c.size(); ++at) {
        // Tries the filter at each offset: A"3 is found in XA73 from the second character on. An
        // empty filter matches at once, and one longer than the code never does.
        bool same = true;
        for (qsizetype i = 0; i < code.size() && same; ++i)
            same = code[i] == QLatin1Char('"') || code[i] == QLatin1Char('_') || code[i] == c[at + i];
        if (same)
            return true;
    }
    return false;
}

// Types 6 and 7 share a letter that is never compared: their test uses the activity or the contact
// type, and the letter only shows that a type is chosen. Outside 1 to 7 the result is empty, and
// addOrganisation then makes no type test.
QString SettlementTypeLetter(int type)
{
    static const char *const letters[] = {"П", "Д", "Т", "К", "Я"};
    return type >= 1 && type <= 5 ? QString::fromUtf8(letters[type - 1]) : type >= 6 && type <= 7 ? QStringLiteral("О")
                                                                                                      : QString();
}

Settlement ReadSettlement(const SettlementRequest &request)
{
    return Reader(request).run();
}

} // namespace srv
