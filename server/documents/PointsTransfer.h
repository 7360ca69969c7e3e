#pragma once
// The bonus points (BALL1..BALL4) of one warehouse's movement carried into
// an incoming document of a warehouse of the new period.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace srv {

// The document's texts.
inline constexpr char PointsTransferName[] = "Передача баллов на новый период";
inline constexpr char PointsTransferGround[] = "Перенос";

// The points of one article, lot and expiry.
struct TransferPointsGroup {
    QString article;
    QVariant lot, expiry;
    std::array<double, 4> points{};
};
// Warehouse's points up to Date on Db per article, lot and expiry ("П"
// lines add, "Р" lines subtract), those that do not all cancel.
QList<TransferPointsGroup> TransferPointsOf(mrl::db::Database db, int warehouse, const QDate &date);
// Those of All whose article Warehouse has.
QList<TransferPointsGroup> PointsTheWarehouseTakes(mrl::db::Database db, int warehouse, const QList<TransferPointsGroup> &all);
// The incoming document of Groups in Warehouse, in the caller's transaction.
void WritePointsTransferDoc(mrl::db::Database db, int warehouse, const QDate &date, const QString &family,
                            const QList<TransferPointsGroup> &groups);

// Sums the points of OldWarehouse's lines up to Date on OldDb per article,
// lot and expiry ("П" lines add, "Р" lines subtract) and writes the groups
// whose points do not all cancel, for the articles NewWarehouse has, as the
// lines of one incoming document of NewWarehouse on NewDb, in one
// transaction. Family is the user who carries them. Returns the number of
// lines written, 0 when nothing is left to carry (no document is written),
// -1 when the writing failed (nothing is written).
int InsertPointsTransferDoc(mrl::db::Database oldDb, int oldWarehouse, mrl::db::Database newDb, int newWarehouse,
                            const QDate &date, const QString &family);

} // namespace srv
