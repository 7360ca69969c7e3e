// The goods input commands of the entry window: "НовТвр", "Смена", the
// menu of both (PopupMenuNewTov), the code dialog and the goods list.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/goodscard/GetTovarFromCRM.h"
#include "tvrx_cs/goodscard/LotsWindow.h"
#include "tvrx_cs/documents/FormInpArtic.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/model/GoodsInput.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineImport.h"
#include "tvrx_cs/documents/model/ScannerImport.h"
#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "platform/ui/DataGrid.h"

#include "platform/base/Errors.h"

#include <QBoxLayout>
#include <cmath>
#include <QMenu>
#include <QPushButton>

namespace tvrx {

namespace {

// One entry of the new goods menu. The tag goes into the action's data, and PopupMenuNewTovPopup
// chooses the command by it; the object name is how that method finds the items it changes.
struct TNewGoodsItem {
    const char *name;
    const char *caption;
    int tag;
};

// The items this program offers; "Прием заявок (КМ)" and the scanner with
// storage places do nothing, so they are not offered.
const TNewGoodsItem kNewGoodsItems[] = {
    {"N55", "По артикулу", NewGoodsByArticle},
    {"NbyBarC", "По штрих-коду", NewGoodsByBarcode},
    {"NbyCasheC", "По касс.коду", NewGoodsByCashCode},
    {"NbyArtPost", "По артикулу поставщика", NewGoodsBySupplierArticle},
    {"NByExtArt", "По артикулу торговой сети", NewGoodsByChainArticle},
    {"N56", "Из справочника", NewGoodsFromList},
    {"NfromParty", "Весь справочник партий", NewGoodsAllBatches},
    {"N57", "Из DBF-файла", NewGoodsFromFile},
    {"NFromScan", "От сканера", NewGoodsFromScanner},
    {"N78", "Инвентаризация от сканера", NewGoodsInventory},
    {"NCRM", "Из модуля CRM", NewGoodsFromCrm},
    {"NZ_Plat", "Из платежа", NewGoodsFromPayment},
    {"NByS100p", "По полю", NewGoodsByS100},
    {"NUserImport", "", NewGoodsUserImport},
};

// Hands a choice from the goods list to the entry window. It looks the window up at each call and
// holds no pointer to it, so it may outlive the window; with none open the choice is dropped.
struct TWindowGoodsTaker final : IGoodsLineAdder {
    void TakeGoodsListChoice(TDocEntryModel &, const mrl::data::DataSet &goods) override
    {
        TForm201 *form = DocEntryInstance();
        if (!form)
            return;
        TGoodsListChoice choice;
        choice.kind = GoodsTake().TakeMode;
        choice.goods = &goods;
        choice.presetQty = GoodsTake().TakeQuantity;
        // The preset quantity serves one choice only: with 5 set, this choice gets 5 and the next
        // one 0. It is cleared before the goods are taken, so an error there does not carry it
        // over.
        GoodsTake().TakeQuantity = 0;
        form->goodsInput().TakeGoodsListChoice(choice);
        form->EnableLineButtons(!form->entry().doc.isEmpty(form->entry().currentPage()));
    }
};

} // namespace

std::shared_ptr<IGoodsLineAdder> WindowGoodsTaker()
{
    return std::make_shared<TWindowGoodsTaker>();
}

// Builds the goods input and joins it to the window. The line engine and the grids of all pages
// must exist by now, since both are used without a test.
void TForm201::attachGoodsInput()
{
    m_goodsInput = std::make_unique<TGoodsInput>(m_entry, m_lineEngine->lines, database());
    TGoodsInputHooks &h = m_goodsInput->hooks;
    h.inputQuery = [](const QString &caption, const QString &prompt, QString &value) {
        return InputQuery(caption, prompt, value);
    };
    h.codeDialog = [this](TCodeDialogRequest &request) { return ShowInpArticDialog(this, request, database()); };
    // The request and the taker are set before the list opens, so that it already finds them.
    // Without a main window no list is shown.
    h.openGoodsList = [this] {
        GoodsRequest().GoodsRequestMode = 1;
        GoodsRequest().SinglePickRequest = 0;
        SetGoodsTaker(this);
        if (MainForm())
            ShowStdChildForm(6);
    };
    h.enableLineControls = [this](bool enabled) {
        if (m_entry.currentPage() >= 0)
            m_pages[std::size_t(m_entry.currentPage())].grid->setEnabled(enabled);
    };
    h.quantityChangeAllowed = [this] { return m_lineEngine->stock.QtyChangeAllowed(true); };
    // An empty optional tells the goods input that no lots window is open, which differs from an
    // open window without rows.
    h.batchesReference = [] {
        const mrl::data::DataSet *lots = OpenLotsWindowRows();
        return lots ? std::optional(ReferenceBatchesOf(*lots)) : std::nullopt;
    };

    // One command under two names, so the button and the menu item cannot drift apart. The line
    // buttons are refreshed because the change can alter whether the page has lines.
    const auto change = [this] {
        m_goodsInput->ChangeLineGoods();
        EnableLineButtons(!m_entry.doc.isEmpty(m_entry.currentPage()));
    };
    m_lineCommands.set(QStringLiteral("BitBtnChange"), change);
    m_lineCommands.set(QStringLiteral("N18"), change);

    // Built once and kept; PopupMenuNewTovPopup sets the states and captions again each time
    // before it is shown.
    m_newGoodsMenu = new QMenu(this);
    m_newGoodsMenu->setObjectName(QStringLiteral("PopupMenuNewTov"));
    for (const TNewGoodsItem &item : kNewGoodsItems) {
        QAction *a = m_newGoodsMenu->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QLatin1String(item.name));
        a->setData(item.tag);
    }

