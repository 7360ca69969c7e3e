/*
 * Runs the window in which cash and bank payments, incoming and outgoing, are entered, loaded,
 * saved and totalled. One set of header widgets serves four pages, whose data lives in m_pages:
 * parkHeader copies the widgets into the current page and showHeader copies the page back. Code
 * must therefore park before it reads or replaces the page's header, and show after it has changed
 * it. While m_showing is set, the edit, button and tab handlers ignore changes the code itself
 * makes. Functions outside the class, and the menu operations registered at the end, reach the
 * window through g_paymentEntry.
 */
#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/payments/PaymentTemplateMenu.h"
#include "tvrx_cs/payments/PaymentNumberingMenu.h"
#include "tvrx_cs/payments/TaxInvoiceListWindow.h"

#include "tvrx_cs/dialogs/PaymentSideDialogs.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/payments/model/PaymentReceipt.h"
#include "tvrx_cs/documents/model/LineColumns.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/HelpTopics.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "client/Evaluator.h"
#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/PendingChanges.h"
#include "client/FontSettings.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/WindowFactory.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The window that the open functions and menu operations act on. It is not an owning pointer: the
// constructor sets it and the destructor clears it.
TForm203 *g_paymentEntry = nullptr;
// Carries the wanted page to the constructor of a window about to be made, since the registered
// factory takes no arguments; -1 means no request.
int g_requestedPage = -1;
// The window's topic of the program's help.
constexpr int kPaymentEntryHelpContext = 2080;

// The tab caption and the header labels whose wording depends on the page; SwitchPage puts them in
// place.
struct PaymentPageTexts {
    const char *tab, *number, *counterparty, *attachment, *purpose, *account;
};
// The order is that of the page indexes and must match the items in PaymentPageMenuItem. The
// literals are UTF-8, hence fromUtf8 wherever they are shown.
const PaymentPageTexts kPaymentPageTexts[PaymentPageCount] = {
    {"Прих.ордер", "Ордер N", "Принято от", "Приложение", "Код цел.назн.", "Корр.счет"},
    {"Расх.ордер", "Ордер N", "Выдать", "Приложение", "Код цел.назн.", "Корр.счет"},
    {"Приход по банку", "Выписка N", "Плательщик", "Банк плат.", "Вид операции", "Очер.плат."},
    {"Расход по банку", "Плат.пор. N", "Получатель", "Банк получ.", "Вид операции", "Очер.плат."},
};

// The header keeps dates as text, and this is the same format in which the date box is parsed
// back.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// Rights are the login's functions, whatever the main window's items show.
bool menuItemEnabled(const QString &name)
{
    return AskFunctionAllowed(name);
}

// The own organisation chosen with "Смена текущей организации", or the one the settings keep.
QString currentOwnOrgCode()
{
    // A blank code falls through to the settings, and the result can still be empty;
    // OpenNewPaymentEntry tests for that.
    const QString code = OwnFirm().OwnFirmCode.trimmed();
    return code.isEmpty() ? OwnFirmCodeSetting(Config().allWarehouses, Config().GetWarehouseIdList()).trimmed() : code;
}

// The taxes a page keeps in the settings and back: both have these members.
template <class From, class To>
void copyPageTaxes(const From &from, To &to)
{
    // The first argument is the source: applySettings copies from the settings to the pages,
    // SaveSettings from the pages to the settings.
    to.tax1Name = from.tax1Name;
    to.tax2Name = from.tax2Name;
    to.tax1Rate = from.tax1Rate;
    to.tax2Rate = from.tax2Rate;
    to.checkTaxCondition = from.checkTaxCondition;
}

// The shortcut is dereferenced without a null test, so a button without one passes "" and not a
// null pointer.
QPushButton *paymentButton(const char *caption, const char *shortcut, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    if (*shortcut)
        b->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    return b;
}

} // namespace

// Null while no payment window exists.
TForm203 *PaymentEntryInstance()
{
    return g_paymentEntry;
}

// A page outside 0..PaymentPageCount-1 gives an empty name, which PaymentPageEnabled takes as not
// allowed.
QString PaymentPageMenuItem(int page)
{
    static const char *const items[PaymentPageCount] = {"N11", "N12", "N102", "N115"};
    return page >= 0 && page < PaymentPageCount ? QString::fromLatin1(items[page]) : QString();
}

bool PaymentPageEnabled(int page)
{
    const QString item = PaymentPageMenuItem(page);
    return !item.isEmpty() && menuItemEnabled(item);
}

namespace {

// Quantities, prices and sums of the paid goods show the workstation's decimals.
void showLineDecimals(mrl::data::DataSet &lines)
{
    // The decimals are read once per call, so a later change of the settings does not reach lines
    // already formatted. A column missing from the data set is skipped.
    const TDecimalsSettings d = DecimalsSettings();
    const std::pair<const char *, int> columns[] = {{"KOLC_PREDM", d.Colc_drb}, {"Cena_PREDM", d.Znak_drb}, {"Sum_PREDM", d.Znak_drb}};
    for (const auto &[name, digits] : columns)
        if (mrl::data::Field *f = lines.findField(QLatin1String(name)))
            f->setDisplayFormat(FloatDisplayFormat(digits));
}

} // namespace

