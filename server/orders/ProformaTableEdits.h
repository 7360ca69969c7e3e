#pragma once
// The statements the proforma and supplier-payment procedures share on the
// supplier-order tables, named by their tables, each prepared once per
// call of a procedure. Amounts are Fixed4 units; dates are days. They run
// on the procedure's connection inside its transaction, on rows the
// procedure has locked, so they set amounts rather than add to them.

#include "platform/db/Query.h"

#include <QDate>
#include <QVariant>

#include <memory>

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

class TAcceptedEdits {
public:
    explicit TAcceptedEdits(mrl::db::Database &db) : m_db(db) {}

    void InsertSoAccepted(const TAcceptedKey &k, qint64 amount, qint64 sum, qint64 sumValut);
    // soa_amount, both sums and the proforma (invalid: none) of an accepted row.
    void SetSoAcceptedBilled(const TAcceptedKey &k, const QVariant &proforma, qint64 amount, qint64 sum, qint64 sumValut);
    // The accepted request quantity of request Offer on the row: Amount (0 deletes it), or a new one.
    void SetBoAccepted(const TAcceptedKey &k, qint64 offer, qint64 amount);
    void InsertBoAccepted(const TAcceptedKey &k, qint64 offer, qint64 amount);
    // The order line of invoice Invoice on the row (its copies sdi_sdp_* with it).
    void SetOrderInvoice(const TAcceptedKey &k, qint64 invoice, qint64 amount);
    void InsertOrderInvoice(const TAcceptedKey &k, qint64 invoice, qint64 parcel, qint64 amount);
    // The offer line of request Offer in invoice Invoice on the row.
    void SetOfferInvoice(const TAcceptedKey &k, qint64 invoice, qint64 offer, qint64 amount);
    void InsertOfferInvoice(const TAcceptedKey &k, qint64 invoice, qint64 parcel, qint64 offer, qint64 amount);

private:
    void run(std::unique_ptr<mrl::db::Query> &q, const char *sql, const TAcceptedKey &k,
             std::initializer_list<std::pair<const char *, QVariant>> more);
    mrl::db::Database &m_db;
    std::unique_ptr<mrl::db::Query> m_soaInsert, m_soaBill, m_boaSet, m_boaDelete, m_boaInsert, m_sdiSet, m_sdiDelete, m_sdiInsert,
        m_soiSet, m_soiDelete, m_soiInsert;
};

// A payment's links to proformas (scm_pfpayment).
void InsertPfPayment(mrl::db::Database &db, qint64 payment, qint64 proforma, qint64 sum);
void UpdatePfPayment(mrl::db::Database &db, qint64 payment, qint64 proforma, qint64 sum);
void DeletePfPayment(mrl::db::Database &db, qint64 payment, qint64 proforma);

} // namespace srv::tableedits
