#pragma once
// The supplier payments of MarelOrder: the register "Просмотр платежей"
// with each payment's proforma links and "В склад...", which makes a
// payment of the warehouse program from it; the modal payment editor
// "Платеж" over TdmEditPayment and its proforma choice "Выбор счетов к оплате".

#include "orders/frame/LookupCombo.h"
#include "orders/logistics/model/PaymentDocument.h"
#include "orders/logistics/model/ProformaRegister.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "client/CrmRights.h"
#include "client/ReportCatalogue.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;

namespace orders {

class TKeptGridLayouts;
class TRegisterFilters;

class TfSelectPf : public QDialog {
    Q_OBJECT

public:
    TfSelectPf(mrl::db::Database db, qint64 supplier, const QString &currency, QWidget *parent = nullptr);
    const TPayableProforma *Chosen() const;
    QTableWidget *Grid() const { return m_grid; }

private:
    QList<TPayableProforma> m_rows;
    QTableWidget *m_grid;
};

class TfrmEdPayment : public QDialog {
    Q_OBJECT

public:
    explicit TfrmEdPayment(mrl::db::Database db, QWidget *parent = nullptr);
    ~TfrmEdPayment() override;
    TdmEditPayment &Module() { return m_dm; }
    void NewPayment();
    void EditPayment(const TPaymentListRow &row);
    bool SavePayment();
    // "Добавить счет": Choose picks the proforma (the choice dialog by default).
    void AddProforma();
    std::function<std::optional<TPayableProforma>(qint64 supplier, const QString &currency)> Choose;
    std::function<void()> OnSaved;

    QLineEdit *SumEdit() const { return m_sum; }
    QLineEdit *SupplierSumEdit() const { return m_sum2; }
    QLineEdit *NumberEdit() const { return m_inum; }
    QLineEdit *SnumEdit() const { return m_snum; }
    // Keyed by the organisation's code (n_user): one without its orders-side row is made by the save.
    TDBLookupComboBoxEx *PayerBox() const { return m_payer; }
    TDBLookupComboBoxEx *RecipientBox() const { return m_recipient; }
    QTableWidget *LinksGrid() const { return m_links; }
    QLabel *StatusLine() const { return m_status; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void fillLists();
    void showData();
    void showLinks();
    void readData();
    void updateState();
    // The code of the party whose orders-side key is Key in List; empty when none.
    static QString codeOfKey(const mrl::data::DataSet &list, qint64 key);
    // The orders-side key of the party coded Code (0 when it has none yet).
    static qint64 keyOfCode(const mrl::data::DataSet &list, const QString &code);

    mrl::db::Database m_db;
    TdmEditPayment m_dm;
    QLineEdit *m_id, *m_sum, *m_inum, *m_snum, *m_sum2;
    QDateEdit *m_date;
    QCheckBox *m_nal;
    QComboBox *m_valut, *m_valut2;
    mrl::data::SqlDataSet m_payers, m_recipients;
    TDBLookupComboBoxEx *m_payer, *m_recipient;
    QTableWidget *m_links;
    QLabel *m_status;
    QAction *m_save;
    QList<int> m_linkRows;
    bool m_filling = false;
    std::unique_ptr<TKeptGridLayouts> m_layouts;
};

class TViewPayments : public QWidget {
    Q_OBJECT

public:
    TViewPayments(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights, QWidget *parent = nullptr);
    ~TViewPayments() override;
    std::function<QList<tvrx::TReportMenuEntry>()> Reports; // place 1009
    std::function<void(int reportId)> RunReport;
    // The editor's hooks for tests (the editor is modal): set up before it shows.
    std::function<void(TfrmEdPayment &)> BeforeEditorShows;

    void RefreshList();
    void NewPayment();
    void EditPayment();
    void DeletePayment();
    // "В склад...": the current payment as a payment of the warehouse program.
    void TransferToWarehouse();
    qint64 CurrentPayment() const;
    bool SelectPayment(qint64 id);
    QTableWidget *Grid() const { return m_list; }
    QTableWidget *LinksGrid() const { return m_links; }

private:
    void openList();
    void showLinks();
    void filtersChanged();
    void runEditor(bool isNew);

    mrl::db::Database m_db;
    tvrx::TSecurityRights m_rights;
    std::unique_ptr<TRegisterFilters> m_filters;
    QString m_baseCaption;
    QList<TPaymentListRow> m_rows;
    QTableWidget *m_list, *m_links;
    QList<QAction *> m_needRows;
    bool m_filling = false;
    std::unique_ptr<TKeptGridLayouts> m_layouts;
};

} // namespace orders
