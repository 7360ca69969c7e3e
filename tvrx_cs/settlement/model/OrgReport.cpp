#include "tvrx_cs/settlement/model/OrgReport.h"

#include "tvrx_cs/core/model/CodeOrder.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <cmath>
#include <algorithm>
#include <map>

namespace tvrx {

namespace {

using mrl::data::FieldType;

struct OrgCodeLess {
    bool operator()(const QString &a, const QString &b) const { return CompareCodes(a, b) < 0; }
};

// The decimals of a period-closing run: 10 for the run, then the user's again.
class OrgReportDecimalsGuard {
public:
    explicit OrgReportDecimalsGuard(bool on) : m_saved(DecimalsSettings()), m_on(on)
    {
        if (on)
            SetDecimalsSettings({10, 10, 10, m_saved.razdtriad});
    }
    ~OrgReportDecimalsGuard()
    {
        if (m_on)
            SetDecimalsSettings(m_saved);
    }
    OrgReportDecimalsGuard(const OrgReportDecimalsGuard &) = delete;
    OrgReportDecimalsGuard &operator=(const OrgReportDecimalsGuard &) = delete;

private:
    TDecimalsSettings m_saved;
    bool m_on;
};

QString orgKey(const QVariant &code)
{
    return code.toString().trimmed().toUpper().left(8);
}

using srv::SettlementMeasures;

struct OrgMoveRow : srv::SettlementLine {
    QString article;  // goods mode: upper-cased code
    QString articleCode, articleName;
};

struct OrgArticle {
    QString code, name;
    SettlementMeasures m;
};

struct OrgPartner {
    QString name;
    double debt = 0, currencyDebt = 0;
    QString type, currency, activity, contact;
    QDate control;
    QVariant credit;
};

struct OrgBlock {
    QList<OrgMoveRow> moves;
    SettlementMeasures summed; // the totals of the lines not kept as rows
    srv::SettlementPaymentRests rests; // non-goods parts
    bool fromPartners = false;
};

// The row's values of M, rounded by the run's decimals.
void fillOrgValues(TOrgReportRow &row, const SettlementMeasures &m)
{
    const TDecimalsSettings d = DecimalsSettings();
    row.v = srv::SettlementValuesOf(m, {d.Znak_drb, d.Colc_drb});
    row.hasValues = true;
}

bool anyOrgItem(const IFilterMenu &menu, std::initializer_list<const char *> items)
{
    for (const char *i : items)
        if (menu.IsChecked(QLatin1String(i)))
            return true;
    return false;
}

QString firstUpper(const QString &name)
{
    const QString low = name.toLower();
    return low.isEmpty() ? low : low.left(1).toUpper() + low.mid(1);
}

// The main window's organisation item over a code, as the server applies it.
bool orgPassesFilter(const QString &code, const IFilterMenu &menu, const TOtborValues &v)
{
    if (!menu.IsChecked(QStringLiteral("N38")) || v.OrgFullOnly)
        return true;
    const QString want = v.OrgCode.trimmed().toUpper();
    if (v.OrgExact)
        return code == want;
    if (v.OrgPrefix)
        return code.startsWith(want);
    // A double quote of the filter stands for any one character.
    for (qsizetype at = 0; at + want.size() <= code.size(); ++at) {
        bool same = true;
        for (qsizetype i = 0; i < want.size() && same; ++i)
            same = want[i] == QLatin1Char('"') || want[i] == QLatin1Char('_') || want[i] == code[at + i];
        if (same)
            return true;
    }
    return false;
}

// The type letters of "Тип организации" 1 to 5.
QString orgTypeLetter(int type)
{
    static const char *const letters[] = {"П", "Д", "Т", "К", "Я"};
    return type >= 1 && type <= 5 ? QString::fromUtf8(letters[type - 1]) : type >= 6 && type <= 7 ? QStringLiteral("О")
                                                                                                      : QString();
}

class OrgReportBuilder {
public:
    explicit OrgReportBuilder(const TOrgReportRequest &r) : m_r(r), m_o(r.options) {}

    TOrgReport run();

private:
    const IFilterMenu &menu() const { return *m_r.journal.menu; }
    const TOtborValues &values() const { return *m_r.journal.values; }
    bool checked(const char *item) const { return menu().IsChecked(QLatin1String(item)); }
    SqlCondition typeCondition(const QString &partner) const;
    void readMovement();
    void readPayments();
    void readPartners();
    SqlCondition movementWhere() const;
    void readPaidByDate(bool opening);
    void readPaidRows(const QString &sql, const mrl::db::Params &params, bool opening);
    void applyPaidByDate();
    void emitOrganisation(const QString &code, OrgBlock &block, TOrgReport &out);
    void appendTotals(TOrgReport &out);