// Builds the pages and their line chains first, then the save callbacks and widgets, and shows a
// page last, because SwitchPage and showHeader use all of them.
TForm203::TForm203(mrl::db::Database db, QWidget *parent) : TMarelSave(parent), m_db(std::move(db))
{
    // Set before anything is built, so PaymentEntryInstance already returns this window to code
    // called during construction.
    g_paymentEntry = this;
    setWindowTitle(QStringLiteral("Ввод платежей"));
    for (int i = 0; i < PaymentPageCount; ++i) {
        ArrangeLineFields(m_pages.page(i).lines(), true, false);
        showLineDecimals(m_pages.page(i).lines());
        HideRightsColumns(m_pages.page(i).lines());
        // Each page has a chain of its own, with default settings until applySettings fills them
        // in.
        m_chains[std::size_t(i)] = std::make_unique<TPaymentLineChain>(m_pages.page(i), TPaymentLineSettings{});
        // Whichever chain calls back, RefreshTotals computes the page that is current at that
        // moment.
        m_chains[std::size_t(i)]->refreshTotals = [this] { RefreshTotals(); };
    }
    saveContext.family = Config().userName;
    // With exactly one warehouse configured its id is used; with none or several the value is 0.
    saveContext.loginWarehouse = Config().WarehouseCount() == 1 ? Config().GetWarehouseId(0) : 0;
    // The sense is reversed here: true means that the user lacks the function.
    saveContext.denied = [](const QString &code) { return !AskFunctionAllowed(code); };
    saveContext.notify = [](quint8 kind, const QList<int> &ids, QDate low, QDate high, quint32 flags) {
        NotifyDataChanged(kind, ids, 0, ToOleDate(low), ToOleDate(high), flags);
    };
    // The input starts at 1 if the preselected id is 0 or negative, and a cancelled dialog returns
    // 0, which no accepted input can give.
    saveContext.chooseWarehouse = [](int preselected) {
        bool ok = false;
        const int id = QInputDialog::getInt(nullptr, QStringLiteral("Склад"), QStringLiteral("Код склада"),
                                            std::max(preselected, 1), 1, 1 << 30, 1, &ok);
        return ok ? id : 0;
    };
    buildWidgets();
    m_desk = DeskInfoSource();
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
        // Back in the window no goods are being picked or documents chosen any more.
        for (auto &chain : m_chains) {
            chain->goodsSelection = false;
            chain->docLoadMode = false;
        }
        // Read again on each activation. setText does not emit editingFinished, so showing the new
        // source does not mark the page as changed.
        m_desk = DeskInfoSource();
        if (m_desk)
            m_infoSource->setText(*m_desk);
        TakeChosenOrganization();
    });
    // Who may change the counterparty's text.
    m_counterparty->setReadOnly(!AskFunctionAllowed(QStringLiteral("N116Org")));
    // Taking the request also resets it, so a window made later does not inherit this page.
    m_requestedPage = std::exchange(g_requestedPage, -1);
    Loaded();
    // RestoreSettings replaces a negative request with the stored page, so the value is read after
    // Loaded. An index out of range, such as 7, becomes 0.
    const int first = m_requestedPage >= 0 && m_requestedPage < PaymentPageCount ? m_requestedPage : 0;
    m_requestedPage = -1;
    SwitchPage(first);
    ShowQuoteState();
}

TForm203::~TForm203()
{
    releaseGoodsTaker();
    // The pointer may already belong to a window made later; in that case it must stay.
    if (g_paymentEntry == this)
        g_paymentEntry = nullptr;
}

// Takes a connection from the pool at the first need if the constructor was given a null one, and
// keeps it for later calls.
mrl::db::Database TForm203::database()
{
    if (m_db.isNull())
        m_db = GetFreeDatabase();
    return m_db;
}

