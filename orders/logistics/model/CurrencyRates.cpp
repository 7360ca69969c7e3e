/*
 * Finds the rates of two currencies on a day, converts amounts through them and stores new quotes.
 * Conversions take their rates from a TRateOf function, so they don't depend on the database;
 * TValidateCurrencyRatio supplies one that reads it and can ask for a missing quote. A missing
 * rate travels up as an empty optional.
 */
#include "orders/logistics/model/CurrencyRates.h"

#include "platform/base/Errors.h"
#include "platform/db/CurrencyQuote.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDateTime>

namespace orders {

using mrl::Fixed4;

namespace {

// Quotes are stored and compared at midnight, so each day has a single time value.
QDateTime dayOf(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

// A blank code stands for a rate of 1 and is never looked up. A zero or negative rate counts as
// missing.
std::optional<Fixed4> rateOf(const QString &code, const QDate &date, const TRateOf &rates)
{
    if (code.trimmed().isEmpty())
        return Fixed4::fromUnits(Fixed4::Scale);
    const std::optional<Fixed4> rate = rates ? rates(code.trimmed(), date) : std::nullopt;
    if (!rate || rate->units() <= 0)
        return std::nullopt;
    return rate;
}

} // namespace

TValidateCurrencyRatio::TValidateCurrencyRatio(mrl::db::Database db, TEnterCurrencyQuote enter)
    : m_db(std::move(db)), m_enter(std::move(enter))
{
}

std::optional<Fixed4> TValidateCurrencyRatio::GetRate(const QString &code, const QDate &date) const
{
    // The lambda refers to this call's date, so it must not be kept after the call. With no
    // m_enter it stays empty and nobody is asked.
    mrl::db::TAskMissingQuote ask;
    if (m_enter)
        ask = [&](const QString &missing) { return m_enter(missing, date); };
    return mrl::db::CurrencyQuote(m_db, code, date, nullptr, ask);
}

// Captures a copy of the object, so the returned function can outlive it.
TRateOf TValidateCurrencyRatio::Rates() const
{
    return [self = *this](const QString &code, const QDate &date) { return self.GetRate(code, date); };
}

// Equal codes, such as "usd" and "USD ", give 1 to 1 without any lookup.
std::optional<TCrossRate> GetCrossRate(const QString &from, const QString &to, const QDate &date, const TRateOf &rates)
{
    const Fixed4 one = Fixed4::fromUnits(Fixed4::Scale);
    if (from.trimmed().compare(to.trimmed(), Qt::CaseInsensitive) == 0)
        return TCrossRate{one, one};
    const std::optional<Fixed4> rateFrom = rateOf(from, date, rates);
    // The second rate is not requested when the first is missing, which spares a useless question.
    const std::optional<Fixed4> rateTo = rateFrom ? rateOf(to, date, rates) : std::nullopt;
    if (!rateTo)
        return std::nullopt;
    return TCrossRate{*rateFrom, *rateTo};
}

std::optional<Fixed4> ConvertByCrossRate(const QString &from, const QString &to, Fixed4 amount, const QDate &date,
                                         const TRateOf &rates)
{
    const std::optional<TCrossRate> cross = GetCrossRate(from, to, date, rates);
    return cross ? mrl::db::ConvertAtRates(amount, cross->from, cross->to) : std::nullopt;
}

// A quote on the date itself does not count. With no earlier one the result is zero.
Fixed4 LatestQuoteBefore(mrl::db::Database db, const QString &code, const QDate &date)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT VALCOTIR FROM COTIRVAL WHERE DATECOTIR < :d AND UPPER(CODVALUT) = UPPER(:c)"
                          " ORDER BY DATECOTIR DESC"),
           {{"d", dayOf(date)}, {"c", code.trimmed()}});
    if (!q.next())
        return {};
    return Fixed4::fromDouble(q.value(0).toDouble()).value_or(Fixed4());
}

QString CheckQuoteValue(Fixed4 quote)
{
    return quote.units() > 0 ? QString() : QStringLiteral("Значение котировки должно быть больше 0");
}

// The currency and its quote go in under one transaction, so a failed quote does not commit a
// newly added currency.
void StoreCurrencyQuote(mrl::db::Database db, const QString &code, const QDate &date, Fixed4 quote)
{
    if (const QString bad = CheckQuoteValue(quote); !bad.isEmpty())
        throw mrl::Error(bad);
    const QString c = code.trimmed();
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) SELECT CAST(:c AS varchar(8)), CAST(:c AS varchar(8))"
                           " WHERE NOT EXISTS (SELECT 1 FROM VALUTCOD WHERE UPPER(CODVALUT) = UPPER(:c))"),
            {{"c", c}});
    // The currency as VALUTCOD spells it.
    const QString stored = db.scalar(QStringLiteral("SELECT CODVALUT FROM VALUTCOD WHERE UPPER(CODVALUT) = UPPER(:c)"),
                                     {{"c", c}})
                               .toString();
    // A second quote for the same currency and day breaks the unique key and becomes EQuoteExists,
    // which callers can tell from other errors.
    try {
        db.exec(QStringLiteral("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :v)"),
                {{"d", dayOf(date)}, {"c", stored}, {"v", quote.toDouble()}});
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw EQuoteExists();
        throw;
    }
    tx.commit();
}

} // namespace orders
