#pragma once
// The departure stations "Станции отправления" (names, tariffs and the
// suppliers' regions, edited in place) and the shippers "Грузоотправители":
// each organisation's departure stations, written through the station
// procedures (a shipper's first station gives it its scm_partner row).

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace orders {

struct TStationRow {
    qint64 id = 0; // 0: not stored yet
    QString name, region;
    mrl::Fixed4 tax;
};

QList<TStationRow> ReadStations(mrl::db::Database db);
// Inserts (id 0) or updates; returns the id. An empty name: "Поле «Название» должно иметь значение".
qint64 SaveStation(mrl::db::Database db, const TStationRow &row);
// A station a transport place or a shipper refers to: "Станция используется\r\nУдаление не возможно".
void DeleteStation(mrl::db::Database db, qint64 id);

struct TOrganisationRow {
    QString code, name;
};
// "select name_user, n_user from _partner order by n_user".
QList<TOrganisationRow> ReadOrganisations(mrl::db::Database db);

struct TShipperStationRow {
    qint64 station = 0, shipper = 0;
    QString name, region;
};
QList<TShipperStationRow> ReadShipperStations(mrl::db::Database db, const QString &organisation);
// Returns the shipper's par_id.
qint64 AddShipperStation(mrl::db::Database db, const QString &organisation, qint64 station);
void ChangeShipperStation(mrl::db::Database db, const TShipperStationRow &row, qint64 station);
void DeleteShipperStation(mrl::db::Database db, const TShipperStationRow &row);

} // namespace orders
