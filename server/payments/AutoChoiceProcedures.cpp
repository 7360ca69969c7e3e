/*
 * Picks unpaid document lines for a payment and fits them to its sum. One procedure lists the
 * currencies and document dates that the conversions involve; the other two return the chosen
 * lines, for a rouble and for a currency payment. All three read the same parameters into a
 * request, fetch lines with the same query and let the same function decide how a line is priced
 * or whether it is left out. The selection then cuts each line to its unpaid part, converts it and
 * spends the sum in query order, so that order decides which documents get paid.
 */
#include "server/payments/AutoChoiceProcedures.h"

#include "server/MainProcedures.h"
#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/warehouses/CurrencyPriceProcedures.h"

#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QMap>

#include <cmath>
#include <optional>
#include <set>
#include <tuple>

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::ResultTable;
using mrl::db::SqlCondition;

namespace {

// What a run of the choice was asked.
struct AutoChoiceRequest {
    // This field alone tells the two kinds of payment apart: inCurrency() tests it, and the
    // pricing choice branches on that.
    QString org, currency; // currency: empty for a rouble payment
    QString kinds;
    QList<int> warehouses;
    bool roubleDocs = false, currencyDocs = false, otherDocs = false;
    // Value 1 prices a document by its currency figures, provided it carries a currency code;
    // other values do not. A currency payment reads only roubleMethod, since its currency
    // documents are told apart by their code instead.
    int roubleMethod = 0, currencyMethod = 0;
    bool paymentDateRates = false;
    QDate date;
    QString operation, source, account;
    double sum = 0;