// Creates the widgets without any document data. The page-dependent labels stay empty until
// SwitchPage, and the fields until showHeader.
void TForm203::buildWidgets()
{
    auto *body = new QWidget(this);
    auto *root = new QVBoxLayout(body);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabbedNotebook1"));
    for (const PaymentPageTexts &t : kPaymentPageTexts)
        m_tabs->addTab(QString::fromUtf8(t.tab));
    root->addWidget(m_tabs);

    auto *head = new QGridLayout;
    // Makes a header field with a length limit and connects it to headerEdited, which tells the
    // fields apart by pointer. A field made another way needs its own connection, as the three
    // lookup boxes below do.
    auto edit = [this](int maxLength, const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { headerEdited(e); });
        return e;
    };
    m_number = edit(8, "MaskEditNum1");
    m_date = edit(10, "MaskEditDate");
    m_counterparty = edit(70, "EditKomy");
    m_basis = edit(136, "EditOsnov");
    m_attachment = edit(60, "EditPril");
    m_sum = edit(21, "MaskEditSum");
    m_currency = edit(4, "EditCodV");
    m_currencySum = edit(14, "MaskEditSumV");
    m_account = edit(20, "MaskEditBuhSch");
    m_purpose = edit(12, "EditCodCel");
    m_taxInvoice = edit(12, "EditSF");
    m_note = edit(100, "EditPrim");
    QComboBox *operationBox = lookupCombo(m_operationType, 20, "DBLookupComboVidOper", "VID_OPER");
    QComboBox *contractBox = lookupCombo(m_contract, 10, "DBLookupComboKontr", "_KONTRCT");
    QComboBox *infoSourceBox = lookupCombo(m_infoSource, 30, "DBLookupComboRecl", "_RECLAMA");
    for (QLineEdit *e : {m_operationType, m_contract, m_infoSource})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { headerEdited(e); });
    // The own organisation is chosen, never typed, and not shown: "&Моя
    // организация" and a double click on the payee's label choose it.
    m_ownOrg = edit(8, "LabeledEditMyOrg");
    m_ownOrg->setReadOnly(true);
    m_ownOrg->setVisible(false);
    m_ownOrg->installEventFilter(this);
    m_numberLabel = new QLabel(this);
    m_counterpartyLabel = new QLabel(this);
    m_attachmentLabel = new QLabel(this);
    m_purposeLabel = new QLabel(this);
    m_accountLabel = new QLabel(this);
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };
    // The row number advances with the last widget of each grid row, so a widget added after a
    // row++ lands on the next row.
    int row = 0;
    head->addWidget(m_numberLabel, row, 0);
    head->addWidget(m_number, row, 1);
    head->addWidget(label("Дата"), row, 2);
    head->addLayout(dateWithSpin(), row, 3);
    head->addWidget(label("Сумма"), row, 4);
    head->addWidget(m_sum, row++, 5);
    head->addWidget(m_counterpartyLabel, row, 0);
    head->addWidget(m_counterparty, row, 1, 1, 3);
    head->addWidget(label("Код валюты"), row, 4);
    head->addWidget(m_currency, row++, 5);
    head->addWidget(label("Основание"), row, 0);
    head->addWidget(m_basis, row, 1, 1, 3);
    head->addWidget(label("Сумма в валюте:"), row, 4);
    head->addWidget(m_currencySum, row++, 5);
    head->addWidget(m_attachmentLabel, row, 0);
    head->addWidget(m_attachment, row, 1, 1, 3);
    head->addWidget(m_accountLabel, row, 4);
    head->addWidget(m_account, row++, 5);
    // The callbacks read page() when they are called, so they follow the page shown at that time
    // and not the one current while the widgets were built.
    InstallPaymentNumberingMenu(m_number, [this] { return database(); }, [this] {
        return TPaymentNumberingContext{page().isReceipt(), page().isBank(), page().header.ownOrg};
    });
    QLabel *taxInvoiceLabel = label("Счет-фактура N");
    head->addWidget(taxInvoiceLabel, row, 0);
    // A negative warehouse id is passed as 0. The date comes from the parked header, and text that
    // is not dd.MM.yyyy gives an invalid QDate.
    InstallTaxInvoiceBox([this] { return database(); }, m_taxInvoice, taxInvoiceLabel, [this] {
        return TTaxInvoiceBoxContext{std::max(0, Config().GetWarehouseId(Config().currentWarehouseIndex)), page().header.ownOrg,
                                     QDate::fromString(page().header.date, QStringLiteral("dd.MM.yyyy")),
                                     page().isReceipt()};
    });
    m_taxInvoiceDate = MakeTaxInvoiceDateBox(this, [this] { return m_date->text(); });
    connect(m_taxInvoiceDate->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { headerEdited(m_taxInvoiceDate->lineEdit()); });
    auto *taxInvoiceBoxes = new QHBoxLayout;
    taxInvoiceBoxes->addWidget(m_taxInvoice);
    taxInvoiceBoxes->addWidget(label("от"));
    taxInvoiceBoxes->addWidget(m_taxInvoiceDate);
    head->addLayout(taxInvoiceBoxes, row, 1);
    head->addWidget(m_purposeLabel, row, 2);
    head->addWidget(m_purpose, row, 3);
    head->addWidget(label("Тип операции"), row, 4);
    head->addWidget(operationBox, row++, 5);
    head->addWidget(label("Примечание"), row, 0);
    head->addWidget(m_note, row, 1, 1, 3);
    head->addWidget(label("Контракт"), row, 4);
    head->addWidget(contractBox, row++, 5);
    // Two lines, so that the header fits the main window's first size: the
    // radio groups and the information source, then the debt check box at
    // the right edge.
    auto *flags = new QVBoxLayout;
    auto *flags1 = new QHBoxLayout;
    auto *flags2 = new QHBoxLayout;
    flags->addLayout(flags1);
    flags->addLayout(flags2);
    m_accounted = new QRadioButton(QStringLiteral("учитыв"), this);
    m_unaccounted = new QRadioButton(QStringLiteral("неучитыв"), this);
    // Radio buttons exclude their siblings under the same parent, so each pair gets a widget of
    // its own. In one shared widget, choosing roubles would clear the accounted button.
    auto *group1 = m_uchGroup = new QWidget(this);
    group1->setObjectName(QStringLiteral("RadioGroupUch"));
    auto *l1 = new QHBoxLayout(group1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(new QLabel(QStringLiteral("Документ"), group1));
    l1->addWidget(m_accounted);
    l1->addWidget(m_unaccounted);
    m_roubles = new QRadioButton(QStringLiteral("рублях "), this);
    m_currencyMode = new QRadioButton(QStringLiteral("валюте"), this);
    auto *group2 = m_rubGroup = new QWidget(this);
    group2->setObjectName(QStringLiteral("RadioGroupRub"));
    auto *l2 = new QHBoxLayout(group2);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(new QLabel(QStringLiteral(" Расчет в "), group2));
    l2->addWidget(m_roubles);
    l2->addWidget(m_currencyMode);
    m_countInDebts = new QCheckBox(QStringLiteral("Учитывать сумму при расчете долгов"), this);
    flags1->addWidget(group1);
    flags1->addWidget(group2);
    flags1->addStretch(1);
    flags1->addWidget(label("Ист.инф."));
    flags1->addWidget(infoSourceBox, 1);
    flags2->addStretch(1);
    flags2->addWidget(m_countInDebts);
    // clicked is emitted for the user's clicks and not by setChecked, so filling these buttons
    // from a page does not mark it as changed.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{m_accounted, m_unaccounted, m_roubles, m_currencyMode, m_countInDebts})
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (!m_showing) {
                parkHeader();
                page().markChanged();
            }
        });
    m_topPanel = new QWidget(this);
    m_topPanel->setObjectName(QStringLiteral("PanelTop"));
    head->setContentsMargins(0, 0, 0, 0);
    m_topPanel->setLayout(head);
    m_topPanel->installEventFilter(this);
    root->addWidget(m_topPanel);
    // The middle of the header: "Полная" hides and shows it.
    m_middlePanel = new QWidget(this);
    m_middlePanel->setObjectName(QStringLiteral("PanelMiddle"));
    auto *middle = new QVBoxLayout(m_middlePanel);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addLayout(flags);
    // buildContractGroup may return null, and then the middle panel holds the flags alone.
    if (QWidget *contract = buildContractGroup())
        middle->addWidget(contract);
    root->addWidget(m_middlePanel);

    root->addWidget(new QLabel(QStringLiteral("Перечень оплаченных товаров"), this));
    m_grid = new mrl::ui::DataGrid(this);
    root->addWidget(m_grid, 1);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("PanelTotals"));
    root->addWidget(m_totals);

    // Two rows of buttons: one row would be wider than the main window.
    auto *buttons = new QHBoxLayout;
    auto *moreButtons = new QHBoxLayout;
    QPushButton *newDoc = paymentButton("НовДок", "F2", this);
    QPushButton *save = paymentButton("Сохрн", "F3", this);
    QPushButton *goods = paymentButton("Товары", "F4", this);
    goods->setObjectName(QStringLiteral("BitBtnZagr"));
    QPushButton *del = paymentButton("Удал", "Ctrl+Del", this);
    QPushButton *sumOpl = paymentButton("СумОпл", "", this);
    sumOpl->setToolTip(QStringLiteral("Подставить сумму оплаченных товаров в сумму документа"));
    // The fiscal receipt of a cash page.
    QPushButton *check = paymentButton("Чек", "", this);
    // showHeader looks the button up by this object name to hide it on the bank pages; after a
    // rename it would stay visible there.
    check->setObjectName(QStringLiteral("pmPrintCheck"));
    QPushButton *print = paymentButton("Печать", "", this);
    print->setObjectName(QStringLiteral("BitBtnPrn"));
    buildPrintMenu(print);
    QPushButton *forms = paymentButton("Форма", "", this);
    forms->setObjectName(QStringLiteral("BitBtnForm"));
    buildFormMenu(forms);
    QPushButton *help = paymentButton("Помощь", "", this);
    help->setObjectName(QStringLiteral("BitBtnHelp"));
    QPushButton *exit = paymentButton("Выход", "F10", this);
    for (QPushButton *b : {newDoc, save, goods, del, sumOpl, check, print, forms, help, exit})
        buttons->addWidget(b);
    // These calls add to the second row in turn, so their order is the order of the buttons.
    buildCommands(moreButtons);
    attachLineDialogs(moreButtons);
    buildRateCommands(moreButtons);
    buildWindowCommands(moreButtons);
    buildFormCommands();
    addStoredReportMenus();
    buttons->addStretch();
    moreButtons->addStretch();
    // The button panel: the main menu's function-key items show and hide it.
    auto *buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("PanelBut"));
    auto *rows = new QVBoxLayout(buttonPanel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(buttons);
    rows->addLayout(moreButtons);
    root->addWidget(buttonPanel);
    connect(newDoc, &QPushButton::clicked, this, [this] { NewPayment(); });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(del, &QPushButton::clicked, this, [this] { chain().deleteCurrentLine(); });
    connect(sumOpl, &QPushButton::clicked, this, &TForm203::FitSumToLines);
    connect(check, &QPushButton::clicked, this, [this] {
        // Text still being typed is in the widgets alone; parking brings it into the page from
        // which the receipt is printed.
        parkHeader();
        PrintPaymentReceipt(page(), true);
    });
    InstallHelp(this, help, kPaymentEntryHelpContext);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the tabs were added, because inserting the first tab already emits
    // currentChanged. The signal also comes when code moves the tab, which is why m_showing is
    // tested.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_showing)
            return;
        if (PaymentPageEnabled(index)) {
            SwitchPage(index);
            return;
        }
        // A page the user may not enter: the notebook keeps the page it shows.
        m_showing = true;
        // m_pages has not moved yet, so its index is the page still shown; the guard keeps this
        // step back from being handled as another switch.
        m_tabs->setCurrentIndex(m_pages.currentIndex());
        m_showing = false;
    });
    setWidget(body);
}

