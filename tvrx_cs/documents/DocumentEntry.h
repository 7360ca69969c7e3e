#pragma once
// TForm201 "Ввод накладных и счетов": the one window in which goods
// documents are entered, a page per kind (outgoing invoice, bill, incoming
// invoice, assembly). It shows the state of TDocEntryModel and passes the
// user's actions to it; at most one exists (DocEntryInstance()).

#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/model/GoodsInput.h"
#include "tvrx_cs/documents/model/LineCommands.h"
#include "tvrx_cs/documents/model/SaveMenu.h"
#include "clientui/MarelChild.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QHash>

#include <array>
#include <functional>
#include <memory>
#include <span>

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QScrollArea;
class QTabWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TCrmContractRow;

class TContractRepricing;
class TCounterparty;
class TCreditControl;
class TDocLineEngine;
class TKitInput;
class TEntryDiscounts;
class TLotPicking;
class TRestoreTableEngine;
struct TBatchGeneration;
struct TBatchTyping;
struct TLotPickContext;

class TRateCommands;

class TForm201 : public TMarelSave, public IGoodsTaker {
    Q_OBJECT

public:
    // Db: the connection of the reference lists and the server's date; null
    // takes a reserved pooled one.
    explicit TForm201(mrl::db::Database db = {}, QWidget *parent = nullptr);
    ~TForm201() override;

    TDocEntryModel &entry() { return m_entry; }
    QTabWidget *notebook() const { return m_tabs; }
    // The window could not open a page (all refused): it closes at once.
    bool refused() const { return m_refused; }
    // The connection the window reads and saves through.
    mrl::db::Database database();

    // FormActivate: the requested page is shown and activated.
    void ActivateRequested();
    // Brings the saved document Id into the current page: for correction
    // when the page's DocId is Id, else as the pattern of a new document, or
    // appended to the page's lines. False when it is not there.
    // OnlyUnpaid: only the unpaid part of each line.
    bool LoadDocument(int id, bool fromArchive, bool appendLines, bool onlyUnpaid = false);
    // "Орг-ции": the organisations register as a chooser for this window;
    // on the next activation the chosen one is the page's counterparty.
    void OpenCounterpartyRegister();
    void TakeRegisterChoice();
    // The role menu after a choice in the register: the chosen organisation
    // as the counterparty or the own firm (DocumentEntryHeaderOptions.cpp).
    void ShowOrgRoleMenu();
    // A double click on a party field: the register opened on what is
    // typed there, choosing it at once when found (FindOrgInEdit); the
    // choice comes back into that field (TakeFieldChoice, Field = Tag + 2).
    void FindOrgInEdit(int page, int tag);
    void TakeFieldChoice(int field);
    // "НовДок", "Прим", "Полная".
    void NewDocument();
    void OpenNoteEditor();
    void NoteOk();
    void NoteClear();
    void NoteSaveDefault();
    void ToggleFullForm();
    // "Форма": the page's form settings dialog.
    void FormSettingsClick();
    // The page's "Кому" edit may not be typed into.
    bool RecipientReadOnly(int page) const;
    // The additional-data button: the current page's additional
    // information in its dialog; true after OK.
    bool EditDocAdditionalInfo();

    void SaveSettings() override;

    // The goods lines of the pages, their prices, taxes, stock tests and
    // totals; the counterparty of the current page.
    TDocLineEngine &lineEngine() { return *m_lineEngine; }
    TCounterparty &counterparty() { return *m_counterparty; }
    // The article input ("EditArticle"): adds the goods of the code.
    QLineEdit *articleInput() const { return m_article; }
    bool InputArticle(const QString &article);
    // The save menu dropped down at "Сохрн": the chosen tag, 0 for none.
    int PopupSaveMenu(const TSaveMenuState &state);
    // The number edit of Page takes the focus (a refused number).
    void FocusNumber(int page);
    // Page's header, formats and totals shown anew (its document was loaded).
    void ShowLoadedPage(int page);
    // "PanelSavStat": green for a stored document, red for a cancelled save.
    void ShowStatusNotice(const QString &text, bool stored);
    QLabel *saveStatus() const { return m_saveStatus; }

