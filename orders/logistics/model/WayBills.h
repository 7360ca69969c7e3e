#pragma once
// One parcel held in memory while a user edits it: the parcel's row, its
// supplier invoices, each invoice's products, each product's order lines
// (the part of it from one confirmed order and date) and each order line's
// offer lines (the part for one customer request). A save hands every
// pending row to scm_save_waybill, which writes them in one transaction and
// moves the accepted request quantities; nothing in memory becomes final
// before it answered.
//
//   Tdm_WayBills dm(db);
//   dm.NewWayBill();
//   dm.AddOrder(12, true);                 // the order's undistributed part, a new invoice
//   dm.SetProductAmount(0, *Fixed4::parse(u"6")); // the order lines follow at PostProduct
//   dm.PostProduct(0);
//   if (dm.Save()) ...                     // false: nothing to save

#include "orders/BusOffer/model/DefferedDataModule.h"

#include "platform/base/Fixed4.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace orders {

enum class TWbStatus { Unchanged, New, Modified, Deleted };

struct TWbInvoice {
    qint32 link = 0;
    qint64 sdeId = 0;  // 0 until saved
    QVariantMap values; // scm_delivery's columns
    QString supplierName;
    TWbStatus status = TWbStatus::New;
    qint64 supplier() const { return values.value(QStringLiteral("sde_supplier")).toLongLong(); }
};

struct TWbProduct {
    qint32 invoiceLink = 0;
    qint64 productId = 0;
    QString name, articul;
    // Shown beside the product, never saved: the catalogue's pr_dop1..3 and
    // the article at the invoice's supplier (sam_artc), as the load gives
    // them; a product added since is looked up as it comes.
    QStringList dop;
    QString supplierArticul;
    mrl::Fixed4 amount, amount2, sum, sumVal;
    QString certNum, certOrg;
    QDate certDate;
    double weight = 0, volume = 0; // of one unit
    TWbStatus status = TWbStatus::New;
    double totalWeight() const { return amount.toDouble() * weight; }
    double totalVolume() const { return amount.toDouble() * volume; }
};

struct TWbOrderLine {
    qint32 link = 0; // order_invoice_link
    qint32 invoiceLink = 0;
    qint64 productId = 0, orderId = 0;
    QDate date;
    mrl::Fixed4 amount;
    TWbStatus status = TWbStatus::New;
};

struct TWbOfferLine {
    qint32 orderLink = 0;
    qint64 offerId = 0; // soi_bof_id
    mrl::Fixed4 amount;
    TWbStatus status = TWbStatus::New;
};

// The stage names of the editor's "Этап" list (scm_phrases, catalogue 1), as entered.
QStringList ReadStageNames(mrl::db::Database db);

class Tdm_WayBills : public TDefferedDataModule {
public:
    explicit Tdm_WayBills(mrl::db::Database db);

    // The parcel swb_id, replacing what is held; a freshly loaded parcel is
    // not modified. A row whose parent is gone stops the load naming it.
    void LoadWayBill(qint64 swbId);
    // An empty parcel with today's dates and the proposed additional number.
    void NewWayBill();
    // The undistributed part of a confirmed order: "Заказ %d уже распределен
    // по посылкам" when nothing is left, "Поставщики не совпадают" into an
    // invoice of another supplier (nothing changes then).
    void AddOrder(qint64 suoId, bool asNewInvoice);
    bool ProductExists(qint64 productId) const;

    qint64 WayBillId() const { return m_swbId; }
    const QVariantMap &Head() const { return m_head; }
    // A parcel field; a refused value (WaybillFieldError) gives its message
    // and changes nothing.
    std::optional<QString> SetHeadValue(const QString &field, const QVariant &value);
    double Weight() const;
    double Volume() const;

    const QList<TWbInvoice> &Invoices() const { return m_invoices; }
    QList<int> VisibleInvoices() const;
    int CurrentInvoice = -1; // index into Invoices()
    int AddInvoice(qint64 supplier, const QString &supplierName);
    std::optional<QString> SetInvoiceValue(int invoice, const QString &field, const QVariant &value);
    void DeleteInvoice(int invoice);

    const QList<TWbProduct> &Products() const { return m_products; }
    QList<int> ProductsOf(int invoice) const; // sorted by article
    // A catalogue product into the current invoice with quantity 1;
    // "Этот товар уже выбран в документ" when it holds it.
    std::optional<QString> AddProduct(qint64 productId, const QString &articul, const QString &name, double weight,
                                      double volume);
    // Quantities below 0: "Недопустимое значение количества"; the quantity
    // is copied to the quantity by documents.
    std::optional<QString> SetProductAmount(int product, mrl::Fixed4 amount);
    std::optional<QString> SetProductAmount2(int product, mrl::Fixed4 amount);
    void SetProductSums(int product, mrl::Fixed4 sum, mrl::Fixed4 sumVal);
    void SetProductCertificate(int product, const QString &number, const QDate &date, const QString &issuer);
    // Ends the edit of a product: quantity 0 is refused ("Поле %s должно
    // иметь значение"); a stored product's order lines follow its quantity.
    std::optional<QString> PostProduct(int product);
    void DeleteProduct(int product);

    const QList<TWbOrderLine> &OrderLines() const { return m_orders; }
    QList<int> OrderLinesOf(int product) const;
    std::optional<QString> SetOrderLineAmount(int line, mrl::Fixed4 amount); // the offer lines follow
    void DeleteOrderLine(int line);
    const QList<TWbOfferLine> &OfferLines() const { return m_offers; }
    QList<int> OfferLinesOf(int orderLine) const;

protected:
    void FinishEditing() override {}
    void RefreshAfterSave() override {}
    void WriteChanges() override;
    void AfterSave() override;

private:
    void clear();
    int invoiceOfLink(qint32 link) const;
    int orderLineOfLink(qint32 link) const;
    void touchInvoice(int invoice);
    void touchProduct(TWbProduct &p);
    // Lines stay whole while they fit, the crossing one is cut, the rest go.
    template <class Line>
    void fitLines(QList<int> lines, QList<Line> &all, mrl::Fixed4 total);
    void deleteOrderLineRows(int line);
    // What the load shows beside a product, for one added since.
    void lookUpShownProperties(TWbProduct &p, qint64 supplier);

    qint64 m_swbId = 0;
    qint32 m_headLink = 0;
    QVariantMap m_head;
    TWbStatus m_headStatus = TWbStatus::Unchanged;
    bool m_dopnomerTyped = false;
    QList<TWbInvoice> m_invoices;
    QList<TWbProduct> m_products;
    QList<TWbOrderLine> m_orders;
    QList<TWbOfferLine> m_offers;
    // What the last save answered: the new parcel's id and invoices' ids.
    qint64 m_savedId = 0;
    QVariant m_savedNumber;
    QList<std::pair<qint32, qint64>> m_savedInvoices;
};

} // namespace orders
