/*
 * Brings an existing document, found by its number or picked in the register, into goods entry,
 * payment entry or a comparison. ShowDocLoadDialog searches and hands the id to
 * LoadSelectedDocument, which the register reaches through a menu operation. That function settles
 * a target, from the window waiting for a document or from the popup menu, and passes it to the
 * payment, goods or comparison path. DocLoadState() is shared by them all: loadMode tells which
 * window waits, the other flags carry the menu's choice. The mode has to be set before the load
 * starts, and each path clears it before going on to its window.
 */
#include "tvrx_cs/documents/DocLoadDialog.h"
#include "tvrx_cs/core/model/FilterItems.h"

#include "tvrx_cs/documents/DocTemplateMenuItems.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocLoadChoice.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/HelpTopics.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/registers/model/HeaderCorrectionChecks.h"

#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <array>

namespace tvrx {

namespace {

// UTF-8 bytes, so these two go through QString::fromUtf8. fromLatin1, used below for item names,
// would garble the Cyrillic.
const char *const kAccessDeniedText = "Доступ к данному типу документов запрещен";
const char *const kAllWarehousesText = "<Все доступные склады>";

// The hourglass for the length of a scope, whatever way it is left.
struct TLoadBusyCursor {
    TLoadBusyCursor() { SetScreenCursorMode(0); }
    ~TLoadBusyCursor() { SetScreenCursorMode(1); }
    // A copy would end the hourglass a second time, and too early.
    TLoadBusyCursor(const TLoadBusyCursor &) = delete;
    TLoadBusyCursor &operator=(const TLoadBusyCursor &) = delete;
};

// The entry window's connection, else a free one of the pool.
mrl::db::Database loadDatabase()
{
    return EntryOrFreeDatabase();
}

// A main-window item's state; without the main window its right decides.
bool loadItemEnabled(const QString &name)
{
    return MainItemEnabled(name, AskFunctionAllowed);
}

// Gives the page payment entry is on. Payment entry is reached by the name of an operation; where
// that is not registered the answer is -1, which callers take as no window.
int paymentWindowPage()
{
    return IsMenuOperationRegistered(QStringLiteral("PaymentEntryPage"))
               ? RunMenuOperation(QStringLiteral("PaymentEntryPage"), {}).toInt()
               : -1;
}

// Into payment entry: Page (-1 the window's current one) with a new
// payment, then the documents Ids in order.
bool loadIntoPayment(int page, const QList<int> &ids)
{
    // The page goes first and the ids follow in one flat list, so the receiver tells them apart by
    // position alone.
    QVariantList args{page};
    for (int id : ids)
        args << id;
    return RunMenuOperation(QStringLiteral("LoadGoodsDocIntoPayment"), {nullptr, nullptr, args}).toBool();
}

// Loads a goods document, or the unpaid invoices of an archived bill, into payment entry. Without
// a waiting window target must be LoadToCashIn or at most three above it, because the difference
// is both the page and the index into items: LoadToCashIn + 2 gives page 2 and the item N102.
bool loadPaymentTarget(int target, int id, bool archive)
{
    TDocLoadState &state = DocLoadState();
    int page = -1;
    // A waiting payment window stays on its current page, so page remains -1 and no menu item is
    // asked.
    if (state.loadMode != LoadModePayment) {
        page = target - LoadToCashIn;
        static const char *const items[] = {"N11", "N12", "N102", "N115"};
        if (!loadItemEnabled(QString::fromLatin1(items[page]))) {
            WarnEntry(QString::fromUtf8(kAccessDeniedText));
            return false;
        }
    }
    QList<int> ids{id};
    // An archived bill is not paid itself. After a question its id is replaced by those of the
    // unpaid documents made from it, and with none found there is nothing to load.
    if (archive) {
        if (AskEntry({QStringLiteral("Загрузить для оплаты расходные накладные по счету?"), TPromptKind::Confirmation,
                      {AnswerYes, AnswerCancel}}) != AnswerYes)
            return false;
        ids = ArchiveBillDocumentsToPay(loadDatabase(), id);
        if (ids.isEmpty()) {
            WarnEntry(QStringLiteral("Неоплаченные расходы по счету не найдены"));
            return false;
        }
    }
    // Cleared once nothing can refuse any more. After a return above, the payment window goes on
    // waiting.
    state.loadMode = LoadModeNone;
    return loadIntoPayment(page, ids);
}

// Every document of the register into one new document: the first loaded
// afresh, the others added to its lines.
// With the entry setting NumNakl2Prim the note of a page loaded from
// several documents names them.
void noteLoadedDocuments(TForm201 &form, int page, const QList<int> &loaded, bool archive)
{
    // 0 or less means the setting is off. A positive value goes on to LoadedDocumentsNote, which
    // uses it to form the text.
    const int noteMode = form.entry().settings.windowInt(QStringLiteral("NumNakl2Prim"));
    if (noteMode <= 0 || loaded.isEmpty())
        return;
    form.entry().header(page).note = LoadedDocumentsNote(loadDatabase(), loaded, archive, noteMode);
    // The note was written into the model, so the page has to be shown again for it to appear.
    form.ShowLoadedPage(page);
}

} // namespace

// Returns a reference, so the question can be replaced by another function for the whole run. The
// default asks the main window's menu item, and without a main window or that item the answer is
// no.
std::function<bool()> &UnpaidFilterTicked()
{
    static std::function<bool()> ticked = [] {
        const QAction *item = MainForm() ? MainForm()->menuItem(QString::fromLatin1(filter_item::Unpaid)) : nullptr;
        return item && item->isChecked();
    };
    return ticked;
}

namespace {

// Loads the register's documents into one page. The result is true when at least one of them got
// in, so a document that fails does not undo the rest.
bool loadAllDocuments(TForm201 &form, int page, const QList<int> &ids, bool archive)
{
    // A register of unpaid documents may bring only what is still unpaid of them.
    const bool onlyUnpaid = UnpaidFilterTicked() && UnpaidFilterTicked()() &&
                            AskEntry({QStringLiteral("Загружать только неоплаченные товары?"), TPromptKind::Confirmation,
                                      {AnswerYes, AnswerNo}}) == AnswerYes;
    // Nine documents load without a question, ten ask first. Whoever chose unpaid goods has just
    // answered a question and is not asked again.
    if (!onlyUnpaid && ids.size() >= 10 &&
        AskEntry({QStringLiteral("Загрузить все документы (%1) ?").arg(ids.size()), TPromptKind::Confirmation,
                  {AnswerOk, AnswerCancel}}) != AnswerOk)
        return false;
    // The lines stay off the screen until the last document is in, however the loop ends.
    mrl::data::DisabledControls frozen(form.entry().doc.lines(page));
    // Whether a document is added or starts afresh depends on what has been loaded, not on its
    // place in the list. With ids 5, 6, 7 and 5 failing, 6 starts the page and 7 is added to it.
    QList<int> loaded;
    for (int id : ids)
        if (form.LoadDocument(id, archive, !loaded.isEmpty(), onlyUnpaid))
            loaded << id;
    noteLoadedDocuments(form, page, loaded, archive);
    return !loaded.isEmpty();
}

// The selected bills into the first of them, corrected: a bill accounted
// otherwise than the first ends the merge with the lines emptied.
bool mergeDocuments(TForm201 &form, int page, const QList<int> &ids, bool archive)
{
    // ids.first() below needs at least one id.
    if (ids.isEmpty())
        return false;
    mrl::data::DisabledControls frozen(form.entry().doc.lines(page));
    // The page corrects the first bill, so saving goes to that document. Loading may change the
    // id, which is why it is set again after each bill.
    form.entry().doc.state(page).DocId = ids.first();
    QList<int> loaded;
    mrl::db::Database db = loadDatabase();
    // Archived documents lie in a table of their own with the same column.
    const QString accountedOf = archive ? QStringLiteral("SELECT STND_UCHET FROM SCL_ARCN WHERE UNICUM_NUM = :u")
                                        : QStringLiteral("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u");
    for (int id : ids) {
        // The first bill is not compared, since its loading sets the header the later ones are
        // measured against. A NULL in STND_UCHET reads as false, that is as not accounted.
        if (!loaded.isEmpty() && db.scalar(accountedOf, {{QStringLiteral("u"), id}}).toBool() !=
                                     form.entry().header(page).accounted) {
            // Some bills may be in already, so the lines are emptied and the page is drawn again
            // before the message, or a half-made merge would stay on view.
            form.entry().doc.resetLines(page);
            form.ShowLoadedPage(page);
            WarnEntry(QStringLiteral("Объединение учитываемых и неучитываемых документов невозможно"));
            return false;
        }
        // A bill that does not load is left out and the merge goes on with the next.
        if (form.LoadDocument(id, archive, !loaded.isEmpty()))
            loaded << id;
        // The page goes on correcting the first bill.
        form.entry().doc.state(page).DocId = ids.first();
    }
    noteLoadedDocuments(form, page, loaded, archive);
    return !loaded.isEmpty();
}

// The entry setting LoadScanWithoutCompare, read once a run.
QString scanWithoutCompare()
{
    // An empty text is a proper value here and means that the scan is compared. The cache
    // therefore starts from a marker of its own and not from empty.
    static QString cache = kUnsetText;
    return ReadInpDocStrCached(QStringLiteral("LoadScanWithoutCompare"), {}, cache).trimmed();
}

// The register's checks on the document opened for correction; a refusal
// shows its own message, then "Коррекция запрещена" unless it was only the
// shipment or order right.
bool loadCorrectionAllowed(int id, bool archive)
{
    // Everything the checks may ask for is gathered here first, so LoadCorrectionVerdict needs no
    // window and no current row of the register.
    TRegisterCheckEnv env;
    env.db = loadDatabase();
    env.allowed = AskFunctionAllowed;
    env.user = CurrentUser().loginName;
    env.cssd = ProgramSettings().common.CSSD;
    env.serverNow = QDateTime::currentDateTime();
    TRegisterDocRow row;
    row.id = id;
    row.archive = archive;
    {
        // The block ends the query before the checks begin their own work on the same connection.
        mrl::db::Query q(env.db, QStringLiteral("SELECT TYPE_DOC, DATE_P_POR, OTMETKA, OTGRDATE, OTDELDATE, STATION_OTPR,"
                                                " N_ZD_NAKL, BRIEFORG, FAMILY FROM %1 WHERE UNICUM_NUM = :id")
                                     .arg(archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL")));
        q.bind(QStringLiteral("id"), id);
        q.exec();
        // A document that is no longer there is refused without a message.
        if (!q.next())
            return false;
        row.kind = q.value(0).toString().trimmed();
        row.date = q.value(1).toDate();
        row.marked = q.value(2).toBool();
        // In the order of the SELECT list from its fourth column on: i = 0 is OTGRDATE at
        // value(3), i = 5 is FAMILY at value(8). A column put in between has to be added in both
        // places.
        static const char *const shown[] = {"OTGRDATE", "OTDELDATE", "STATION_OTPR", "N_ZD_NAKL", "BRIEFORG", "FAMILY"};
        for (int i = 0; i < 6; ++i)
            row.shown.insert(QString::fromLatin1(shown[i]), q.value(3 + i));
    }
    const TLoadCorrectionVerdict v = LoadCorrectionVerdict(env, row);
    // A lacking right and a refusal are separate parts of the verdict, so one, both or neither
    // message may appear.
    if (!v.refusal.function.isEmpty()) {
        TCanAccess rec;
        DeniedWithOpMessage(rec, v.refusal.function);
    }
    if (v.refused)
        WarnEntry(QStringLiteral("Коррекция запрещена"));
    return v.allowed();
}

// Tells the caller whether the comparison was the end of the work or the document should still be
// loaded into an outgoing invoice.
enum class TCompareOutcome { Ended, LoadIntoOutgoing };

// The document becomes the reference of a new assembly document; for a
// comparison with the scan the scanner is read and compared, and matching
// goods go on into an outgoing invoice.
TCompareOutcome loadForComparison(int target, int id)
{
    // Cleared first, so a window that was waiting is not taken as the target while the assembly
    // page opens.
    DocLoadState().loadMode = LoadModeNone;
    ShowDocEntry(PageAssembly);
    TForm201 *form = DocEntryInstance();
    // The window may refuse to open or stay on another page, and then the reference lines would
    // land in the wrong document.
    if (!form || form->refused() || form->entry().currentPage() != PageAssembly)
        return TCompareOutcome::Ended;
    // Must come before NewDocument, which replaces what is on the page. Cancel leaves the page as
    // it is.
    if (form->entry().ConfirmSaveChanges(u'L') == AnswerCancel)
        return TCompareOutcome::Ended;
    form->NewDocument();
    form->LoadReferenceDocLines(id);
    // A plain comparison stops here, with the reference lines in place for the user to work
    // against.
    if (target != LoadToCompareScan)
        return TCompareOutcome::Ended;
    // The scan has to be on the page before it can be compared with the reference.
    form->ScanIntoPage();
    return form->CompareWithReferenceDoc() ? TCompareOutcome::LoadIntoOutgoing : TCompareOutcome::Ended;
}

// Loads into goods entry. The checks run from the cheapest on: the page number, the right to the
// page, the window itself, then the question about unsaved changes. The document on the page is
// touched after all of them have passed.
bool loadGoodsTarget(int target, int correctId, int id, bool archive, const QList<int> &registerIds,
                     bool scanned)
{
    TDocLoadState &state = DocLoadState();
    TForm201 *form = DocEntryInstance();
    // A waiting entry window keeps its page.
    const int page = state.loadMode == LoadModeEntry && form ? form->entry().currentPage() : target;
    // Also keeps the index into the item names below within its four entries. A waiting window on
    // some other page ends the load without a message.
    if (page < 0 || page > 3)
        return false;
    if (!loadItemEnabled(QString::fromLatin1(std::array{"N7", "N8", "N9", "N120"}[std::size_t(page)]))) {
        WarnEntry(QString::fromUtf8(kAccessDeniedText));
        return false;
    }
    state.loadMode = LoadModeNone;
    ShowDocEntry(page);
    // Asked for again, because ShowDocEntry may have made the window just now and the pointer from
    // above may be null.
    form = DocEntryInstance();
    if (!form || form->refused() || form->entry().currentPage() != page)
        return false;
    if (form->entry().ConfirmSaveChanges(u'L') == AnswerCancel)
        return false;
    // A positive id makes the page correct that document when saved. The -1 of an ordinary load
    // becomes 0, a new document.
    form->entry().doc.state(page).DocId = correctId > 0 ? correctId : 0;
    // For a merge the caller passes the selected ids in registerIds, not those of the whole
    // register. The merge is tested first and sets DocId itself.
    if (state.merge)
        return mergeDocuments(*form, page, registerIds, archive);
    if (state.allDocuments)
        return loadAllDocuments(*form, page, registerIds, archive);
    if (!form->LoadDocument(id, archive, false))
        return false;
    if (!scanned)
        return true;
    // The scan against the loaded document: checked, transferred (moved
    // for "2"), or, after a comparison, read into it as well.
    const QString without = scanWithoutCompare();
    // "3" checks the scan and transfers nothing, "2" moves it, and other texts that are not empty
    // copy it. An empty text means that a comparison has already been made; then the scan is read
    // in if the setting allows it and the outgoing page has lines.
    if (without == QLatin1String("3"))
        form->CheckAgainstScan();
    else if (!without.isEmpty())
        form->TransferFromScanner(without == QLatin1String("2"));
    else if (page == PageOutgoing && form->entry().settings.windowBool(QStringLiteral("ZagrFromScaner")) &&
             !form->entry().doc.isEmpty(page))
        form->ScanIntoPage();
    // The document is in, whatever became of the scan.
    return true;
}

} // namespace

// The index of a radio button is also the document kind, so the order of kindCaptions must keep to
// the kind numbers. The grid puts k at row k / 2 and column k % 2, so kind 3 stands at the lower
// right.
TFormZagrDoc::TFormZagrDoc(mrl::db::Database db, QWidget *parent) : TMarelSaveDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("FormZagrDoc"));
    setWindowTitle(QStringLiteral("Загрузка документа"));
    auto *root = new QVBoxLayout(this);

