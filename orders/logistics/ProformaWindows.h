#pragma once
// The proforma windows of MarelOrder: the editor "Редактирование счета"
// over TdmEditProforma, the register "Счета" with each proforma's goods,
// payments and payment plan, and the plan's dialog "График оплат счета".
// Each window exists at most once; the main window shows them.

#include "orders/logistics/model/ProformaDocument.h"
#include "orders/logistics/model/ProformaPlan.h"
#include "orders/logistics/model/ProformaRegister.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "client/CrmRights.h"
#include "client/ReportCatalogue.h"
#include "platform/db/Database.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
class QToolButton;

namespace orders {

class TKeptGridLayouts;
class TRegisterFilters;

class TedProformaInvoice : public QWidget {
    Q_OBJECT

public:
    explicit TedProformaInvoice(mrl::db::Database db, QWidget *parent = nullptr);
    ~TedProformaInvoice() override;
    TdmEditProforma &Module() { return m_dm; }

    // "Проформа модифицировалась. Сохранить?": false when the user cancelled.
    bool AskSave();
    // "Сохранить": the module's save, then "Сохранено".
    bool SaveProforma();
    // The content again from the module.
    void ShowContent();
    std::function<void()> OnSaved;

    QTableWidget *ProductsGrid() const { return m_products; }
    QTableWidget *OrdersGrid() const { return m_orders; }
    QTableWidget *OffersGrid() const { return m_offers; }
    QLabel *StatusLine() const { return m_status; }
    QLineEdit *NumberEdit() const { return m_number; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateCaption();
    void readHead();
    void showOrders();
    void showOffers();
    void productEdited(int row, int column);
    void orderEdited(int row, int column);

    TdmEditProforma m_dm;
    QLineEdit *m_id, *m_currency, *m_supplier, *m_number, *m_snomer, *m_plan, *m_surcharge, *m_sum;
    QDateEdit *m_date;
    QTableWidget *m_products, *m_orders, *m_offers;
    QLabel *m_status;
    QList<int> m_orderRows, m_offerRows;
    bool m_filling = false;
    std::unique_ptr<TKeptGridLayouts> m_layouts;
};

// Loads the editor Editor (shown first) by Load: a modified proforma asks
// to be saved; no products raise "Нет товаров для счета"; any failure closes
// the editor and reaches the caller.
void LoadProformaEditor(TedProformaInvoice *editor, const std::function<void(TdmEditProforma &)> &load);

class TedPaymentPlan : public QDialog {
    Q_OBJECT

public:
    TedPaymentPlan(mrl::db::Database db, qint64 proforma, QWidget *parent = nullptr);
    ~TedPaymentPlan() override;
    TdmEditPayPlan &Module() { return m_dm; }
    QTableWidget *Grid() const { return m_grid; }
    void AddRow();
    void DeleteRow();
    bool SavePlan();
    // The calendar on Row's date (today when it has none); the chosen day is the row's.
    void ChooseDate(int row);
    // The "..." button of Row's date cell.
    QToolButton *DateButton(int row) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showRows();
    void edited(int row, int column);
    TdmEditPayPlan m_dm;
    QTableWidget *m_grid;
    QList<int> m_rows;
    bool m_filling = false;
    std::unique_ptr<TKeptGridLayouts> m_layouts;
};

// Modal: the plan of Proforma.
void ShowPaymentPlan(mrl::db::Database db, qint64 proforma, QWidget *parent = nullptr);

class TvProformaInvoice : public QWidget {
    Q_OBJECT

public:
    // Open loads a proforma into the editor.
    TvProformaInvoice(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights, std::function<void(qint64)> open,
                      QWidget *parent = nullptr);
    ~TvProformaInvoice() override;
    std::function<QList<tvrx::TReportMenuEntry>()> Reports; // place 1008
    std::function<void(int reportId)> RunReport;

    void RefreshList();
    // "Удалить": the current proforma, unless payments are linked to it.
    void DeleteProforma();
    qint64 CurrentProforma() const;
    bool SelectProforma(qint64 id);
    QTableWidget *Grid() const { return m_list; }
    QTableWidget *GoodsGrid() const { return m_goods; }
    QTableWidget *PaymentsGrid() const { return m_payments; }
    QTableWidget *ScheduleGrid() const { return m_schedule; }
    QLabel *ScheduleLabel() const { return m_scheduleLabel; }
    QTableWidget *CustomersGrid() const { return m_customers; }

private:
    void openList();
    void showDetails();
    void filtersChanged();
    void showCustomer();
    void showGoodsRequests();

    mrl::db::Database m_db;
    tvrx::TSecurityRights m_rights;
    std::function<void(qint64)> m_open;
    std::unique_ptr<TRegisterFilters> m_filters;
    QString m_baseCaption;
    QList<qint64> m_ids;
    QTableWidget *m_list, *m_goods, *m_goodsRequests, *m_payments, *m_schedule, *m_customers, *m_customerPayments, *m_customerGoods;
    QList<TProformaGoodsRow> m_goodsRows;
    QLabel *m_scheduleLabel;
    QList<TProformaCustomer> m_customerRows;
    bool m_filling = false;
    std::unique_ptr<TKeptGridLayouts> m_layouts;
};

} // namespace orders