    bool inCurrency() const { return !currency.isEmpty(); }
};

// With inCurrency false the currency code is dropped and otherDocs is forced off, even if the
// caller sent both, so a rouble run cannot slip into the currency branch of the pricing.
AutoChoiceRequest autoChoiceRequest(ProcContext &c, bool inCurrency)
{
    auto text = [&c](const char *name) { return c.param(QString::fromLatin1(name)).toString().trimmed(); };
    AutoChoiceRequest r;
    r.org = text("sORG");
    // Upper case here matches autoChoiceCode, because the two codes are later compared for exact
    // equality.
    r.currency = inCurrency ? text("COD_VAL").toUpper().left(8) : QString();
    r.kinds = text("TYPE_DOC").toUpper();
    r.warehouses = ParseWarehouseIds(text("sID_SCLAD"));
    r.roubleDocs = c.param(QStringLiteral("brubl")).toBool();
    r.currencyDocs = c.param(QStringLiteral("bvalut")).toBool();
    r.otherDocs = inCurrency && c.param(QStringLiteral("bvalut_dop")).toBool();
    r.roubleMethod = c.param(QStringLiteral("rubl_calc")).toInt();
    r.currencyMethod = c.param(QStringLiteral("val_calc")).toInt();
    r.paymentDateRates = c.param(QStringLiteral("bdate")).toBool();
    r.date = DateOfValue(c.param(QStringLiteral("d_date")));
    r.operation = text("SVIDDOC");
    r.source = text("ist_inf");
    r.account = text("buh_sch");
    r.sum = c.param(QStringLiteral("SUMMA_AUT")).toDouble();
    return r;
}

// How one line is priced for the payment.
enum class AutoChoicePricing {
    AsIs,          // the document's own figures
    FromCurrency,  // rouble payment: currency figures times the rouble rate
    FromRoubles,   // currency payment: rouble figures over the payment currency's rate
    CrossCurrency, // currency payment: currency figures at the cross rate
};

// The pricing of a line of a group the request takes; nothing for a group it leaves out.
std::optional<AutoChoicePricing> autoChoicePricing(const AutoChoiceRequest &r, bool roubleDoc, const QString &code)
{
    using P = AutoChoicePricing;
    if (!r.inCurrency()) {
        const bool take = roubleDoc ? r.roubleDocs : r.currencyDocs;
        const int method = roubleDoc ? r.roubleMethod : r.currencyMethod;
        if (!take)
            return std::nullopt;
        // A document without a currency code has no rate to multiply by, so it keeps its own
        // rouble figures even under method 1.
        return method == 1 && !code.isEmpty() ? P::FromCurrency : P::AsIs;
    }
    if (roubleDoc) {
        if (!r.roubleDocs)
            return std::nullopt;
        // A rouble document can still carry a currency code. Under method 1 its currency figures
        // are used: unchanged if the code is the payment's currency, at the cross rate otherwise.
        if (r.roubleMethod == 1 && !code.isEmpty())
            return code == r.currency ? P::AsIs : P::CrossCurrency;
        return P::FromRoubles;
    }
    // currencyDocs covers just documents in the payment's own currency; the rest depend on
    // otherDocs. For a USD payment a USD document needs the first flag and a EUR document the
    // second.
    if (code == r.currency)
        return r.currencyDocs ? std::optional(P::AsIs) : std::nullopt;
    return r.otherDocs ? std::optional(P::CrossCurrency) : std::nullopt;
}

// The order here is both the SELECT order and the order of the result's fields. The selection cuts
// its rows by this array's length, so anything selected for internal use has to come after these
// columns.
const char *const kAutoChoiceColumns[] = {
    "UNICUM_NUM", "RECNO",      "ID_SCLAD",   "NAME_PREDM", "NAME_ARTIC", "KOLC_PREDM", "CENA_PREDM", "VALUT_CENA",
    "COD_VALUT",  "SUM_PREDM",  "SUM_VALUT",  "SUM_UCHET",  "SUM_UCVAL",  "NACENKA",    "NALOGMONEY", "NALOGVALUT",
    "NAL_PR_RUB", "NAL_PR_VAL", "NAL1_ART",   "NAL2_ART",   "NDS_TORGN",  "SCHET_ART",  "EDIN_IZMER", "EDN_V_UPAK",
    "MIN_PARTIA", "PARTIA",     "SROK",       "DATE_PREDM", "NUMDOCM_PR", "NUMDCM_DOP", "TYPDOCM_PR", "NAME_SCLAD",
    "NAL_PROD",   "VALUTROUBL",
};

// The unpaid lines the request looks at, oldest document first, with the
// columns above and the paid quantity last.
ResultTable autoChoiceLines(mrl::db::Database &db, const AutoChoiceRequest &r)
{
    // Each non-blank character of the parameter is a document kind of its own, so "AB" asks for
    // kinds A and B.
    QVariantList kinds;
    for (const QChar k : r.kinds)
        if (!k.isSpace())
            kinds << QString(k);
    SqlCondition where;
    where.add(SqlCondition::equals(QStringLiteral("N.BRIEFORG"), r.org, QStringLiteral("org")));
    where.add(SqlCondition::in(QStringLiteral("N.TYPE_DOC"), kinds, QStringLiteral("kind")));
    where.add(SqlCondition::text(QStringLiteral("(N.OPLATA_SCH IS NULL OR N.OPLATA_SCH = :paid)"), {{"paid", false}}));
    where.add(SqlCondition::text(QStringLiteral("M.KOLC_PREDM > COALESCE(M.KOLC_OPL, 0)")));
    // Comparing with the start of the next day keeps documents of the chosen day that also carry a
    // time: for 14 December the bound is before 15 December. Without a valid date there is no
    // upper bound.
    if (r.date.isValid())
        where.add(SqlCondition::compare(QStringLiteral("N.DATE_P_POR"), SqlCondition::Comparison::Less,
                                        r.date.addDays(1), QStringLiteral("after")));
    // An empty list means no warehouse filter, not an empty result.
    if (!r.warehouses.isEmpty()) {
        QVariantList ids;
        for (int id : r.warehouses)
            ids << id;
        where.add(SqlCondition::in(QStringLiteral("M.ID_SCLAD"), ids, QStringLiteral("sclad")));
    }
    const std::pair<const char *, QString> filters[] = {
        {"N.VID_DOC", r.operation}, {"N.L_CP1_PLAT", r.source}, {"N.BUHSCHETPL", r.account}};
    for (const auto &[column, value] : filters)
        if (!value.isEmpty())
            where.add(SqlCondition::equals(QString::fromLatin1(column), value, QStringLiteral("f")));
    // Each name gets the alias of the table that holds it; names not singled out below are taken
    // from SCL_MOVE. A new column from another table needs its own branch here.
    QStringList columns;
    for (const char *name : kAutoChoiceColumns) {
        const QString n = QString::fromLatin1(name);
        if (n == u"NAME_SCLAD")
            columns << QStringLiteral("R.NAME_SCLAD");
        else if (n == u"VALUTROUBL" || n == u"COD_VALUT")
            columns << QStringLiteral("N.") + n;
        else if (QStringList{"NAME_ARTIC", "NAL1_ART", "NAL2_ART", "NDS_TORGN", "SCHET_ART", "EDIN_IZMER", "EDN_V_UPAK",
                             "MIN_PARTIA", "NAL_PROD"}
                     .contains(n))
            columns << QStringLiteral("A.") + n;
        else
            columns << QStringLiteral("M.") + n;
    }
    QVariantMap params;
    // The left joins keep lines whose article or warehouse has no matching row; those columns then
    // come back null. The keys after the date in ORDER BY settle ties, so that documents of one
    // date are paid in a stable order.
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(", COALESCE(M.KOLC_OPL, 0) AS KOLC_OPL FROM SCL_MOVE M"
                                       " JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                                       " LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                                       " LEFT JOIN SCLAD_R R ON R.ID_SCLAD = M.ID_SCLAD WHERE ") +
                        where.render(db.dialect(), params) +
                        QStringLiteral(" ORDER BY N.DATE_P_POR, N.UNICUM_NUM, M.NUM_PREDMT, M.RECNO");
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    return ResultTable::fromQuery(q);
}

QString autoChoiceCode(const ResultTable &t, int row)
{
    return t.value(row, QStringLiteral("COD_VALUT")).toString().trimmed().toUpper();
}

// The day whose rate converts the line: the payment's date if the request asks for it, otherwise
// the line's own date.
QDate autoChoiceRateDay(const AutoChoiceRequest &r, const ResultTable &t, int row)
{
    return r.paymentDateRates ? r.date : DateOfValue(t.value(row, QStringLiteral("DATE_PREDM")));
}

ProcResult autoChoicePrep(ProcContext &c)
{
    // A non-blank COD_VAL decides here whether the payment is in currency, so this one procedure
    // serves both kinds of selection.
    const AutoChoiceRequest r = autoChoiceRequest(c, !c.param(QStringLiteral("COD_VAL")).toString().trimmed().isEmpty());
    const ResultTable lines = autoChoiceLines(c.db(), r);
    using Need = std::tuple<QString, bool, QDate>;
    // The set drops repeats, so many lines of one currency, flag and day give one row, sorted by
    // code, then flag, then day.
    std::set<Need> needs;
    for (int i = 0; i < lines.rowCount(); ++i) {
        const bool roubleDoc = lines.value(i, QStringLiteral("VALUTROUBL")).toBool();
        const QString code = autoChoiceCode(lines, i);
        const std::optional<AutoChoicePricing> pricing = autoChoicePricing(r, roubleDoc, code);
        if (!pricing || *pricing == AutoChoicePricing::AsIs)
            continue;
        const QDate day = DateOfValue(lines.value(i, QStringLiteral("DATE_PREDM")));
        // A cross rate involves two currencies and so adds two rows: a EUR document paid in USD
        // needs both EUR and USD. Conversion from roubles needs the payment currency alone, and
        // conversion to roubles the document's alone.
        if (*pricing != AutoChoicePricing::FromRoubles && !code.isEmpty())
            needs.insert({code, roubleDoc, day});
        if (*pricing != AutoChoicePricing::FromCurrency)
            needs.insert({r.currency, roubleDoc, day});
    }
    ResultTable t;
    t.fields = QStringList{QStringLiteral("COD_VALUT"), QStringLiteral("VALUTROUBL"), QStringLiteral("DATE_PREDM")};
    for (const auto &[code, roubleDoc, day] : needs)
        t.rows.push_back({code, roubleDoc, day});
    ProcResult result;
    result.resultSets.push_back(std::move(t));
    return result;
}

// The figures of a result row, by the columns' names.
class AutoChoiceRow {
public:
    // Works on a copy of the values, so the fetched table stays unchanged while the row is scaled
    // and converted.
    AutoChoiceRow(const ResultTable &t, int row) : m_fields(t.fields), m_values(t.rows[std::size_t(row)]) {}
    double number(const char *name) const { return m_values[index(name)].toDouble(); }
    void set(const char *name, const QVariant &value) { m_values[index(name)] = value; }
    // Null figures stay null instead of turning into 0. The name list must end with nullptr, which
    // stops the loop.
    void scale(const char *const *names, double factor)
    {
        for (const char *const *n = names; *n; ++n)
            if (!m_values[index(*n)].isNull())
                set(*n, number(*n) * factor);
    }
    QVariantList values(int count) const { return m_values.mid(0, count); }

private:
    // Callers use the result directly as a subscript, so a name passed in must be one of the
    // selected columns. Case is ignored when matching.
    qsizetype index(const char *name) const
    {
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QStringList m_fields;
    QVariantList m_values;
};

// The two lists are parallel: autoChoiceConvert pairs them by position, so an entry added to one
// needs its counterpart at the same place in the other.
const char *const kAutoChoiceRoubleSums[] = {"SUM_PREDM", "SUM_UCHET", "NALOGMONEY", "NAL_PR_RUB", nullptr};
const char *const kAutoChoiceCurrencySums[] = {"SUM_VALUT", "SUM_UCVAL", "NALOGVALUT", "NAL_PR_VAL", nullptr};

// Rouble figures from currency ones (Rate a currency unit) or currency from rouble ones.
void autoChoiceConvert(AutoChoiceRow &row, bool toRoubles, double rate)
{
    const char *const *from = toRoubles ? kAutoChoiceCurrencySums : kAutoChoiceRoubleSums;
    const char *const *to = toRoubles ? kAutoChoiceRoubleSums : kAutoChoiceCurrencySums;
    // Target figures are overwritten, and a null source counts as 0. At a rate of 75, 100 currency
    // units become 7500 roubles, and 7500 roubles become 100 units.
    for (int i = 0; from[i]; ++i)
        row.set(to[i], toRoubles ? row.number(from[i]) * rate : row.number(from[i]) / rate);
    if (toRoubles)
        row.set("CENA_PREDM", row.number("VALUT_CENA") * rate);
    else
        row.set("VALUT_CENA", row.number("CENA_PREDM") / rate);
}

ProcResult autoChoiceSelect(ProcContext &c, bool inCurrency)
{
    mrl::db::Database &db = c.db();
    const AutoChoiceRequest r = autoChoiceRequest(c, inCurrency);
    const ResultTable lines = autoChoiceLines(db, r);
    // Rates are remembered by currency and day for this run, so lines sharing both cause one
    // lookup.
    QMap<std::pair<QString, QDate>, double> rates;
    auto rate = [&](const QString &code, const QDate &day) {
        const auto key = std::pair{code, day};
        if (!rates.contains(key))
            rates.insert(key, RoubleRateOfDay(db, code, day));
        return rates.value(key);
    };
    ResultTable out;
    const int width = int(std::size(kAutoChoiceColumns));
    for (const char *name : kAutoChoiceColumns)
        out.fields << QString::fromLatin1(name);
    double left = r.sum;
    // Stops once the sum is spent; a zero or negative sum gives a table with fields but no rows.
    for (int i = 0; i < lines.rowCount() && left > 0; ++i) {
        const bool roubleDoc = lines.value(i, QStringLiteral("VALUTROUBL")).toBool();
        const QString code = autoChoiceCode(lines, i);
        const std::optional<AutoChoicePricing> pricing = autoChoicePricing(r, roubleDoc, code);
        if (!pricing)
            continue;
        AutoChoiceRow row(lines, i);
        // What is still unpaid of the line, at the line's own prices.
        const double quantity = row.number("KOLC_PREDM");
        const double unpaid = quantity - row.number("KOLC_OPL");
        // With 10 units of which 4 are paid, the part is 0.6, so a line sum of 1000 becomes 600.
        // Unit prices are not scaled, as they do not depend on quantity.
        const double part = quantity != 0 ? unpaid / quantity : 0;
        row.scale(kAutoChoiceRoubleSums, part);
        row.scale(kAutoChoiceCurrencySums, part);
        row.set("KOLC_PREDM", unpaid);
        const QDate day = autoChoiceRateDay(r, lines, i);
        switch (*pricing) {
        case AutoChoicePricing::AsIs:
            break;
        case AutoChoicePricing::FromCurrency:
            autoChoiceConvert(row, true, rate(code, day));
            break;
        case AutoChoicePricing::FromRoubles:
            autoChoiceConvert(row, false, rate(r.currency, day));
            // The currency figures are now in the payment's currency, so the row's code has to
            // change with them.
            row.set("COD_VALUT", r.currency);
            break;
        case AutoChoicePricing::CrossCurrency: {
            // If a EUR is worth 90 roubles and a USD 75, the cross rate is 1.2 and 100 EUR become
            // 120 USD. Rouble figures are left as they were.
            const double cross = rate(code, day) / rate(r.currency, day);
            for (const char *const *n = kAutoChoiceCurrencySums; *n; ++n)
                row.set(*n, row.number(*n) * cross);
            row.set("VALUT_CENA", row.number("VALUT_CENA") * cross);
            row.set("COD_VALUT", r.currency);
            break;
        }
        }
        // The last line covers only what is left of the sum.
        const double gross = row.number(inCurrency ? "SUM_VALUT" : "SUM_PREDM");
        // Measured in the payment's currency, hence after conversion. With 100 left and a line of
        // 150, the cut is 2/3, and an unpaid quantity of 3 becomes 2.
        if (gross > left) {
            const double cut = left / gross;
            row.scale(kAutoChoiceRoubleSums, cut);
            row.scale(kAutoChoiceCurrencySums, cut);
            row.set("KOLC_PREDM", unpaid * cut);
        }
        // The uncut amount is subtracted, so a cut line drives the remainder below zero (100 - 150
        // = -50) and ends the loop without relying on an exact floating-point zero.
        left -= gross;
        // Limiting the width drops the trailing paid quantity, which was needed only for the
        // calculation above.
        out.rows.push_back(row.values(width));
    }
    ProcResult result;
    result.resultSets.push_back(std::move(out));
    return result;
}

} // namespace

void RegisterAutoChoiceProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("B_AUTOPOTBOR_PREP"), &autoChoicePrep);
    // Both selections share one function; the flag decides whether COD_VAL is read and whether the
    // sum is spent against SUM_PREDM or SUM_VALUT.
    registry.registerProcedure(QStringLiteral("B_AUTOPOTBOR_RUB"), [](ProcContext &c) { return autoChoiceSelect(c, false); });
    registry.registerProcedure(QStringLiteral("B_AUTOPOTBOR_VAL"), [](ProcContext &c) { return autoChoiceSelect(c, true); });
}

} // namespace srv
