/*
 * Recalculates prices of the chosen warehouses from currency rates and makes sure the rates of a
 * day are there. Both recalculations go the same way: collect the currency codes in use, get a
 * rate for each of them, asking the picker where one is missing, hand all rates to a stored
 * procedure and save a trace if a folder is given. The rates are complete before the procedure is
 * called, so a refused rate ends the run with no price changed. The last two functions do the rate
 * check alone, for the currencies of the filtered documents and payments.
 */
#include "tvrx_cs/reports/model/PriceRecalc.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QMap>
#include <QSaveFile>
#include <QTime>

#include <set>

namespace tvrx {

namespace {

// The trace of one run, kept until the commit.
class PriceRecalcTrace {
public:
    // A trace that is off ignores add and save, so the callers need not test it.
    explicit PriceRecalcTrace(bool on) : m_on(on) {}
    bool on() const { return m_on; }
    void add(const QString &text)
    {
        if (!m_on)
            return;
        const QTime t = QTime::currentTime();
        // The parts are padded with spaces, not zeros: five past nine, 3 seconds and 7
        // milliseconds, reads " 9: 5: 3.  7".
        m_lines << QString::asprintf("%2d:%2d:%2d.%3d", t.hour(), t.minute(), t.second(), t.msec())
                       + QStringLiteral(" -") + text;
    }
    // The run's first line: the warehouses, the day and the decimals.
    void addHeader(const QString &format, const TPriceRecalcOptions &o)
    {
        QStringList ids;
        for (int id : o.warehouses)
            ids << QString::number(id);
        // The format must hold %1 to %4: warehouses, day, rouble decimals, currency decimals.
        add(format.arg(ids.join(u','), o.day.toString(QStringLiteral("dd.MM.yyyy"))).arg(o.rubDigits).arg(o.valDigits));
    }
    void save(const QString &folder) const
    {
        if (!m_on)
            return;
        // QSaveFile writes aside and replaces the target on commit, so a failed write leaves an
        // earlier trace as it was.
        QSaveFile file(QDir(folder).filePath(QString::fromLatin1(PriceTraceFileName)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw mrl::Error(QStringLiteral("Не удалось записать файл %1").arg(file.fileName()));
        // Lines are stored in code page 1251 with CR LF ends.
        for (const QString &line : m_lines)
            file.write(mrl::codepage::toCp1251(line) + "\r\n");
        if (!file.commit())
            throw mrl::Error(QStringLiteral("Не удалось записать файл %1").arg(file.fileName()));
    }

private:
    bool m_on;
    QStringList m_lines;
};

// Always two decimals and a point, whatever the locale: 12.5 gives "12.50".
QString priceRecalcMoney(double x)
{
    return QString::number(x, 'f', 2);
}

// ":prw0, :prw1, ..." for the warehouses, their values put in Params.
QString priceRecalcWarehouses(const QList<int> &warehouses, mrl::db::Params &params)
{
    QStringList marks;
    for (int i = 0; i < warehouses.size(); ++i) {
        const QString name = QStringLiteral("prw%1").arg(i);
        marks << u':' + name;
        params.insert(name, warehouses[i]);
    }
    // An empty list gives IN (NULL), which matches no row, where an empty pair of brackets would
    // not be valid SQL. The marks belong to the Params filled here, so the same object must be
    // bound to the statement.
    return marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QStringLiteral(", "));
}

// Trimmed and upper-cased in the database, so DISTINCT merges spellings that differ in case or
// outer spaces.
QString priceRecalcCode(const mrl::db::Dialect &d, const QString &column)
{
    return d.upper(d.trim(column));
}

// The currencies in use (normalised) by the rows Sql selects.
QStringList priceRecalcCurrencies(const mrl::db::Database &db, const QString &sql, const mrl::db::Params &params)
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    // The set drops codes that become equal once normalised and returns them sorted; blank codes
    // are left out.
    std::set<QString> codes;
    while (q.next()) {
        const QString code = NormalizeCurrencyCode(q.value(0).toString());
        if (!code.isEmpty())
            codes.insert(code);
    }
    return QStringList(codes.begin(), codes.end());
}

// A rate per currency, each asked for when it is missing.
QMap<QString, double> priceRecalcRates(const mrl::db::Database &db, const QStringList &codes, const QDate &day,
                                       const TRatePicker &picker, PriceRecalcTrace &trace, const QString &askText)
{
    QMap<QString, double> rates;
    for (const QString &code : codes) {
        double rate = 0;
        // A rate found for the day is used without asking. RequireRateOfDay throws on a refusal,
        // which ends the whole run.
        if (!RateExistsOnDate(db, code, rate, day)) {
            trace.add(askText.arg(code));
            rate = RequireRateOfDay(db, code, day, picker);
        }
        rates.insert(code, rate);
    }
    return rates;
}

// The procedure's recalculation of every currency's prices, all or none,
// and its trace rows, each a line of Format's.
void priceRecalcWrite(mrl::db::Database db, const QString &procedure, const QMap<QString, double> &rates,
                      const TPriceRecalcOptions &o, mrl::db::Params params, PriceRecalcTrace &trace,
                      const std::function<QString(const QVariantList &)> &format)
{
    // No currency in use means nothing to convert, and the procedure is not called.
    if (rates.isEmpty())
        return;
    QVariantList warehouses;
    for (int id : o.warehouses)
        warehouses << id;
    QVariantMap byCode;
    for (auto it = rates.cbegin(); it != rates.cend(); ++it)
        byCode.insert(it.key(), it.value());
    // Params is a copy that may already hold a caller's own parameter, such as val_not_zero; the
    // common ones are added to it.
    params.insert(QStringLiteral("sclads"), warehouses);
    params.insert(QStringLiteral("rates"), byCode);
    params.insert(QStringLiteral("rub_digits"), o.rubDigits);
    params.insert(QStringLiteral("val_digits"), o.valDigits);
    // The procedure is told whether a trace is wanted, and its result rows are read just in that
    // case.
    params.insert(QStringLiteral("trace"), trace.on());
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, procedure, params);
    if (trace.on())
        for (const QVariantList &row : r.resultSet().rows)
            trace.add(format(row));
}

} // namespace

