#pragma once
// TForm203 "Ввод платежей": the four payment pages (cash receipt, cash
// payment, bank receipt, bank payment) over the payment model, one window
// for the whole program.

#include "tvrx_cs/dialogs/model/PaymentOrder.h"
#include "tvrx_cs/payments/model/PaymentLoad.h"
#include "tvrx_cs/payments/model/PaymentRates.h"
#include "tvrx_cs/payments/model/PaymentSave.h"
#include "tvrx_cs/payments/model/PaymentSettings.h"
#include "tvrx_cs/payments/model/PaymentTemplateStore.h"

#include "clientui/MarelChild.h"

#include "platform/db/Database.h"

#include <QList>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TCrmContractRow;
class TPaymentGoodsTaker;
struct TNacladnay;
struct TAutoSelectContext;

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
    TInpPlatSettings &settings() { return m_settings; }

    // Printing (PaymentPrint.cpp): the page onto a printable document, the
    // key of the payment shown (0 while unsaved) and the print menu's items.
    void FillPrintDocument(TNacladnay &doc);
    // "Редактор" of the outside form choice: the designer with this payment.
    bool openPaymentDesigner(bool taxInvoice);
    void FillTaxInvoicePrintDocument(TNacladnay &doc);
    int GetCurrentNumber();
    void BitBtnPrnClick();
    void PopupMenuPrintPopup();
    void PopupMenuFormPopup();
    void pmPrintClick(bool taxInvoice);
    // The page's document previewed through a report file of the user's
    // (the main window's generated reports).
    void PrintWithReportFile(const QString &path);
    void pmPrintCheckClick(bool receipt);
    void NFrCancelClick();
    // The bank payment order in its dialog, filled from the page (or the
    // values kept while a party was being chosen).
    void ShowPaymentOrder();
    // "Подписи...": the four signatures of payment documents.
    void N42Click();

    // Header controls by the names template columns give them.
    QWidget *headerControl(const QString &name) const;
    TTemplateValues headerValues();
    // Templates: saved from the header, applied (page, tab caption, values
    // locked), matched against a loaded payment; the locks follow the page.
    bool SaveTemplate(const QString &name);
    bool ApplyTemplate(const QString &name);
    bool ApplyTemplate(int id);
    void ShowMatchingTemplate();
    void SetTemplateLocks();
    void EditTemplates();
    const QStringList &lockedControls() const { return m_lockedControls; }
    // The goods menu's automatic selection (0: the options dialog first,
    // 1: rouble invoices, no dialog).
    void AutoSelectGoods(int mode);
    // "Расчет с поставщиком ...": the unpaid goods of the supplier chosen aside.
    void SettleWithSupplier();
    // "Загрузить из DBF-файла": the file chosen, then ImportDbfPayment.
    void NDBFClick();
    // The file's articles pay the counterparty's unpaid lines; false when
    // the file was refused or the user stopped.
    bool ImportDbfPayment(const QString &path);
    // "СумОпл": the payment's sums become the lines' totals.
    void FitSumToLines();
    // "СумТов": the lines cut to the payment's sum (or its currency sum when it is kept in currency).
    void FitLinesToSum();
    // "Налоги": the page's taxes in their dialog; true when the lines' taxes changed.
    bool EditPaymentTaxes();
    // "&Коррекция данных о товаре": the current line's quantity and price.
    bool CorrectPaidLine();
    // "Реестр": the payment register on the page of this payment kind.
    void OpenPaymentRegister();
    // "Орг-ии": the organisations register chooses the counterparty; the
    // choice is taken when the window is activated again.
    // ReturnAction 200 / 201 chooses the payer / recipient of the payment order.
    void OpenOrganisations(int returnAction = 101);
    void TakeChosenOrganization();
    // "&Моя организация".
    void ChooseOwnOrg();
    void ChooseGoodsDocument(int tag);
    // sbDogAdd, sbDogDel: the page's CRM contract and stage (only where the
    // CRM holds contracts).
    void AttachContract();
    void DetachContract();

    // Window commands (PaymentEntryForms.cpp): "Перейти к стан&дартной форме
    // таблицы", the basis prefix and tax-invoice separator, "Полная".
    void SetDefaultForm();
    void EditBasisPrefix();
    void EditBasisInvoiceSeparator();
    void ToggleFullForm();
    void PopupGoodsMenu();
    // The date's spin buttons and double click; a sum's double click takes the lines' total.
    void ShiftDate(int days);
    void DateToToday();
    void SumFromLines(bool currency);
    // "Выбрать из Справочника Товаров": the goods list hands articles to
    // TakeUnpaidArticle, which asks the quantity; false when none is unpaid.
    void ChooseFromGoodsCatalogue();
    bool TakeUnpaidArticle(const QString &article);
    static QString linesLayoutName(int page, int tag);

    // Currency (PaymentEntryRates.cpp): "КодВал", "РсчВал" and the quote's colour.
    void ChooseCurrencyCode();
    void SetCurrencyCode(const QString &code, TCurrencyCodeTarget target);
    void PopupRateMenu();
    void ShowQuoteState();
    TPaymentRateState &rateState() { return m_rates; }

    TPaymentSaveContext saveContext;
    TPaymentLoadSettings loadSettings;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    QWidget *buildContractGroup();
    void showContract();
    void parkHeader();
    void showHeader();
    void headerEdited(QLineEdit *edit);
    void startNewOnPage();
    void applySettings();
    void buildPrintMenu(QPushButton *button);
    void buildFormMenu(QPushButton *button);
    // The stored reports of places 6 + page in the main and print popups.
    void addStoredReportMenus();
    bool documentPrintEnabled();
    bool printPaymentOrder(const TPaymentOrderForm &form);
    void buildCommands(QHBoxLayout *buttons);
    // "Налоги" and "&Коррекция данных о товаре" (PaymentEntryLineDialogs.cpp).
    void attachLineDialogs(QHBoxLayout *buttons);
    void buildGoodsCommands(QMenu *menu, QAction *before);
    bool chooseAutoSelectOptions(int &mode, TAutoSelectContext &context, bool sourceChecked);
    bool continueWithOtherSource(double rest);
    bool restartKeepingSums();
    QList<int> runWarehouses() const;
    QComboBox *lookupCombo(QLineEdit *&edit, int maxLength, const char *name, const char *table);
    void fillTemplateMenu();
    void clearTemplate();
    bool applyTemplate(const TPaymentTemplate &t);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void buildFormCommands();
    void buildWindowCommands(QHBoxLayout *buttons);
    void buildRateCommands(QHBoxLayout *buttons);
    void restorePageLayouts();
    void savePageLayouts();
    void releaseGoodsTaker();
    QHBoxLayout *dateWithSpin();
    // Lookups a login may only choose from their books, by its rights.
    void restrictLookups();
    bool lookupValueAllowed(QLineEdit *edit);
    // A typed sum left: formatted, or put back with a warning when it is no number.
    bool TypedSumLeft(QLineEdit *edit);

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
    TCrmContractRow *m_contractGroup = nullptr;
    QRadioButton *m_accounted = nullptr, *m_unaccounted = nullptr, *m_roubles = nullptr, *m_currencyMode = nullptr;
    QCheckBox *m_countInDebts = nullptr;
    QComboBox *m_taxInvoiceDate = nullptr;
    bool m_showing = false;
    QMenu *m_printMenu = nullptr, *m_formMenu = nullptr, *m_mainMenu = nullptr;
    QList<QAction *> m_fiscalItems;
    QLineEdit *m_ownOrg = nullptr;
    QString m_ownOrgName;
    QWidget *m_uchGroup = nullptr, *m_rubGroup = nullptr;
    QPushButton *m_templateButton = nullptr;
    QMenu *m_templateChoose = nullptr;
    QStringList m_lockedControls;
    int m_templatePage = -1;
    int m_returnAction = 0;
    std::optional<TPaymentOrderForm> m_pendingOrder;
    QWidget *m_middlePanel = nullptr;
    // The upper header: a double click on it shows or hides the middle one.
    QWidget *m_topPanel = nullptr;
    // The workstation's cash desk as every payment's information source
    // (a cash-desk workstation), read as the window is made and activated.
    std::optional<QString> m_desk;
    QPushButton *m_orderButton = nullptr;
    QMenu *m_codeMenu = nullptr, *m_rateMenu = nullptr;
    TPaymentRateState m_rates;
    QList<QLineEdit *> m_listOnly;
    std::shared_ptr<TPaymentGoodsTaker> m_goodsTaker; // shared: its type is complete in one file only
};

// The one payment window, or null.
TForm203 *PaymentEntryInstance();
// The main-window item that opens a new payment of Page ("N11", "N12", "N102", "N115").
QString PaymentPageMenuItem(int page);
// Whether the item of Page is enabled: a page whose item is not cannot be chosen.
bool PaymentPageEnabled(int page);
// Opens the window for a new payment of Page (0..3; 255 the "Окна" item),
// or, with TemplateId, on the template's page with the template applied.
void OpenNewPaymentEntry(int page, int templateId = 0);
// Opens a saved payment for correction on the page of its kind.
void OpenPaymentForEdit(int key, bool typePor, bool notNal);
void RegisterPaymentEntry();
// Document entry's "pay this document" opens this window on the document.
void InstallPaymentEntryLink();

} // namespace tvrx
