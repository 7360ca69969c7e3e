#pragma once
// "Посылка": the editor of one parcel with its supplier invoices, their
// products and each product's order and request lines, over the parcel's
// data module. "Сохранить" (F2) writes it through the server; a save that
// fails keeps the window open with every change. At most one is open (form
// 93); the confirmed orders register adds orders to it.
//
//   auto *ed = new TWayBillEditor(db, [&] { messages.Send(WayBillsChanged); });
//   ed->OpenWayBill(0);          // a new parcel
//   ed->AddOrder(12, true);      // "Добавить заказ в посылку"

#include "orders/frame/model/OrderSettings.h"
#include "orders/logistics/model/WayBills.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QDateEdit;
class QTableWidget;
class QTabWidget;
class QAction;

namespace orders {

class TKeptGridLayouts;
class TKeptSplitters;

class TWayBillEditor : public QWidget {
    Q_OBJECT

public:
    // Saved runs after every save that wrote something (the refresh notice).
    TWayBillEditor(mrl::db::Database db, std::function<void()> saved, QWidget *parent = nullptr);
    ~TWayBillEditor() override;

    // Asks to save a modified parcel first ("Поставка модифицировалась.
    // Сохранить?"): Cancel keeps it (false). Id 0 starts a new parcel.
    bool OpenWayBill(qint64 id);
    // The data module's AddOrder; its refusal is shown.
    void AddOrder(qint64 suoId, bool asNewInvoice);
    // "Сохранить": true when something was written ("Посылка сохранена").
    bool SaveWayBill();
    // -1 without an invoice, else the current invoice's supplier.
    qint64 GetWayBillSupplier() const;

    Tdm_WayBills &Module() { return *m_dm; }
    QTableWidget *InvoicesGrid() const { return m_invoices; }
    QTableWidget *ProductsGrid() const { return m_products; }
    // The product grid's columns; the catalogue properties and the
    // supplier's article start hidden.
    enum ProductColumn { PName, PArticul, PDop1, PDop2, PDop3, PSupplierArticul, PAmount, PSum, PSumVal, PAmount2, PCertNum,
                         PCertDate, PCertOrg, PWeight, PVolume, PTotalVolume, PTotalWeight };
    QTableWidget *OrderLinesGrid() const { return m_orderLines; }
    QTableWidget *OfferLinesGrid() const { return m_offerLines; }
    QLineEdit *HeadEdit(const QString &field) const;
    // "Этап": the stages of the stages directory, or a name typed.
    QComboBox *StageList() const { return m_stage; }
    // "Склад" of an invoice row: the warehouses of sclad_r.
    QComboBox *WarehouseList(int row) const;
    QLabel *StatusLine() const { return m_status; }
    // The supplier of "Добавить поставщика" (the choice dialog by default).
    std::function<std::pair<qint64, QString>()> ChooseSupplier;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showAll();
    void showHead();
    void showInvoices();
    void showProducts();
    void showLines();
    void setWarehouseCell(int row, const QVariant &warehouse);
    void headEdited(const QString &field, const QVariant &value);
    void invoiceEdited(int row, int column);
    void productEdited(int row, int column);
    void orderLineEdited(int row, int column);
    void addInvoice();
    void addProducts();
    void deleteInvoice();
    void deleteProduct();
    void warn(const QString &message);
    int currentProduct() const;
    int currentOrderLine() const;

    mrl::db::Database m_db;
    std::unique_ptr<Tdm_WayBills> m_dm;
    std::function<void()> m_saved;
    QList<std::pair<QString, QLineEdit *>> m_edits;
    QList<std::pair<QString, QDateEdit *>> m_dates;
    QComboBox *m_stage = nullptr;
    QList<std::pair<int, QString>> m_warehouses;
    QLabel *m_weight, *m_volume, *m_status;
    QTableWidget *m_invoices, *m_products, *m_orderLines, *m_offerLines;
    QTabWidget *m_tabs;
    QList<int> m_invoiceRows, m_productRows, m_orderRows;
    std::unique_ptr<TKeptGridLayouts> m_layouts;
    std::unique_ptr<TKeptSplitters> m_splits;
    bool m_filling = false;
};

// Form 93: the one parcel editor, shown and opened on the parcel.
class TWBEditorActivator : public TFormActivation {
public:
    explicit TWBEditorActivator(std::function<TWayBillEditor *()> show) : m_show(std::move(show)) {}
    void Activate(int parameter) override;
    int GetFormId() const override { return 93; }

private:
    std::function<TWayBillEditor *()> m_show;
};

} // namespace orders
