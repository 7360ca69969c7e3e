#pragma once
// TForm203 "Ввод платежей": the four payment pages (cash receipt, cash
// payment, bank receipt, bank payment) over the payment model, one window
// for the whole program.

#include "tvrx_cs/payments/model/PaymentLoad.h"
#include "tvrx_cs/payments/model/PaymentSave.h"
#include "tvrx_cs/payments/model/PaymentSettings.h"

#include "clientui/MarelChild.h"

#include "platform/db/Database.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TForm203 : public TMarelSave {
    Q_OBJECT

public:
    explicit TForm203(mrl::db::Database db = {}, QWidget *parent = nullptr);
    ~TForm203() override;

    mrl::db::Database database();
    TPaymentPages &pages() { return m_pages; }
    TPaymentPage &page() { return m_pages.current(); }
    TPaymentLineChain &chain() { return *m_chains[std::size_t(m_pages.currentIndex())]; }

    void SwitchPage(int page);
    // A new payment on the current page (after the guard); false when cancelled.
    bool NewPayment();
    // "N" new, "C" load, "E" close: offers to save an edited page; 2 cancel, 6 yes, 7 no.
    int StartNewPayment(QChar code);
    bool LoadPayment(int key);
    bool LoadFromGoodsDoc(int key);
    // The save button: checks, confirmation and save; true when saved.
    bool Save();
    void RefreshTotals();
    QString totalsText() const;

    // Section InpPlat: read when the window is made, written as it closes.
    void RestoreSettings() override;
    void SaveSettings() override;
    const TInpPlatSettings &settings() const { return m_settings; }

    TPaymentSaveContext saveContext;
    TPaymentLoadSettings loadSettings;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void parkHeader();
    void showHeader();
    void headerEdited(QLineEdit *edit);
    void chooseDocument();
    void startNewOnPage();
    void applySettings();

    mrl::db::Database m_db;
    TInpPlatSettings m_settings;
    int m_requestedPage = -1;
    TPaymentPages m_pages;
    std::array<std::unique_ptr<TPaymentLineChain>, PaymentPageCount> m_chains;
    QTabBar *m_tabs = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_numberLabel = nullptr, *m_counterpartyLabel = nullptr, *m_attachmentLabel = nullptr;
    QLabel *m_purposeLabel = nullptr, *m_accountLabel = nullptr, *m_totals = nullptr;
    QLineEdit *m_number = nullptr, *m_date = nullptr, *m_counterparty = nullptr, *m_basis = nullptr;
    QLineEdit *m_attachment = nullptr, *m_sum = nullptr, *m_currency = nullptr, *m_currencySum = nullptr;
    QLineEdit *m_account = nullptr, *m_purpose = nullptr, *m_taxInvoice = nullptr, *m_note = nullptr;
    QLineEdit *m_operationType = nullptr, *m_contract = nullptr, *m_infoSource = nullptr;
    QRadioButton *m_accounted = nullptr, *m_unaccounted = nullptr, *m_roubles = nullptr, *m_currencyMode = nullptr;
    QCheckBox *m_countInDebts = nullptr;
    QComboBox *m_taxInvoiceDate = nullptr;
    bool m_showing = false;
};

// The one payment window, or null.
TForm203 *PaymentEntryInstance();
// The main-window item that opens a new payment of Page ("N11", "N12", "N102", "N115").
QString PaymentPageMenuItem(int page);
// Whether the item of Page is enabled: a page whose item is not cannot be chosen.
bool PaymentPageEnabled(int page);
// Opens the window for a new payment of Page (0..3; 255 the "Окна" item).
void OpenNewPaymentEntry(int page);
// Opens a saved payment for correction on the page of its kind.
void OpenPaymentForEdit(int key, bool typePor, bool notNal);
void RegisterPaymentEntry();

} // namespace tvrx