    // The special mark follows the line's special notes; a double-click on
    // PRE_OO (read-only otherwise) puts it in or takes it out.
    for (int page = 0; page < DocPageCount; ++page) {
        // The field is looked up on each page separately, and a page without it gets no handler.
        if (mrl::data::Field *notes = m_entry.doc.lines(page).findField(QStringLiteral("OS_OTM")))
            notes->setOnChange([this](mrl::data::Field &) { m_goodsInput->SpecialMarkFollows(); });
        mrl::ui::DataGrid *grid = m_pages[std::size_t(page)].grid;
        // Elsewhere a double-click opens the cell's editor: new goods come by "НовТвр".
        connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid](const QModelIndex &index) {
            const mrl::data::Field *field = grid->fieldAt(index.column());
            if (field && field->name().compare(QLatin1String("PRE_OO"), Qt::CaseInsensitive) == 0)
                m_goodsInput->ToggleSpecialMark();
        });
    }

    // Without the panel the button becomes a child of the window and is put into no layout.
    QWidget *panel = findChild<QWidget *>(QStringLiteral("PanelLine"));
    auto *add = new QPushButton(QStringLiteral("НовТвр"), panel ? panel : this);
    add->setObjectName(QStringLiteral("BitBtPrhAddTvr"));
    add->setToolTip(QStringLiteral("Ввод нового товара"));
    if (panel)
        if (auto *box = qobject_cast<QBoxLayout *>(panel->layout()))
            box->insertWidget(0, add);
    connect(add, &QPushButton::clicked, this, [this] { BitBtPrhAddTvrClick(); });
    add->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(add, &QWidget::customContextMenuRequested, this, [this] { PopupMenuNewTovPopup(false); });
    // A right click on the change button opens the same menu, but with fromChange set, so the
    // choice replaces the current line's goods.
    if (QPushButton *changeButton = lineButton(QStringLiteral("BitBtnChange"))) {
        changeButton->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(changeButton, &QWidget::customContextMenuRequested, this, [this] { PopupMenuNewTovPopup(true); });
    }
}

