/*
 * Builds the book in three stages: the filtered ids go into temporary tables, the readers turn
 * them into rows collected in m_rows, and finish() orders those rows and adds totals and summary
 * lines. The id tables have to be filled before a reader runs, because the readers' queries look
 * payments and documents up in them. For the main book the server also pairs paid sale lines with
 * paid purchase lines, and a pair becomes an expense on the latest of its dates. A missing date
 * counts as day 0 throughout, so it sorts first and falls into the first quarter.
 */
#include "tvrx_cs/reports/model/IncomeBook.h"
#include "tvrx_cs/reports/model/ReportTempTables.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tvrx {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::Query;

// The temporary tables of one run, in the order they are made.
const QStringList kKudirTables = {QStringLiteral("kudir_pay"),  QStringLiteral("kudir_doc"), QStringLiteral("kudir_viewplat"),
                                  QStringLiteral("kudir_sale"), QStringLiteral("kudir_buy"), QStringLiteral("kudir_pairs")};

// The day 0 of the old server, which a missing date counts as.
const QDate kKudirDayZero(1900, 1, 1);

// Null gives an invalid QDate, which the callers test with isValid() and replace by day 0 where a
// real date is needed.
QDate kudirDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    // The date-time reading comes first; a value that gives no valid one is still tried as a plain
    // date.
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? dt.date() : v.toDate();
}

// A missing date prints as 01.01.1900, so the text has a date in it whatever the input.
QString kudirDateText(const QDate &d)
{
    return (d.isValid() ? d : kKudirDayZero).toString(QStringLiteral("dd.MM.yyyy"));
}

// Integer division maps months to quarters: May gives (5 - 1) / 3 + 1 = 2. A missing date is
// January of day 0 and so gives quarter 1.
int kudirQuarter(const QDate &d)
{
    return ((d.isValid() ? d : kKudirDayZero).month() - 1) / 3 + 1;
}

// A money value of the old server: four decimals, halves away from zero.
double kudirMoney(double v)
{
    // For example 1.23456 becomes 12345.6, rounds to 12346 and comes back as 1.2346.
    return std::round(v * 10000.0) / 10000.0;
}

// A float as the old server's CONVERT(varchar, float) writes it: six
// significant digits.
QString kudirFloatText(double v)
{
    // Trailing zeros are not written, so 125.0 gives "125"; from seven integer digits on the
    // exponent form appears, 1234567 giving "1.23457e+06".
    return QString::number(v, 'g', 6);
}

// Both ends are whole calendar days and belong to the period; a value returned by kudirPeriod()
// has them in one year.
struct KudirPeriod {
    QDate from, to;
};

// Validates and returns the period in one step, so the builder and CheckIncomeBookPeriod() refuse
// the same inputs with the same messages.
KudirPeriod kudirPeriod(const TIncomeBookInputs &in)
{
    const TPaymentFilterInputs &p = in.payments;
    // A null menu or null values count as no date filter. The null tests stand first so that
    // IsEnabled() is not called through a null pointer.
    if (!p.menu || !p.values || !p.menu->IsEnabled(QStringLiteral("N66")))
        throw mrl::Error(QStringLiteral("Не сделан отбор по дате"));
    const KudirPeriod period{p.values->DateFrom, p.values->DateTo};
    // Quarters are worked out from the month alone, so with two years in the period March of both
    // would land in the same quarter 1.
    if (period.from.year() != period.to.year())
        throw mrl::Error(QStringLiteral("Сделанный отбор по дате включает несколько лет"));
    return period;
}

// The book under construction: rows in the order they are made.
struct KudirRow {
    // The latest date the row depends on. It decides the quarter and the place inside it.
    QDate maxdate;
    int quarter = 0;
    QString label, content;
    // The quarter and period totals add up all four amounts, while the summary lines use doxucht
    // and rasxucht alone.
    double doxall = 0, doxucht = 0, rasxall = 0, rasxucht = 0;
};

