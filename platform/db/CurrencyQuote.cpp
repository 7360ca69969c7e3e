#include "platform/db/CurrencyQuote.h"

#include <QDateTime>

#include <limits>

namespace mrl::db {

std::optional<Fixed4> CurrencyQuote(Database db, const QString &code, const QDate &date, bool *quoted)
{
    if (quoted)
        *quoted = true;
    if (code.trimmed().isEmpty())
        return Fixed4::fromUnits(Fixed4::Scale);
    const QVariant quote = db.scalar(QStringLiteral("SELECT VALCOTIR FROM COTIRVAL WHERE UPPER(CODVALUT) = UPPER(:c) AND DATECOTIR = :d"),
                                     {{QStringLiteral("c"), code.trimmed()}, {QStringLiteral("d"), QDateTime(date, QTime(0, 0))}});
    if (quoted)
        *quoted = quote.isValid() && !quote.isNull();
    const std::optional<Fixed4> rate = quote.isValid() && !quote.isNull() ? Fixed4::fromDouble(quote.toDouble()) : std::nullopt;
    if (!rate || rate->units() <= 0)
        return std::nullopt;
    return rate;
}

std::optional<Fixed4> ConvertAtRates(Fixed4 amount, Fixed4 rateFrom, Fixed4 rateTo)
{
    __extension__ typedef __int128 Wide;
    if (rateFrom.units() <= 0 || rateTo.units() <= 0)
        return std::nullopt;
    const Wide n = Wide(amount.units()) * rateFrom.units();
    const Wide d = rateTo.units();
    const Wide an = n < 0 ? -n : n;
    Wide q = an / d;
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