// Returns the stored rate of the day if there is one, otherwise the one picked. What the picker
// returns is accepted only for the same currency and the same day.
double RequireRateOfDay(const mrl::db::Database &db, const QString &code, const QDate &day, const TRatePicker &picker)
{
    const QString cod = NormalizeCurrencyCode(code);
    double rate = 0;
    if (RateExistsOnDate(db, cod, rate, day))
        return rate;
    TPickedRate picked;
    // A missing picker counts as a refusal, like one that returns false.
    if (!picker || !picker(cod, day, picked))
        throw mrl::Error(QStringLiteral("отказ от работы"));
    const QString pickedCode = NormalizeCurrencyCode(picked.code);
    if (pickedCode != cod)
        throw mrl::Error(QStringLiteral(" Выбран неправильный код валюты %1 (нужен %2) ").arg(pickedCode, cod));
    if (picked.day != day)
        throw mrl::Error(QStringLiteral(" Выбрана котировка не сегодняшнего дня!"));
    // A zero or mistyped rate would write infinite prices.
    CheckRateValue(picked.rate);
    return picked.rate;
}

void RecalcCurrencyPrices(mrl::db::Database db, const TPriceRecalcOptions &o, const TRatePicker &picker)
{
    const mrl::db::Dialect &d = db.dialect();
    PriceRecalcTrace trace(!o.traceFolder.isEmpty());
    trace.addHeader(QStringLiteral(" Перерасчет валютных цен. склады-%1, за %2(%3,%4)"), o);

    // This run takes articles with PRIZN_VALT false, RecalcExtraPrices those with true. The
    // warehouse ids join the same Params below.
    mrl::db::Params params{{QStringLiteral("pr_rouble"), false}};
    const QString where = QStringLiteral(" WHERE PRIZN_VALT = :pr_rouble AND COD_VALT IS NOT NULL AND ID_SCLAD IN (%1)")
                              .arg(priceRecalcWarehouses(o.warehouses, params));
    const QString code = priceRecalcCode(d, QStringLiteral("COD_VALT"));
    const QStringList codes =
        priceRecalcCurrencies(db, QStringLiteral("SELECT DISTINCT %1 FROM SCL_ARTC").arg(code) + where, params);
    // All rates are settled here, before the first price is written.
    const QMap<QString, double> rates =
        priceRecalcRates(db, codes, o.day, picker, trace, QStringLiteral(" ввод котировки кода %1"));

    trace.add(QStringLiteral("Cod_artic\tid\tВал\tКурс\tРуб"));
    // The procedure's rows hold the rouble price before the rate, so 4 is printed ahead of 3 to
    // match the heading. One arg call with all values keeps a percent sign in the article code
    // from being taken for a marker.
    priceRecalcWrite(db, QStringLiteral("I_RECALC_VALT_PRICES"), rates, o, {}, trace, [](const QVariantList &row) {
        return QStringLiteral("%1\t%2\t%3\t%4\t%5")
            .arg(row[0].toString().trimmed(), row[1].toString(), priceRecalcMoney(row[2].toDouble()),
                 priceRecalcMoney(row[4].toDouble()), priceRecalcMoney(row[3].toDouble()));
    });
    trace.add(QStringLiteral("Конец пересчёта"));
    // Saved last, so a run that throws earlier leaves no new trace file.
    trace.save(o.traceFolder);
}

