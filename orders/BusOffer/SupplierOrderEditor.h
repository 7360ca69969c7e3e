#pragma once
// The supplier order editor (form 78) over the request editor's window: the
// supplier "Кому", the warehouse, the contract and its stage, the approval
// and the lines' points; its products come from the supplier's own
// articles in "Выбор товара от ...".

#include "orders/BusOffer/OfferEditor.h"
#include "orders/frame/GrayDBGrid.h"

#include "platform/data/SqlDataSet.h"

#include <QDialog>

class QCheckBox;
class QListWidget;

namespace orders {

// The supplier's main products as "Выбор товара от" lists them for a node:
// -1 all, -2 those without a group, -3 those with one, else the group with
// every group below it.
QString SupplierProductsSql(qint64 node);

struct TSupplierProductPick {
    TOfferProduct product;
    mrl::Fixed4 price; // in currency
    QString currency;  // empty: roubles
};

// "Выбор товара от " and the supplier: the products mapped to the supplier
// in the grid "Temp_Select_Products1", read on Products (the second
// connection with the switch SCR), and their additional prices. "Выбрать"
// hands the current product with the supplier's price, or the current
// additional price when the focus came to it from that grid; products
// already in the order are drawn grey.
class TSelectSupplProducts : public QDialog {
    Q_OBJECT

public:
    TSelectSupplProducts(mrl::db::Database db, mrl::db::Database products, qint64 supplier, const QString &supplierName,
                         std::function<void(const TSupplierProductPick &)> picked,
                         std::function<bool(qint64)> inOrder, QWidget *parent = nullptr);
    void LoadProducts(qint64 node);
    void Choose();

    QListWidget *Groups = nullptr;
    TGrayDBGrid *Products = nullptr;
    TGrayDBGrid *Prices = nullptr;
    mrl::data::SqlDataSet &ProductList() { return m_products; }
    mrl::data::SqlDataSet &PriceList() { return m_prices; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPrices();

    mrl::db::Database m_db;
    qint64 m_supplier;
    mrl::data::SqlDataSet m_products, m_prices;
    std::function<void(const TSupplierProductPick &)> m_picked;
    std::function<bool(qint64)> m_inOrder;
    bool m_fromPrices = false;
};

class TedSupplierOrder2 : public TedBuisinesOffer {
    Q_OBJECT

public:
    // Products: the connection the product choice reads on.
    TedSupplierOrder2(mrl::db::Database db, mrl::db::Database products, std::function<void()> changed,
                      QWidget *parent = nullptr);
    // Id 0: a new order of Supplier.
    void LoadOrder(qint64 id, qint64 supplier = 0, const QString &supplierName = QString());
    QCheckBox *Accepted() const { return m_accepted; }
    QComboBox *Warehouse() const { return m_warehouse; }
    QComboBox *Contract() const { return m_contract; }
    // The product dialog as the editor shows it, for the tests.
    std::function<void(TSelectSupplProducts &)> RunProductDialog;

protected:
    void readOwnHead(TOfferHead &h) override;
    void showOwnHead(const TOfferHead &h) override;
    void addProduct() override;

private:
    void toggleAccepted(bool on);

    mrl::db::Database m_db, m_productsDb;
    QString m_supplierName;
    qint64 m_supplierId = 0;
    QLabel *m_supplier;
    QComboBox *m_warehouse, *m_contract;
    QCheckBox *m_accepted;
};

// Form 78: the supplier order editor; a new order (0) asks for the
// supplier first, and a cancelled choice opens nothing.
class TSupplierOrderActivator : public TFormActivation {
public:
    TSupplierOrderActivator(mrl::db::Database db, std::function<TedSupplierOrder2 *()> show)
        : m_db(std::move(db)), m_show(std::move(show))
    {
    }
    void Activate(int parameter) override;
    int GetFormId() const override { return 78; }

private:
    mrl::db::Database m_db;
    std::function<TedSupplierOrder2 *()> m_show;
};

} // namespace orders
