#include "server/period/PeriodCarry.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/PointsTransfer.h"
#include "server/period/NewPeriodDocuments.h"

#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlError.h"

#include <QDateTime>

#include <cmath>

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

double pointsOf(const QVariant &value)
{
    bool ok = false;
    const double n = value.isNull() ? 0.0 : value.toDouble(&ok);
    if (!value.isNull() && (!ok || !std::isfinite(n)))
        throw mrl::Error(QStringLiteral("Неверное число баллов: «%1»").arg(value.toString()));
    return n;
}

// The warehouse and the date of a carry's call, for a login with the closing right.
struct CarryPlace {
    int warehouse = 0;
    QDate date;
};

CarryPlace carryPlaceOf(mrl::db::ProcContext &c)
{
    mrl::db::Database &db = c.db();
    RequirePeriodClosingRight(db);
    const int warehouse = c.param(QStringLiteral("warehouse")).toInt();
    if (warehouse <= 0 || !db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", warehouse}}).isValid())
        throw mrl::Error(QStringLiteral("В базе нет склада %1").arg(c.param(QStringLiteral("warehouse")).toString()));
    const QDate date = OptionalDateOfValue(c.param(QStringLiteral("date")), QStringLiteral("Неверная дата начала нового периода:"));
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Не указана дата начала нового периода"));
    return {warehouse, date};
}

mrl::db::ProcResult carryPoints(mrl::db::ProcContext &c)
{
    mrl::db::Database &db = c.db();
    const auto [warehouse, date] = carryPlaceOf(c);
    QList<TransferPointsGroup> all;
    for (const QVariant &row : c.param(QStringLiteral("groups")).toList()) {
        const QVariantList v = row.toList();
        if (v.size() != 7 || v.at(0).toString().trimmed().isEmpty())
            throw mrl::Error(QStringLiteral("Неверная строка баллов"));
        TransferPointsGroup g{v.at(0).toString(), v.at(1), QVariant(), {}};
        if (!v.at(2).isNull() && !v.at(2).toString().isEmpty()) {
            const QDate expiry = OptionalDateOfValue(v.at(2), QStringLiteral("Неверный срок годности:"));
            g.expiry = expiry;
        }
        for (int i = 0; i < 4; ++i)
            g.points[std::size_t(i)] = pointsOf(v.at(3 + i));
        all << g;
    }
    const QList<TransferPointsGroup> groups = PointsTheWarehouseTakes(db, warehouse, all);
    mrl::db::ProcResult out;
    out.returnValue = int(groups.size());
    if (groups.isEmpty())
        return out;
    const QString family = c.param(QStringLiteral("family")).toString();
    ClaimPeriodCarry(db, warehouse, date, QLatin1String(PeriodCarryPoints), family);
    WritePointsTransferDoc(db, warehouse, date, family, groups);
    return out;
}

// The claim of a debt carry, first in the batch of its payments and documents.
mrl::db::ProcResult claimDebtCarry(mrl::db::ProcContext &c)
{
    const auto [warehouse, date] = carryPlaceOf(c);
    ClaimPeriodCarry(c.db(), warehouse, date, QLatin1String(PeriodCarryDebts), c.param(QStringLiteral("family")).toString());
    return {};
}

} // namespace

void RegisterPeriodCarry(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_CARRY_POINTS"), &carryPoints);
    registry.registerProcedure(QStringLiteral("I_CLAIM_DEBT_CARRY"), &claimDebtCarry);
}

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