void RecalcExtraPrices(mrl::db::Database db, const TPriceRecalcOptions &o, const TRatePicker &picker)
{
    const mrl::db::Dialect &d = db.dialect();
    PriceRecalcTrace trace(!o.traceFolder.isEmpty());
    trace.addHeader(QStringLiteral(" Перерасчет доп.цен. склады-%1, за %2(%3,%4)"), o);

    mrl::db::Params params{{QStringLiteral("pr_currency"), true}};
    const QString warehouses = priceRecalcWarehouses(o.warehouses, params);
    const QString code = priceRecalcCode(d, QStringLiteral("a.COD_VALT"));
    // EXISTS limits the codes to articles with a SCL_PRIC row in the same warehouse, so no rate is
    // asked for a currency that has no extra price to convert.
    const QStringList codes = priceRecalcCurrencies(
        db,
        QStringLiteral("SELECT DISTINCT %1 FROM SCL_ARTC a WHERE a.PRIZN_VALT = :pr_currency AND a.COD_VALT IS NOT NULL"
                       " AND a.ID_SCLAD IN (%2) AND EXISTS (SELECT 1 FROM SCL_PRIC p"
                       " WHERE p.COD_ARTIC = a.COD_ARTIC AND p.ID_SCLAD = a.ID_SCLAD)")
            .arg(code, warehouses),
        params);
    const QMap<QString, double> rates =
        priceRecalcRates(db, codes, o.day, picker, trace, QStringLiteral(" ввод котир кода %1"));

    trace.add(QStringLiteral("id\tВал\tКурс\tРуб"));
    priceRecalcWrite(db, QStringLiteral("I_RECALC_EXTRA_PRICES"), rates, o, {{"val_not_zero", o.valNotZero}}, trace,
                     [](const QVariantList &row) {
                         // The id is padded to three places: 7 becomes "  7".
                         return QStringLiteral("%1\t%2\t%3\t%4")
                             .arg(row[0].toLongLong(), 3)
                             .arg(priceRecalcMoney(row[1].toDouble()), priceRecalcMoney(row[3].toDouble()),
                                  priceRecalcMoney(row[2].toDouble()));
                     });
    trace.add(QStringLiteral("Конеу пересчёта"));
    trace.save(o.traceFolder);
}