    const TOrgReportRequest &m_r;
    const TOrgReportOptions &m_o;
    bool m_hidden = false, m_currency = false, m_goods = false, m_noDocFilters = true, m_typeApplies = false;
    QString m_letter;
    double m_sumTol = 0, m_qtyTol = 0;
    bool m_byDate = false; // payments counted by their own dates
    // Paid by date per key (organisation, kind, article): sum, quantity, currency sum.
    struct OrgPaid {
        QString org, kind, article, articleCode, articleName;
        double s = 0, k = 0, v = 0;
    };
    QHash<QString, OrgPaid> m_paid[2]; // 0 the period, 1 the opening
    // By code; put in the program's order of codes once, after all is read.
    QHash<QString, OrgBlock> m_orgs;
    QHash<QString, OrgPartner> m_partners;
    SettlementMeasures m_total;
    double m_debts = 0, m_overpayments = 0;
};

SqlCondition OrgReportBuilder::typeCondition(const QString &partner) const
{
    if (!m_typeApplies)
        return {};
    if (m_o.orgType == 6)
        return SqlCondition::equals(partner + QStringLiteral(".CP_1"), m_o.activity, QStringLiteral("org_act"));
    if (m_o.orgType == 7)
        return SqlCondition::equals(partner + QStringLiteral(".CP_2"), m_o.contactType, QStringLiteral("org_cont"));
    return SqlCondition::equals(partner + QStringLiteral(".MY_ORGANIZ"), m_letter, QStringLiteral("org_type"));
}

// The opening and the period in one read: each group says whether it lies before the period.
void OrgReportBuilder::readMovement()
{
    const bool dateFilter = menu().IsEnabled(QStringLiteral("N66"));
    const QString sum = m_o.retail ? QStringLiteral("scl_move.SUM_ROZN") : QStringLiteral("scl_move.SUM_PREDM");
    const bool names = m_goods && m_o.goodsName;
    QStringList keys{dateFilter ? QStringLiteral("CASE WHEN scl_move.DATE_PREDM < :org_open THEN 1 ELSE 0 END")
                                : QStringLiteral("0"),
                     QStringLiteral("scl_move.ORG_PREDM"), QStringLiteral("scl_move.TYPDOCM_PR")};
    if (m_goods)
        keys << QStringLiteral("scl_move.NAME_PREDM");
    if (m_o.returns)
        keys << QStringLiteral("scl_move.VOZVRAT_PR");
    // Only the sums of this run's money: roubles (or retail) or the currency.
    QString sql = QStringLiteral("SELECT ") + keys.join(QStringLiteral(", "))
        + QStringLiteral(", SUM(scl_move.KOLC_PREDM), SUM(%1), SUM(scl_move.KOLC_OPL), SUM(%2)")
              .arg(m_currency ? QStringLiteral("scl_move.SUM_VALUT") : sum,
                   m_currency ? QStringLiteral("scl_move.SUMVAL_OPL") : QStringLiteral("scl_move.SUM_OPL"));
    if (names)
        sql += QStringLiteral(", MAX(scl_artc.NAME_ARTIC)");
    sql += QStringLiteral(" FROM SCL_MOVE scl_move");

    TJournalFilterOptions fo;
    fo.docKind = 0;
    fo.order = 255;
    fo.upToPeriodEnd = true;
    fo.first = movementWhere();
    TJournalFilter f = BuildJournalFilterSQL(m_r.journal, fo);
    if (m_typeApplies)
        f.sql.addJoin(QStringLiteral(" JOIN _PARTNER _partner ON scl_move.ORG_PREDM = _partner.N_USER"));
    // The names only: a line of an article missing from the catalogue still counts.
    if (names && !f.goodsJoin)
        f.sql.addJoin(QStringLiteral(" LEFT JOIN SCL_ARTC scl_artc ON scl_move.NAME_PREDM = scl_artc.COD_ARTIC"
                                     " AND scl_move.ID_SCLAD = scl_artc.ID_SCLAD"));
    mrl::db::Params params;
    if (dateFilter)
        params.insert(QStringLiteral("org_open"), StartOfDay(values().DateFrom));
    // The organisation first, the flag last: the grouping can follow the organisation's index.
    QStringList groups;
    for (int i = 2; i <= keys.size(); ++i)
        groups << QString::number(i);
    groups << QStringLiteral("1");
    sql += f.sql.joinText() + f.sql.whereClause(m_r.db.dialect(), params) + QStringLiteral(" GROUP BY ")
        + groups.join(QStringLiteral(", "));
    mrl::db::Query q(m_r.db, sql);
    q.bindAll(params);
    q.exec();
    const int at = keys.size();
    // The lines come grouped by organisation: its block is looked up once.
    QString lastCode;
    OrgBlock *block = nullptr;
    // Without goods rows and payments by date the lines are only summed.
    const bool summedOnly = !m_goods && !m_byDate;
    while (q.next()) {
        OrgMoveRow r;
        r.opening = q.value(0).toInt() == 1;
        r.kind = q.value(2).toString().trimmed().toUpper();
        if (m_goods) {
            r.articleCode = q.value(3).toString().trimmed().left(20);
            r.article = r.articleCode.toUpper();
            if (names)
                r.articleName = q.value(at + 4).toString().left(200);
        }
        if (m_o.returns && !r.opening) {
            const QVariant flag = q.value(at - 1);
            r.returned = flag.toInt() == 1 || flag.toBool();
        }
        r.k = q.value(at).toDouble();
        r.s = q.value(at + 1).toDouble();
        r.kp = q.value(at + 2).toDouble();
        r.sp = q.value(at + 3).toDouble();
        // A fully paid opening line adds nothing; bills stay, their payments count.
        if (!srv::SettlementLineCounts(r, m_byDate))
            continue;
        const QString code = q.value(1).toString();
        if (!block || code != lastCode) {
            lastCode = code;
            block = &m_orgs[orgKey(code)];
        }
        if (summedOnly)
            srv::AddSettlementLine(block->summed, r);
        else
            block->moves << r;
    }
}

SqlCondition OrgReportBuilder::movementWhere() const
{
    SqlCondition where;
    const SqlCondition noBill = SqlCondition::text(QStringLiteral("scl_move.TYPDOCM_PR <> :org_bill"),
                                                   {{QStringLiteral("org_bill"), QStringLiteral("С")}});
    where.add(m_o.bills == 0 ? noBill
                             : SqlCondition::anyOf({noBill, SqlCondition::text(QStringLiteral("scl_move.KOLC_OPL <> 0"))}));
    where.add(typeCondition(QStringLiteral("_partner")));
    if (m_currency)
        where.add(SqlCondition::equals(QStringLiteral("scl_move.COD_VALUT"), OrgReportState().currency,
                                       QStringLiteral("org_valut")));
    return where;
}

void OrgReportBuilder::readPaidRows(const QString &sql, const mrl::db::Params &params, bool opening)
{
    mrl::db::Query q(m_r.db, sql);
    q.bindAll(params);
    q.exec();
    const int at = m_goods ? 3 : 2;
    while (q.next()) {
        OrgPaid p;
        p.org = orgKey(q.value(0));
        p.kind = q.value(1).toString().trimmed().toUpper();
        if (m_goods) {
            p.articleCode = q.value(2).toString().trimmed().left(20);
            p.article = p.articleCode.toUpper();
        }
        p.s = q.value(at).toDouble();
        p.k = q.value(at + 1).toDouble();
        p.v = q.value(at + 2).toDouble();
        const QString key = p.org + QChar(0x1F) + p.kind + QChar(0x1F) + p.article;
        OrgPaid &sum = m_paid[opening ? 1 : 0][key];
        if (sum.org.isEmpty() && sum.kind.isEmpty()) {
            sum.org = p.org, sum.kind = p.kind, sum.article = p.article, sum.articleCode = p.articleCode;
        }
        sum.s += p.s, sum.k += p.k, sum.v += p.v;
    }
}

void OrgReportBuilder::readPaidByDate(bool opening)
{
    const mrl::db::Dialect &d = m_r.db.dialect();
    const TOtborValues &v = values();
    // The payment lines of a document line: same document, article, warehouse, batch and expiry.
    const QString same = QStringLiteral("%1.UNICUM_NUM = scl_move.UNICUM_NUM AND %1.NAME_PREDM = scl_move.NAME_PREDM"
                                        " AND %1.ID_SCLAD = scl_move.ID_SCLAD"
                                        " AND COALESCE(%1.PARTIA, '') = COALESCE(scl_move.PARTIA, '') AND ")
        + d.nullSafeEquals(QStringLiteral("%1.SROK"), QStringLiteral("scl_move.SROK"));
    const QString keys = m_goods ? QStringLiteral("%1.ORG_PREDM, %1.TYPDOCM_PR, %1.NAME_PREDM")
                                 : QStringLiteral("%1.ORG_PREDM, %1.TYPDOCM_PR");
    auto dateCondition = [&](const QString &column, const QString &from, const QString &to) {
        return opening ? SqlCondition::text(column + QStringLiteral(" < :") + from, {{from, StartOfDay(v.DateFrom)}})
                       : DayRangeCondition(column, v.DateFrom, v.DateTo, from, to);
    };
    const QString docJoin = QStringLiteral(" JOIN SCL_NAKL scl_nakl ON scl_move.UNICUM_NUM = scl_nakl.UNICUM_NUM");
    auto finish = [&](TJournalFilter &f) {
        if (m_typeApplies)
            f.sql.addJoin(QStringLiteral(" JOIN _PARTNER _partner ON scl_move.ORG_PREDM = _partner.N_USER"));
    };

    // Paid through payment documents, by the payments' dates.
    {
        SqlCondition where = movementWhere();
        where.add(SqlCondition::equals(QStringLiteral("scl_plat.UCHET_MOVE"), true, QStringLiteral("org_um")));
        where.add(dateCondition(QStringLiteral("scl_plat.DATE_P_POR"), QStringLiteral("org_pf"), QStringLiteral("org_pl")));
        TJournalFilterOptions fo;
        fo.docKind = 10;
        fo.first = where;
        TJournalFilter f = BuildJournalFilterSQL(m_r.journal, fo);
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
        SqlCondition where = movementWhere();
        where.add(dateCondition(QStringLiteral("scl_nakl.OPLTDATE"), QStringLiteral("org_of"), QStringLiteral("org_ol")));
        where.add(SqlCondition::equals(QStringLiteral("scl_move.OPLATA_SCH"), true, QStringLiteral("org_paid")));
        where.add(SqlCondition::text(QStringLiteral("NOT EXISTS (SELECT 1 FROM SCL_PMOV p WHERE ") + same.arg(QStringLiteral("p"))
                                     + QLatin1Char(')')));
        TJournalFilterOptions fo;
        fo.docKind = 0;
        fo.upToPeriodEnd = true;
        fo.first = where;
        TJournalFilter f = BuildJournalFilterSQL(m_r.journal, fo);
        f.sql.addJoin(docJoin);
        finish(f);
        mrl::db::Params params;
        const QString sql = QStringLiteral("SELECT ") + keys.arg(QStringLiteral("scl_move"))
            + QStringLiteral(", SUM(scl_move.SUM_OPL), SUM(scl_move.KOLC_OPL), SUM(scl_move.SUMVAL_OPL) FROM SCL_MOVE scl_move")
            + f.sql.joinText() + f.sql.whereClause(d, params) + QStringLiteral(" GROUP BY ") + keys.arg(QStringLiteral("scl_move"));
        readPaidRows(sql, params, opening);
    }
    // Paid partly through payment documents and partly without: what the payment lines do not cover.
    if (m_o.combined) {
        const auto covered = [&](const char *column) {
            return QStringLiteral("(SELECT SUM(p.%1) FROM SCL_PMOV p WHERE ").arg(QLatin1String(column)) + same.arg(QStringLiteral("p"))
                + QLatin1Char(')');
        };
        const QString qtyLeft = QStringLiteral("scl_move.KOLC_OPL - ") + covered("KOLC_PREDM");
        const QString sumLeft = QStringLiteral("scl_move.SUM_OPL - ") + covered("SUM_PREDM");
        const QString curLeft = QStringLiteral("scl_move.SUMVAL_OPL - ") + covered("SUM_VALUT");
        SqlCondition where = movementWhere();
        where.add(dateCondition(QStringLiteral("scl_nakl.OPLTDATE"), QStringLiteral("org_cf"), QStringLiteral("org_cl")));
        where.add(SqlCondition::equals(QStringLiteral("scl_move.OPLATA_SCH"), true, QStringLiteral("org_cpaid")));
        where.add(SqlCondition::text(QStringLiteral("ABS(%1) > 0.000001").arg(qtyLeft)));
        if (m_currency)
            where.add(SqlCondition::text(QStringLiteral("ABS(%1) > 0.000001").arg(curLeft)));
        else if (m_o.sum)
            where.add(SqlCondition::text(QStringLiteral("ABS(%1) > 0.000001").arg(sumLeft)));
        else
            where.add(SqlCondition::text(QStringLiteral("1 = 0")));
        TJournalFilterOptions fo;
        fo.docKind = 0;
        fo.beforePeriod = opening;
        fo.upToPeriodEnd = !opening;
        fo.first = where;
        TJournalFilter f = BuildJournalFilterSQL(m_r.journal, fo);
        f.sql.addJoin(docJoin);
        finish(f);
        mrl::db::Params params;
        const QString sql = QStringLiteral("SELECT ") + keys.arg(QStringLiteral("scl_move")) + QStringLiteral(", ")
            + (m_o.sum && !m_currency ? sumLeft : QStringLiteral("0")) + QStringLiteral(", ")
            + (m_o.quantity ? qtyLeft : QStringLiteral("0")) + QStringLiteral(", ")
            + (m_o.sum && m_currency ? curLeft : QStringLiteral("0")) + QStringLiteral(" FROM SCL_MOVE scl_move")
            + f.sql.joinText() + f.sql.whereClause(d, params);
        readPaidRows(sql, params, opening);
    }
}

// The paid values of each key go to its first movement row; a key that
// only the payments have becomes a row of its own.
void OrgReportBuilder::applyPaidByDate()
{
    for (int side = 0; side < 2; ++side) {
        const bool opening = side == 1;
        QSet<QString> used;
        for (auto org = m_orgs.begin(); org != m_orgs.end(); ++org)
            for (OrgMoveRow &r : org->moves) {
                const QString &code = org.key();
                if (r.opening != opening)
                    continue;
                r.kp = r.sp = 0;
                const QString key = code + QChar(0x1F) + r.kind + QChar(0x1F) + r.article;
                if (used.contains(key))
                    continue;
                const auto found = m_paid[side].constFind(key);
                if (found == m_paid[side].cend())
                    continue;
                used.insert(key);
                r.kp = found->k;
                r.sp = m_currency ? found->v : found->s;
            }
        for (auto it = m_paid[side].cbegin(); it != m_paid[side].cend(); ++it) {
            if (used.contains(it.key()))
                continue;
            OrgMoveRow r;
            r.opening = opening;
            r.kind = it->kind;
            r.article = it->article;
            r.articleCode = it->articleCode;
            r.kp = it->k;
            r.sp = m_currency ? it->v : it->s;
            m_orgs[it->org].moves << r;
        }
    }
}

// The opening and the period in one read, as for the lines.
void OrgReportBuilder::readPayments()
{
    // A goods or document item the payments do not have: no payment counts.
    if (anyOrgItem(menu(), {"N43", "NSaler", "NDOPINF", "Nkontrdate", "NDATOTGR", "NCorrdate", "NcreateDate"}))
        return;
    const bool dateFilter = menu().IsEnabled(QStringLiteral("N66"));
    SqlCondition where = SqlCondition::equals(QStringLiteral("scl_plat.UCHET_MOVE"), true, QStringLiteral("org_um"));
    where.add(typeCondition(QStringLiteral("_partner")));
    if (m_currency)
        where.add(SqlCondition::equals(QStringLiteral("scl_plat.COD_VALUT"), OrgReportState().currency,
                                       QStringLiteral("org_pvalut")));
    const int kind = m_r.kind == 17 || m_r.kind == 18 ? m_r.kind : 10;
    mrl::db::SqlFilter f = BuildPaymentRegisterFilterSQL(m_r.payments, kind, 255,
                                                         dateFilter ? TPaymentPeriod::UpToEnd : TPaymentPeriod::Period, where);
    if (m_typeApplies)
        f.addJoin(QStringLiteral(" JOIN _PARTNER _partner ON scl_plat.ORG_PREDM = _partner.N_USER"));
    mrl::db::Params params;
    if (dateFilter)
        params.insert(QStringLiteral("org_popen"), StartOfDay(values().DateFrom));
    const QString sql = QStringLiteral("SELECT ")
        + (dateFilter ? QStringLiteral("CASE WHEN scl_plat.DATE_P_POR < :org_popen THEN 1 ELSE 0 END") : QStringLiteral("0"))
        + QStringLiteral(", scl_plat.ORG_PREDM, scl_plat.TYPE_POR, SUM(%1) FROM SCL_PLAT scl_plat")
              .arg(m_currency ? QStringLiteral("scl_plat.NOTOVARVAL") : QStringLiteral("scl_plat.NOTOVAROST"))
        + f.joinText() + f.whereClause(m_r.db.dialect(), params) + QStringLiteral(" GROUP BY 2, 3, 1");
    mrl::db::Query q(m_r.db, sql);
    q.bindAll(params);
    q.exec();
    while (q.next()) {
        const double rest = q.value(3).toDouble();
        if (rest == 0)
            continue;
        const bool opening = q.value(0).toInt() == 1;
        const bool received = q.value(2).toBool();
        OrgBlock &b = m_orgs[orgKey(q.value(1))];
        b.rests.add(opening, received, rest);
    }
}

void OrgReportBuilder::readPartners()
{
    const TOtborValues &v = values();
    SqlCondition where;
    if (checked("N38") && !v.OrgFullOnly) {
        const QString code = v.OrgCode.trimmed();
        where.add(v.OrgExact ? TypedTextCondition(QStringLiteral("_partner.N_USER"), code, true, QStringLiteral("sl_org"))
                  : v.OrgPrefix
                  ? SqlCondition::text(QStringLiteral("upper(substr(_partner.N_USER, 1, %1)) = upper(:sl_org)").arg(code.size()),
                                       {{QStringLiteral("sl_org"), code}})
                  : TypedTextCondition(QStringLiteral("_partner.N_USER"), code, false, QStringLiteral("sl_org")));
    }
    if (checked("NTipOrg"))
        where.add(SqlCondition::equals(QStringLiteral("_partner.MY_ORGANIZ"), v.OrgType, QStringLiteral("SelTypeOrg")));
    if (checked("NFolderOrg")) {
        mrl::db::Params p;
        const QString text = BuildCrmGroupFilter(QStringLiteral("_partner.N_USER"), v, m_r.db.dialect(), p);
        if (!text.trimmed().isEmpty())
            where.add(SqlCondition::text(text, p));
    }
    AddMenuFilterCondition({QStringLiteral("NTipPart"), checked("NTipPart")}, v, where, QStringLiteral("_partner.CP_2"));
    AddMenuFilterCondition({QStringLiteral("NVidDeat"), checked("NVidDeat")}, v, where, QStringLiteral("_partner.CP_1"));
    AddMenuFilterCondition({QStringLiteral("NGORODBANK"), checked("NGORODBANK")}, v, where,
                           QStringLiteral("_partner.TOWNB_USER"));
    mrl::db::Params params;
    QString sql = QStringLiteral("SELECT N_USER, NAME_USER, DOLG, MY_ORGANIZ, DOLGVALUT, VALUTA, CP_1, CP_2, KNTRS_USER,"
                                 " KREDIT FROM _PARTNER _partner");
    const QString cond = where.render(m_r.db.dialect(), params);
    if (!cond.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond;
    mrl::db::Query q(m_r.db, sql);
    q.bindAll(params);
    q.exec();
    while (q.next()) {
        OrgPartner p;
        const QString code = orgKey(q.value(0));
        p.name = q.value(1).toString();
        p.debt = q.value(2).toDouble();
        p.type = q.value(3).toString().trimmed();
        p.currencyDebt = q.value(4).toDouble();
        p.currency = q.value(5).toString().trimmed().toUpper();
        p.activity = q.value(6).toString();
        p.contact = q.value(7).toString();
        p.control = q.value(8).toDate();
        p.credit = q.value(9);
        // An initial debt is reported without documents, and only without document filters.
        if (m_noDocFilters && orgPassesFilter(code, menu(), v)) {
            const bool due = m_currency ? p.currency == OrgReportState().currency && std::abs(p.currencyDebt) > m_sumTol
                                        : std::abs(p.debt) > m_sumTol;
            if (due)
                m_orgs[code].fromPartners = true;
        }
        m_partners.insert(code, p);
    }
}

void OrgReportBuilder::emitOrganisation(const QString &code, OrgBlock &block, TOrgReport &out)
{
    const auto found = m_partners.constFind(code);
    const bool known = found != m_partners.cend();
    bool included = orgPassesFilter(code, menu(), values());
    if (!m_letter.isEmpty())
        included = included && known
            && (m_o.orgType == 6   ? found->activity == m_o.activity
                : m_o.orgType == 7 ? found->contact == m_o.contactType
                                   : found->type == m_letter);
    if (!included)
        return;
    SettlementMeasures org;
    double initial = 0;
    if (known && m_noDocFilters && (!m_hidden || m_r.countInitialDebts))
        initial = m_currency ? (found->currency == OrgReportState().currency ? found->currencyDebt : 0) : found->debt;
    org.open += initial;
    const QString name = known ? found->name.left(200) : QString();

    const bool goods = m_goods;
    if (goods) {
        if (!out.rows.isEmpty()) {
            TOrgReportRow sep;
            sep.indic = code + QStringLiteral("  ");
            sep.name = QString(199, QLatin1Char(' ')) + QLatin1Char('@');
            out.rows << sep;
        }
        TOrgReportRow head;
        head.indic = code + QStringLiteral(" !");
        head.code = code;
        head.name = OrgHeaderName(known ? name : code);
        out.rows << head;
        if (std::abs(initial) > m_sumTol) {
            TOrgReportRow debt;
            debt.indic = code + QStringLiteral(" \"");
            debt.code = QStringLiteral("ДОЛГ");
            debt.name = QStringLiteral("Долг на начало работы со складом");
            SettlementMeasures m;
            m.open = initial;
            fillOrgValues(debt, m);
            out.rows << debt;
        }
    }
    if (block.rests.any()) {
        block.rests.measuresInto(org);
        if (goods) {
            TOrgReportRow pay;
            pay.indic = code + QStringLiteral(" #");
            pay.code = QStringLiteral(" ПЛАТЕЖИ");
            pay.name = QStringLiteral("Нетоварный остаток по платежам");
            SettlementMeasures m;
            block.rests.measuresInto(m);
            fillOrgValues(pay, m);
            out.rows << pay;
        }
    }
    if (goods) {
        std::map<QString, OrgArticle, OrgCodeLess> articles;
        for (const OrgMoveRow &r : block.moves) {
            OrgArticle &a = articles[r.article];
            if (a.code.isEmpty())
                a.code = r.articleCode;
            if (a.name.isEmpty())
                a.name = r.articleName;
            srv::AddSettlementLine(a.m, r);
        }
        for (auto &[key, a] : articles) {
            org.add(a.m);
            if (!srv::AnySettlementFigure(a.m, m_sumTol, m_qtyTol))
                continue;
            TOrgReportRow row;
            row.indic = code + QStringLiteral(" (");
            row.code = a.code;
            row.name = a.name;
            fillOrgValues(row, a.m);
            out.rows << row;
        }
        TOrgReportRow rule;
        rule.indic = code + QStringLiteral("яю");
        rule.code = QString(20, QLatin1Char('_'));
        rule.name = QString(200, QLatin1Char('_'));
        out.rows << rule;
    } else {
        org.add(block.summed);
        for (const OrgMoveRow &r : block.moves)
            srv::AddSettlementLine(org, r);
    }
    m_total.add(org);
    const double closing = org.closing();
    (closing >= 0 ? m_debts : m_overpayments) += std::abs(closing);
    if (!srv::AnySettlementFigure(org, m_sumTol, m_qtyTol))
        return;
    TOrgReportRow row;
    row.indic = goods ? code + QStringLiteral("яя") : QStringLiteral("яя");
    row.code = goods ? QStringLiteral("ИТОГО") : code;
    row.name = goods ? firstUpper(known ? name : code) : name;
    fillOrgValues(row, org);
    if (!m_hidden && known) {
        row.controlDate = found->control;
        row.creditLimit = found->credit;
    }
    out.rows << row;
}

void OrgReportBuilder::appendTotals(TOrgReport &out)
{
    TOrgReportRow rule;
    rule.indic = QString(9, QChar(0x044F)) + QChar(0x044E);
    rule.code = QString(20, QLatin1Char('_'));
    rule.name = QString(200, QLatin1Char('_'));
    out.rows << rule;
    TOrgReportRow total;
    total.indic = QString(10, QChar(0x044F));
    // The caption follows whether this run shows the name column.
    const bool nameShown = m_o.totalsOnly() ? m_o.fullName : m_o.goodsName;
    total.code = nameShown ? QString() : QStringLiteral("ИТОГО");
    total.name = nameShown ? QStringLiteral("ИТОГО ПО ВСЕМ ОРГАНИЗАЦИЯМ") : QStringLiteral("ПО ВСЕМ ОРГАНИЗАЦИЯМ");
    fillOrgValues(total, m_total);
    out.rows << total;
    TOrgReportRow pair;
    pair.indic = QString(10, QChar(0x044F));
    pair.code = QStringLiteral("Долг и переплата");
    pair.name = QStringLiteral("Общие суммы долга и переплаты");
    pair.hasValues = true;
    pair.v[OrgKonDolg] = m_debts;
    pair.v[OrgKonPereplata] = m_overpayments;
    out.rows << pair;
}

TOrgReport OrgReportBuilder::run()
{
    m_hidden = IsHiddenOrgReportKind(m_r.kind);
    const OrgReportDecimalsGuard decimals(m_hidden);
    if (!m_r.journal.menu || !m_r.journal.values || !m_r.journal.dialect)
        throw mrl::InternalError(QStringLiteral("Отчету о взаимодействии с организациями не заданы отборы"));
    TOrgReportState &state = OrgReportState();
    m_currency = m_o.inCurrency();
    if (!m_hidden) {
        state.currency = m_o.currency.trimmed().toUpper().left(4);
        state.activity = m_o.activity.left(30);
        state.contactType = m_o.contactType.left(30);
    } else {
        state.currency = m_o.currency.trimmed().toUpper().left(4);
    }
    state.totalsOnly = m_o.totalsOnly();
    m_goods = !m_o.totalsOnly();
    m_letter = orgTypeLetter(m_o.orgType);
    m_typeApplies = !checked("N38") && m_o.orgType != 0;
    const TDecimalsSettings d = DecimalsSettings();
    m_sumTol = srv::SettlementTolerance(m_currency ? d.Valt_drb : d.Znak_drb);
    m_qtyTol = srv::SettlementTolerance(d.Colc_drb);
    m_noDocFilters = !anyOrgItem(menu(), {"NSaler", "NDOPINF", "N41", "nmyorg", "Nkontrdate", "NDATOTGR", "NCorrdate",
                                          "NcreateDate", "NCorCrDate", "NDatOTDEL", "N40", "N39", "Nvidoper", "NVidOperLst",
                                          "N43", "NSelPartia", "NSelSrokGodn", "N44", "Npgr", "NPostav", "notbnazntov",
                                          "N80", "N81", "Nchastopl", "nFullNeopl", "nOplPart", "N83", "N84", "NOtm",
                                          "NotOtm"});

    m_byDate = m_o.paidByDate == 1 && menu().IsEnabled(QStringLiteral("N66"));
    readMovement();
    if (m_byDate) {
        readPaidByDate(true);
        readPaidByDate(false);
        applyPaidByDate();
    }
    readPayments();
    readPartners();

    TOrgReport out;
    out.title = OrgReportTitle(m_o, m_hidden);
    QStringList codes = m_orgs.keys();
    SortCodes(codes);
    out.rows.reserve(codes.size() * (m_goods ? 6 : 1) + 3);
    for (const QString &code : codes)
        emitOrganisation(code, m_orgs[code], out);
    if (!m_hidden)
        appendTotals(out);
    out.debts = m_debts;
    out.overpayments = m_overpayments;
    return out;
}

struct OrgReportField {
    const char *name;
    FieldType type;
    int size;
    const char *label;
    int tag;
};

const OrgReportField orgReportFields[] = {
    {"Org_Indic", FieldType::String, 10, "", mrl::data::FieldTag::Hidden},
    {"Cod_Artic", FieldType::String, 20, "Сокращ.", 0},
    {"name_artic", FieldType::String, 200, "Организация", 0},
    {"NachDolg", FieldType::Float, 0, "Долг,нач", mrl::data::FieldTag::RoubleSum},
    {"NachDolgEdin", FieldType::Float, 0, "Долг,нач,кол", mrl::data::FieldTag::Quantity},
    {"NachPereplata", FieldType::Float, 0, "Перепл,нач", mrl::data::FieldTag::RoubleSum},
    {"NachPereplataEdin", FieldType::Float, 0, "Перепл,нач,кол", mrl::data::FieldTag::Quantity},
    {"OborotPrinato", FieldType::Float, 0, "Принято на сумму", mrl::data::FieldTag::RoubleSum},
    {"OborotPrinatoedin", FieldType::Float, 0, "Принято,кол", mrl::data::FieldTag::Quantity},
    {"OborotOtpuscheno", FieldType::Float, 0, "Отпущено на сумму", mrl::data::FieldTag::RoubleSum},
    {"OborotOtpuschenoEdin", FieldType::Float, 0, "Отпущено,кол", mrl::data::FieldTag::Quantity},
    {"Vozvrat", FieldType::Float, 0, "Возврат", mrl::data::FieldTag::RoubleSum},
    {"VozvratEdin", FieldType::Float, 0, "Возврат,кол", mrl::data::FieldTag::Quantity},
    {"Oplacheno", FieldType::Float, 0, "Оплач.Расх", mrl::data::FieldTag::RoubleSum},
    {"OplachenoEdin", FieldType::Float, 0, "Оплач.Расх,кол", mrl::data::FieldTag::Quantity},
    {"OplachenPrih", FieldType::Float, 0, "Оплач.Прих", mrl::data::FieldTag::RoubleSum},
    {"OplachenPrihEdin", FieldType::Float, 0, "Оплач.Прих,кол", mrl::data::FieldTag::Quantity},
    {"KonDolg", FieldType::Float, 0, "Долг,конец", mrl::data::FieldTag::RoubleSum},
    {"KonDolgEdin", FieldType::Float, 0, "Долг,конец,кол", mrl::data::FieldTag::Quantity},
    {"KonPereplata", FieldType::Float, 0, "Перепл,конец", mrl::data::FieldTag::RoubleSum},
    {"KonPereplataEdin", FieldType::Float, 0, "Перепл,конец,кол", mrl::data::FieldTag::Quantity},
    {"Dolg_Valut", FieldType::Float, 0, "Долг, ", mrl::data::FieldTag::CurrencySum},
    {"Pereplata_valut", FieldType::Float, 0, "Переплата, ", mrl::data::FieldTag::CurrencySum},
    {"KontrSrok", FieldType::Date, 0, "Контрольный срок", 0},
    {"LimitCredit", FieldType::Float, 0, "Лимит кредита", mrl::data::FieldTag::RoubleSum},
};

constexpr int orgFirstValueField = 3;

} // namespace

bool IsHiddenOrgReportKind(int kind)
{
    return kind == 17 || kind == 18;
}

TOrgReport BuildOrgReport(const TOrgReportRequest &request)
{
    OrgReportBuilder b(request);
    return b.run();
}

QString OrgReportTitle(const TOrgReportOptions &o, bool hidden)
{
    static const char *const words[] = {"партнерами", "дилерами", "поставщиками", "покупателями", "моими организациями"};
    QString t = QStringLiteral("Отчет о взаимодействии с ");
    if (o.orgType >= 1 && o.orgType <= 5)
        t += QString::fromUtf8(words[o.orgType - 1]);
    else if (!hidden && o.orgType == 6)
        t += QStringLiteral("организациями по виду деятельности:\"%1\"").arg(o.activity);
    else if (!hidden && o.orgType == 7)
        t += QStringLiteral("организациями по типу контактов:\"%1\"").arg(o.contactType);
    else
        t += QStringLiteral("организациями");
    if (hidden)
        return t;
    t += o.paidByDate == 1 ? QStringLiteral(" по оплате") : QStringLiteral(" по отгрузке");
    if (o.inCurrency())
        t += QStringLiteral(",валюта \"%1\"").arg(o.currency.trimmed().toUpper().left(4));
    return t;
}

QString OrgHeaderName(const QString &name)
{
    return name.toUpper().left(198).leftJustified(198, QLatin1Char(' ')) + QStringLiteral("!_");
}

void CreateOrgReportFields(mrl::data::DataSet &table)
{
    table.close();
    table.clearFields();
    for (const OrgReportField &f : orgReportFields) {
        mrl::data::Field &field = table.addField(QLatin1String(f.name), f.type, f.size);
        field.setDisplayLabel(QString::fromUtf8(f.label));
        field.setTag(f.tag);
        field.setVisible(f.tag != mrl::data::FieldTag::Hidden);
        // The name holds the markers past its shown part.
        field.setDisplayWidth(f.size == 200 ? 40 : f.size == 20 ? 12 : 11);
    }
}

void FillOrgReportTable(mrl::data::DataSet &table, const QList<TOrgReportRow> &rows, double rate)
{
    if (!table.isActive())
        table.open();
    const QList<mrl::data::Field *> fields = table.fields();
    for (const TOrgReportRow &r : rows) {
        table.append();
        table.fieldByName(QStringLiteral("Org_Indic")).setValue(r.indic);
        table.fieldByName(QStringLiteral("Cod_Artic")).setValue(r.code);
        table.fieldByName(QStringLiteral("name_artic")).setValue(r.name);
        if (r.hasValues) {
            for (int i = 0; i < OrgValueCount; ++i)
                fields[orgFirstValueField + i]->setValue(r.v[i]);
            if (rate > 0) {
                table.fieldByName(QStringLiteral("Dolg_Valut")).setValue(r.v[OrgKonDolg] / rate);
                table.fieldByName(QStringLiteral("Pereplata_valut")).setValue(r.v[OrgKonPereplata] / rate);
            }
        }
        if (r.controlDate.isValid())
            table.fieldByName(QStringLiteral("KontrSrok")).setValue(r.controlDate);
        if (!r.creditLimit.isNull())
            table.fieldByName(QStringLiteral("LimitCredit")).setValue(r.creditLimit.toDouble());
        table.post();
    }
    table.first();
}

void ApplyOrgReportLayout(mrl::data::DataSet &table, const TOrgReportOptions &o, double rate)
{
    auto show = [&table](const char *name, bool on) {
        if (mrl::data::Field *f = table.findField(QLatin1String(name)))
            f->setVisible(on);
    };
    auto label = [&table](const char *name, const QString &text) {
        if (mrl::data::Field *f = table.findField(QLatin1String(name)))
            f->setDisplayLabel(text);
    };
    if (o.totalsOnly()) {
        label("name_artic", QStringLiteral("Организация"));
        show("name_artic", o.fullName);
        label("Cod_Artic", QStringLiteral("Сокращ."));
        show("Cod_Artic", true);
    } else {
        label("name_artic", QStringLiteral("Имя товара"));
        show("name_artic", o.goodsName);
        label("Cod_Artic", QStringLiteral("Артикул"));
        show("Cod_Artic", o.article);
    }
    show("KontrSrok", o.controlDate);
    show("LimitCredit", o.creditLimit);
    const bool q = o.quantity, s = o.sum;
    for (const char *n : {"NachDolgEdin", "NachPereplataEdin"})
        show(n, q && o.opening);
    for (const char *n : {"OborotPrinatoedin", "OborotOtpuschenoEdin"})
        show(n, q && o.turnover);
    show("VozvratEdin", q && o.returns);
    for (const char *n : {"OplachenoEdin", "OplachenPrihEdin"})
        show(n, q && o.paid);
    for (const char *n : {"KonDolgEdin", "KonPereplataEdin"})
        show(n, q && o.closing);
    for (const char *n : {"NachDolg", "NachPereplata"})
        show(n, s && o.opening);
    for (const char *n : {"OborotPrinato", "OborotOtpuscheno"})
        show(n, s && o.turnover);
    for (const char *n : {"Oplacheno", "OplachenPrih"})
        show(n, s && o.paid);
    show("Vozvrat", s && o.returns);
    for (const char *n : {"KonDolg", "KonPereplata"})
        show(n, s && o.closing);
    const bool converted = o.convertDebt && rate > 0;
    const QString code = o.currency.trimmed().toUpper().left(4);
    label("Dolg_Valut", QStringLiteral("Долг,") + code);
    label("Pereplata_valut", QStringLiteral("Переплата,") + code);
    show("Dolg_Valut", converted);
    show("Pereplata_valut", converted);
}

} // namespace tvrx
