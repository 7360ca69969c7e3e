#pragma once
// The statements the parcel saves share on the accepted request quantities
// (scm_bo_accepted) and on a parcel's order and offer lines
// (scm_order_invoice, scm_offer_invoice), run inside the caller's
// transaction. Amounts are ten-thousandths (mrl::Fixed4 units). Every
// write of a line keeps its copies equal: sdi_sdp_pr_id = sdi_pr_id and
// sdi_sdp_amount = sdi_amount, the same for soi_.
//
//   srv::BoAcceptedIncrease(db, key, 2 * 10000);        // give back (none for 0)
//   srv::BoAcceptedDecrease(db, key, 5 * 10000, order); // take off, refused beyond what is there

#include <QDate>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace srv {

// A request's share of an order's line: scm_bo_accepted's key, the same
// for the offer line that takes from it (soi_pr_id, soi_suo_id,
// soi_soa_deliverydate, soi_bof_id).
struct TAcceptedKey {
    qint64 product = 0, order = 0, offer = 0;
    QDate date;
};

// The stored value of a day column (midnight), as the order tables bind it.
QVariant WaybillDay(const QDate &day);

// Gives Units back to the accepted row of Key, made when missing; 0 writes
// nothing.
void BoAcceptedIncrease(mrl::db::Database &db, const TAcceptedKey &key, qint64 units);
// Takes Units off the accepted rows of the product and request: the row of
// Key first, then the others of any order and date (by order and date).
// Emptied rows go. More than they hold is refused with "Заказ %1 уже
// распределен по посылкам" (Order in %1) and nothing is taken.
void BoAcceptedDecrease(mrl::db::Database &db, const TAcceptedKey &key, qint64 units, qint64 order);
void BoAcceptedDelete(mrl::db::Database &db, const TAcceptedKey &key);

// An order line: the product's quantity from one order and date in one
// invoice of a parcel.
struct TOrderLineKey {
    qint64 product = 0, order = 0, invoice = 0, parcel = 0;
    QDate date;
};
void OrderInvoiceInsert(mrl::db::Database &db, const TOrderLineKey &key, qint64 units);
void OrderInvoiceUpdate(mrl::db::Database &db, const TOrderLineKey &key, qint64 units);
void OrderInvoiceDelete(mrl::db::Database &db, const TOrderLineKey &key);
// The stored amount; invalid when there is no such line.
QVariant OrderInvoiceAmount(mrl::db::Database &db, const TOrderLineKey &key);

// An offer line: an order line's share for one request.
struct TOfferLineKey {
    TOrderLineKey line;
    qint64 offer = 0;
    TAcceptedKey accepted() const { return {line.product, line.order, offer, line.date}; }
};
void OfferInvoiceInsert(mrl::db::Database &db, const TOfferLineKey &key, qint64 units);
void OfferInvoiceUpdate(mrl::db::Database &db, const TOfferLineKey &key, qint64 units);
void OfferInvoiceDelete(mrl::db::Database &db, const TOfferLineKey &key);
QVariant OfferInvoiceAmount(mrl::db::Database &db, const TOfferLineKey &key);

} // namespace srv
