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

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace mrl::db {
class Database;
class Query;
} // namespace mrl::db

namespace srv {

// A request's share of an order's line: scm_bo_accepted's key, the same
// for the offer line that takes from it (soi_pr_id, soi_suo_id,
// soi_soa_deliverydate, soi_bof_id).
struct TAcceptedKey {
    qint64 product = 0, order = 0, offer = 0;
    QDate date;
};

// The statements of one call, each text prepared once and run again with
// new values (a parcel of thousands of lines runs a few texts).
class TWaybillStatements {
public:
    explicit TWaybillStatements(mrl::db::Database &db) : m_db(db) {}
    ~TWaybillStatements();
    mrl::db::Database &db() { return m_db; }
    // Rows changed.
    int exec(const QString &sql, const QVariantMap &params);
    QVariant scalar(const QString &sql, const QVariantMap &params);

private:
    mrl::db::Query &prepared(const QString &sql);
    mrl::db::Database &m_db;
    std::map<QString, std::unique_ptr<mrl::db::Query>> m_queries;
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

// The accepted rows of many products and requests, locked and read once in
// key order (by product, then request, order and date), then taken off and
// given back as BoAcceptedDecrease and BoAcceptedIncrease do, each change a
// single prepared statement.
class TAcceptedRows {
public:
    TAcceptedRows(mrl::db::Database &db, const std::set<std::pair<qint64, qint64>> &productOffers);
    ~TAcceptedRows();
    void take(const TAcceptedKey &key, qint64 units, qint64 order);
    void giveBack(const TAcceptedKey &key, qint64 units);

private:
    struct Row {
        qint64 order;
        QDate date;
        qint64 amount;
    };
    struct Statements;
    // The rows of a product and request read on first use when they were not.
    std::vector<Row> &rowsOf(const std::pair<qint64, qint64> &key);
    void read(const std::vector<qint64> &products, const std::set<std::pair<qint64, qint64>> &keys);
    mrl::db::Database &m_db;
    std::set<std::pair<qint64, qint64>> m_read;
    std::map<std::pair<qint64, qint64>, std::vector<Row>> m_rows;
    std::unique_ptr<Statements> m_statements;
};

// An order line: the product's quantity from one order and date in one
// invoice of a parcel.
struct TOrderLineKey {
    qint64 product = 0, order = 0, invoice = 0, parcel = 0;
    QDate date;
};
void OrderInvoiceInsert(TWaybillStatements &st, const TOrderLineKey &key, qint64 units);
void OrderInvoiceUpdate(TWaybillStatements &st, const TOrderLineKey &key, qint64 units);
void OrderInvoiceDelete(TWaybillStatements &st, const TOrderLineKey &key);
// The stored amount; invalid when there is no such line.
QVariant OrderInvoiceAmount(TWaybillStatements &st, const TOrderLineKey &key);

// An offer line: an order line's share for one request.
struct TOfferLineKey {
    TOrderLineKey line;
    qint64 offer = 0;
    TAcceptedKey accepted() const { return {line.product, line.order, offer, line.date}; }
};
void OfferInvoiceInsert(TWaybillStatements &st, const TOfferLineKey &key, qint64 units);
void OfferInvoiceUpdate(TWaybillStatements &st, const TOfferLineKey &key, qint64 units);
void OfferInvoiceDelete(TWaybillStatements &st, const TOfferLineKey &key);
QVariant OfferInvoiceAmount(TWaybillStatements &st, const TOfferLineKey &key);

} // namespace srv