    RadioGroup1 = new QGroupBox(QStringLiteral("Документ"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *kindGrid = new QGridLayout(RadioGroup1);
    static const char *const kindCaptions[] = {"Расходная накладная", "Счет", "Приходная накладная", "Накладная сборки"};
    for (int k = 0; k < 4; ++k) {
        kinds[k] = new QRadioButton(QString::fromUtf8(kindCaptions[k]), RadioGroup1);
        kinds[k]->setObjectName(QStringLiteral("RadioGroup1_%1").arg(k));
        kindGrid->addWidget(kinds[k], k / 2, k % 2);
    }
    kinds[0]->setChecked(true);
    root->addWidget(RadioGroup1);

    auto *fields = new QGridLayout;
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaxLength(8);
    // Lets through at most eight digits, and an empty text as well, which is why OK is enabled by
    // a separate test.
    MaskEdit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), MaskEdit1));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(5);
    auto *numberLabel = new QLabel(QStringLiteral("Номер"), this);
    numberLabel->setBuddy(MaskEdit1);
    fields->addWidget(numberLabel, 0, 0);
    fields->addWidget(MaskEdit1, 0, 1);
    fields->addWidget(Edit1, 0, 2);
    CheckBox1 = new QCheckBox(QStringLiteral("Архивный документ"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    fields->addWidget(CheckBox1, 1, 1, 1, 2);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    auto *warehouseLabel = new QLabel(QStringLiteral("Склад"), this);
    warehouseLabel->setBuddy(ComboBox1);
    fields->addWidget(warehouseLabel, 2, 0);
    fields->addWidget(ComboBox1, 2, 1, 1, 2);
    root->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // A button with autoDefault takes over Enter while it has the focus. Switched off, Enter
        // stays with OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    OKBtn = button("OKBtn", "OK");
    OKBtn->setDefault(true);
    // The edit starts empty, and textChanged has not fired yet to say so.
    OKBtn->setEnabled(false);
    CancelBtn = button("CancelBtn", "Отмена");
    BitBtn1 = button("BitBtn1", "Помощь");
    BitBtnRee = button("BitBtnRee", "Реестр");
    root->addLayout(buttons);

    connect(MaskEdit1, &QLineEdit::textChanged, this, [this] { MaskEdit1Change(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Ends with a result of its own, so that the register opens after this modal dialog has gone.
    connect(BitBtnRee, &QPushButton::clicked, this, [this] { done(ToRegister); });
    // The main window's help; where there is none the operation says so.
    connect(BitBtn1, &QPushButton::clicked, this, [] { ShowHelpContext(0); });
    // Called last, when the widgets exist and are connected.
    Loaded();
}

// Falls back to 0, the outgoing invoice, the same kind that setKind takes for a number out of
// range.
int TFormZagrDoc::kind() const
{
    for (int k = 0; k < 4; ++k)
        if (kinds[k]->isChecked())
            return k;
    return 0;
}

void TFormZagrDoc::setKind(int kind)
{
    // -1 or 4 selects kind 0 rather than reading outside the array. The buttons share one parent,
    // so checking one clears the others.
    kinds[kind >= 0 && kind < 4 ? kind : 0]->setChecked(true);
}

// Each item carries its warehouse id as data, and the closing item carries -1 for all of them. Row
// 0 is the first warehouse, or the item for all when there are none.
void TFormZagrDoc::FillWarehouses()
{
    ComboBox1->clear();
    const TConfigType &config = Config();
    for (int i = 0; i < config.WarehouseCount(); ++i)
        ComboBox1->addItem(config.warehouseNames.value(i).trimmed(), config.GetWarehouseId(i));
    ComboBox1->addItem(QString::fromUtf8(kAllWarehousesText), -1);
    ComboBox1->setCurrentIndex(0);
}

void TFormZagrDoc::MaskEdit1Change()
{
    OKBtn->setEnabled(!MaskEdit1->text().isEmpty());
}

// Gathers the fields into a search and closes the dialog on a hit. On a miss or an error it stays
// open with its fields, so another number can be tried.
void TFormZagrDoc::OKBtnClick()
{
    TDocNumberSearch search;
    search.numberText = MaskEdit1->text();
    search.suffix = Edit1->text();
    search.kind = kind();
    // Hidden when the dialog serves payment; a tick must not count then.
    search.archive = CheckBox1->isVisible() && CheckBox1->isChecked();
    // A list that was not filled has no current data, and the search then covers all warehouses.
    search.warehouse = ComboBox1->currentData().isValid() ? ComboBox1->currentData().toInt() : -1;
    search.chosenIds = Config().warehouseIds;
    search.allChosen = Config().allWarehouses;
    int found = 0;
    try {
        // Inside the try, so the hourglass is gone before the catch shows its message.
        TLoadBusyCursor busy;
        found = FindDocumentByNumber(m_db.isNull() ? loadDatabase() : m_db, search);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    if (found > 0) {
        // Stored before done(), because the caller reads foundId() as soon as the dialog has
        // returned.
        m_found = found;
        done(Found);
        return;
    }
    MessageDlg(QStringLiteral("Документ не найден"), TMsgKind::Warning, QMessageBox::Ok);
}

// Asks for a number and either loads the document found or sends the user to the register, with
// loadMode telling which window waits for the choice. Cancelling leaves the load state untouched.
void ShowDocLoadDialog(bool forPayment)
{
    TFormZagrDoc dialog;
    if (forPayment) {
        const int page = paymentWindowPage();
        // Payment pages 1 and 3 are offered incoming invoices first, the other pages and a closed
        // window outgoing ones.
        dialog.setKind(page == 1 || page == 3 ? PageIncoming : PageOutgoing);
        dialog.CheckBox1->hide();
    } else {
        const int page = DocEntryInstance() ? DocEntryInstance()->entry().currentPage() : -1;
        // The kind follows the page that is open for incoming and assembly documents. On another
        // page, or with no entry window, it is the bill.
        dialog.setKind(page == PageIncoming || page == PageAssembly ? page : int(PageBill));
    }
    dialog.FillWarehouses();
    const int result = ExecModal(dialog);
    const int mode = forPayment ? LoadModePayment : LoadModeEntry;
    if (result == TFormZagrDoc::ToRegister) {
        DocLoadState().loadMode = mode;
        // The register counts its kinds from 1, so kind 0 goes as 1.
        RunMenuOperation(QStringLiteral("OpenRegisterPage"), {nullptr, nullptr, {1, dialog.kind() + 1}});
    } else if (result == TFormZagrDoc::Found) {
        DocLoadState().loadMode = mode;
        // The -1 means that no correction is wanted and the target is still to be settled. For
        // payment the archive box is hidden and the flag stays false.
        LoadSelectedDocument(-1, dialog.foundId(), PageLetter(dialog.kind()), !forPayment && dialog.CheckBox1->isChecked());
    }
}

// Builds the popup from the table of items and then sets each item's state by its name. Choose()
// shows it later, so the menu has to live as long as this object.
TFrmKudaZagruz::TFrmKudaZagruz(const QString &letter, int id, bool archive, bool registerRows, int selectedRows)
    : m_letter(letter.trimmed()), m_id(id), m_archive(archive), m_menu(new QMenu)
{
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_menu->setTitle(QStringLiteral("Ждите..."));
    TLoadMenuInput input = LoadMenuInputFromItems(m_letter, archive, loadItemEnabled);
    input.registerRows = registerRows;
    input.selectedRows = selectedRows;
    const TCommandStates states = LoadMenuStates(input);
    const int tmpInterface = DocEntryInstance() ? DocEntryInstance()->entry().env.tmpInterface : 0;
    // A main menu without outgoing invoices shows none here either.
    const QAction *outgoingItem = MainForm() ? MainForm()->menuItem(QStringLiteral("N7")) : nullptr;
    // The main menu may mark its outgoing item as a separator or by a dash as the caption; both
    // mean that there is none.
    const bool noOutgoing = outgoingItem && (outgoingItem->isSeparator() || outgoingItem->text() == QLatin1String("-"));
    // Submenus by name, filled as the table is read. A parent has to stand before its children in
    // the table, otherwise they land in the top menu.
    QHash<QString, QMenu *> menus;
    for (const TLoadMenuItem &item : LoadMenuItems()) {
        QMenu *parent = *item.parent ? menus.value(QString::fromLatin1(item.parent), m_menu) : m_menu;
        const QString name = QString::fromLatin1(item.name);
        const QString caption = LoadMenuCaption(item, tmpInterface);
        QAction *action = nullptr;
        // A tag of -1 opens a submenu. The other items carry their tag as data, which is how
        // Choose() knows them.
        if (item.tag == -1) {
            QMenu *sub = parent->addMenu(caption);
            sub->setObjectName(name);
            menus.insert(name, sub);
            action = sub->menuAction();
        } else {
            action = parent->addAction(caption);
            action->setData(item.tag);
        }
        action->setObjectName(name);
        if (noOutgoing && (name == QLatin1String("N3") || name == QLatin1String("N19")))
            action->setSeparator(true);
        action->setEnabled(states.value(name).enabled);
        action->setVisible(states.value(name).visible);
    }
    // An archived document is not made anew from a template.
    if (!archive) {
        const mrl::db::Database db = loadDatabase();
        AddTemplateLoadItems(db, m_menu->findChild<QAction *>(QStringLiteral("N13")), false);
        AddTemplateLoadItems(db, m_menu->findChild<QAction *>(QStringLiteral("N16")), true);
    }
}

TFrmKudaZagruz::~TFrmKudaZagruz()
{
    // The menu was made without a parent, so nothing else would delete it.
    delete m_menu;
}

// Shows the menu and turns the chosen item into a target. It also leaves the flags in
// DocLoadState() and sets correctId, which is -1 unless the document itself is to be corrected.
int TFrmKudaZagruz::Choose(int &correctId)
{
    correctId = -1;
    const QAction *chosen = m_menu->exec(QCursor::pos() - QPoint(20, 10));
    if (!chosen || !chosen->data().isValid())
        return LoadCancelled;
    int tag = chosen->data().toInt();
    // This item hands the document over by an operation and is finished. LoadCancelled keeps the
    // caller from loading it here as well.
    if (tag == LoadMenuKatranTag) {
        if (IsMenuOperationRegistered(QStringLiteral("LoadDocumentToKatran")))
            RunMenuOperation(QStringLiteral("LoadDocumentToKatran"), {nullptr, nullptr, {m_id}});
        return LoadCancelled;
    }
    // All three flags are written on each choice, so nothing of an earlier load remains.
    DocLoadState().allDocuments = LoadMenuTakesAll(tag);
    DocLoadState().merge = tag == LoadMenuMergeTag;
    DocLoadState().markdown = tag == LoadMenuMarkdownTag;
    // Only a template item leaves a template for the loaded document.
    SetPendingTemplateId(-1);
    if (tag >= 100) {
        // A template item: its template waits for the loaded document.
        const TTemplateLoadChoice choice = TakeTemplateLoadChoice(chosen->objectName(), tag);
        // The tag of a template item is replaced by an ordinary code before the target is looked
        // up, and the flag for all documents is taken from the choice, since the one set above
        // came from the raw tag.
        tag = choice.code;
        DocLoadState().allDocuments = choice.allDocuments;
    }
    const int target = LoadMenuTarget(tag, m_letter);
    // Tag 0 is the correction of the document itself. It must pass the register's checks before
    // its id is given out, because with that id saving goes to the old document.
    if (tag == 0 && target != LoadCancelled) {
        if (!loadCorrectionAllowed(m_id, m_archive))
            return LoadCancelled;
        correctId = m_id;
    }
    return target;
}

// Settles where the document goes and starts the load. A correctId of -1 leaves the choice open;
// with another value the kind letter alone names the page and nothing is asked. True means that
// the work was done, false covers cancel, refusal and error alike.
bool LoadSelectedDocument(int correctId, int id, const QString &letter, bool archive, const QList<int> &registerIds,
                          const QList<int> &selectedIds)
{
    TDocLoadState &state = DocLoadState();
    // Cleared here because the popup may be passed over, and then nothing else would reset them.
    state.allDocuments = false;
    state.merge = false;
    int target = LoadCancelled;
    if (correctId == -1) {
        bool yes = false;
        if (state.loadMode == LoadModeEntry || state.loadMode == LoadModePayment) {
            const int page = state.loadMode == LoadModeEntry
                                 ? (DocEntryInstance() ? DocEntryInstance()->entry().currentPage() : -1)
                                 : paymentWindowPage();
            // A waiting window closed since waits no more: the user chooses.
            const int answer = page < 0 ? int(AnswerNo) : ConfirmLoadIntoOpenDocument(letter, state.loadMode, page);
            // The mode is kept, so the window goes on waiting for another document.
            if (answer == AnswerCancel)
                return false;
            // The user does not want the waiting window, so it must not draw the load to itself
            // further down.
            if (answer == AnswerNo)
                state.loadMode = LoadModeNone;
            yes = answer == AnswerYes;
            if (yes)
                target = state.loadMode == LoadModeEntry ? page : page + LoadToCashIn;
        }
        if (!yes) {
            TFrmKudaZagruz popup(letter, id, archive, !registerIds.isEmpty(), int(selectedIds.size()));
            // The menu may also give an id to correct, which replaces the -1 and later goes to the
            // page.
            target = popup.Choose(correctId);
            if (target == LoadCancelled)
                return false;
        }
    } else {
        target = PageForKindLetter(letter.trimmed());
    }
    try {
        TLoadBusyCursor busy;
        // Taken before target is changed below, since the goods path still has to know that a scan
        // was asked for.
        const bool compareScan = target == LoadToCompareScan;
        // Without comparing, the scan goes straight into an outgoing invoice.
        if (compareScan && !scanWithoutCompare().isEmpty())
            target = LoadToOutgoing;
        if (target == LoadToCompare || target == LoadToCompareScan) {
            // A comparison that ends here counts as done for the plain kind. For the scan it means
            // that the goods did not go on into an invoice, so the answer is false.
            if (loadForComparison(target, id) == TCompareOutcome::Ended)
                return target == LoadToCompare;
            target = LoadToOutgoing;
        }
        // Tested before the goods pages, because a waiting payment window takes the document
        // whatever the target is.
        if (state.loadMode == LoadModePayment || (target >= LoadToCashIn && target <= LoadToBankOut))
            return loadPaymentTarget(target, id, archive);
        if (target >= LoadToOutgoing && target <= LoadToAssembly)
            return loadGoodsTarget(target, correctId, id, archive, state.merge ? selectedIds : registerIds, compareScan);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // Reached after an error, or with a target that belongs to none of the ranges.
    return false;
}

// Registers both entries by name, so menus and the register can call them without including this
// dialog. Arguments go by position, and a missing one reads as false, 0, an empty text or an empty
// list.
void RegisterDocLoad()
{
    RegisterMenuOperation(QStringLiteral("ShowDocLoadDialog"), [](const TMenuCall &call) {
        ShowDocLoadDialog(call.args.value(0).toBool());
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("LoadRegisterDocument"), [](const TMenuCall &call) {
        // Turns one argument into a list of ids: argument 3 holds the register's rows and argument
        // 4 the selected ones, which a merge uses.
        const auto ids = [&call](int arg) {
            QList<int> out;
            for (const QVariant &row : call.args.value(arg).toList())
                out << row.toInt();
            return out;
        };
        return QVariant(LoadSelectedDocument(-1, call.args.value(0).toInt(), call.args.value(1).toString(),
                                             call.args.value(2).toBool(), ids(3), ids(4)));
    });
}

} // namespace tvrx
