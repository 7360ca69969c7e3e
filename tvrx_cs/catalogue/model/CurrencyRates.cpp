/*
 * Finds, asks for and stores currency rates, and guards changes to the currency codes.
 * CalcCurrencyRate looks the code up, has an unknown one added, then calls GetRateOnDate for the
 * currency and for its related one. GetRateOnDate reads through RateExistsOnDate and falls back to
 * askCurrencyRate, which stores the answer before returning it. The questions go through the
 * callbacks held by CurrencyPrompts(), one shared object that must be filled before a missing
 * value can be asked for; otherwise the call ends with an error. Codes are normalised before they
 * reach SQL, so lookups and writes agree on the key.
 */
#include "tvrx_cs/catalogue/model/CurrencyRates.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Db.h"

namespace tvrx {

// The extern declaration in the header gives this constant external linkage; without it a
// namespace-scope const would be private to this unit.
const QString NoRelatedCurrencyText = QStringLiteral("<conv>");

namespace {

// The rows of one whole day, whatever time they or the caller carry.
const char *const kRateOfDaySql = "SELECT VALCOTIR FROM COTIRVAL WHERE CODVALUT = :cod"
                                  " AND DATECOTIR >= :day AND DATECOTIR < :next";

// The window is half open: for 31.01.2026 next is 01.02.2026, so a row stamped 31.01 23:59 matches
// and one at midnight of 01.02 does not.
mrl::db::Params currencyDayParams(const QString &code, const QDate &day)
{
    return {{"cod", code}, {"day", day}, {"next", day.addDays(1)}};
}

// Day is written only after the rate is stored, so a refusal, a cancel or a failed write leaves
// the caller's day as it was.
double askCurrencyRate(const mrl::db::Database &db, const QString &code, QDate &day)
{
    const TCurrencyPrompts &prompts = CurrencyPrompts();
    // An unset allowed callback restricts nothing. The right is checked first, so a user without
    // it never sees the dialog.
    if (prompts.allowed && !prompts.allowed(QStringLiteral("N105")))
        throw mrl::Error(QStringLiteral("Нет доступа к вводу новой котировки !"));
    if (!prompts.askRate)
        throw mrl::Error(QStringLiteral("Нет котировки валюты %1 на %2").arg(code, day.toString(u"dd.MM.yyyy")));
    QDate chosen = day;
    double rate = 0;
    if (!prompts.askRate(code, chosen, rate))
        throw mrl::Abort();
    CheckRateDate(chosen);
    CheckRateValue(rate);
    StoreCurrencyRate(db, code, chosen, rate);
    day = chosen;
    return rate;
}

// Returns the tail of a message, which callers complete with "Удалить " or "Модифицировать ";
// empty means the code is free. Rates are tested first, so a code with both rates and dependent
// currencies is reported for its rates.
QString currencyUsageText(const mrl::db::Database &db, const QString &code)
{
    mrl::db::Database d = db;
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM COTIRVAL WHERE CODVALUT = :cod"), {{"cod", code}}).toLongLong())
        return QStringLiteral("Код валюты нельзя есть котировки !");
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM VALUTCOD WHERE RELCOD = :cod"), {{"cod", code}}).toLongLong())
        return QStringLiteral("Код валюты нельзя есть валюты котирующиеся через данную валюту  !");
    return {};
}

// The server's refusal of a repeated key in the Part's words; other errors pass.
template <typename Fn> void currencyWrite(Fn &&fn)
{
    try {
        fn();
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(QStringLiteral("Такое значение уже введено !"));
        throw;
    }
}

} // namespace

TCurrencyPrompts &CurrencyPrompts()
{
    // Built on the first call and kept for the whole run. Callers get a reference, so a callback
    // assigned through it takes effect for later calls everywhere.
    static TCurrencyPrompts prompts;
    return prompts;
}

QString NormalizeCurrencyCode(const QString &code)
{
    // The second trim is needed because the cut can end on a blank: "abcdefg hi" is cut to
    // "ABCDEFG " and becomes "ABCDEFG".
    return code.trimmed().toUpper().left(CurrencyCodeLength).trimmed();
}

bool FindCurrencyCode(const mrl::db::Database &db, const QString &code, QString &related)
{
    related.clear();
    mrl::db::Query q(db, QStringLiteral("SELECT RELCOD FROM VALUTCOD WHERE CODVALUT = :cod"));
    q.bind(QStringLiteral("cod"), NormalizeCurrencyCode(code));
    q.exec();
    if (!q.next())
        return false;
    // NULL and blank both come out as an empty string, which the callers read as "no related
    // currency", that is a factor of 1.
    related = q.value(0).isNull() ? QString() : q.value(0).toString().trimmed();
    return true;
}

bool RateExistsOnDate(const mrl::db::Database &db, const QString &code, double &rate, const QDateTime &when)
{
    rate = 0;
    if (!when.isValid())
        return false;
    mrl::db::Query q(db, QString::fromLatin1(kRateOfDaySql));
    q.bindAll(currencyDayParams(NormalizeCurrencyCode(code), when.date()));
    q.exec();
    if (!q.next() || q.value(0).isNull())
        return false;
    const double value = q.value(0).toDouble();
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(value >= MinCurrencyRate))
        return false;
    rate = value;
    return true;
}