    // The line commands: their handlers by item name (a command without
    // one is not offered), the line panel's buttons and the two menus.
    TLineCommandHandlers &lineCommands() { return m_lineCommands; }
    QPushButton *lineButton(const QString &name) const { return m_lineButtonWidgets.value(name); }
    QMenu *contextMenu() const { return m_contextMenu; }
    QMenu *pricesMenu() const { return m_pricesMenu; }
    // Which item of a menu popped up is chosen; by default the user's at the cursor.
    std::function<QAction *(QMenu &menu)> popupChooser;
    // The context menu or the prices menu as it pops up (states applied).
    void PopupMenu2Popup();
    void PopupMenuPricesPopup();
    // "Заполнение колонки текущим значением" on the current line's column
    // (DocumentEntryFill.cpp); Kind -1 asks it from the fill menu.
    void NFillColClick();
    // The page's default input template, once per opening (DocumentEntryFill.cpp);
    // a page holding a document already keeps its header.
    void ApplyDefaultInputTemplate();
    // The reference document of the assembly page (the load dialog's
    // "Сравнить"): loaded, "Сохрн" reads "Сравн"; the comparison itself.
    bool LoadReferenceDocLines(int docId);
    bool CompareWithReferenceDoc();
    void NFillColByCurValue(int kind);
    // A command by item name; false when it has no handler.
    bool RunLineCommand(const QString &name);
    void EnableLineButtons(bool enable);
    TCreditControl &credit() { return *m_credit; }
    TEntryDiscounts &discounts() { return *m_discounts; }
    TContractRepricing &contractPrices() { return *m_contract; }
    // The cumulative-discount panel of the current page: 'C' refreshes it
    // for the same organisation too.
    void ShowCumulativeDiscount(QChar mode);
    QWidget *discountPanel(int page) const { return m_discountPanels[std::size_t(page)].panel; }
    // "Партии": the lot menu of the current line at the cursor, and its
    // commands (DocumentEntryBatches.cpp).
    void PopupMenuParty();
    bool NPodborPartyClick();
    void NPodborAllClick(int tag);
    bool NSoedPartyClick();
    bool NSoedAllClick();
    void NUstnPartyClick();
    // The batch card of the current line; NNewParty adds lines for other lots.
    bool NInpPartyClick();
    bool NNewPartyClick();
    // The serial numbers window's "Ввод" (one unit) and "Упаковка" (a
    // typed pack, the line's pack size proposed): that many units of the
    // current line onto a new line with the lot of the card; the line's last
    // units take the lot themselves. True when a lot was given.
    bool NNewSerialLotClick(bool pack);
    // Tag 0 the current line's batch and expiry into the others, 1 a typed
    // text added to every batch.
    bool NFillPartyClick(int tag);
    bool NGenPartyClick();
    // Tag 0 new goods (each line numbered), 1 all lines, 2 the current
    // line's customs number to all, 3 customs numbers of earlier receipts.
    void NGenAllClick(int tag);
    // "Налоги": the current page's taxes in their dialog; true when the
    // lines' taxes were recomputed.
    bool EditPageTaxes();
    // "ЗмЦен": the prices of all lines of the current page.
    void NUchAllClick();
    void NNacenAllClick();
    void NNac2PrClick(int tag);
    void NSprPriceClick();
    bool NUCSprClick();
    // The walk over the current page's lines (ApplyMarkupToAllLines).
    void ApplyMarkupToAllLines(int mode, long double percent);

    // "Экспорт в DBF": the page's lines as a dBASE table; the terminal
    // export, tag 0 "как справочник", 1 "как заказ" (DocumentEntryExports.cpp).
    bool ExportLinesToDbf();
    bool NArtToCasio930Click(int tag);
    // The page's lines led by their bar codes, in the columns of the
    // layout "InpDoc" + page + "5" (Store, or the run's) separated by the
    // first character of Delim5F, every value at its own length.
    bool ExportLinesToText(const QString &fileName, TRestoreTableEngine *store = nullptr);
    // The line exports of the print menu: "Экспорт в DBF", the text export,
    // the data terminal's two layouts and "Экспорт в КМ".
    void AddLineExportItems(QMenu *printMenu);
    // Lines from a file (mode 0 dBASE, 1 scanned bar codes, 11 tab text;
    // Path empty asks, "-i" asks and subtracts) or a data set (mode 2);
    // the file imported, empty when none. Path "*" only asks for a text
    // file and returns it unread.
    QString ImportDocLinesFromText(int mode, const mrl::data::DataSet *source, const QString &path);
    // Section "1" of an ini template into the current page, or the page
    // written to one (see HeaderTemplates.h); the header shown again.
    void LoadDocTemplate(const QString &path);
    void SaveDocTemplate(const QString &path);
    // Document templates (DocumentEntryDocTemplates.cpp): the template TmId
    // on Page (its presets into the header and locked, its label captions,
    // its name on the page's tab), remembered for the page's new documents;
    // the page's template dropped (-1 kept for none).
    void ApplyDocTemplateToPage(int page, int tmId);
    void ReleaseDocTemplate(int page);
    int pageTemplate(int page) const { return m_pageTemplates[std::size_t(page)]; }
    void setPageTemplate(int page, int tmId) { m_pageTemplates[std::size_t(page)] = tmId; }
    // The current template on Page when it is a template's base kind and the
    // page holds a new document; a plain kind drops the page's template.
    void ApplyCurrentDocTemplate(int page);
    // A document loaded into Page: the pending template, else the one the
    // document was made from (none: the page's template dropped).
    void ApplyDocTemplateForDoc(int page, int docId, bool correction);

