/*
 * Finds what one unit of a currency is worth on a day and converts amounts between rates in whole
 * units, without floating point. A quote comes from the table or, when the day has no row, from
 * the caller's callback; it must be positive, and is then multiplied by the related currency's
 * quote if there is one.
 */
#include "platform/db/CurrencyQuote.h"

#include <QDateTime>

#include <limits>

namespace mrl::db {

namespace {

// The day's own quote of Code; Quoted false when it has no row.
std::optional<Fixed4> ownQuote(Database &db, const QString &code, const QDate &date, bool &quoted)
{
    // The day is bound as midnight and compared for equality, so an earlier day's quote is not
    // picked up.
    const QVariant quote = db.scalar(QStringLiteral("SELECT VALCOTIR FROM COTIRVAL WHERE UPPER(CODVALUT) = UPPER(:c) AND DATECOTIR = :d"),
                                     {{QStringLiteral("c"), code}, {QStringLiteral("d"), QDateTime(date, QTime(0, 0))}});
    quoted = quote.isValid() && !quote.isNull();
    return quoted ? Fixed4::fromDouble(quote.toDouble()) : std::nullopt;
}

std::optional<Fixed4> positive(const std::optional<Fixed4> &rate)
{
    return rate && rate->units() > 0 ? rate : std::nullopt;
}

} // namespace

std::optional<Fixed4> CurrencyQuote(Database db, const QString &code, const QDate &date, bool *quoted,
                                    const TAskMissingQuote &askMissing)
{
    if (quoted)
        *quoted = true;
    const QString c = code.trimmed();
    if (c.isEmpty())
        return Fixed4::fromUnits(Fixed4::Scale);
    bool stored = false;
    std::optional<Fixed4> rate = ownQuote(db, c, date, stored);
    if (quoted)
        *quoted = stored;
    // Only a missing row is asked for. A stored quote of 0 skips the callback and is refused
    // below.
    if (!stored && askMissing)
        rate = askMissing(c);
    rate = positive(rate);
    if (!rate)
        return std::nullopt;
    const QString related = db.scalar(QStringLiteral("SELECT RELCOD FROM VALUTCOD WHERE UPPER(CODVALUT) = UPPER(:c)"),
                                      {{QStringLiteral("c"), c}})
                                .toString()
                                .trimmed();
    // A currency related to itself must stop here, or its rate would be multiplied by itself.
    if (related.isEmpty() || related.compare(c, Qt::CaseInsensitive) == 0)
        return rate;
    std::optional<Fixed4> relatedRate = ownQuote(db, related, date, stored);
    // Both quotes must be stored for Quoted to stay true; an answer from the callback does not
    // count as stored.
    if (quoted)
        *quoted = *quoted && stored;
    if (!stored && askMissing)
        relatedRate = askMissing(related);
    relatedRate = positive(relatedRate);
    if (!relatedRate)
        return std::nullopt;
    return positive(ConvertAtRates(*rate, *relatedRate, Fixed4::fromUnits(Fixed4::Scale)));
}

std::optional<Fixed4> ConvertAtRates(Fixed4 amount, Fixed4 rateFrom, Fixed4 rateTo)
{
    __extension__ typedef __int128 Wide;
    if (rateFrom.units() <= 0 || rateTo.units() <= 0)
        return std::nullopt;
    // The product of two 64-bit values can need up to 127 bits, so it is formed in the wide type
    // before dividing.
    const Wide n = Wide(amount.units()) * rateFrom.units();
    const Wide d = rateTo.units();
    const Wide an = n < 0 ? -n : n;
    Wide q = an / d;
    // Compares the remainder with half the divisor without halving it. For 3 units at 5000 over
    // 10000, q is 1 and twice equals d, so the odd q becomes 2; for 5 units q is 2 and stays.
    const Wide twice = (an % d) * 2;
    if (twice > d || (twice == d && q % 2 != 0))
        ++q;
    if (n < 0)
        q = -q;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Fixed4::fromUnits(qint64(q));
}

} // namespace mrl::db