QStringList FilteredCurrencies(const mrl::db::Database &db, const TDocFilterInputs &documents,
                               const TPaymentFilterInputs &payments)
{
    const mrl::db::Dialect &d = db.dialect();
    // Collects from documents and payments alike, so a currency used in both appears once.
    std::set<QString> codes;
    const auto collect = [&](const QString &sql, const mrl::db::Params &params) {
        for (const QString &c : priceRecalcCurrencies(db, sql, params))
            codes.insert(c);
    };
    {
        const mrl::db::SqlFilter f = BuildDocRegisterFilterSQL(documents, 10, 255, SqlCondition::text(QStringLiteral("1=1")));
        mrl::db::Params params;
        // The filter with its joins only picks document keys; the currency is read from SCL_NAKL
        // outside it. whereClause fills params on the way, so they must go to collect together
        // with this text.
        const QString keys = QStringLiteral("SELECT scl_nakl.UNICUM_NUM FROM SCL_NAKL scl_nakl") + f.joinText()
            + f.whereClause(d, params);
        collect(QStringLiteral("SELECT DISTINCT %1 FROM SCL_NAKL n WHERE n.COD_VALUT IS NOT NULL AND n.UNICUM_NUM IN (%2)")
                    .arg(priceRecalcCode(d, QStringLiteral("n.COD_VALUT")), keys),
                params);
    }
    {
        const mrl::db::SqlFilter f = BuildPaymentRegisterFilterSQL(payments, 10, 255);
        mrl::db::Params params;
        // The same two steps for payments, with Params of their own because this is a separate
        // statement.
        const QString keys = QStringLiteral("SELECT scl_plat.UNICUM_PLT FROM SCL_PLAT scl_plat") + f.joinText()
            + f.whereClause(d, params);
        collect(QStringLiteral("SELECT DISTINCT %1 FROM SCL_PLAT p WHERE p.COD_VALUT IS NOT NULL AND p.UNICUM_PLT IN (%2)")
                    .arg(priceRecalcCode(d, QStringLiteral("p.COD_VALUT")), keys),
                params);
    }
    return QStringList(codes.begin(), codes.end());
}

TBaseCurrency EnsureTodayCurrencyRates(const mrl::db::Database &db, const TDocFilterInputs &documents,
                                       const TPaymentFilterInputs &payments, const QDate &day,
                                       const TCurrencyCodePicker &codePicker, const TRatePicker &picker)
{
    TBaseCurrency base;
    QString code;
    if (!codePicker || !codePicker(code))
        throw mrl::Error(QStringLiteral("отказ от работы"));
    base.code = NormalizeCurrencyCode(code);
    // A stored rate is written straight into base.rate. An empty code is allowed: the lookup is
    // skipped and the rate keeps its initial value.
    if (!base.code.isEmpty() && !RateExistsOnDate(db, base.code, base.rate, day)) {
        TPickedRate picked;
        if (!picker || !picker(base.code, day, picked))
            throw mrl::Error(QStringLiteral("отказ от работы"));
        // The same checks as in RequireRateOfDay, but a wrong currency gets the message about the
        // base currency.
        if (NormalizeCurrencyCode(picked.code) != base.code)
            throw mrl::Error(QStringLiteral(" Выбрана не базовая валюта!"));
        if (picked.day != day)
            throw mrl::Error(QStringLiteral(" Выбрана котировка не сегодняшнего дня!"));
        // Checked before it is taken over, so a rejected rate never reaches the result.
        CheckRateValue(picked.rate);
        base.rate = picked.rate;
    }
    // The base currency was settled above and is passed over. For the others the returned rate is
    // dropped: what counts is that one exists or is picked, and a refusal throws. With an empty
    // base code none is skipped, as the list holds no empty codes.
    for (const QString &c : FilteredCurrencies(db, documents, payments))
        if (c != base.code)
            RequireRateOfDay(db, c, day, picker);
    return base;
}

} // namespace tvrx
