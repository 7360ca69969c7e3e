/*
 * Builds a debt ledger per organisation in one base currency: an opening balance, the period's
 * documents and payments with a running balance, a total, and a grand total at the end.
 * LoadEmployeeDebts gathers card debts and earlier turnover into openings keyed by name, collects
 * the period's rows beside them, and converts and sums those rows only while writing the output.
 * Amounts are converted at the rates asked for one given day, not for each row's own date. In the
 * balance, goods shipped and money paid out count as minus, goods received and money paid in as
 * plus, so a negative figure is a debt of the organisation. The document filter is steered through
 * shared register state, which is set just before its SQL is built and cleared right after.
 */
#include "tvrx_cs/reports/model/EmployeeDebts.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace tvrx {

namespace {

// In characters; cuts the description, the operator and the short name on the head and total rows.
constexpr int kEmployeeDebtDescrWidth = 20;
// In characters; cuts the full organisation name and the comment text of a period row.
constexpr int kEmployeeDebtTextWidth = 100;

// Orders the organisations in the report and also decides which are one: names differing only in
// letter case compare equal and share one item.
struct EmployeeDebtNameLess {
    bool operator()(const QString &a, const QString &b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

// One organisation: its opening in base units × 10000 and its period rows.
struct EmployeeDebtItem {
    QString name; // as first met
    // Whole ten-thousandths, so 12.5 is held as 125000 and summing many entries gathers no binary
    // fraction error.
    qint64 opening = 0;
    // Amounts stay in each row's own currency here; the output loop converts copies of them.
    QList<TEmployeeDebtRow> rows;
};

// The rate × 10000 of each currency, read once; 0 when none is stored.
class EmployeeDebtRates {
public:
    EmployeeDebtRates(const mrl::db::Database &db, const QDate &day) : m_db(db), m_day(day) {}
    qint64 scaled(const QString &code)
    {
        const QString c = NormalizeCurrencyCode(code);
        auto it = m_rates.constFind(c);
        // A stored 0 counts as a hit too, so a currency without a rate is not looked up again.
        if (it != m_rates.constEnd())
            return *it;
        // Stays 0 when no rate is found, and amounts in that currency then convert to 0.
        double rate = 0;
        RateExistsOnDate(m_db, c, rate, m_day);
        return *m_rates.insert(c, std::llround(rate * 10000));
    }

private:
    mrl::db::Database m_db;
    QDate m_day;
    QHash<QString, qint64> m_rates;
};

// "dd.mm.yyyy  h :m :s": hours, minutes and seconds each two characters.
QString employeeDebtTimeText(const QDateTime &when)
{
    if (!when.isValid())
        return {};
    // Pads on the right, not with a leading zero: 9:05:30 becomes "9 :5 :30".
    const auto two = [](int v) { return QString::number(v).leftJustified(2, u' '); };
    const QTime t = when.time();
    return when.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  ") + two(t.hour()) + u':'
        + two(t.minute()) + u':' + two(t.second());
}

// Selects the cards with a rouble or currency debt, narrowed by organisation code and type letter.
// An exact match wins over a prefix match, and without either the code may stand anywhere in the
// column. A blank code or letter leaves its filter off even when the switch is on.
SqlCondition employeeCardDebtCondition(const TEmployeeDebtInputs &in)
{
    SqlCondition where = SqlCondition::text(QStringLiteral("(COALESCE(o.DOLG, 0) <> 0 OR COALESCE(o.DOLGVALUT, 0) <> 0)"));
    if (in.orgFilter && !in.orgCode.trimmed().isEmpty()) {
        const QString column = QStringLiteral("o.N_USER"), code = in.orgCode.trimmed();
        where.add(in.orgExact    ? SqlCondition::equals(column, code, QStringLiteral("ed_org"))
                  : in.orgPrefix ? SqlCondition::prefix(column, code, QStringLiteral("ed_org"))
                                 : SqlCondition::contains(column, code, QStringLiteral("ed_org")));
    }
    if (in.typeFilter && !in.typeLetter.isEmpty())
        where.add(SqlCondition::equals(QStringLiteral("o.MY_ORGANIZ"), in.typeLetter, QStringLiteral("ed_type")));
    return where;
}

// The documents' and payments' part of a statement: their keys the filters
// admit, over Period (the payments) and with the documents' switch for
// what lies before the period.
QString employeeDocKeys(const mrl::db::Dialect &d, const TDocFilterInputs &documents, bool beforePeriod,
                        mrl::db::Params &params)
{
    // BuildDocRegisterFilterSQL takes this choice from the shared state, not from an argument, so
    // the flag has to be set before the call. It is put back to false afterwards so that later
    // users of the register filter don't inherit it.
    DocRegisterState().OtborBeforeStart = beforePeriod;
    const mrl::db::SqlFilter f = BuildDocRegisterFilterSQL(documents, 10, 255, SqlCondition::text(QStringLiteral("1=1")));
    DocRegisterState().OtborBeforeStart = false;
    return QStringLiteral("SELECT scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl") + f.joinText() + f.whereClause(d, params);
}

QString employeePaymentKeys(const mrl::db::Dialect &d, const TPaymentFilterInputs &payments, bool beforePeriod,
                            mrl::db::Params &params)
{
    const mrl::db::SqlFilter f = BuildPaymentRegisterFilterSQL(
        payments, 10, 255, beforePeriod ? TPaymentPeriod::BeforeStart : TPaymentPeriod::Period);
    return QStringLiteral("SELECT scl_plat.UNICUM_PLT FROM SCL_PLAT scl_plat") + f.joinText() + f.whereClause(d, params);
}

// The documents' and payments' rows: name, currency, signed amounts.
// Amount: the currency sum when not 0, else the rouble sum.
const char kEmployeeDocRows[] =
    "SELECT o.NAME_USER, CASE WHEN COALESCE(n.SUM_VALUT, 0) = 0 THEN '' ELSE COALESCE(n.COD_VALUT, '') END,"
    " CASE WHEN COALESCE(n.SUM_VALUT, 0) = 0 THEN COALESCE(n.SUM_POR, 0) ELSE n.SUM_VALUT END,"
    " n.TYPE_DOC, n.UNICUM_NUM, n.DATE_P_POR, n.CREATEDATE, n.N_PLAT_POR, n.DOPN_SCHET, n.FAMILY, n.OSNOVANIE"
    " FROM SCL_NAKL n JOIN _PARTNER o ON o.N_USER = n.BRIEFORG"
    " WHERE n.TYPE_DOC IN (:ed_out, :ed_in) AND n.UNICUM_NUM IN (%1)";
// Keeps the column order of the documents' statement, because employeeDebtPeriodRow reads both by
// index; column 8 differs in meaning and is read by the caller. The inner join drops payments
// whose organisation code has no card. Filtering through a key subquery keeps joins made by the
// filter from repeating a row.
const char kEmployeePaymentRows[] =
    "SELECT o.NAME_USER, CASE WHEN COALESCE(p.SUMVAL_POR, 0) = 0 THEN '' ELSE COALESCE(p.COD_VALUT, '') END,"
    " CASE WHEN COALESCE(p.SUMVAL_POR, 0) = 0 THEN COALESCE(p.SUM_POR, 0) ELSE p.SUMVAL_POR END,"
    " p.TYPE_POR, p.UNICUM_PLT, p.DATE_P_POR, p.CREATEDATE, p.N_PLAT_POR, p.NOT_NAL, p.FAMILY, p.OSNOVANIE"
    " FROM SCL_PLAT p JOIN _PARTNER o ON o.N_USER = p.ORG_PREDM WHERE p.UNICUM_PLT IN (%1)";

// A period row from the columns both statements share: name 0, currency 1,
// key 4, date 5, creation time 6, operator 9, comment 10.
TEmployeeDebtRow employeeDebtPeriodRow(int td, const mrl::db::Query &q, const QString &descr)
{
    TEmployeeDebtRow r;
    r.td = td;
    r.unicum = q.value(4).toLongLong();
    // This date orders the rows, while the text below it comes from the creation time, so the
    // texts need not run in order.
    r.date = q.value(5).toDateTime();
    r.dateText = employeeDebtTimeText(q.value(6).toDateTime());
    r.descr = descr.left(kEmployeeDebtDescrWidth);
    r.org = q.value(0).toString().left(kEmployeeDebtTextWidth);
    r.currency = q.value(1).toString().trimmed();
    r.family = q.value(9).toString().trimmed().left(kEmployeeDebtDescrWidth);
    r.basis = q.value(10).toString().left(kEmployeeDebtTextWidth);
    return r;
}

} // namespace

// Converts an amount held in ten-thousandths and returns the same scale. With a base rate of 50,
// 100 units at rate 90.5 give 1000000 * 905000 / 50 / 10000 = 1810000, that is 181. The product is
// taken in long double because it can pass the 64-bit range: a thousand million at rate 100
// already gives 10^19. baseRate divides in both branches and must not be 0.
qint64 EmployeeDebtConvertScaled(qint64 amountScaled, qint64 rate10000, double baseRate, bool roubles)
{
    const long double v = roubles ? amountScaled / (long double)baseRate
                                  : amountScaled * (long double)rate10000 / baseRate / 10000;
    return std::llrint(v); // the default rounding mode: ties to even
}

// The unrounded twin for period rows: amount and result are plain units, only the rate is scaled.
// 100 at 905000 with base rate 50 gives 181.
double EmployeeDebtConvert(double amount, qint64 rate10000, double baseRate, bool roubles)
{
    return roubles ? amount / baseRate : amount * rate10000 / baseRate / 10000;
}

QStringList EmployeeCardDebtCurrencies(const mrl::db::Database &db, const TEmployeeDebtInputs &inputs)
{
    mrl::db::Params params;
    SqlCondition where = employeeCardDebtCondition(inputs);
    where.add(SqlCondition::text(QStringLiteral("COALESCE(o.DOLGVALUT, 0) <> 0")));
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT o.VALUTA FROM _PARTNER o WHERE ")
                             + where.render(db.dialect(), params));
    q.bindAll(params);
    q.exec();
    QStringList codes;
    while (q.next()) {
        const QString c = NormalizeCurrencyCode(q.value(0).toString());
        // DISTINCT compares the raw column text, so spellings that normalise to one code can still
        // arrive separately and are merged here.
        if (!c.isEmpty() && !codes.contains(c))
            codes << c;
    }
    codes.sort();
    return codes;
}

QList<TEmployeeDebtRow> LoadEmployeeDebts(const mrl::db::Database &db, const TEmployeeDebtInputs &in,
                                          const TBaseCurrency &base, const QDate &day)
{
    const mrl::db::Dialect &d = db.dialect();
    EmployeeDebtRates rates(db, day);
    std::map<QString, EmployeeDebtItem, EmployeeDebtNameLess> items;
    const auto itemOf = [&](const QString &name) -> EmployeeDebtItem & {
        // Creates the item on first use, so even a zero opening amount gives the organisation a
        // block in the report.
        EmployeeDebtItem &item = items[name];
        if (item.name.isEmpty())
            item.name = name;
        return item;
    };
    // Adds a signed amount to the opening. An empty currency code means roubles and needs no rate
    // lookup. Each entry is rounded to ten-thousandths before and after conversion: 12.34567
    // enters as 123457.
    const auto addOpening = [&](const QString &name, const QString &currency, double amount) {
        const QString code = currency.trimmed();
        const qint64 scaled = std::llround(amount * 10000);
        itemOf(name).opening +=
            EmployeeDebtConvertScaled(scaled, code.isEmpty() ? 0 : rates.scaled(code), base.rate, code.isEmpty());
    };

    // Card debts.
    {
        mrl::db::Params params;
        mrl::db::Query q(db, QStringLiteral("SELECT o.NAME_USER, o.DOLG, o.DOLGVALUT, o.VALUTA FROM _PARTNER o WHERE ")
                                 + employeeCardDebtCondition(in).render(d, params)
                                 + QStringLiteral(" ORDER BY o.NAME_USER"));
        q.bindAll(params);
        q.exec();
        while (q.next()) {
            const double valut = q.value(2).toDouble();
            // One debt per card: the rouble figure counts only when the currency one is 0. A card
            // with 500 roubles and 20 in currency adds just -20 in that currency.
            if (valut == 0)
                addOpening(q.value(0).toString(), QString(), -q.value(1).toDouble());
            else
                addOpening(q.value(0).toString(), q.value(3).toString(), -valut);
        }
    }

    // Documents and payments: before the period into the openings, the period's as rows.
    const mrl::db::Params kinds{{QStringLiteral("ed_out"), QStringLiteral("Р")}, {QStringLiteral("ed_in"), QStringLiteral("П")}};
    for (const bool before : {true, false}) {
        mrl::db::Params docParams = kinds;
        // Building the statement also fills docParams with the filter's values, so bindAll has to
        // come after it.
        mrl::db::Query docs(db, QString::fromUtf8(kEmployeeDocRows).arg(employeeDocKeys(d, *in.documents, before, docParams)));
        docs.bindAll(docParams);
        docs.exec();
        while (docs.next()) {
            const QString name = docs.value(0).toString(), currency = docs.value(1).toString().trimmed();
            const double amount = docs.value(2).toDouble();
            const bool out = docs.value(3).toString().trimmed() == QStringLiteral("Р");
            if (before) {
                addOpening(name, currency, out ? -amount : amount);
                continue;
            }
            // Zero amounts give no period row, and an organisation with nothing else gets no
            // block.
            if (amount == 0)
                continue;
            TEmployeeDebtRow r = employeeDebtPeriodRow(1, docs,
                                                       docs.value(3).toString().trimmed() + QStringLiteral("Накл")
                                                           + docs.value(7).toString().trimmed()
                                                           + docs.value(8).toString().trimmed());
            (out ? r.shipped : r.received) = amount;
            itemOf(name).rows << r;
        }

        mrl::db::Params payParams;
        mrl::db::Query pays(db, QString::fromUtf8(kEmployeePaymentRows).arg(employeePaymentKeys(d, *in.payments, before, payParams)));
        pays.bindAll(payParams);
        pays.exec();
        while (pays.next()) {
            const QString name = pays.value(0).toString(), currency = pays.value(1).toString().trimmed();
            const double amount = pays.value(2).toDouble();
            const bool received = pays.value(3).toBool();
            if (before) {
                addOpening(name, currency, received ? amount : -amount);
                continue;
            }
            if (amount == 0)
                continue;
            // Chooses the description's prefix together with the direction; the number follows
            // after a space and the whole is cut to 20 characters.
            const bool bank = pays.value(8).toBool();
            TEmployeeDebtRow r = employeeDebtPeriodRow(2, pays,
                                                       (received ? (bank ? QStringLiteral("ПБД") : QStringLiteral("ПКО"))
                                                                 : (bank ? QStringLiteral("РБД") : QStringLiteral("РКО")))
                                                           + u' ' + pays.value(7).toString().trimmed());
            (received ? r.paidIn : r.paidOut) = amount;
            itemOf(name).rows << r;
        }
    }

    // The organisations' codes by name, for the first head row.
    QHash<QString, QString> codes;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT NAME_USER, N_USER FROM _PARTNER ORDER BY N_USER"));
        q.exec();
        while (q.next()) {
            const QString name = q.value(0).toString().toUpper();
            // Names are not unique, and the rows come ordered by code, so the lowest code stands
            // for a shared name.
            if (!codes.contains(name))
                codes.insert(name, q.value(1).toString().trimmed());
        }
    }