// Copies every header widget into the current page. It does not mark the page as changed, so
// callers that react to an edit call markChanged themselves. The number, the dates and the own
// organisation are trimmed; the other texts are stored as typed.
void TForm203::parkHeader()
{
    TPaymentHeader &h = page().header;
    h.number = m_number->text().trimmed();
    h.date = m_date->text().trimmed();
    h.counterparty = m_counterparty->text();
    h.basis = m_basis->text();
    h.attachment = m_attachment->text();
    h.sum = m_sum->text();
    h.currency = m_currency->text();
    h.currencySum = m_currencySum->text();
    h.account = m_account->text();
    h.purposeCode = m_purpose->text();
    h.taxInvoice = m_taxInvoice->text();
    h.taxInvoiceDate = m_taxInvoiceDate->currentText().trimmed();
    h.note = m_note->text();
    h.operationType = m_operationType->text();
    h.contract = m_contract->text();
    // While m_desk has a value it replaces whatever the box shows.
    h.infoSource = m_desk ? *m_desk : m_infoSource->text();
    h.ownOrg = m_ownOrg->text().trimmed();
    h.accounted = m_accounted->isChecked();
    h.inRoubles = m_roubles->isChecked();
    h.countInDebts = m_countInDebts->isChecked();
}

// Fills the widgets from the current page and overwrites any text not yet parked. Buttons that
// belong to certain pages are shown or hidden here too.
void TForm203::showHeader()
{
    // The fiscal receipt belongs to the cash pages.
    if (auto *check = findChild<QPushButton *>(QStringLiteral("pmPrintCheck")))
        check->setVisible(!page().isBank());
    // The payment order is filled and printed from the bank payment page only.
    if (m_orderButton)
        m_orderButton->setVisible(page().index() == PageBankPayment);
    // The print items follow the page (F5 reaches them without the menu).
    if (m_printMenu)
        PopupMenuPrintPopup();
    // From here to the reset below, the header handlers ignore signals caused by filling the
    // widgets.
    m_showing = true;
    const TPaymentHeader &h = page().header;
    const std::pair<QLineEdit *, QString> texts[] = {
        {m_number, h.number},       {m_date, h.date},           {m_counterparty, h.counterparty},
        {m_basis, h.basis},         {m_attachment, h.attachment}, {m_sum, h.sum},
        {m_currency, h.currency},   {m_currencySum, h.currencySum}, {m_account, h.account},
        {m_purpose, h.purposeCode}, {m_taxInvoice, h.taxInvoice}, {m_note, h.note},
        {m_operationType, h.operationType}, {m_contract, h.contract}, {m_infoSource, h.infoSource},
        {m_ownOrg, h.ownOrg}};
    for (const auto &[edit, text] : texts) {
        edit->setText(text);
        // headerEdited skips unmodified fields, so a value put in by code does not count as the
        // user's edit.
        edit->setModified(false);
    }
    ColorDateEdit(m_date);
    m_taxInvoiceDate->setEditText(h.taxInvoiceDate);
    m_taxInvoiceDate->lineEdit()->setModified(false);
    (h.accounted ? m_accounted : m_unaccounted)->setChecked(true);
    (h.inRoubles ? m_roubles : m_currencyMode)->setChecked(true);
    m_countInDebts->setChecked(h.countInDebts);
    showContract();
    m_showing = false;
    // Done last, since the totals come from the page's header and lines, not from the widgets.
    RefreshTotals();
}