double GetRateOnDate(const mrl::db::Database &db, const QString &code, QDate &day)
{
    const QString cod = NormalizeCurrencyCode(code);
    double rate = 0;
    if (RateExistsOnDate(db, cod, rate, day))
        return rate;
    return askCurrencyRate(db, cod, day);
}

// The time of day survives unless the user picked another day: 05.03 14:30 stays as it is when the
// rate is of 05.03, and becomes the start of 04.03 when 04.03 was chosen.
double GetRateOnDate(const mrl::db::Database &db, const QString &code, QDateTime &when)
{
    QDate day = when.date();
    const double rate = GetRateOnDate(db, code, day);
    if (day != when.date())
        when = day.startOfDay();
    return rate;
}

double CalcCurrencyRate(const mrl::db::Database &db, const QString &code, bool &failed, const QDateTime &when)
{
    // Set before anything can throw, and cleared only when both rates are known.
    failed = true;
    const QString cod = NormalizeCurrencyCode(code);
    QString related;
    if (!FindCurrencyCode(db, cod, related) && !AddCurrencyDialog(db, cod, related))
        return 1;
    QDate day = when.date();
    // The own rate must be fetched first, in its own statement, because it may move day and the
    // related rate has to be of that same day. With an own rate of 0.5 and a related rate of 80
    // the result is 40.
    const double own = GetRateOnDate(db, cod, day);
    const double relatedRate = related.isEmpty() ? 1.0 : GetRateOnDate(db, related, day);
    failed = false;
    return own * relatedRate;
}

bool AddCurrencyDialog(const mrl::db::Database &db, const QString &code, QString &related)
{
    related.clear();
    const TCurrencyPrompts &prompts = CurrencyPrompts();
    if (!prompts.askNewCurrency)
        throw mrl::Error(QStringLiteral("Валюты %1 нет в справочнике валют").arg(NormalizeCurrencyCode(code)));
    TNewCurrency currency;
    if (!prompts.askNewCurrency(NormalizeCurrencyCode(code), currency))
        throw mrl::Abort();
    // Normalised here as well as in InsertCurrency, so that the related code handed back is the
    // one that was written.
    currency.Code = NormalizeCurrencyCode(currency.Code);
    currency.Related = NormalizeCurrencyCode(currency.Related);
    InsertCurrency(db, currency);
    related = currency.Related;
    return true;
}

void CheckQueryCurrencyRates(const mrl::db::Database &db, mrl::data::DataSet &query, const QDate &day)
{
    // Moves the data set's cursor and leaves it past the last row; a caller that needs its
    // position must restore it.
    for (query.first(); !query.eof(); query.next()) {
        const QString code = NormalizeCurrencyCode(query.fieldByName(QStringLiteral("cod_valt")).asString());
        QString related;
        if (!FindCurrencyCode(db, code, related))
            AddCurrencyDialog(db, code, related);
        // Each lookup gets its own copy of the day, so a date the user changes for one currency
        // does not shift the others. The returned rates are dropped: the call matters for storing
        // what is missing.
        QDate own = day;
        GetRateOnDate(db, code, own);
        if (!related.isEmpty()) {
            QDate rel = day;
            GetRateOnDate(db, related, rel);
        }
    }
}

