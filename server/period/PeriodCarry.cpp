#include "server/period/PeriodCarry.h"

#include "platform/db/Dialect.h"
#include "platform/db/SqlError.h"

#include <QDateTime>

namespace srv {

namespace {

PeriodCarryRefused periodCarryDone(const QDate &date, const QString &kind, const QVariant &at)
{
    const QString what = kind == QLatin1String(PeriodCarryPoints) ? QStringLiteral("Суммарные баллы")
                                                                   : QStringLiteral("Долги и переплаты");
    const QString when = at.isValid() ? QStringLiteral(" (%1)").arg(at.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")))
                                      : QString();
    return PeriodCarryRefused(QStringLiteral("%1 на %2 уже перенесены в этот склад%3. Повторный перенос удвоил бы их.")
                                  .arg(what, date.toString(QStringLiteral("dd.MM.yyyy")), when));
}

} // namespace

void ClaimPeriodCarry(mrl::db::Database db, int warehouse, const QDate &date, const QString &kind, const QString &family)
{
    const mrl::db::Params key{{"w", warehouse}, {"d", date}, {"k", kind}};
    const QVariant done = db.scalar(QStringLiteral("SELECT CARRIED_AT FROM PERIOD_CARRY WHERE ID_SCLAD = :w"
                                                   " AND CARRY_DATE = :d AND KIND = :k")
                                        + db.dialect().forUpdate(),
                                    key);
    if (done.isValid())
        throw periodCarryDone(date, kind, done);
    mrl::db::Params row = key;
    row.insert(QStringLiteral("at"), QDateTime::currentDateTime());
    row.insert(QStringLiteral("f"), family.left(30));
    try {
        // A carry running at the same time waits here on the key, and fails
        // once that one has committed.
        db.exec(QStringLiteral("INSERT INTO PERIOD_CARRY (ID_SCLAD, CARRY_DATE, KIND, CARRIED_AT, FAMILY)"
                               " VALUES (:w, :d, :k, :at, :f)"),
                row);
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw periodCarryDone(date, kind, QVariant());
        throw;
    }
}

} // namespace srv