// Handles a finished edit: adjusts dependent fields, checks the value, then parks the header and
// marks the page as changed. editingFinished also comes when a field merely loses focus, so a
// field without typed changes is left alone.
void TForm203::headerEdited(QLineEdit *edit)
{
    if (m_showing || !edit->isModified())
        return;
    // Cleared before the checks, so a second editingFinished for the same text, as when Enter is
    // followed by loss of focus, returns at once.
    edit->setModified(false);
    // When TypedSumLeft returns false the handling ends before the header is parked or the page
    // marked.
    if ((edit == m_sum || edit == m_currencySum) && !TypedSumLeft(edit))
        return;
    // A cash receipt numbered "0" is a check ("ЧЕК"), and the other way round.
    if (page().index() == PageCashReceipt) {
        // setText leaves the other field unmodified, so the pair cannot set off each other: typing
        // 0 fills in the operation type, and that change is not handled as an edit.
        if (edit == m_number && m_number->text().trimmed() == QLatin1String("0"))
            m_operationType->setText(QStringLiteral("ЧЕК"));
        else if (edit == m_operationType && m_operationType->text().trimmed() == QStringLiteral("ЧЕК"))
            m_number->setText(QStringLiteral("0"));
    }
    if (edit == m_date) {
        ColorDateEdit(m_date);
        // A bank payment may be dated within a month either way without a word.
        WarnDateRange(QDate::fromString(m_date->text().trimmed(), QStringLiteral("dd.MM.yyyy")),
                      page().index() == PageBankPayment);
    }
    // A refused value stops here, before it is parked and before the page counts as changed.
    if (!lookupValueAllowed(edit))
        return;
    parkHeader();
    page().markChanged();
    if (edit == m_sum || edit == m_currencySum)
        RefreshTotals();
}

