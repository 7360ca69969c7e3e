#pragma once
// Aggregation of approved customer requests into supplier orders: the open
// quantity of every product summed over the requests the register shows,
// the cheapest supplier proposed, the supplier lines spread over the open
// request lines in the register's order, one order per supplier, urgency
// and currency, and the save through SCM_AGGREGATE_SAVE, which re-reads
// what is still open and refuses the whole save when another workstation
// ordered it meanwhile.
//
//   TdmAggSupplierOrder agg(db);
//   if (!agg.LoadAcceptedRequests(register.Rows())) ... "Нет заявок для составления заказов"
//   agg.Distribute();  // "Подготовлено %d заказов"
//   agg.SaveOrders();
//
// A supplier whose price currency has no rate (or a rate of 0) is not taken
// as priced in roubles: such a mapping gets no rouble price, is never
// proposed, and its currency is named in UnratedCurrencies.

#include "orders/BusOffer/model/OfferRegister.h"

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orders {

struct TAggProduct {
    qint64 product = 0;
    QString articul, name;
    mrl::Fixed4 amount;   // "Требуется"
    QString requests;     // "Заявки": the request numbers joined by ";", at most 255 characters
    QString urgency;      // "Срочность": empty when the requests' urgencies differ
};

struct TAggRequestLine {
    qint64 request = 0, product = 0;
    mrl::Fixed4 open, distributed;
    std::optional<qint64> urgency;
};

// What is to be ordered from whom; the user may change, add and split them.
struct TAggSupplierLine {
    qint64 supplier = 0, product = 0;
    mrl::Fixed4 amount;
    QString currency;
    mrl::Fixed4 price;     // in the supplier's currency
    mrl::Fixed4 rate;      // roubles for one unit of it
};

struct TAggOrderLine {
    qint64 product = 0;
    mrl::Fixed4 amount, price, rate;
};

struct TAggLink {
    qint64 request = 0, product = 0;
    mrl::Fixed4 amount;
};

struct TAggOrder {
    qint64 supplier = 0;
    QString currency;
    std::optional<qint64> urgency;
    std::optional<qint64> warehouse; // as the order editor takes it for a new order
    QList<TAggOrderLine> lines;
    QList<TAggLink> links;
};

class TdmAggSupplierOrder {
public:
    explicit TdmAggSupplierOrder(mrl::db::Database db, QDate today = QDate::currentDate());

    // The approved ones of Rows, in their order; false when none has an open line.
    bool LoadAcceptedRequests(const QList<TOfferRow> &rows);
    void LoadRequest(qint64 request, std::optional<qint64> urgencyId, const QString &urgencyName);
    void ChooseCheapestSuppliers();
    // The roubles of one unit of Code at its latest quote; 1 for roubles;
    // nothing without a quote or at a quote of 0.
    std::optional<mrl::Fixed4> GetLatestRate(const QString &code) const;
    // The supplier line for Supplier's mapping of Product, or nothing when
    // there is none or its currency has no rate.
    std::optional<TAggSupplierLine> SupplierLine(qint64 supplier, qint64 product, mrl::Fixed4 amount) const;
    // The orders prepared from the supplier lines; their count.
    int Distribute();
    // Writes the prepared orders in one transaction; their ids.
    QStringList SaveOrders();

    const QList<TAggProduct> &Products() const { return m_products; }
    const QList<TAggRequestLine> &RequestLines() const { return m_requestLines; }
    QList<TAggSupplierLine> &SupplierLines() { return m_supplierLines; }
    const QList<TAggOrder> &Orders() const { return m_orders; }
    const QStringList &UnratedCurrencies() const { return m_unrated; }
    mrl::db::Database Database() const { return m_db; }
    QString SupplierName(qint64 supplier) const;

private:
    void addPortion(const TAggSupplierLine &line, TAggRequestLine &request, mrl::Fixed4 portion);

    mrl::db::Database m_db;
    QDate m_today;
    QList<TAggProduct> m_products;
    QList<TAggRequestLine> m_requestLines;
    QList<TAggSupplierLine> m_supplierLines;
    QList<TAggOrder> m_orders;
    QStringList m_unrated;
};

} // namespace orders