    // The goods list hands goods over.
    void AddContentsByNumber(const mrl::data::DataSet &goods) override;
    void BringForward() override;
    void GoodsListClosed() override;
    void DeleteTovar() override;
    QString SalesOrganisation() const override;
    QString IncomingOrganisation() const override;
    std::optional<double> QuantityInDocument(const QString &article, int warehouse) override;
    // The goods input commands (DocumentEntryGoods.cpp): "НовТвр", "Смена"
    // and the menu of both, PopupMenuNewTov.
    TGoodsInput &goodsInput() { return *m_goodsInput; }
    // Kits and packaging by the tag of "Компл" and its items (DocumentEntryKits.cpp).
    void BitBtnComplClick(int tag);
    TKitInput &kitInput() { return *m_kitInput; }
    void BitBtPrhAddTvrClick();
    void PopupMenuNewTovPopup(bool fromChange);
    // "От сканера" and "Инвентаризация от сканера" of the new-goods menu.
    void ScanIntoPage();
    // "Из модуля CRM": goods of the counterparty's CRM contracts (the page's
    // contract when it has one) into the page.
    void TakeGoodsFromCrm();
    // The page's CRM contract (DocumentEntryCrm.cpp): "Прикрепить договор к
    // документу", "Открепить договор от документа", read with a loaded
    // document and written with a saved one.
    void AttachCrmContract();
    void DetachCrmContract();
    void StoreCrmLink(mrl::db::Database &db, int page, int id);
    void InventoryFromScanner();
    // The scanner's file read again into the page, then saved as a move
    // (Move) or an ordinary save, and the transfer's follow-up run.
    void TransferFromScanner(bool move);
    // The page checked against a scan read into a new assembly document:
    // each line keeps at most what was scanned of its goods.
    void CheckAgainstScan();
    // After Page was saved: its quantities come off the assembly page's
    // scan made for its basis document.
    void DeductSavedFromScan(int savedPage);
    QMenu *newGoodsMenu() const { return m_newGoodsMenu; }

    // The header controls of every page placed for the window's width:
    // right-aligned ones end at the width less 23, stretched ones reach to
    // their neighbours.
    void LayoutEntryForm();
    QSize minimumSizeHint() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A window opened without ShowDocEntry (the desktop of the last run)
    // activates the page its settings chose once it shows.
    void showEvent(QShowEvent *event) override;

private:
    // The captions of the header controls, placed with them.
    struct HeaderCaptions {
        QLabel *number = nullptr, *date = nullptr, *byBill = nullptr, *recipient = nullptr, *sender = nullptr,
               *throughWhom = nullptr, *basis = nullptr, *operationKind = nullptr, *info = nullptr, *account = nullptr,
               *whereLearned = nullptr, *contract = nullptr, *controlTerm = nullptr, *director = nullptr,
               *accountant = nullptr;
    };
    struct PageWidgets {
        QWidget *page = nullptr, *top = nullptr, *middle = nullptr, *noteButtons = nullptr;
        HeaderCaptions captions;
        // The requisites of "Кому" and "От кого", and the "..." of the info edit.
        std::array<QWidget *, 2> requisites{};
        QWidget *infoButton = nullptr;
        int operationKindWidth = 0; // as designed, or by its width percent
        int headerLeast = 0;        // the window's width at which its header keeps apart
        QLineEdit *number = nullptr, *suffix = nullptr, *date = nullptr, *byBill = nullptr, *recipient = nullptr,
                  *sender = nullptr, *throughWhom = nullptr, *basis = nullptr, *info = nullptr,
                  *controlTerm = nullptr, *controlDays = nullptr, *account = nullptr, *director = nullptr,
                  *accountant = nullptr;
        QComboBox *operationKind = nullptr, *contract = nullptr, *whereLearned = nullptr;
        TCrmContractRow *crm = nullptr;
        QGroupBox *payment = nullptr, *accounted = nullptr, *calculation = nullptr;
        QRadioButton *cash = nullptr, *nonCash = nullptr, *isAccounted = nullptr, *notAccounted = nullptr,
                     *roubles = nullptr, *currency = nullptr;
        mrl::ui::DataGrid *grid = nullptr;
        std::array<QLabel *, 3> status{};
        QPlainTextEdit *memo = nullptr;
        QScrollArea *noteForm = nullptr;
    };
    QWidget *buildCrmContractRow(PageWidgets &w);
    void showCrmLink(int page);
    void readCrmLink(int page, int id, bool archive);