// Makes another page current and shows it. The index is used unchecked on the text table, so
// callers must pass 0..PaymentPageCount-1.
void TForm203::SwitchPage(int index)
{
    // Must come before setCurrent: page() is the new page afterwards, and the old page's texts
    // would be written into it.
    if (!m_showing && m_pages.currentIndex() != index)
        parkHeader();
    m_pages.setCurrent(index);
    const PaymentPageTexts &t = kPaymentPageTexts[index];
    m_numberLabel->setText(QString::fromUtf8(t.number));
    m_counterpartyLabel->setText(QString::fromUtf8(t.counterparty));
    m_attachmentLabel->setText(QString::fromUtf8(t.attachment));
    m_purposeLabel->setText(QString::fromUtf8(t.purpose));
    m_accountLabel->setText(QString::fromUtf8(t.account));
    m_grid->setDataSet(&page().lines());
    if (m_tabs->currentIndex() != index) {
        // Moving the tab emits currentChanged, whose handler would otherwise call SwitchPage
        // again.
        m_showing = true;
        m_tabs->setCurrentIndex(index);
        m_showing = false;
    }
    // A page gets its blank document at its first visit, so pages the user did not open stay
    // initial and closeEvent passes over them.
    if (page().initial) {
        page().initial = false;
        startNewOnPage();
    }
    showHeader();
    SetTemplateLocks();
}

// Replaces the current page's document without asking and without refreshing the widgets. Callers
// settle unsaved work first and call showHeader afterwards.
void TForm203::startNewOnPage()
{
    TPaymentPage &p = page();
    clearTemplate();
    p.startNew(today());
    if (m_desk)
        p.header.infoSource = *m_desk;
    // The transfer kind and the payment order's due date are preset for outgoing bank payments;
    // the other pages keep what startNew gave them.
    if (p.index() == PageBankPayment) {
        p.transferKind = m_settings.transferKind;
        if (m_settings.dueDateToday)
            p.order.insert(QStringLiteral("SROKPL_POR"), today());
    }
}

void TForm203::RestoreSettings()
{
    TMarelSave::RestoreSettings();
    const TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat"));
    m_settings = ReadInpPlatSettings(section, {ProgramSettings().common.SLCTSPRKTK, currentOwnOrgCode()});
    TFontSpec font{m_grid->font(), Qt::black};
    LoadFontFromIni(section, font);
    m_grid->setFont(font.font);
    restorePageLayouts();
    m_grid->setDataSet(&page().lines());
    // A page asked for by the opener wins over the page stored at the last SaveSettings.
    if (m_requestedPage < 0)
        m_requestedPage = m_settings.page;
    applySettings();
}

// Hands m_settings on to the pages, the line chains and the load and save contexts. These hold
// copies, so a change in m_settings has no effect on them until this runs again.
void TForm203::applySettings()
{
    for (int i = 0; i < PaymentPageCount; ++i) {
        copyPageTaxes(m_settings.pages[std::size_t(i)], m_pages.page(i));
        // Starts from the chain's present settings, so members not assigned below keep their
        // values when the whole set is put back.
        TPaymentLineSettings lines = m_chains[std::size_t(i)]->settings();
        lines.unroundedSalesGross = m_settings.unroundedSalesGross;
        lines.priceByFasov = m_settings.priceByFasov;
        lines.correctSumRounding = m_settings.correctSumRounding;
        lines.correctTaxRounding = m_settings.correctTaxRounding;
        m_chains[std::size_t(i)]->setSettings(lines);
    }
    loadSettings.keepPrecision = m_settings.keepPrecision;
    loadSettings.basisPrefix = m_settings.basisPrefix;
    loadSettings.taxInvoiceDelimiter = m_settings.taxInvoiceDelimiter;
    loadSettings.datesToAttachment = m_settings.datesToAttachment;
    loadSettings.checkOrg = m_settings.checkOrg;
    saveContext.skipQCopy = m_settings.skipQCopy;
    saveContext.corrAfterSave = m_settings.corrAfterSave;
}

void TForm203::SaveSettings()
{
    TMarelSave::SaveSettings();
    // The pages hold the tax names and rates in use, so they are copied back before the settings
    // are written.
    for (int i = 0; i < PaymentPageCount; ++i)
        copyPageTaxes(m_pages.page(i), m_settings.pages[std::size_t(i)]);
    m_settings.page = m_pages.currentIndex();
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat"));
    SaveInpPlatSettings(section, m_settings);
    SaveFontToIni(section, TFontSpec{m_grid->font(), Qt::black});
    savePageLayouts();
}