// Serves one build() call: m_rows only grows and the temporary tables are filled along the way.
// The inputs are held by reference and must outlive the builder.
class IncomeBookBuilder {
public:
    // The period is checked while the members are initialised, so a refusal throws before the
    // first query of the book.
    IncomeBookBuilder(const Database &db, const TIncomeBookInputs &in, TIncomeBookKind kind)
        : m_db(db), m_in(in), m_kind(kind), m_period(kudirPeriod(in)), m_temp(db, kKudirTables)
    {
    }

    // The order of the readers shows in the result. finish() sorts stably, so on an equal date
    // expenses stand before income in the main book, and returns stand after income in the storno
    // book.
    TIncomeBook build()
    {
        selectPayments();
        if (m_kind == TIncomeBookKind::Main)
            readExpenses();
        readIncome();
        if (m_kind == TIncomeBookKind::SixPercentStorno)
            readReturns();
        return finish();
    }

private:
    const mrl::db::Dialect &dialect() const { return m_db.dialect(); }

    // The upper bound is the start of the day after the last one and the queries compare with "<".
    // For a period ending 31.03 the bound is 01.04, so a payment made at 15:00 on the last day
    // still counts.
    Params periodParams() const
    {
        return {{QStringLiteral("kd_from"), StartOfDay(m_period.from)},
                {QStringLiteral("kd_to"), StartOfDay(m_period.to.addDays(1))}};
    }

    // The payments (and, for the storno book, the documents) the filters
    // select, as id tables the book joins to: no selection, no rows.
    void selectPayments()
    {
        Params params;
        // The base condition 1=1 restricts nothing by itself; the selection comes from the filter.
        const mrl::db::SqlFilter f = BuildPaymentRegisterFilterSQL(m_in.payments, 10, 255, TPaymentPeriod::Period,
                                                                   SqlCondition::text(QStringLiteral("1=1")));
        // DISTINCT keeps one id per payment even if the filter's joins repeat it.
        m_temp.fill("kudir_pay",
                    QStringLiteral("SELECT DISTINCT scl_plat.UNICUM_PLT AS id FROM SCL_PLAT scl_plat") + f.joinText()
                        + f.whereClause(dialect(), params),
                    params);
        // The other two books do not read kudir_doc, so the document filter is not run for them.
        if (m_kind != TIncomeBookKind::SixPercentStorno)
            return;
        // A separate set, so the values of the payment filter are not carried into the document
        // statement.
        Params docParams;
        const mrl::db::SqlFilter d =
            BuildDocRegisterFilterSQL(m_in.documents, 10, 255, SqlCondition::text(QStringLiteral("1=1")));
        m_temp.fill("kudir_doc",
                    QStringLiteral("SELECT DISTINCT scl_nakl.UNICUM_NUM AS id FROM SCL_NAKL scl_nakl") + d.joinText()
                        + d.whereClause(dialect(), docParams),
                    docParams);
    }

