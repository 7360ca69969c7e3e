#include "platform/db/CurrencyQuote.h"

#include <QDateTime>

namespace mrl::db {

std::optional<Fixed4> CurrencyQuote(Database db, const QString &code, const QDate &date)
{
    if (code.trimmed().isEmpty())
        return Fixed4::fromUnits(Fixed4::Scale);
    const QVariant quote = db.scalar(QStringLiteral("SELECT VALCOTIR FROM COTIRVAL WHERE UPPER(CODVALUT) = UPPER(:c) AND DATECOTIR = :d"),
                                     {{QStringLiteral("c"), code.trimmed()}, {QStringLiteral("d"), QDateTime(date, QTime(0, 0))}});
    const std::optional<Fixed4> rate = quote.isValid() && !quote.isNull() ? Fixed4::fromDouble(quote.toDouble()) : std::nullopt;
    if (!rate || rate->units() <= 0)
        return std::nullopt;
    return rate;
}

} // namespace mrl::db