    void layoutHeader(int page);
    int m_headerLeast = 0;
    bool useArtBarCod() const;
    void buildWidgets();
    void buildPage(int page);
    QWidget *additionalInfoButton(int page, QWidget *parent);
    // The requisites of the side of "Кому" (Tag 0) or "От кого" (1) in their
    // dialog (DocumentEntryHeader.cpp).
    QWidget *requisitesButton(int page, int tag, QWidget *parent);
    // The captions of the order interface (-3) and of delivery dates (-2).
    void applyInterfaceCaptions();
    // The hints follow the outgoing page and the receipt page's print form.
    void applyAdditionalInfoHints();
    void loadLists();
    void showHeader(int page);
    // Leaving the bill page's "Документ" after a click: refused or accepted.
    void billKindLeft(int page);
    void applyControls(int page, const TPageControls &controls);
    void onTabChanged(int index);
    void activatePage(int page);
    // The tab of Page brought up; false when the page change was refused.
    bool switchToPage(int page);
    void closeNoteEditor();
    void attachLines();
    void showTotals(int page);
    void chooseCounterparty(int page);
    void attachCommands();
    void buildLineButtons(QWidget *parent);
    void attachGoodsInput();
    // "Распределить сумму" and "Настройка особых операций" (DocumentEntryPrompts.cpp).
    void attachSmallPrompts();
    void attachAdditionalCosts();
    // ini_nakl.ini: the window's customisation at creation and the header
    // template of every new document.
    void attachTemplates();
    // "Корр", "Цены", "Уценка", "Налоги" and the added quantity (DocumentEntryLineDialogs.cpp).
    void attachLineDialogs();
    void attachKitInput();
    // The header's option menus (the search of a typed organisation, the
    // basis on loading a bill), the bill kind's captions and the note's
    // default (DocumentEntryHeaderOptions.cpp).
    void attachHeaderOptions();
    void billKindChosen(int page);
    bool m_showDebtAfterChoice = false;
    QMenu *buildMenu(std::span<const TLineCommandDef> defs, const char *name);
    void applyStates(const TCommandStates &states);
    // The item a test's popupChooser picks, for the caller to run; the real
    // menu runs its item itself and gives null.
    QAction *chooseFrom(QMenu &menu);
    void addStoredReportMenu();
    // The print packet the counterparty chooses (AutoMultPrnByOrg); false: the menu.
    bool printAutoPacket();
    void refreshDiscountPanel(int page, QChar mode);
    TLotPickContext lotContext(int page);
    // Batches and expiries typed into the grids of the issue, receipt and
    // assembly pages.
    void bindBatchTyping();
    // The receipt page's note typed into a line asks where else it goes; a
    // column fill runs with the handler off.
    void bindNoteTyping(bool on);
    TBatchTyping batchTyping(int page);
    bool editLineLot(bool splitMode, std::optional<double> moved = std::nullopt);
    TBatchGeneration batchGeneration(int page);
    bool runLotPick(const std::function<bool(TLotPicking &, mrl::data::DataSet &)> &run);
    // Joins the lots of the current line or of all lines; without SaveWithoutParty the page keeps its saved mark.
    bool mergeLots(bool allLines);
    // The controls the page's template locked, kept locked whenever the header is shown.
    void applyTemplateLocks(int page);