    // The paid lines of the selected payments and every paid receipt line;
    // the sale side and the purchase side of those lines; the pairs of a
    // sale and a purchase of one article and lot in one warehouse, and the
    // payments made; then the expense rows from each pair.
    void readExpenses()
    {
        Params params;
        // Called before the statement is put together, because it also fills in the values that
        // the clause refers to.
        const QString warehouses = warehouseClause(QStringLiteral("pm.ID_SCLAD"), m_in.payments.allWarehouses,
                                                   m_in.payments.warehouseIds, dialect(), params);
        const QString pay = dialect().tempTableName(QStringLiteral("kudir_pay"));
        // Sums the paid quantity per document, article, lot and warehouse. The OR is bracketed
        // because the warehouse clause is appended after it and has to limit both branches. A null
        // lot becomes an empty string, since null would equal nothing in the joins that follow.
        m_temp.fill("kudir_viewplat",
                    QStringLiteral("SELECT pm.UNICUM_NUM AS unicum_num, pm.NAME_PREDM AS name_predm,"
                                   " COALESCE(pm.PARTIA, '') AS partia, pm.ID_SCLAD AS id_sclad,"
                                   " SUM(pm.KOLC_PREDM) AS sumcolvo"
                                   " FROM SCL_PMOV pm JOIN SCL_PLAT p ON p.UNICUM_PLT = pm.UNICUM_PLT"
                                   " WHERE (pm.UNICUM_PLT IN (SELECT id FROM %1) OR pm.TYPDOCM_PR = 'П')")
                            .arg(pay)
                        + warehouses + QStringLiteral(" GROUP BY pm.UNICUM_NUM, pm.NAME_PREDM, COALESCE(pm.PARTIA, ''), pm.ID_SCLAD"),
                    params);
        const QString view = dialect().tempTableName(QStringLiteral("kudir_viewplat"));
        // One side: the document lines of a kind in the groups, each with
        // every paid line of the group and its payment.
        const auto side = [&view](const QString &kind) {
            // The group's paid total, sumcolvo, is repeated on each row, so it must not be summed
            // again. The constant 0.0 holds the sumpor place that the payments fill in kudir_sale.
            return QStringLiteral(
                       "SELECT m.KOLC_PREDM AS kolc_predm, m.SUM_UCHET AS sum_uchet, m.NALOGMONEY AS nalogmoney,"
                       " v.sumcolvo AS sumcolvo, pm.DATE_PREDM AS date_predm, v.partia AS partia,"
                       " v.unicum_num AS unicum_num, v.name_predm AS name_predm, v.id_sclad AS id_sclad,"
                       " p.UNICUM_PLT AS unicum_plt, p.DATE_P_POR AS date_p_por, 0.0 AS sumpor,"
                       " p.OSNOVANIE AS osnovanie, m.NUMDOCM_PR AS numdocm_pr, m.NUMDCM_DOP AS numdcm_dop"
                       " FROM %1 v"
                       " JOIN SCL_MOVE m ON m.UNICUM_NUM = v.unicum_num AND m.NAME_PREDM = v.name_predm"
                       " AND COALESCE(m.PARTIA, '') = v.partia AND m.ID_SCLAD = v.id_sclad AND m.TYPDOCM_PR = '%2'"
                       " JOIN SCL_PMOV pm ON pm.UNICUM_NUM = v.unicum_num AND pm.NAME_PREDM = v.name_predm"
                       " AND COALESCE(pm.PARTIA, '') = v.partia AND pm.ID_SCLAD = v.id_sclad AND pm.TYPDOCM_PR = '%2'"
                       " JOIN SCL_PLAT p ON p.UNICUM_PLT = pm.UNICUM_PLT")
                .arg(view, kind);
        };
        // The second half adds the period's outgoing payments to the sale side, matched to the
        // columns by position. Their zero quantity is the mark by which the kudir_pairs statement
        // finds them again.
        m_temp.fill("kudir_sale",
                    side(QStringLiteral("Р"))
                        + QStringLiteral(
                              " UNION ALL SELECT 0.0, 0.0, 0.0, 0.0, p.DATE_P_POR, ' ', 0, ' ', p.ID_SCLAD, p.UNICUM_PLT,"
                              " p.DATE_P_POR, p.SUM_POR, p.OSNOVANIE, 0.0, ' ' FROM SCL_PLAT p"
                              " WHERE p.TYPE_POR = %1 AND p.DATE_P_POR >= :kd_from AND p.DATE_P_POR < :kd_to"
                              " AND p.UNICUM_PLT IN (SELECT id FROM %2)")
                              .arg(dialect().boolLiteral(false), pay),
                    periodParams());
        // Needs no bound values: the selection and the warehouse limit were already applied when
        // kudir_viewplat was filled.
        m_temp.fill("kudir_buy", side(QStringLiteral("П")), {});
        // The pairs statement matches sale and purchase rows on warehouse, article and lot, and
        // UNION drops identical results. Its second SELECT lets the zero-quantity payment rows
        // through without a purchase, their own payment date standing in for the three other
        // dates.
        const QString sale = dialect().tempTableName(QStringLiteral("kudir_sale"));
        const QString buy = dialect().tempTableName(QStringLiteral("kudir_buy"));
        // A pair's purchase payment date: the latest of the purchases of
        // anything its sale payment paid.
        m_temp.fill(
            "kudir_pairs",
            QStringLiteral(
                "SELECT t.osnovanie AS osnov, t.kolc_predm AS rkolk_predm, t.sum_uchet AS rsum_uchet,"
                " t.nalogmoney AS rnalogmoney, t.sumcolvo AS rsumcolvo, t.date_predm AS rdate_predm,"
                " t.unicum_plt AS runicum_plt, t.date_p_por AS rdate_p_por, t1.kolc_predm AS pkolk_predm,"
                " t1.sum_uchet AS psum_uchet, t1.nalogmoney AS pnalogmoney, t1.sumcolvo AS psumcolvo,"
                " t1.date_predm AS pdate_predm,"
                " (SELECT MAX(b.date_p_por) FROM %1 s JOIN %2 b ON b.id_sclad = s.id_sclad"
                " AND b.name_predm = s.name_predm AND b.partia = s.partia"
                " WHERE s.unicum_plt = t.unicum_plt AND s.kolc_predm <> 0) AS pdate_p_por,"
                " t.partia AS partia, t.name_predm AS name_predm, t.id_sclad AS id_sclad, t.sumpor AS rsumpor,"
                " t.numdocm_pr AS numdocm_pr, t.numdcm_dop AS numdcm_dop"
                " FROM %1 t JOIN %2 t1 ON t1.id_sclad = t.id_sclad AND t1.name_predm = t.name_predm"
                " AND t1.partia = t.partia"
                " UNION"
                " SELECT t.osnovanie, t.kolc_predm, t.sum_uchet, t.nalogmoney, t.sumcolvo, t.date_p_por,"
                " t.unicum_plt, t.date_p_por, 0.0, 0.0, 0.0, 0.0, t.date_p_por, t.date_p_por, '', '', 0, t.sumpor,"
                " t.numdocm_pr, t.numdcm_dop FROM %1 t WHERE t.kolc_predm = 0")
                .arg(sale, buy),
            {});
        // The loop below reads these columns by index, so the list and the numbers have to be
        // changed together.
        Query q(m_db,
                QStringLiteral("SELECT x.rkolk_predm, x.rsum_uchet, x.rsumcolvo, x.rdate_predm, x.rdate_p_por,"
                               " x.pkolk_predm, x.pnalogmoney, x.psumcolvo, x.pdate_predm, x.pdate_p_por, x.osnov,"
                               " x.rsumpor, x.numdocm_pr, x.numdcm_dop, p.L_NAME_POR, p.NOT_NAL, p.N_PLAT_POR,"
                               " x.runicum_plt, x.name_predm, x.partia"
                               " FROM %1 x JOIN SCL_PLAT p ON p.UNICUM_PLT = x.runicum_plt")
                    .arg(dialect().tempTableName(QStringLiteral("kudir_pairs"))));
        q.exec();
        // One pair with its amounts already worked out. The payment, article and lot are kept as
        // sort keys and do not show in the book.
        struct Pair {
            QDate maxdate, rdatePredm, rdatePPor;
            double sumspis = 0, nalogspis = 0, rsumpor = 0;
            QString name, label, number, suffix, osnov;
            int payment = 0;
            QString article, lot;
        };
        QList<Pair> pairs;
        while (q.next()) {
            // A null amount counts as 0, so the zero-quantity tests below also cover null and
            // nothing is divided by it.
            const auto num = [&q](int c) { return q.value(c).isNull() ? 0.0 : q.value(c).toDouble(); };
            Pair p;
            p.rdatePredm = kudirDate(q.value(3));
            p.rdatePPor = kudirDate(q.value(4));
            // An expense counts once the last of its conditions is met. Sold 10.02, sale paid
            // 05.04, bought 20.01 and purchase paid 15.03 give 05.04, hence quarter 2. Missing
            // dates are skipped.
            for (const QDate &d : {p.rdatePredm, p.rdatePPor, kudirDate(q.value(8)), kudirDate(q.value(9))})
                if (d.isValid() && (!p.maxdate.isValid() || d > p.maxdate))
                    p.maxdate = d;
            const double rkolk = num(0), rsumcolvo = num(2), pkolk = num(5), psumcolvo = num(7);
            // Only what is paid on both sides can be written off, hence the smaller quantity. With
            // 10 sold for 500, 8 of them paid and 6 paid on the purchase side, the cost is 500 /
            // 10 * 6 = 300; with tax of 60 on 20 bought, the tax is 60 / 20 * 6 = 18.
            const double mincolvo = rsumcolvo < psumcolvo ? rsumcolvo : psumcolvo;
            // A zero quantity gives 0 instead of a division, which is the case of the payment
            // rows. The sign is dropped, so negative stored amounts still give a positive expense.
            p.sumspis = rkolk != 0 ? kudirMoney(std::fabs(num(1) / rkolk * mincolvo)) : 0;
            p.nalogspis = pkolk != 0 ? kudirMoney(std::fabs(num(6) / pkolk * mincolvo)) : 0;
            p.osnov = q.value(10).toString();
            p.rsumpor = num(11);
            p.number = kudirFloatText(num(12)).left(20);
            // The suffix stands directly between number and date in the text built below, so a
            // null one becomes a space to keep them apart.
            p.suffix = q.value(13).isNull() ? QStringLiteral(" ") : q.value(13).toString();
            p.name = q.value(14).toString().left(50);
            p.label = (q.value(15).toBool() ? QStringLiteral("РБ № ") : QStringLiteral("РК № "))
                + q.value(16).toString().left(5) + QStringLiteral(" от ") + kudirDateText(p.rdatePPor);
            p.payment = q.value(17).toInt();
            p.article = q.value(18).toString();
            p.lot = q.value(19).toString();
            pairs << p;
        }
        // The query has no ORDER BY, so this sort is what fixes the order: by date, then payment,
        // then article and lot.
        std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) {
            const QDate da = a.maxdate.isValid() ? a.maxdate : kKudirDayZero;
            const QDate db = b.maxdate.isValid() ? b.maxdate : kKudirDayZero;
            if (da != db)
                return da < db;
            if (a.payment != b.payment)
                return a.payment < b.payment;
            return std::tie(a.article, a.lot) < std::tie(b.article, b.lot);
        });
        // Three rows are made from each pair, but finish() drops those without an amount. A goods
        // pair has no rsumpor and loses the third row; a payment has zero quantities and loses the
        // first two.
        for (const Pair &p : pairs) {
            const QString doc = p.number + p.suffix + kudirDateText(p.rdatePredm);
            KudirRow r;
            r.maxdate = p.maxdate;
            r.quarter = kudirQuarter(p.maxdate);
            r.label = p.label;
            r.content = QStringLiteral("Списан НДС с ") + p.name + QStringLiteral(" по р/н №") + doc;
            r.rasxucht = p.nalogspis;
            m_rows << r;
            r.content = QStringLiteral("Списаны раходы с ") + p.name + QStringLiteral(" по р/н № ") + doc;
            r.rasxucht = p.sumspis;
            m_rows << r;
            // A payment made shows in rasxall alone. rasxucht has to be reset because r still
            // carries the cost from the row before.
            r.content = QStringLiteral("Произведены расходы на ") + p.name + QStringLiteral(" по ") + p.osnov;
            r.rasxucht = 0;
            r.rasxall = p.rsumpor;
            m_rows << r;
        }
    }

    void readIncome()
    {
        Params params = periodParams();
        // The id as second sort key fixes the order of payments with the same date, which the
        // stable sort in finish() then keeps.
        Query q(m_db,
                QStringLiteral("SELECT p.N_PLAT_POR, p.DATE_P_POR, p.NOT_NAL, p.L_NAME_POR, p.OSNOVANIE, p.SUM_POR,"
                               " p.STND_UCHET FROM SCL_PLAT p WHERE p.TYPE_POR = %1 AND p.DATE_P_POR >= :kd_from"
                               " AND p.DATE_P_POR < :kd_to AND p.UNICUM_PLT IN (SELECT id FROM %2)"
                               " ORDER BY p.DATE_P_POR, p.UNICUM_PLT")
                    .arg(dialect().boolLiteral(true), dialect().tempTableName(QStringLiteral("kudir_pay"))));
        q.bindAll(params);
        q.exec();
        const bool main = m_kind == TIncomeBookKind::Main;
        while (q.next()) {
            KudirRow r;
            r.maxdate = kudirDate(q.value(1));
            r.quarter = kudirQuarter(r.maxdate);
            const bool bank = q.value(2).toBool();
            // The abbreviations depend on the book as well as on the payment flag. The payment
            // number is cut to five characters, so 1234567 shows as 12345.
            r.label = (main ? (bank ? QStringLiteral("ПП № ") : QStringLiteral("ПБ № "))
                            : (bank ? QStringLiteral("ПК № ") : QStringLiteral("ПБ №  ")))
                + q.value(0).toString().left(5) + QStringLiteral(" от ") + kudirDateText(r.maxdate);
            r.content = QStringLiteral("Получен доход от ") + q.value(3).toString().left(main ? 50 : 70)
                + QStringLiteral(" по ") + q.value(4).toString();
            // The cut is made on the finished text, so the end of the basis is lost first and the
            // payer stays.
            if (m_kind == TIncomeBookKind::SixPercentStorno)
                r.content = r.content.left(100);
            r.doxall = q.value(5).toDouble();
            // The whole payment counts or none of it; the flag knows no partial amount.
            r.doxucht = q.value(6).toBool() ? r.doxall : 0;
            m_rows << r;
        }
    }

    // Buyers' returns as negative income.
    void readReturns()
    {
        // Joins to kudir_doc, which selectPayments() fills for the storno book alone, so this must
        // not be called for the other kinds.
        Params params = periodParams();
        Query q(m_db,
                QStringLiteral("SELECT n.N_PLAT_POR, n.DATE_P_POR, n.ORGANIZNKL, n.OSNOVANIE, n.SUM_POR, n.STND_UCHET"
                               " FROM SCL_NAKL n WHERE n.VOZVRAT_PR = %1 AND n.TYPE_DOC = 'П'"
                               " AND n.DATE_P_POR >= :kd_from AND n.DATE_P_POR < :kd_to"
                               " AND n.UNICUM_NUM IN (SELECT id FROM %2) ORDER BY n.DATE_P_POR, n.UNICUM_NUM")
                    .arg(dialect().boolLiteral(true), dialect().tempTableName(QStringLiteral("kudir_doc"))));
        q.bindAll(params);
        q.exec();
        while (q.next()) {
            KudirRow r;
            r.maxdate = kudirDate(q.value(1));
            r.quarter = kudirQuarter(r.maxdate);
            r.label = QStringLiteral("Возв. накл. № ") + q.value(0).toString().left(5) + QStringLiteral(" от ")
                + kudirDateText(r.maxdate);
            r.content = (QStringLiteral("Сторно от ") + q.value(2).toString() + QStringLiteral(" по ")
                         + q.value(3).toString())
                            .left(100);
            // A return of 1500 gives -1500 and lowers the quarter's income when summed. doxucht
            // copies the amount already negated, so the sign is not turned twice.
            r.doxall = -q.value(4).toDouble();
            r.doxucht = q.value(5).toBool() ? r.doxall : 0;
            m_rows << r;
        }
    }

    // Makes the finished book from m_rows without touching the database: drop and merge rows for
    // the main book, sort, interleave the totals, then work out the summary.
    TIncomeBook finish()
    {
        const bool main = m_kind == TIncomeBookKind::Main;
        QList<KudirRow> rows;
        if (main) {
            // Rows with an amount, equal ones merged.
            QHash<QString, int> seen;
            // seen holds positions in rows, not pointers, because the list may move its elements
            // as it grows.
            for (const KudirRow &r : std::as_const(m_rows)) {
                if (r.doxall == 0 && r.doxucht == 0 && r.rasxall == 0 && r.rasxucht == 0)
                    continue;
                // The separator character keeps neighbouring fields apart; without it a label "A1"
                // with content "2" would make the same key as "A" with "12".
                const QString key = r.maxdate.toString(Qt::ISODate) + QChar(0x1F) + QString::number(r.quarter)
                    + QChar(0x1F) + r.label + QChar(0x1F) + r.content;
                const auto found = seen.constFind(key);
                if (found == seen.cend()) {
                    seen.insert(key, int(rows.size()));
                    rows << r;
                    continue;
                }
                KudirRow &m = rows[*found];
                // The -all amounts take the larger value and the -ucht amounts are added. Two
                // equal rows with rasxall 500 stay at 500, while rasxucht of 18 and 12 become 30.
                m.doxall = std::max(m.doxall, r.doxall);
                m.rasxall = std::max(m.rasxall, r.rasxall);
                m.doxucht += r.doxucht;
                m.rasxucht += r.rasxucht;
            }
        } else {
            // The two 6 % books keep all their rows, including equal ones and those with zero
            // amounts.
            rows = m_rows;
        }
        // The quarter goes first because the output loop below walks the rows quarter by quarter
        // with one cursor.
        std::stable_sort(rows.begin(), rows.end(), [](const KudirRow &a, const KudirRow &b) {
            if (a.quarter != b.quarter)
                return a.quarter < b.quarter;
            const QDate da = a.maxdate.isValid() ? a.maxdate : kKudirDayZero;
            const QDate db = b.maxdate.isValid() ? b.maxdate : kKudirDayZero;
            return da < db;
        });

        // Sums of the four amounts by quarters From..To; none when no row.
        struct Sums {
            // Tells a period without rows from one whose amounts add up to zero; the two are shown
            // differently.
            int count = 0;
            double v[4] = {0, 0, 0, 0};
        };
        // Both ends are included: sums(1, 3) gives the nine months.
        const auto sums = [&rows](int from, int to) {
            Sums s;
            for (const KudirRow &r : rows)
                if (r.quarter >= from && r.quarter <= to) {
                    ++s.count;
                    s.v[0] += r.doxall;
                    s.v[1] += r.doxucht;
                    s.v[2] += r.rasxall;
                    s.v[3] += r.rasxucht;
                }
            return s;
        };
        // quarter says after which quarter the line is printed and is also the last quarter
        // summed; from is the first one summed.
        struct Total {
            int quarter, from;
            const char *content;
            bool zeroWhenEmpty;
        };
        // Lines of one quarter are printed in table order, so the quarter's own total has to stand
        // before the cumulative one.
        static const Total totals[] = {{1, 1, "Итого за 1 квартал", true},  {2, 2, "Итого за 2 квартал", true},
                                       {2, 1, "Итого за 1 полугодие", true}, {3, 3, "Итого за 3 квартал", false},
                                       {3, 1, "Итого за 9 месяцев", false},  {4, 4, "Итого за 4 квартал", false},
                                       {4, 1, "Итого за год", false}};
        TIncomeBook book;
        // Runs on across the quarters, so a row is printed once and the loop does not start over.
        int next = 0;
        // Copies zeros as set values, so a detail row shows 0 and not an empty amount.
        const auto bookRow = [](const KudirRow &k) {
            TIncomeBookRow r;
            r.datnompervdoc = k.label;
            r.soderoper = k.content;
            r.doxall = k.doxall;
            r.doxucht = k.doxucht;
            r.rasxall = k.rasxall;
            r.rasxucht = k.rasxucht;
            r.maxquartal = k.quarter;
            r.maxdate = k.maxdate;
            return r;
        };
        // Numbers detail and total rows in one sequence from 1, so rows must be appended in their
        // final order.
        const auto append = [&book](TIncomeBookRow r) {
            r.NomCol = int(book.rows.size()) + 1;
            book.rows << r;
        };
        for (int quarter = 1; quarter <= 4; ++quarter) {
            for (; next < rows.size() && rows[next].quarter <= quarter; ++next)
                append(bookRow(rows[next]));
            for (const Total &t : totals) {
                if (t.quarter != quarter)
                    continue;
                                const Sums s = sums(t.from, t.quarter);
                TIncomeBookRow r;
                r.datnompervdoc = QStringLiteral(" ");
                r.soderoper = QString::fromUtf8(t.content);
                r.isitog = true;
                r.maxquartal = t.quarter;
                // In the main book a total without rows stays empty from the third quarter on,
                // while the first half-year shows zeros. The 6 % books show zeros in both cases.
                if (s.count > 0 || t.zeroWhenEmpty || !main) {
                    r.doxall = s.v[0];
                    r.doxucht = s.v[1];
                    r.rasxall = s.v[2];
                    r.rasxucht = s.v[3];
                }
                append(r);
            }
        }

        // The summary by cumulative periods.
        const bool storno = m_kind == TIncomeBookKind::SixPercentStorno;
        TIncomeBookSummary income{QStringLiteral("Доходы"), QStringLiteral("010"), {}};
        TIncomeBookSummary expenses{QStringLiteral("Расходы"), QStringLiteral("020"), {}};
        TIncomeBookSummary base{storno ? QStringLiteral("Итого : доходы уменьшенные на величину расходов (строка 010-строка 020)")
                                       : QStringLiteral("Итого : доходы уменьшенные на велечину расходов (строка 010-строка 020)"),
                                QStringLiteral("030"),
                                {}};
        TIncomeBookSummary loss{QString(), QStringLiteral("031"), {}};
        bool excess = false;
        for (int c = 0; c < 4; ++c) {
            // Cumulative from the first quarter: c = 1 is the half-year and c = 3 the year.
            const Sums s = sums(1, c + 1);
            // With the first row in May, the first-quarter column shows 0 in 010, 020 and 031 and
            // nothing in 030; the later columns are filled from the sums. A later column without
            // rows gets the 0 in 031 alone.
            if (s.count == 0) {
                if (c == 0) {
                    income.values[c] = 0.0;
                    expenses.values[c] = 0.0;
                }
                loss.values[c] = 0.0;
                continue;
            }
            const double d = s.v[1] - s.v[3];
            income.values[c] = s.v[1];
            expenses.values[c] = s.v[3];
            // A loss is no tax base: it shows in 031 alone.
            base.values[c] = d > 0 ? d : 0.0;
            loss.values[c] = d < 0 ? -d : 0.0;
            excess = excess || d < 0;
        }
        loss.namepok = main || !excess ? QStringLiteral("превышение расходов над доходами(строка 020-строка 010)")
                                       : QStringLiteral("превышение расходов над доходами (строка 020-строка 010)");
        book.summary = {income, expenses, base, loss};
        return book;
    }

    Database m_db;
    const TIncomeBookInputs &m_in;
    TIncomeBookKind m_kind;
    // Has to stay declared before m_temp: members are initialised in declaration order, and the
    // period check should throw before the tables object exists.
    KudirPeriod m_period;
    TReportTempTables m_temp;
    QList<KudirRow> m_rows;
};

} // namespace

// Runs the check for its exceptions and discards the period; no database is needed.
void CheckIncomeBookPeriod(const TIncomeBookInputs &in)
{
    kudirPeriod(in);
}

// The builder is a temporary that lives to the end of this statement, so its table holder is still
// there while build() runs and goes once the book is returned.
TIncomeBook BuildIncomeBook(const Database &db, const TIncomeBookInputs &in, TIncomeBookKind kind)
{
    return IncomeBookBuilder(db, in, kind).build();
}

} // namespace tvrx
