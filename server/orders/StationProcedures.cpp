/*
 * Adds, changes and deletes the rows of scm_departure that pair a station with a shipper, and
 * finds or makes the shipper's scm_partner row. Adding starts from an organisation code and turns
 * it into a par_id; changing and deleting take the par_id directly. Where a row must already
 * exist, the number of rows affected is the test: anything but one means that another user got
 * there first, and the call throws.
 */
#include "server/orders/StationProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

qint64 ScmPartnerOfCode(Database &db, const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        throw mrl::Error(QStringLiteral("Не задана организация"));
    // The lock comes before the lookup, since two sessions could otherwise both find no row and
    // both insert one. Its key holds the trimmed code, such as "scm_partner:17", so different
    // codes do not wait for each other. A dialect that returns no lock statement skips this step.
    const QString lock = db.dialect().transactionLock(QStringLiteral(":k"));
    if (!lock.isEmpty())
        db.scalar(lock, {{"k", QStringLiteral("scm_partner:") + c}});
    const QVariant known = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", c}});
    if (known.isValid())
        return known.toLongLong();
    mrl::db::Query ins(db, QStringLiteral("INSERT INTO scm_partner (par_nuser) VALUES (:c)"));
    // The generated key is asked for before the insert runs, as lastInsertId reads it afterwards.
    ins.returnId(QStringLiteral("par_id"));
    ins.bindAll({{"c", c}});
    ins.exec();
    return ins.lastInsertId().toLongLong();
}

namespace {

const QString kChangedMeanwhile = QStringLiteral("Станция грузоотправителя изменена другим пользователем");

qint64 stationOf(ProcContext &c, const char *name)
{
    const qint64 id = c.param(QLatin1String(name)).toLongLong();
    // A missing or non-numeric parameter converts to 0 and is refused without a query. The message
    // quotes the parameter as it was passed, not the converted number.
    if (id <= 0 || !c.db().scalar(QStringLiteral("SELECT sta_id FROM scm_station WHERE sta_id = :s"), {{"s", id}}).isValid())
        throw mrl::Error(QStringLiteral("Станция %1 не найдена").arg(c.param(QLatin1String(name)).toString()));
    return id;
}

bool hasDeparture(Database &db, qint64 station, qint64 shipper)
{
    return db.scalar(QStringLiteral("SELECT scd_sta_id FROM scm_departure WHERE scd_sta_id = :s AND scd_par_id = :p"),
                     {{"s", station}, {"p", shipper}})
        .isValid();
}

QString stationName(Database &db, qint64 station)
{
    return db.scalar(QStringLiteral("SELECT sta_name FROM scm_station WHERE sta_id = :s"), {{"s", station}}).toString().trimmed();
}

ProcResult addDeparture(ProcContext &c)
{
    Database &db = c.db();
    const qint64 station = stationOf(c, "sta_id");
    const QString code = c.param(QStringLiteral("n_user")).toString().trimmed();
    // The code must be known in _PARTNER before ScmPartnerOfCode is called, because that function
    // makes an scm_partner row for whatever non-empty code it gets.
    if (!db.scalar(QStringLiteral("SELECT N_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", code}}).isValid())
        throw mrl::Error(QStringLiteral("Организация %1 не найдена").arg(code));
    const qint64 shipper = ScmPartnerOfCode(db, code);
    if (hasDeparture(db, station, shipper))
        throw mrl::Error(QStringLiteral("Станция %1 уже назначена грузоотправителю").arg(stationName(db, station)));
    db.exec(QStringLiteral("INSERT INTO scm_departure (scd_sta_id, scd_par_id) VALUES (:s, :p)"), {{"s", station}, {"p", shipper}});
    ProcResult r;
    r.setOutput(QStringLiteral("par_id"), shipper);
    return r;
}

ProcResult changeDeparture(ProcContext &c)
{
    Database &db = c.db();
    const qint64 shipper = c.param(QStringLiteral("par_id")).toLongLong();
    const qint64 old = c.param(QStringLiteral("old_sta_id")).toLongLong();
    const qint64 station = stationOf(c, "sta_id");
    // An unchanged station ends the call early. Further down, hasDeparture would find the
    // shipper's own row and refuse it as a duplicate.
    if (station == old)
        return {};
    if (hasDeparture(db, station, shipper))
        throw mrl::Error(QStringLiteral("Станция %1 уже назначена грузоотправителю").arg(stationName(db, station)));
    // The old station and the shipper are not looked up beforehand. If either is wrong or the row
    // has gone, no row is updated and the count check reports it.
    if (db.exec(QStringLiteral("UPDATE scm_departure SET scd_sta_id = :s WHERE scd_sta_id = :o AND scd_par_id = :p"),
                {{"s", station}, {"o", old}, {"p", shipper}})
        != 1)
        throw mrl::Error(kChangedMeanwhile);
    return {};
}

ProcResult deleteDeparture(ProcContext &c)
{
    // Only the pairing is removed; the shipper's scm_partner row stays, even after its last
    // station.
    if (c.db().exec(QStringLiteral("DELETE FROM scm_departure WHERE scd_sta_id = :s AND scd_par_id = :p"),
                    {{"s", c.param(QStringLiteral("sta_id")).toLongLong()}, {"p", c.param(QStringLiteral("par_id")).toLongLong()}})
        != 1)
        throw mrl::Error(kChangedMeanwhile);
    return {};
}

} // namespace

void RegisterStationProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("scm_add_departure"), &addDeparture);
    registry.registerProcedure(QStringLiteral("scm_change_departure"), &changeDeparture);
    registry.registerProcedure(QStringLiteral("scm_delete_departure"), &deleteDeparture);
}

} // namespace srv