void TForm201::BitBtPrhAddTvrClick()
{
    try {
        m_goodsInput->InputGoodsByCode(false);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    // Also reached after an error, because lines may have been added before it was thrown.
    EnableLineButtons(!m_entry.doc.isEmpty(m_entry.currentPage()));
}

// Brings the menu up to date, shows it and runs the chosen command. Commands that need the
// window's own imports or scanner are handled here; the others go to NewGoodsCommand, which is
// also told whether the line is to be replaced.
void TForm201::PopupMenuNewTovPopup(bool fromChange)
{
    const mrl::data::Field *s100 = m_entry.currentLines().findField(QStringLiteral("S100P"));
    // The field's display label names the attribute in the menu and in the search; without the
    // field its plain name is used.
    const QString s100Label = s100 ? s100->displayLabel() : QStringLiteral("S100P");
    const TNewGoodsMenuState state =
        m_goodsInput->NewGoodsMenuState(fromChange, s100Label, SpecialsText(QStringLiteral("InpTvrFromUsersText")));
    if (QAction *payment = m_newGoodsMenu->findChild<QAction *>(QStringLiteral("NZ_Plat")))
        payment->setEnabled(state.paymentEnabled);
    if (QAction *lots = m_newGoodsMenu->findChild<QAction *>(QStringLiteral("NfromParty")))
        lots->setEnabled(state.allBatchesEnabled);
    if (QAction *user = m_newGoodsMenu->findChild<QAction *>(QStringLiteral("NUserImport"))) {
        user->setText(state.userImportCaption);
        // The caption comes from a special setting, so an empty text means there is no user import
        // to offer.
        user->setVisible(!state.userImportCaption.isEmpty());
    }
    if (QAction *search = m_newGoodsMenu->findChild<QAction *>(QStringLiteral("NByS100p")))
        search->setText(state.byS100Caption);
    // These items are hidden and not merely disabled. The chain article item is hidden on every
    // popup, whatever the state says.
    for (const auto &[name, visible] : {std::pair{"N57", state.fileImportVisible},
                                        std::pair{"NFromScan", state.scannerVisible},
                                        std::pair{"N78", state.inventoryVisible}, std::pair{"NByExtArt", false}})
        if (QAction *item = m_newGoodsMenu->findChild<QAction *>(QLatin1String(name)))
            item->setVisible(visible);
    // "Смена" needs a line to replace.
    if (fromChange && m_entry.doc.isEmpty(m_entry.currentPage()))
        return;
    QAction *chosen = chooseFrom(*m_newGoodsMenu);
    if (!chosen || !chosen->isEnabled())
        return;
    try {
        if (chosen->data().toInt() == NewGoodsFromFile) {
            ImportDocLinesFromText(LineImportDbf, nullptr, QString());
        } else if (chosen->data().toInt() == NewGoodsFromScanner) {
            ScanIntoPage();
        } else if (chosen->data().toInt() == NewGoodsFromCrm) {
            TakeGoodsFromCrm();
        } else if (chosen->data().toInt() == NewGoodsInventory) {
            InventoryFromScanner();
        } else if (chosen->data().toInt() == NewGoodsUserImport) {
            const QString file = ImportDocLinesFromText(LineImportTabText, nullptr, QString());
            // the user's own import shows where the import dialogs start
            if (!file.isEmpty() && m_entry.settings.windowText(QStringLiteral("DefTxtName")).isEmpty())
                m_entry.settings.setWindowValue(QStringLiteral("DefTxtName"), file);
        } else if (chosen->data().toInt() == NewGoodsByS100) {
            const TConfigType &config = Config();
            // The search covers one warehouse, the one at the current index in the configuration.
            m_goodsInput->SearchByBatchAttribute(s100Label, config.GetWarehouseId(config.currentWarehouseIndex));
        } else {
            m_goodsInput->NewGoodsCommand(chosen->data().toInt(), fromChange);
        }
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
    EnableLineButtons(!m_entry.doc.isEmpty(m_entry.currentPage()));
}

// Lets the user pick goods of the page's counterparty and contract, then imports them as a data
// set. Errors pass through; the button of the CRM row and the goods menu both catch them.
void TForm201::TakeGoodsFromCrm()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    TCrmGoodsTable taken;
    const TDocValues &values = m_entry.doc.values(page);
    // The table is a local passed by address, which works because the import finishes before this
    // method returns.
    if (ImportGoodsFromCRM(database(), values.OrgCode, values.CrmLink.number, values.CrmLink.extraNumber, 0, taken, this))
        ImportDocLinesFromText(LineImportDataSet, &taken.rows(), QString());
}

// Reads a scanner file into the current page. Only an outgoing page made from a bill has its
// quantities cleared first and settled afterwards; elsewhere the scan is a plain import.
void TForm201::ScanIntoPage()
{
    const int page = m_entry.currentPage();
    const bool fromBill = page == PageOutgoing && m_entry.doc.state(page).SourceBillId > 0;
    if (!fromBill) {
        // The file picked is remembered as the scanner's.
        const QString file = ImportDocLinesFromText(LineImportBarcodes, nullptr, QString());
        // A cancelled dialog returns an empty name and leaves the remembered file as it was.
        if (!file.isEmpty())
            m_scannerFile = file;
        return;
    }
    PrepareScanQuantities(m_entry, page, TScanPreparation::Clear);
    // The exchange uses the flag up: with it set, this scan reads the remembered file and the next
    // one asks again. If nothing is remembered yet, the empty path opens the dialog.
    const QString file = std::exchange(m_reuseScannerFile, false) ? m_scannerFile : QString();
    ImportDocLinesFromText(LineImportBarcodes, nullptr, file);
    const bool newGoods = SettleScannedBillLines(m_entry, m_lineEngine->lines, page);
    m_entry.doc.TotalsEnabled = true;
    m_lineEngine->RecalcTotals(page);
    // The warning comes last, when the lines and totals behind the message box are already
    // settled.
    if (newGoods)
        WarnEntry(QString::fromUtf8(kScannedNewGoodsText));
}

// InventMethod chooses between two ways of counting. With "1" the quantities are prepared with
// Clear and CountedLessFact finishes after the scan; with any other value they are prepared with
// Negate and nothing follows the import but the totals.
void TForm201::InventoryFromScanner()
{
    const int page = m_entry.currentPage();
    const bool byBalance = SpecialsText(QStringLiteral("InventMethod")) == QLatin1String("1");
    PrepareScanQuantities(m_entry, page, byBalance ? TScanPreparation::Clear : TScanPreparation::Negate);
    ImportDocLinesFromText(LineImportBarcodes, nullptr, QString());
    if (byBalance)
        CountedLessFact(m_entry, page);
    m_entry.doc.TotalsEnabled = true;
    m_lineEngine->RecalcTotals(page);
}

// Changing the tab may be refused, so the answer comes from the model's current page and not from
// the call. Callers must stop on false, or they would work on the wrong page.
bool TForm201::switchToPage(int page)
{
    if (m_entry.currentPage() != page)
        m_tabs->setCurrentIndex(page);
    return m_entry.currentPage() == page;
}

// Scans into the page, saves the document and runs the follow-up of the transfer. Errors of the
// save go on to the caller.
void TForm201::TransferFromScanner(bool move)
{
    m_reuseScannerFile = true;
    ScanIntoPage();
    // A scan that did not read the remembered file must not leave it for the next one.
    m_reuseScannerFile = false;
    const int page = m_entry.currentPage();
    mrl::data::DataSet &lines = m_entry.doc.lines(page);
    // Goes on only if the current line has a quantity; the tolerance absorbs rounding. 0 stops
    // here, while 0.5 and -3 pass, since the sign is ignored.
    if (lines.isEmpty() || std::abs(LineFieldNumber(lines, "KOLC_PREDM")) <= 1e-9)
        return;
    NeedFromOldQuantity(m_entry, page);
    // The tagged save exists only in the server saver, so with any other saver installed the
    // transfer ends here unsaved.
    auto saver = std::dynamic_pointer_cast<TServerDocumentSaver>(EntryServices().saver);
    if (!saver)
        return;
    saver->SaveDocum(m_entry, page, ScannerTransferSaveTag(move));
    // The id is asked for after the save, as a new document has none before it.
    const QString text = RunTransferFollowUp(database(), GetSavedDocId(m_entry, page));
    if (!text.isEmpty())
        InformEntry(text);
}

// Checks the current page against a fresh scan: a new document on the assembly page takes the
// scan, then the original page is settled against it. The scan stays on the assembly page
// afterwards. That page cannot be checked itself, as it is where the scan goes.
void TForm201::CheckAgainstScan()
{
    const int page = m_entry.currentPage();
    if (page < 0 || page == PageAssembly)
        return;
    const int sourceId = m_entry.doc.state(page).SourceDocId;
    if (!switchToPage(PageAssembly))
        return;
    NewDocument();
    // The new document was refused: the assembly page keeps what it holds.
    if (!m_entry.doc.isEmpty(PageAssembly))
        return;
    ScanIntoPage();
    ScannedAsAvailable(m_entry, PageAssembly);
    if (sourceId > 0) {
        // The basis ties the scan to its source document: a source id of 120 becomes "120", which
        // DeductSavedFromScan later looks for.
        m_entry.header(PageAssembly).basis = QString::number(sourceId);
        showHeader(PageAssembly);
    }
    if (!switchToPage(page))
        return;
    SettleAgainstScan(m_entry, page, PageAssembly);
    m_lineEngine->RecalcTotals(page);
}

// Takes the lines of a just saved document off the scan kept on the assembly page, so that what
// remains there is still to be processed.
void TForm201::DeductSavedFromScan(int savedPage)
{
    const int sourceId = m_entry.doc.state(savedPage).SourceDocId;
    // Acts only if the scan belongs to the same source: a basis of " 120 " matches the id 120
    // after trimming, while an empty basis or another number leaves the scan alone.
    if (savedPage == PageAssembly || sourceId <= 0 || m_entry.doc.isEmpty(PageAssembly) ||
        m_entry.header(PageAssembly).basis.trimmed() != QString::number(sourceId))
        return;
    if (!switchToPage(PageAssembly))
        return;
    // The assembly page has to be current by now; the saved page's lines are therefore passed
    // explicitly.
    tvrx::DeductSavedFromScan(m_entry, m_lineEngine->lines, m_entry.doc.lines(savedPage));
    m_lineEngine->RecalcTotals(PageAssembly);
    // What follows the save (a new document, a receipt) is the saved page's.
    switchToPage(savedPage);
}

} // namespace tvrx