// Asks whether to save the current document and saves it on Yes; clearing or loading is left to
// the caller. Callers need to test for AnswerCancel alone, since any other answer lets them go on.
int TForm203::StartNewPayment(QChar code)
{
    parkHeader();
    // Nothing is unsaved, so no question is asked, and AnswerNo lets the caller proceed.
    if (page().saved)
        return AnswerNo;
    // The code picks the wording: N before a new document, E before closing, anything else before
    // loading.
    const QString tail = code == u'N' ? QStringLiteral("заполненный документ перед вводом нового?")
        : code == u'E'               ? QStringLiteral("перед выходом заполненный документ?")
                                     : QStringLiteral("перед загрузкой заполненный ранее документ?");
    const int answer = AskEntry({QStringLiteral("Сохранить  ") + tail, TPromptKind::Confirmation,
                                 {AnswerYes, AnswerNo, AnswerCancel}});
    // A failed save counts as Cancel; otherwise the caller would go on and replace a document that
    // was not stored.
    if (answer == AnswerYes && !Save())
        return AnswerCancel;
    return answer;
}

// Returns false if the user cancels or the save fails, and the document then stays on the page.
bool TForm203::NewPayment()
{
    if (StartNewPayment(u'N') == AnswerCancel)
        return false;
    startNewOnPage();
    showHeader();
    return true;
}

bool TForm203::LoadPayment(int key)
{
    if (StartNewPayment(u'C') == AnswerCancel)
        return false;
    clearTemplate();
    // The tvrx:: prefix is needed: inside the class the plain name finds this member function and
    // not the free one.
    const bool done = tvrx::LoadPayment(database(), chain(), key, loadSettings);
    // Done even when loading failed, so that the widgets match whatever the page holds now.
    showHeader();
    if (done)
        ShowMatchingTemplate();
    return done;
}

// Unlike LoadPayment it does not ask about unsaved work, because several goods documents may be
// loaded into one payment in a row; the menu operation asks once before the first.
bool TForm203::LoadFromGoodsDoc(int key)
{
    // Keeps header text that is not parked yet; showHeader below would overwrite it.
    parkHeader();
    const bool done = tvrx::LoadFromGoodsDoc(database(), chain(), key, loadSettings);
    showHeader();
    return done;
}

bool TForm203::Save()
{
    parkHeader();
    mrl::data::DataSet &lines = page().lines();
    // A line still open in the grid is posted first, so that the check and the save see its
    // values.
    if (lines.isEditing())
        lines.post();
    if (!CheckPaymentBeforeSave(page(), saveContext))
        return false;
    const TPaymentSaveResult r = SavePayment(database(), page(), saveContext);
    // Shown after a failed save as well, before the focus goes to the field the result names.
    showHeader();
    if (r.focus == QLatin1String("number"))
        m_number->setFocus();
    else if (r.focus == QLatin1String("sum"))
        m_sum->setFocus();
    else if (r.focusLine > 0)
        m_grid->setFocus();
    return r.outcome == TPaymentSaveResult::Saved;
}

// Recomputes the totals line and the program-wide document sums from the current page. It reads
// the parked header, so a sum just typed must be parked first.
void TForm203::RefreshTotals()
{
    // A line being edited is incomplete; the totals keep their last values until a call comes
    // after it is posted.
    if (page().lines().isEditing())
        return;
    // Spaces and commas are removed as digit separators and the decimal sign is a point: "12
    // 500.50" gives 12500.5. Empty or unreadable text gives 0.
    auto number = [](const QString &text) { return QLocale::c().toDouble(QString(text).remove(u' ').remove(u',')); };
    const TPaymentTotals t =
        ComputePaymentTotals(page(), number(page().header.sum), number(page().header.currencySum), m_settings.taxByRates);
    // The payment's values become the program's document sums that print
    // forms and scripts read, as the goods entry's totals do.
    mrl::eval::DocumentSums() = {number(page().header.sum), t.tax, number(page().header.currencySum),
                                 page().tax1Rate + page().tax2Rate};
    QStringList parts;
    // Empty texts are left out, so no stray separators appear between the remaining ones.
    for (const QString &s : {t.goodsText, t.remainderText, t.currencyGoodsText, t.currencyRemainderText, t.taxText, t.sumNoTaxText})
        if (!s.isEmpty())
            parts << s;
    m_totals->setText(parts.join(QStringLiteral("   ")));
}

QString TForm203::totalsText() const
{
    return m_totals->text();
}

void TForm203::closeEvent(QCloseEvent *event)
{
    // Every edited page is shown and offered for saving before the window goes.
    const int start = m_pages.currentIndex();
    // Begins with the page on screen and wraps round: from page 2 the order is 2, 3, 0, 1.
    for (int i = 0; i < PaymentPageCount; ++i) {
        const int p = (start + i) % PaymentPageCount;
        if (m_pages.page(p).saved || m_pages.page(p).initial)
            continue;
        // StartNewPayment and Save work on the current page, so the page must be switched to
        // before the question.
        SwitchPage(p);
        // Cancel or a failed save keeps the window open on the page in question.
        if (StartNewPayment(u'E') == AnswerCancel) {
            event->ignore();
            return;
        }
    }
    TMarelSave::closeEvent(event);
}

