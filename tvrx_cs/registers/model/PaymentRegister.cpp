/*
 * Builds the SQL of the payment list, sums its rows on the server, and decides which tabs a user
 * may open and which change notices a tab reacts to. The list and both totals take their filter
 * from inputs() through BuildPaymentRegisterFilterSQL and join it up in fromAndWhere, so a page is
 * narrowed the same way in each. ListStatement only returns text with its parameters, while Totals
 * and CurrencyTotals run their queries at once. The price switch, the shown calculated columns and
 * the order column are read when the list statement is built, so they must be set before it.
 */
#include "tvrx_cs/registers/model/PaymentRegister.h"

#include "server/taxes/TaxProcedures.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/db/Db.h"
#include "platform/db/Dialect.h"

namespace tvrx {

using mrl::db::SqlFilter;

// A page outside 0 to 6 gives a null string. The bounds check uses PaymentRegisterPageCount and
// not the table's size, so the two must grow together.
QString PaymentRegisterTabCaption(int page)
{
    static const char *const tabs[] = {"Все", "КасПрих", "КасРасх", "КассВсе", "БнкПрих", "БнкРасх", "БанкВсе"};
    return page >= 0 && page < PaymentRegisterPageCount ? QString::fromUtf8(tabs[page]) : QString();
}

QStringList PaymentRegisterSortEntries()
{
    return {QStringLiteral("По дате"), QStringLiteral("По номеру"), QStringLiteral("По организации")};
}

bool PaymentRegisterTabAllowed(int page, const std::function<bool(const QString &)> &allowed)
{
    // Calling an empty std::function throws, so it is tested first and counts as every right
    // granted. An unknown page is still refused by the switch below.
    const auto may = [&](const char *right) { return !allowed || allowed(QLatin1String(right)); };
    if (!may("Nplat"))
        return false;
    switch (page) {
    case 0: return may("N20") && may("N21") && may("N97");
    case 1: return may("N20");
    case 2: return may("N21");
    case 3: return may("N20") && may("N21");
    case 4:
    case 5:
    case 6: return may("N97");
    default: return false;
    }
}

TRegisterChange PaymentRegisterChangeAction(int page, quint32 flags, bool passesFilter, bool autoRefresh)
{
    if (!passesFilter)
        return TRegisterChange::Drop;
    // The kind bits each tab takes: cash receipt 20, cash payment 21, bank
    // receipt 22, bank payment 23.
    static const quint32 tabBits[] = {0xFu, 0x1u, 0x2u, 0x3u, 0x4u, 0x8u, 0xCu};
    // A bank receipt sets bit 22, which is 4 after the shift: tabs 4 (0x4) and 6 (0xC) take it,
    // tab 5 (0x8) drops it. Page 0 skips the test, so a notice without any kind bit still reaches
    // it.
    if (page >= 1 && page < PaymentRegisterPageCount && !((flags >> 20) & tabBits[page]))
        return TRegisterChange::Drop;
    return autoRefresh ? TRegisterChange::Refresh : TRegisterChange::Notice;
}

namespace {

// The list's own columns besides the calculated ones.
const char *const ListColumns[] = {"UNICUM_PLT", "N_PLAT_POR", "TYPE_POR",   "DATE_P_POR", "L_NAME_POR", "SUM_POR",
                                   "NOT_NAL",    "OTMETKA",    "STND_UCHET", "VALUTROUBL", "COD_VALUT",  "SUMVAL_POR",
                                   "NALOG_POR",  "NALOGPRCNT", "ORG_PREDM",  "OSNOVANIE",  "CODCEL_POR", "CONTR_POR",
                                   "VID_DOC",    "MY_ORG",     "ID_SCLAD",   "NOTOVAROST", "IS_NALPROD", "CREATEDATE",
                                   "FAMILY",     "N_SF_POR",   "IST_INF",    "BUHSCHETPL"};
// Sums that a user without accounting prices sees on receipts only.
const char *const PriceColumns[] = {"SUM_POR", "SUMVAL_POR"};

// The lines' sales tax of each payment, joined once instead of read per row.
const char *const LinesJoin = " LEFT JOIN (SELECT UNICUM_PLT, SUM(NAL_PR_RUB) AS NAL_PR_RUB, SUM(NAL_PR_VAL) AS NAL_PR_VAL"
                              " FROM SCL_PMOV GROUP BY UNICUM_PLT) pay_lines ON pay_lines.UNICUM_PLT = scl_plat.UNICUM_PLT";

// A calculated column: its expression and the join it reads.
struct TCalculated {
    // May name only scl_plat and the aliases that the join below brings in.
    QString expr;
    // Goes straight after the FROM text, hence the leading space in the joins written here.
    QString join;
};

// Names are compared case-sensitively, in the spelling of CalculatedColumns. The last return
// serves NAME_USER without testing for it, so a column added to that list needs its own branch
// above it.
TCalculated calculated(const QString &name, int digits)
{
    // VAT by rate as the tax procedure splits a payment, for every row at once.
    const std::pair<const char *, srv::TVatColumn> vat[] = {
        {"nds_10", srv::VatNds10}, {"nds_18", srv::VatNds18}, {"nds_20", srv::VatNds20}};
    for (const auto &[column, index] : vat)
        if (name == QLatin1String(column)) {
            // The alias passed must be the one fromAndWhere gives SCL_PLAT. All three rates ask
            // for the same split and differ only in the column picked from it.
            const srv::TPaymentVatSql split = srv::PaymentVatSql(QStringLiteral("scl_plat"), digits);
            return {split.columns[index], split.join};
        }
    // The joined subquery is grouped by UNICUM_PLT, so it adds at most one row to a payment and
    // cannot repeat it. A payment without lines gets null.
    if (name == QLatin1String("nal_pr_rub") || name == QLatin1String("nal_pr_val"))
        return {QStringLiteral("pay_lines.") + name.toUpper(), QLatin1String(LinesJoin)};
    // The CASE has no ELSE: it is null when the partner's name differs from L_NAME_POR or its
    // NAMEP_USER is blank, and COALESCE then turns to pay_pl. MIN with GROUP BY leaves one row per
    // partner and payer there, so several matching requisites do not repeat the payment.
    if (name == QLatin1String("namep_user"))
        // The name for payments of the partner, else of its payer requisites.
        return {QStringLiteral("COALESCE(CASE WHEN pay_org.NAME_USER = scl_plat.L_NAME_POR AND pay_org.NAMEP_USER <> ''"
                               " THEN pay_org.NAMEP_USER END, pay_pl.NAMEP_USER)"),
                QStringLiteral(" LEFT JOIN _PARTNER pay_org ON pay_org.N_USER = scl_plat.ORG_PREDM"
                               " LEFT JOIN (SELECT N_USER, N_USERPLAT, MIN(NAMEP_USER) AS NAMEP_USER FROM _PARTNER_PL"
                               " WHERE NAMEP_USER <> '' GROUP BY N_USER, N_USERPLAT) pay_pl"
                               " ON pay_pl.N_USER = scl_plat.ORG_PREDM AND pay_pl.N_USERPLAT = scl_plat.L_NAME_POR")};
    return {QStringLiteral("my_org.NAME_USER"),
            QStringLiteral(" LEFT JOIN _PARTNER my_org ON my_org.N_USER = scl_plat.MY_ORG")};
}

// SUM over nothing but nulls is itself null, which counts as 0 here.
double number(const mrl::db::Query &q, int column)
{
    return q.value(column).isNull() ? 0.0 : q.value(column).toDouble();
}

} // namespace

const QStringList &TPaymentRegisterModel::CalculatedColumns()
{
    static const QStringList names{QStringLiteral("nds_10"),     QStringLiteral("nds_18"),     QStringLiteral("nds_20"),
                                   QStringLiteral("nal_pr_rub"), QStringLiteral("nal_pr_val"), QStringLiteral("namep_user"),
                                   QStringLiteral("NAME_USER")};
    return names;
}

// The callback must not be empty: inputs() calls it untested, and afresh for each statement, so a
// changed filter is picked up without telling the model.
TPaymentRegisterModel::TPaymentRegisterModel(mrl::db::Database db, std::function<TPaymentFilterInputs()> inputs)
    : m_db(std::move(db)), m_inputs(std::move(inputs))
{
}

// Walks the model's own list and not the caller's, because the names go into the SQL as aliases.
// Unknown names and duplicates fall away and the order is fixed: "NDS_20, nds_10" is kept as
// nds_10, nds_20.
void TPaymentRegisterModel::SetShownCalculated(const QStringList &names)
{
    m_calculated.clear();
    for (const QString &c : CalculatedColumns())
        if (names.contains(c, Qt::CaseInsensitive))
            m_calculated << c;
}

// The result points at this model's switches, so it must not outlive the model. A blank contract
// text or untouched templates leave in place what the callback supplied.
TPaymentFilterInputs TPaymentRegisterModel::inputs() const
{
    TPaymentFilterInputs in = m_inputs();
    in.dialect = &m_db.dialect();
    in.registerSwitches = &switches;
    if (!contract.text.trimmed().isEmpty())
        in.contract = contract;
    if (templates.kind >= 0 || templates.mode != 0)
        in.templates = templates;
    return in;
}

// The WHERE clause puts its bind values into params, so the returned text and params must be used
// together.
QString TPaymentRegisterModel::fromAndWhere(const SqlFilter &f, QVariantMap &params, const QString &joins) const
{
    return QStringLiteral(" FROM SCL_PLAT scl_plat") + f.joinText() + joins + f.whereClause(m_db.dialect(), params);
}

TPaymentStatement TPaymentRegisterModel::ListStatement(int page, int sortOrder) const
{
    const TPaymentFilterInputs in = inputs();
    const SqlFilter f = BuildPaymentRegisterFilterSQL(in, page, std::clamp(sortOrder, 0, 2));
    const QString receipt = QStringLiteral("scl_plat.TYPE_POR = ") + m_db.dialect().boolLiteral(true);
    QStringList select;
    for (const char *c : ListColumns) {
        const QString column = QStringLiteral("scl_plat.") + QLatin1String(c);
        // The names sit in two separate arrays, so their text is compared and not their pointers.
        const bool hidden = !canSeePrices && std::find_if(std::begin(PriceColumns), std::end(PriceColumns), [c](const char *p) {
                                                 return qstrcmp(p, c) == 0;
                                             }) != std::end(PriceColumns);
        // Without an ELSE the sum of a payment comes out null, and the alias keeps the column's
        // name for the reader of the list.
        select << (hidden ? QStringLiteral("CASE WHEN %1 THEN %2 END AS %3").arg(receipt, column, QLatin1String(c)) : column);
    }
    // The kind as the list shows it: "П" a receipt, "Р" a payment.
    select << QStringLiteral("CASE WHEN %1 THEN 'П' ELSE 'Р' END AS D_POR").arg(receipt);
    // No join added here brings in CRM_DOGOVOR_SCLDOC. These columns rely on the filter joining it
    // under the same condition.
    if (in.contractLinks || !in.contract.text.trimmed().isEmpty())
        select << QStringLiteral("CRM_DOGOVOR_SCLDOC.DS_DG_NUMBER") << QStringLiteral("CRM_DOGOVOR_SCLDOC.DS_DG_DOPNUMBER");
    QStringList joins;
    for (const QString &c : m_calculated) {
        const TCalculated calc = calculated(c, roubleDecimals);
        select << calc.expr + QStringLiteral(" AS ") + c;
        // Columns may share a join, as nal_pr_rub and nal_pr_val do. Adding it twice would define
        // the same alias twice.
        if (!calc.join.isEmpty() && !joins.contains(calc.join))
            joins << calc.join;
    }
    TPaymentStatement s;
    s.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + fromAndWhere(f, s.params, joins.join(QString()));
    if (m_orderColumn.isEmpty()) {
        s.sql += f.orderClause();
    } else {
        // The list's own columns come first, UNICUM_PLT the first of them.
        const auto at = std::find_if(std::begin(ListColumns), std::end(ListColumns),
                                     [this](const char *c) { return m_orderColumn == QLatin1String(c); });
        // SUM_POR is the sixth column, so descending order gives "ORDER BY 6 DESC, 1", with
        // UNICUM_PLT settling ties. A position sorts by the selected expression, so where prices
        // are hidden the blanked value is what counts. New select columns must go after
        // ListColumns or the positions shift.
        s.sql += QStringLiteral(" ORDER BY %1%2, 1").arg(at - std::begin(ListColumns) + 1)
                     .arg(m_orderDescending ? QStringLiteral(" DESC") : QString());
    }
    return s;
}

bool TPaymentRegisterModel::IsOrderColumn(const QString &name)
{
    return std::any_of(std::begin(ListColumns), std::end(ListColumns),
                       [&name](const char *c) { return name.compare(QLatin1String(c), Qt::CaseInsensitive) == 0; });
}

bool TPaymentRegisterModel::SetOrderColumn(const QString &name, bool descending)
{
    if (name.isEmpty()) {
        m_orderColumn.clear();
        m_orderDescending = false;
        return true;
    }
    for (const char *c : ListColumns)
        if (name.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) {
            // Stored in the list's spelling, because ListStatement looks it up case-sensitively.
            m_orderColumn = QLatin1String(c);
            m_orderDescending = descending;
            return true;
        }
    // An unknown name leaves the earlier order in force.
    return false;
}

TPayRegisterTotals TPaymentRegisterModel::Totals(int page) const
{
    // The sort order is of no account here, as the order clause is never added to the totals.
    const SqlFilter f = BuildPaymentRegisterFilterSQL(inputs(), page, 0);
    QVariantMap params;
    // Each payment is one row with its lines' sales tax already summed, so the outer SUM does not
    // count SUM_POR once per line.
    const QString rows =
        QStringLiteral("SELECT scl_plat.TYPE_POR AS T, scl_plat.SUM_POR AS S, scl_plat.NALOG_POR AS N, pay_lines.NAL_PR_RUB AS P")
        + fromAndWhere(f, params, QLatin1String(LinesJoin));
    mrl::db::Query q(m_db, QStringLiteral("SELECT r.T, COUNT(*), SUM(r.S), SUM(r.N), SUM(r.P) FROM (") + rows
                               + QStringLiteral(") r GROUP BY r.T"));
    q.bindAll(params);
    q.exec();
    TPayRegisterTotals t;
    while (q.next()) {
        const bool in = q.value(0).toBool();
        // Receipts and payments arrive as separate groups, so the count is added up over both
        // while the sums stay apart.
        t.count += q.value(1).toInt();
        (in ? t.receipts : t.payments) += number(q, 2);
        (in ? t.receiptsTax : t.paymentsTax) += number(q, 3);
        (in ? t.receiptsSalesTax : t.paymentsSalesTax) += number(q, 4);
    }
    return t;
}

// Sums SUMVAL_POR and leaves the tax fields at 0. With a blank code the condition is empty and
// amounts of different currencies are added together.
TPayRegisterTotals TPaymentRegisterModel::CurrencyTotals(int page, const QString &code) const
{
    const SqlCondition currency = code.trimmed().isEmpty()
        ? SqlCondition()
        : SqlCondition::equals(QStringLiteral("scl_plat.COD_VALUT"), code.trimmed(), QStringLiteral("cod_valut"));
    const SqlFilter f = BuildPaymentRegisterFilterSQL(inputs(), page, 0, TPaymentPeriod::Period, currency);
    QVariantMap params;
    mrl::db::Query q(m_db, QStringLiteral("SELECT scl_plat.TYPE_POR, COUNT(*), SUM(scl_plat.SUMVAL_POR)")
                               + fromAndWhere(f, params) + QStringLiteral(" GROUP BY scl_plat.TYPE_POR"));
    q.bindAll(params);
    q.exec();
    TPayRegisterTotals t;
    while (q.next()) {
        t.count += q.value(1).toInt();
        (q.value(0).toBool() ? t.receipts : t.payments) += number(q, 2);
    }
    return t;
}

namespace {
QString sum(double v)
{
    // Trimmed so that no padding stands between a sum and the text around it.
    return FormatSum(0, 128, v).trimmed();
}
} // namespace

QString PaymentTotalsText(const TPayRegisterTotals &t)
{
    // The count fills %1 by itself, then the three strings fill %2 to %4 in one pass.
    return QStringLiteral("Всего документов: %1; Сумма: %2(п),%3(р), Итого:%4")
        .arg(t.count)
        .arg(sum(t.receipts), sum(t.payments), sum(t.receipts - t.payments));
}

QString PaymentTaxTotalsText(const TPayRegisterTotals &t)
{
    return QStringLiteral("Налог: %1(п),%2(р); НСП:%3(п),%4(р)")
        .arg(sum(t.receiptsTax), sum(t.paymentsTax), sum(t.receiptsSalesTax), sum(t.paymentsSalesTax));
}

// Meant for the result of CurrencyTotals, whose receipts and payments hold currency sums. The
// closing figure is receipts less payments and may be negative.
QString PaymentCurrencyTotalsText(const TPayRegisterTotals &t)
{
    return QStringLiteral("ВСЕГО    Документов: %1 Валют.сумма: приход %2, расход %3, Итого %4 ")
        .arg(t.count)
        .arg(sum(t.receipts), sum(t.payments), sum(t.receipts - t.payments));
}

} // namespace tvrx
