#include "server/period/PeriodCarry.h"

#include "platform/db/Dialect.h"

#include <QDateTime>

namespace srv {

void ClaimPeriodCarry(mrl::db::Database db, int warehouse, const QDate &date, const QString &kind, const QString &family)
{
    const mrl::db::Params key{{"w", warehouse}, {"d", date}, {"k", kind}};
    const QVariant done = db.scalar(QStringLiteral("SELECT CARRIED_AT FROM PERIOD_CARRY WHERE ID_SCLAD = :w"
                                                   " AND CARRY_DATE = :d AND KIND = :k")
                                        + db.dialect().forUpdate(),
                                    key);
    if (done.isValid()) {
        const QString what = kind == QLatin1String(PeriodCarryPoints) ? QStringLiteral("Суммарные баллы")
                                                                       : QStringLiteral("Долги и переплаты");
        throw PeriodCarryRefused(QStringLiteral("%1 на %2 уже перенесены в этот склад (%3). Повторный перенос удвоил бы их.")
                             .arg(what, date.toString(QStringLiteral("dd.MM.yyyy")),
                                  done.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"))));
    }
    mrl::db::Params row = key;
    row.insert(QStringLiteral("at"), QDateTime::currentDateTime());
    row.insert(QStringLiteral("f"), family.left(30));
    // A carry running at the same time stops here on the key.
    db.exec(QStringLiteral("INSERT INTO PERIOD_CARRY (ID_SCLAD, CARRY_DATE, KIND, CARRIED_AT, FAMILY)"
                           " VALUES (:w, :d, :k, :at, :f)"),
            row);
}

} // namespace srv
