#pragma once
// The parcels register: every parcel with products, with what it brought,
// what the warehouse took in of it and what counts as done (a closed
// invoice's products whole, another's what was taken in); the products of
// one parcel. The register follows the parcel date (on swb_department),
// state and manager filters.
//
//   const QList<TWayBillRow> rows = ReadWayBills(db, filters, &rights);
//   WayBillStateText(rows[0].state);    // "В работе"

#include "orders/BusOffer/model/OfferDistribution.h"

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QVariantMap>

namespace tvrx {
class TSecurityRights;
class TVarList;
} // namespace tvrx

namespace orders {

// "+" when all of it was taken in, "Ч" for part of it, empty for none.
QString WayBillReceivedMark(mrl::Fixed4 amount, mrl::Fixed4 received);
// 0 ("Выполнено") when what counts as done covers the parcel, else 1 ("В работе").
int WayBillState(mrl::Fixed4 amount, mrl::Fixed4 completed);
QString WayBillStateText(int state);

struct TWayBillRow {
    qint64 id = 0;
    QVariantMap values; // scm_waybill's columns
    mrl::Fixed4 amount, received, completed;
    int state = 1;
    QString receivedMark;
};

// In order of swb_id. Rights: the manager filter's; null leaves it out.
QList<TWayBillRow> ReadWayBills(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights);

struct TWayBillProduct {
    qint64 invoice = 0, product = 0;
    QString articul, name, currency, supplier, invoiceNum;
    QDate invoiceDate;
    mrl::Fixed4 amount, amount2, sum, sumVal, received;
};
QList<TWayBillProduct> ReadWayBillProducts(mrl::db::Database db, qint64 swbId);

// Beside a product of a parcel: the requests ("По заявкам") and the
// supplier orders ("По заказам") its quantity was shipped for, each row
// with its planned delivery date. A row is added (right 100013, which
// SCM_DISTRIBUTION_EDIT checks itself) on the product's parcel, invoice
// and product from the typed columns (TStageColumn::entered).
enum class TWayBillLinks { Requests, Orders };
const QList<TStageColumn> &WayBillLinkColumns(TWayBillLinks kind);
QList<TStageRow> ReadWayBillLinks(mrl::db::Database db, TWayBillLinks kind, qint64 swbId, const TWayBillProduct &product);
mrl::db::Params WayBillLinkInsert(TWayBillLinks kind, qint64 swbId, const TWayBillProduct &product, const QStringList &texts);

// The list's only stored edit: the stage and the arrival date (null when empty).
void WriteWayBillArrival(mrl::db::Database db, qint64 swbId, const QString &stepName, const QDate &arrival);

} // namespace orders