void CheckCurrencyName(const QString &name)
{
    if (name.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Введите название валюты !"));
}

void CheckRateDate(const QDate &day)
{
    if (!day.isValid())
        throw mrl::Error(QStringLiteral("Введите дату котировку !"));
}

void CheckRateValue(const QVariant &rate)
{
    if (rate.isNull() || rate.toString().trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Введите значение котировку"));
    bool ok = false;
    // A double is taken as it is; any other type is parsed as text with a decimal point, whatever
    // the user's locale. 0.0009 passes and 0.0008 is refused.
    const double value = rate.typeId() == QMetaType::Double ? rate.toDouble(&ok)
                                                            : QLocale::c().toDouble(rate.toString().trimmed(), &ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Неправильно введена котировка !!! ") + rate.toString());
    if (!(value >= MinCurrencyRate))
        throw mrl::Error(QStringLiteral("Котировка меньше 0.0009 считается не введенной: введите котировку больше нуля"));
}

bool CurrencyCodeExists(const mrl::db::Database &db, const QString &code)
{
    return mrl::db::callProcedure(db, QStringLiteral("VALUTCOD_CHECK"), {{"COD", NormalizeCurrencyCode(code)}})
               .returnValue
           == 1;
}

void InsertCurrency(const mrl::db::Database &db, const TNewCurrency &currency)
{
    const QString code = NormalizeCurrencyCode(currency.Code);
    // Tested after normalising, so a code of blanks only is refused as well.
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Не введено название или код валюты"));
    CheckCurrencyName(currency.Name);
    currencyWrite([&] {
        mrl::db::callProcedure(db, QStringLiteral("VALUTCOD_INS"),
                               {{"CODVALUT", code},
                                {"NAMEVALUT", currency.Name.trimmed().left(CurrencyNameLength)},
                                {"RELCOD", NormalizeCurrencyCode(currency.Related)}});
    });
}

void UpdateCurrency(const mrl::db::Database &db, const QString &oldCode, const TNewCurrency &currency)
{
    const QString code = NormalizeCurrencyCode(currency.Code);
    const QString old = NormalizeCurrencyCode(oldCode);
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Не введено название или код валюты"));
    CheckCurrencyName(currency.Name);
    // Rates and related currencies refer to the old code by value, so only a change of code needs
    // the usage check; a new name or related currency is accepted for a code in use. Both sides
    // are normalised, so "usd " against "USD" is no change.
    if (code != old) {
        const QString usage = currencyUsageText(db, old);
        if (!usage.isEmpty())
            throw mrl::Error(QStringLiteral("Модифицировать ") + usage);
    }
    currencyWrite([&] {
        mrl::db::callProcedure(db, QStringLiteral("VALUTCOD_UPD"),
                               {{"OLD_CODVALUT", old},
                                {"CODVALUT", code},
                                {"NAMEVALUT", currency.Name.trimmed().left(CurrencyNameLength)},
                                {"RELCOD", NormalizeCurrencyCode(currency.Related)}});
    });
}

void DeleteCurrency(const mrl::db::Database &db, const QString &code)
{
    const QString cod = NormalizeCurrencyCode(code);
    mrl::db::Database d = db;
    // Opened before the usage check so that check and delete belong to one transaction; a code in
    // use leaves by the exception, before the commit.
    mrl::db::Transaction tx(d, mrl::db::TxMode::Write);
    const QString usage = currencyUsageText(d, cod);
    if (!usage.isEmpty())
        throw mrl::Error(QStringLiteral("Удалить ") + usage);
    d.exec(QStringLiteral("DELETE FROM VALUTCOD WHERE CODVALUT = :cod"), {{"cod", cod}});
    tx.commit();
}

void StoreCurrencyRate(const mrl::db::Database &db, const QString &code, const QDate &day, double rate)
{
    CheckRateDate(day);
    CheckRateValue(rate);
    const QString cod = NormalizeCurrencyCode(code);
    mrl::db::Database d = db;
    // The transaction lives inside the lambda, so it has ended by the time currencyWrite
    // translates a repeated key.
    currencyWrite([&] {
        mrl::db::Transaction tx(d, mrl::db::TxMode::Write);
        // Update first, insert only when no row of the day was hit. An existing row keeps its
        // stored time because just the value is set, while a new row gets the start of the day;
        // the day window finds both.
        const int changed = d.exec(QStringLiteral("UPDATE COTIRVAL SET VALCOTIR = :rate WHERE CODVALUT = :cod"
                                                  " AND DATECOTIR >= :day AND DATECOTIR < :next"),
                                   {{"rate", rate}, {"cod", cod}, {"day", day}, {"next", day.addDays(1)}});
        if (changed == 0)
            d.exec(QStringLiteral("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:day, :cod, :rate)"),
                   {{"day", day.startOfDay()}, {"cod", cod}, {"rate", rate}});
        tx.commit();
    });
}

void DeleteCurrencyRate(const mrl::db::Database &db, const QString &code, const QDate &day)
{
    mrl::db::Database d = db;
    // Removes every row of the day; a day without rows is not reported.
    d.exec(QStringLiteral("DELETE FROM COTIRVAL WHERE CODVALUT = :cod AND DATECOTIR >= :day AND DATECOTIR < :next"),
           currencyDayParams(NormalizeCurrencyCode(code), day));
}

QStringList ListConvertibleCodes(const mrl::db::Database &db)
{
    QStringList codes;
    mrl::db::Query q(db, QStringLiteral("SELECT CODVALUT FROM VALUTCOD WHERE RELCOD IS NULL ORDER BY CODVALUT"));
    q.exec();
    while (q.next())
        codes << q.value(0).toString().trimmed();
    return codes;
}

} // namespace tvrx
