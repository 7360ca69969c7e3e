/*
 * Reads and writes the stations directly in scm_station, but changes the links between shippers
 * and stations only through procedures. A row that was read serves as the handle for the later
 * change or deletion, so it must still carry the ids it was read with. Problems a user can act on
 * are raised as mrl::Error with a message to show, and other database errors pass through
 * unchanged.
 */
#include "orders/logistics/model/StationBook.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace orders {

QList<TStationRow> ReadStations(mrl::db::Database db)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT sta_id, sta_name, sta_region, sta_tax FROM scm_station ORDER BY sta_name, sta_id"));
    QList<TStationRow> rows;
    // The tariff is stored as whole Fixed4 units, the same form SaveStation writes; a NULL becomes
    // 0.
    while (q.next())
        rows << TStationRow{q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                            mrl::Fixed4::fromUnits(q.value(3).toLongLong())};
    return rows;
}

qint64 SaveStation(mrl::db::Database db, const TStationRow &row)
{
    // The check is made on the trimmed name, so one of spaces alone is refused before the database
    // is touched.
    if (row.name.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Поле «Название» должно иметь значение"));
    // An empty region is stored as NULL, not as an empty string. These parameters serve both
    // statements below.
    const mrl::db::Params p{{"n", row.name.trimmed()},
                            {"r", row.region.trimmed().isEmpty() ? QVariant() : QVariant(row.region.trimmed())},
                            {"t", row.tax.units()}};
    if (row.id > 0) {
        // The id is added to a copy because only the update has an :i placeholder.
        mrl::db::Params u = p;
        u.insert(QStringLiteral("i"), row.id);
        // No row changed means the station has gone since it was read. It is reported and not
        // inserted again.
        if (db.exec(QStringLiteral("UPDATE scm_station SET sta_name = :n, sta_region = :r, sta_tax = :t WHERE sta_id = :i"), u) != 1)
            throw mrl::Error(QStringLiteral("Станция %1 удалена другим пользователем").arg(row.id));
        return row.id;
    }
    mrl::db::Query ins(db, QStringLiteral("INSERT INTO scm_station (sta_name, sta_region, sta_tax) VALUES (:n, :r, :t)"));
    // The key column has to be named before the insert runs, so that lastInsertId can return the
    // new id.
    ins.returnId(QStringLiteral("sta_id"));
    ins.bindAll(p);
    ins.exec();
    return ins.lastInsertId().toLongLong();
}

void DeleteStation(mrl::db::Database db, qint64 id)
{
    try {
        db.exec(QStringLiteral("DELETE FROM scm_station WHERE sta_id = :i"), {{"i", id}});
    } catch (const mrl::db::SqlError &e) {
        // Only a foreign key refusal gets the friendly text; any other error is rethrown with its
        // type and details intact.
        if (e.kind() == mrl::db::SqlError::Kind::ForeignKey)
            throw mrl::Error(QStringLiteral("Станция используется\r\nУдаление не возможно"));
        throw;
    }
}

QList<TOrganisationRow> ReadOrganisations(mrl::db::Database db)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT NAME_USER, N_USER FROM _PARTNER ORDER BY N_USER"));
    QList<TOrganisationRow> rows;
    // The query gives the name first and the structure wants the code first, hence the swapped
    // indexes.
    while (q.next())
        rows << TOrganisationRow{q.value(1).toString().trimmed(), q.value(0).toString().trimmed()};
    return rows;
}

QList<TShipperStationRow> ReadShipperStations(mrl::db::Database db, const QString &organisation)
{
    mrl::db::Query q(db);
    // An organisation without an scm_partner row gives an empty list. Both ids are kept in each
    // row because together they identify the link when it is changed or deleted.
    q.exec(QStringLiteral("SELECT d.scd_sta_id, d.scd_par_id, s.sta_name, s.sta_region FROM scm_departure d"
                          " JOIN scm_partner p ON d.scd_par_id = p.par_id JOIN scm_station s ON s.sta_id = d.scd_sta_id"
                          " WHERE p.par_nuser = :c ORDER BY s.sta_name"),
           {{"c", organisation.trimmed()}});
    QList<TShipperStationRow> rows;
    while (q.next())
        rows << TShipperStationRow{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString().trimmed(),
                                   q.value(3).toString().trimmed()};
    return rows;
}

qint64 AddShipperStation(mrl::db::Database db, const QString &organisation, qint64 station)
{
    // The organisation goes by its code because it may have no par_id before this call; the
    // procedure hands that back.
    return mrl::db::callProcedure(db, QStringLiteral("scm_add_departure"), {{"n_user", organisation.trimmed()}, {"sta_id", station}})
        .output(QStringLiteral("par_id"))
        .toLongLong();
}

void ChangeShipperStation(mrl::db::Database db, const TShipperStationRow &row, qint64 station)
{
    // The old station tells the procedure which of the shipper's links to move.
    mrl::db::callProcedure(db, QStringLiteral("scm_change_departure"),
                           {{"par_id", row.shipper}, {"old_sta_id", row.station}, {"sta_id", station}});
}

void DeleteShipperStation(mrl::db::Database db, const TShipperStationRow &row)
{
    mrl::db::callProcedure(db, QStringLiteral("scm_delete_departure"), {{"par_id", row.shipper}, {"sta_id", row.station}});
}

} // namespace orders