    QList<TEmployeeDebtRow> out;
    TEmployeeDebtRow grand;
    // td marks the row's kind: 1 a document, 2 a payment, -1 the two head rows, -2 totals and
    // separators.
    grand.td = -2;
    grand.dateText = QStringLiteral("ОБЩЕЕ ИТОГО");
    grand.balanceAlways = true;
    for (auto &[key, item] : items) {
        const double opening = item.opening / 10000.0;
        const QString shortName = item.name.left(kEmployeeDebtDescrWidth);
        TEmployeeDebtRow head;
        head.td = -1;
        head.dateText = codes.value(item.name.toUpper());
        head.descr = shortName;
        head.opening = opening;
        out << head;
        TEmployeeDebtRow start;
        start.td = -1;
        start.descr = QStringLiteral("Долг на начало");
        start.balance = opening;
        out << start;
        grand.opening += opening;

        // Must be stable: documents were appended before payments, and rows of the same date keep
        // that order, on which the running balances depend.
        std::stable_sort(item.rows.begin(), item.rows.end(),
                         [](const TEmployeeDebtRow &a, const TEmployeeDebtRow &b) { return a.date < b.date; });
        TEmployeeDebtRow total;
        total.td = -2;
        total.dateText = QStringLiteral("ИТОГО");
        total.descr = shortName;
        total.opening = opening;
        total.balanceAlways = true;
        double balance = opening;
        // Works on a copy, whose amounts are turned into base units while its currency code stays.
        // From an opening of -100, a shipment of 50 gives -150, and a payment received of 120 then
        // gives -30.
        for (TEmployeeDebtRow r : item.rows) {
            const bool roubles = r.currency.isEmpty();
            const qint64 rate = roubles ? 0 : rates.scaled(r.currency);
            for (double *v : {&r.shipped, &r.paidOut, &r.received, &r.paidIn})
                *v = EmployeeDebtConvert(*v, rate, base.rate, roubles);
            balance += -r.shipped - r.paidOut + r.received + r.paidIn;
            r.balance = balance;
            total.shipped += r.shipped;
            total.paidOut += r.paidOut;
            total.received += r.received;
            total.paidIn += r.paidIn;
            out << r;
        }
        total.balance = balance;
        out << total;
        TEmployeeDebtRow separator;
        separator.td = -2;
        out << separator;
        grand.shipped += total.shipped;
        grand.paidOut += total.paidOut;
        grand.received += total.received;
        grand.paidIn += total.paidIn;
        // Sums closing balances, so the grand row keeps the same relation between opening,
        // turnover and balance as each total.
        grand.balance += balance;
    }
    // Added even when no organisation was found, so the result is never an empty list.
    out << grand;
    return out;
}

} // namespace tvrx
