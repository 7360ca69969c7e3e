#pragma once
// The statements the proforma and supplier-payment procedures share on the
// supplier-order tables, named by their tables. Amounts are Fixed4 units;
// dates are days. Each runs on the procedure's connection inside its
// transaction.

#include <QDate>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace srv::tableedits {

// The key of an accepted row (scm_so_accepted) and of everything that hangs on it.
struct TAcceptedKey {
    qint64 order = 0;
    qint64 product = 0;
    QDate date;
};

QVariant DayValue(const QDate &d);

void InsertSoAccepted(mrl::db::Database &db, const TAcceptedKey &k, qint64 amount, qint64 sum, qint64 sumValut);
// soa_amount, both sums and the proforma (invalid: none) of an accepted row.
void SetSoAcceptedBilled(mrl::db::Database &db, const TAcceptedKey &k, const QVariant &proforma, qint64 amount, qint64 sum,
                         qint64 sumValut);

// The accepted request quantity of request Offer on the row Key: lowered
// by Delta (gone at 0), and added to (made when missing).
void DecrementBoAccepted(mrl::db::Database &db, const TAcceptedKey &k, qint64 offer, qint64 delta);
void AddBoAccepted(mrl::db::Database &db, const TAcceptedKey &k, qint64 offer, qint64 amount);

// The order line of invoice Invoice (parcel Parcel) on the row Key; the copies
// sdi_sdp_* follow the line.
void DecrementOrderInvoice(mrl::db::Database &db, const TAcceptedKey &k, qint64 invoice, qint64 delta);
void AddOrderInvoice(mrl::db::Database &db, const TAcceptedKey &k, qint64 invoice, qint64 parcel, qint64 amount);

// The offer line of request Offer in invoice Invoice on the row Key.
void DecrementOfferInvoice(mrl::db::Database &db, const TAcceptedKey &k, qint64 invoice, qint64 offer, qint64 delta);
void AddOfferInvoice(mrl::db::Database &db, const TAcceptedKey &k, qint64 invoice, qint64 parcel, qint64 offer, qint64 amount);

// A payment's links to proformas (scm_pfpayment).
void InsertPfPayment(mrl::db::Database &db, qint64 payment, qint64 proforma, qint64 sum);
void UpdatePfPayment(mrl::db::Database &db, qint64 payment, qint64 proforma, qint64 sum);
void DeletePfPayment(mrl::db::Database &db, qint64 payment, qint64 proforma);

} // namespace srv::tableedits
