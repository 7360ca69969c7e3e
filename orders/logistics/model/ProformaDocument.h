#pragma once
// One proforma (the supplier's bill for confirmed quantities) edited in
// memory: its head, its products, the order rows behind each product (one
// per order line of a parcel invoice, and one for the part of an accepted
// row outside invoices) and the request rows behind each order row. Loaded
// from a stored proforma or from confirmed orders; a save hands every
// accepted row it touches to scm_save_proforma, which bills, releases or
// splits them (the rest to a later day) in one transaction.
//
//   TdmEditProforma dm(db);
//   dm.LoadFromOrders({5, 6});          // "не совпадают валюты выбранных заказов"
//   dm.SetOrderAmount(0, fx("6"));      // false with OnMessage's text when refused
//   dm.Save();

#include "orders/BusOffer/model/DefferedDataModule.h"

#include "platform/base/Fixed4.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace orders {

struct TPfHead {
    qint64 id = 0; // 0 until saved
    QString snomer, codValut, planOplat, supplierName;
    qint64 dopnomer = 0; // "Номер", 0: not given
    qint64 supplier = 0;
    mrl::Fixed4 sum, surcharge;
    QDate date;
};

struct TPfProduct {
    qint64 productId = 0;
    QString articul, name;
    mrl::Fixed4 amount, price;
    mrl::Fixed4 Sum() const { return amount * price; }
};

struct TPfOrderRow {
    qint64 productId = 0;
    QString articul;
    qint64 orderId = 0;
    QDate date;                       // the accepted row's delivery date
    qint64 invoice = 0, parcel = 0;   // 0: outside invoices
    mrl::Fixed4 amount, loadedAmount; // as edited; as loaded or last saved
    mrl::Fixed4 price, priceValut;    // unit prices
    bool deleted = false;
};

struct TPfOfferRow {
    qint64 productId = 0, orderId = 0;
    QDate date;
    qint64 invoice = 0, parcel = 0;
    qint64 offer = 0;
    QString person; // the customer's short name
    QDate planStart;
    mrl::Fixed4 amount, saved;
    bool deleted = false;
};

class TdmEditProforma : public TDefferedDataModule {
public:
    explicit TdmEditProforma(mrl::db::Database db);

    void LoadProforma(qint64 id);
    void LoadFromOrders(const QList<qint64> &orders);

    TPfHead &Head() { return m_head; }
    const TPfHead &Head() const { return m_head; }
    // A head edit: sets the modified flag (the supplier's name follows the supplier).
    void HeadChanged();
    const QList<TPfProduct> &Products() const { return m_products; }
    const QList<TPfOrderRow> &OrderRows() const { return m_orders; }
    const QList<TPfOfferRow> &OfferRows() const { return m_offers; }
    // The rows shown under a product and an order row (deleted ones left out).
    QList<int> OrderRowsOf(int product) const;
    QList<int> OfferRowsOf(int orderRow) const;

    void SetProductAmount(int product, mrl::Fixed4 amount);
    void SetProductPrice(int product, mrl::Fixed4 price);
    void DeleteProduct(int product);
    // Refused (false, OnMessage) above the loaded amount or not above 0.
    bool SetOrderAmount(int row, mrl::Fixed4 amount);
    void DeleteOrderRow(int row);
    // "Сумма тов": pf_sum from the products.
    void RecalcSum();

    std::function<void(const QString &)> OnMessage;

protected:
    void FinishEditing() override {}
    void RefreshAfterSave() override {}
    void WriteChanges() override;
    void AfterSave() override;

private:
    void clear();
    void loadAccepted(const QString &condition, const mrl::db::Params &params, bool fromOrders);
    void addRow(const TPfOrderRow &row, const QString &name, const QString &currency);
    void cutOffers(int orderRow);
    int productIndex(qint64 productId) const;
    bool sameOrderRow(const TPfOfferRow &o, const TPfOrderRow &r) const;
    mrl::Fixed4 rowPrice(const TPfOrderRow &r) const { return m_head.codValut.isEmpty() ? r.price : r.priceValut; }

    TPfHead m_head;
    QList<TPfProduct> m_products;
    QList<TPfOrderRow> m_orders;
    QList<TPfOfferRow> m_offers;
};

} // namespace orders