    mrl::db::Database m_db;
    std::unique_ptr<TDocLineEngine> m_lineEngine;
    std::unique_ptr<TCounterparty> m_counterparty;
    QLineEdit *m_article = nullptr;
    TDocEntryModel m_entry;
    QTabWidget *m_tabs = nullptr;
    std::array<PageWidgets, DocPageCount> m_pages;
    std::array<QString, DocPageCount> m_infoShortNames; // chosen in the additional information
    std::array<bool, DocPageCount> m_pricesShown{true, true, true, true};
    QChar m_batchSeparator = QLatin1Char('/');
    QWidget *m_buttons = nullptr;
    QPushButton *m_newDoc = nullptr, *m_save = nullptr, *m_note = nullptr, *m_full = nullptr;
    QLabel *m_saveStatus = nullptr;
    QMenu *m_printMenu = nullptr; // of the button "Печать"
    int m_shownTab = -1;
    bool m_switching = false;
    bool m_refused = false;
    bool m_filling = false;
    // The party field of the page was typed into since its last look-up.
    std::array<bool, DocPageCount> m_partyTyped{};
    int m_billKindShown = 0; // the bill's "Документ" index last shown or accepted
    QStringList m_contracts, m_reclama;
    mrl::data::DataSet m_operationKinds; // VID_OPER, filtered for the page
    QList<TNoteFormItem> m_noteItems;
    QList<QComboBox *> m_noteChoices;
    TLineCommandHandlers m_lineCommands;
    QHash<QString, QPushButton *> m_lineButtonWidgets;
    QHash<QString, QAction *> m_actions;
    QMenu *m_contextMenu = nullptr, *m_pricesMenu = nullptr;
    std::unique_ptr<TGoodsInput> m_goodsInput;
    std::unique_ptr<TKitInput> m_kitInput;
    QMenu *m_newGoodsMenu = nullptr;
    // The scanner's file, read again when a transfer asks for it.
    QString m_scannerFile;
    bool m_reuseScannerFile = false;
    std::unique_ptr<TCreditControl> m_credit;
    std::unique_ptr<TEntryDiscounts> m_discounts;
    std::unique_ptr<TContractRepricing> m_contract;
    struct DiscountPanel {
        QWidget *panel = nullptr;
        QCheckBox *current = nullptr, *lastPayment = nullptr, *turnover = nullptr, *nextStep = nullptr, *automatic = nullptr;
        QSpinBox *days = nullptr; // days since the last payment, shown with it
        QString org = QStringLiteral("\u00a0");
        double turnoverSum = 0, basis = 0;
        int verdict = 0;
    };
    std::array<DiscountPanel, DocPageCount> m_discountPanels;
    struct TemplateMarks {
        QList<QWidget *> locked;
        QList<std::pair<QLabel *, QString>> captions; // the captions the template replaced
        QString tabCaption;
    };
    std::array<int, DocPageCount> m_pageTemplates{-1, -1, -1, -1};
    std::array<TemplateMarks, DocPageCount> m_templateMarks;

    // Rates of the lines and the status panels (DocumentEntryRates.cpp).
public:
    TRateCommands &rateCommands() { return *m_rates; }
    QMenu *rateMenu() const { return m_rateMenu; }
    // "РсчВал": its menu over the current line; "КодВал": a chosen currency
    // code for the lines, then the rate menu.
    void BitBtnCursClick();
    void BitBtnCodValClick();
    // The status menu of a panel (0 left, 1 middle, 2 right) and its double-click.
    void PopupMenuStatPopup(int panel);
    void StatusPanelDoubleClick(int panel);
    // The currency book's chooser of a code; empty when nothing was chosen.
    std::function<QString()> chooseCurrencyCode;

private:
    void attachRates();
    void paintRateWarning();
    std::unique_ptr<TRateCommands> m_rates;
    QMenu *m_rateMenu = nullptr, *m_codeMenu = nullptr, *m_statusMenu = nullptr;
    bool m_rateMenuFromButton = false;
};

// The connection a new entry window works on; null (the default) takes a
// reserved pooled one.
mrl::db::Database &DocumentEntryDatabase();
// The entry window, null when none is open.
TForm201 *DocEntryInstance();
// The entry window's connection, or a free pooled one without the window.
mrl::db::Database EntryOrFreeDatabase();
// Opens the entry window on a kind: 0..3 the page, 4 a request on the bill
// page, 255 the window on no page of its own choosing (an open window keeps
// its page, a new one opens on the page last used on the workstation),
// another a document template's id plus 4 (its base kind's page, the
// template applied).
void ShowDocEntry(int kind);
// The register's correction of the document Id: its kind's page, the
// correction rights in order (a refusal shows its message), then the entry
// window loads it for correction. False when nothing was loaded.
// A status panel's text is bold, regular where bold would not fit.
void FitStatusPanelFont(QLabel *panel);

bool CorrectDocFromRegister(int id);
// The same rights without the load: false after the refusal's message.
bool CorrectionFromRegisterAllowed(int id);
// The goods list's choices taken by the open entry window.
std::shared_ptr<IGoodsLineAdder> WindowGoodsTaker();
// The window class for the main window's table, the menu operation
// "ShowDocEntry", the rights and the prompts of document entry.
void RegisterDocumentEntry();
// The entry services' document templates: a new document of a page takes
// the page's template.
void InstallDocTemplateEntry();

} // namespace tvrx