namespace {

// The one window on Page, made when there is none.
void showPaymentEntry(int page)
{
    // The "Окна" item asks for the template 252, which this program does not keep: page 0.
    const int wanted = page >= 0 && page < PaymentPageCount ? page : 0;
    // A window made here reads (and clears) the page it starts on.
    g_requestedPage = wanted;
    // Kept as it is only when there is no main window; otherwise ShowStdChildForm supplies the
    // window, and the cast gives null if that is of another class.
    TForm203 *form = g_paymentEntry;
    if (MainForm())
        form = qobject_cast<TForm203 *>(ShowStdChildForm(7));
    else if (!form) {
        form = new TForm203;
        // Without a main window nothing else owns the form, so it deletes itself on closing, and
        // its destructor then clears g_paymentEntry.
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A window that already existed did not take the request; left set, it would decide the first
    // page of some later window.
    g_requestedPage = -1;
    if (!form)
        return;
    // Needed for a window that was already open on another page; for a new one already on this
    // page it just shows the page again.
    form->SwitchPage(wanted);
    form->show();
}

} // namespace

// Does nothing without the right to the entry. A template id of 0 or less opens the page without a
// template.
void OpenNewPaymentEntry(int page, int templateId)
{
    if (!menuItemEnabled(QStringLiteral("N116")))
        return;
    // With this setting on, an own organisation is required, and the check comes before any window
    // is made.
    if (ProgramSettings().common.SLCTSPRKTK && currentOwnOrgCode().isEmpty()) {
        WarnEntry(QStringLiteral("Не выбрана текущая организация"));
        return;
    }
    showPaymentEntry(page);
    if (templateId > 0 && g_paymentEntry)
        g_paymentEntry->ApplyTemplate(templateId);
}

void OpenPaymentForEdit(int key, bool typePor, bool notNal)
{
    // The two flags determine the page, which must be current before loading, because LoadPayment
    // fills the current page.
    showPaymentEntry(PaymentPageOf(typePor, notNal));
    if (TForm203 *form = g_paymentEntry)
        form->LoadPayment(key);
}

// Makes the window and its operations known to the main window and the menu; opening through the
// main window depends on the class registered here.
void RegisterPaymentEntry()
{
    RegisterChildClass(TForm203::staticMetaObject, [] { return new TForm203; });
    InstallPaymentEntryLink();
    RegisterTaxInvoiceList();
    RegisterPaymentTemplateMenu();
    // A missing argument reads as 0, which means page 0 and no template.
    RegisterMenuOperation(QStringLiteral("OpenNewPaymentEntry"), [](const TMenuCall &call) {
        OpenNewPaymentEntry(call.args.value(0).toInt(), call.args.value(1).toInt());
        return QVariant();
    });
    // A payment corrected from a register: args its key, TYPE_POR and NOT_NAL.
    RegisterMenuOperation(QStringLiteral("OpenPaymentForEdit"), [](const TMenuCall &call) {
        OpenPaymentForEdit(call.args.value(0).toInt(), call.args.value(1).toBool(), call.args.value(2).toBool());
        return QVariant();
    });
    // A generated report printed with the current page's payment.
    RegisterMenuOperation(QStringLiteral("PrintPaymentDocumentFile"), [](const TMenuCall &call) {
        if (!g_paymentEntry)
            throw mrl::Error(QStringLiteral("Окно ввода платежей не открыто: отчет печатается с его документом"));
        g_paymentEntry->PrintWithReportFile(call.args.value(0).toString());
        return QVariant();
    });
    // Returns -1 when no payment window is open.
    RegisterMenuOperation(QStringLiteral("PaymentEntryPage"), [](const TMenuCall &) {
        return QVariant(g_paymentEntry ? g_paymentEntry->pages().currentIndex() : -1);
    });
    // A goods document paid: args the page (-1 the window's own) and the documents in order.
    RegisterMenuOperation(QStringLiteral("LoadGoodsDocIntoPayment"), [](const TMenuCall &call) {
        const int page = call.args.value(0).toInt();
        // A negative page leaves the window on the page it shows; without an open window the
        // operation then returns false.
        if (page >= 0)
            showPaymentEntry(page);
        TForm203 *form = g_paymentEntry;
        if (!form)
            return QVariant(false);
        form->show();
        // Asked once for the whole list, before the first document; cancelling loads none of them.
        if (form->StartNewPayment(u'C') == AnswerCancel)
            return QVariant(false);
        bool loaded = false;
        // Argument 0 is the page, so the documents start at 1. The load stands left of ||, so
        // later documents are still loaded after a success, and the result is true if at least one
        // was loaded.
        for (int i = 1; i < call.args.size(); ++i)
            loaded = form->LoadFromGoodsDoc(call.args.value(i).toInt()) || loaded;
        return QVariant(loaded);
    });
}

} // namespace tvrx
