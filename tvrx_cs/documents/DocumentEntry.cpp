/*
 * Runs the entry window for invoices, bills, receipts and a fourth page. The widgets are views;
 * headers, lines and document state live in the model m_entry. Typing goes from a control straight
 * into the page's header, and showHeader brings it back with m_filling set, so that the window's
 * own changes are not taken for typing. ShowDocEntry leaves the wanted page in g_pendingKind or
 * RequestedKind, and ActivateRequested opens it once the window exists. RegisterDocumentEntry must
 * run first: it installs the saving, goods and printing services, whose hooks find the window
 * through g_instance.
 */
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/dialogs/PaymentSideDialogs.h"
#include "tvrx_cs/documents/RequisitesDialog.h"
#include "tvrx_cs/documents/DocTemplatesWindow.h"
#include "tvrx_cs/documents/EntryLabels.h"
#include "tvrx_cs/documents/model/KitInput.h"
#include "client/UserCalcFields.h"
#include "tvrx_cs/printforms/catalogue/StoredReports.h"
#include "tvrx_cs/registers/model/RegisterChecks.h"
#include "tvrx_cs/registers/model/RegisterBatchPrint.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrinting.h"
#include "tvrx_cs/documents/model/DocLoadChoice.h"
#include "tvrx_cs/documents/model/PrintPackets.h"
#include "tvrx_cs/documents/DocumentEntryExports.h"
#include "tvrx_cs/documents/model/BillKind.h"
#include "tvrx_cs/documents/model/LineColumns.h"
#include "tvrx_cs/documents/model/ContractPrices.h"
#include "tvrx_cs/documents/model/DocumentTaxes.h"
#include "tvrx_cs/documents/model/CounterpartyRequisites.h"
#include "tvrx_cs/documents/model/CreditControl.h"
#include "tvrx_cs/documents/model/EntryDiscounts.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/RateCommands.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocTemplateEntry.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/DocSplit.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/MarkupWalk.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/documents/model/ValueFunctions.h"
#include "tvrx_cs/documents/EntryPrintForms.h"
#include "tvrx_cs/documents/FormCheckSrok.h"
#include "tvrx_cs/catalogue/GetSclad.h"
#include "tvrx_cs/documents/DocLoadDialog.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/shell/model/GetTvrOstatok.h"
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"
#include "client/ModuleServices.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/data/FilterText.h"
#include "platform/data/MemoryProvider.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WidgetServices.h"

#include <QEvent>
#include <QAction>
#include <QMenu>
#include <QCloseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tvrx {

// A status panel's text is bold, regular where bold would be wider than
// the panel less its frame.
void FitStatusPanelFont(QLabel *panel)
{
    // The text is measured in bold whatever font the panel has now, so repeated calls give the
    // same answer instead of flipping. A panel 100 pixels wide takes bold text of up to 96 pixels.
    QFont font = panel->font();
    font.setBold(true);
    const bool fits = QFontMetrics(font).horizontalAdvance(panel->text()) <= panel->width() - 4;
    // The font is set on a change alone, which spares the panel a needless new layout.
    if (panel->font().bold() != fits) {
        font.setBold(fits);
        panel->setFont(font);
    }
}

namespace {

// Calls Fn on a double click of Widget.
class TDoubleClickFilter final : public QObject {
public:
    // The watched widget is passed as parent, so the filter is deleted together with it.
    TDoubleClickFilter(QObject *parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_fn();
            // True ends the event here: a line edit does not also select the word under the mouse.
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_fn;
};

void OnDoubleClick(QWidget *widget, std::function<void()> fn)
{
    widget->installEventFilter(new TDoubleClickFilter(widget, std::move(fn)));
}


// Fits the font again when the width changes. A new text alone does not pass through here, so
// whoever sets it has to call FitStatusPanelFont.
class TStatusPanel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        FitStatusPanelFont(this);
    }
};

// The window the services and free functions work on: set by the constructor, cleared by the
// destructor, null while none is open.
TForm201 *g_instance = nullptr;

// The main menu's "&Расходная накладная" is a separator: outgoing invoices
// are entered only from document templates.
bool InvoicesFromTemplatesOnly()
{
    // Without a main window, or without that menu item, the answer is false and invoices can be
    // entered freely.
    const QAction *n7 = MainForm() ? MainForm()->menuItem(QStringLiteral("N7")) : nullptr;
    return n7 && (n7->isSeparator() || n7->text() == QLatin1String("-"));
}
// The designed width of the operation-kind boxes, in pixels.
constexpr int kOperationKindWidth = 220;
// Carries the wanted page from ShowDocEntry into the constructor, which takes it and puts -1 (no
// page) back.
int g_pendingKind = -1;

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Answers without a case of their own, AnswerOk among them, become the Ok button.
QMessageBox::StandardButton toButton(int answer)
{
    switch (answer) {
    case AnswerYes:
        return QMessageBox::Yes;
    case AnswerNo:
        return QMessageBox::No;
    case AnswerCancel:
        return QMessageBox::Cancel;
    case AnswerAll:
        return QMessageBox::YesToAll;
    default:
        return QMessageBox::Ok;
    }
}

// The reverse of toButton. A button without a case, such as that of a box closed without an
// answer, counts as AnswerCancel, so a caller waiting for a Yes does not get one by accident.
int fromButton(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    case QMessageBox::YesToAll:
        return AnswerAll;
    case QMessageBox::Ok:
        return AnswerOk;
    default:
        return AnswerCancel;
    }
}

// The prompts of document entry in the program's message boxes.
int showPrompt(const TPrompt &prompt)
{
    QMessageBox::StandardButtons buttons;
    for (int answer : prompt.buttons)
        buttons |= toButton(answer);
    // Indexed by the prompt's kind, so the order here must be that of the TPromptKind values.
    const TMsgKind kinds[] = {TMsgKind::Warning, TMsgKind::Information, TMsgKind::Error, TMsgKind::Confirmation};
    return fromButton(MessageDlg(prompt.text, kinds[int(prompt.kind)], buttons));
}

// A font the system does not have keeps the grid's own family.
QFont usableFont(const TFontSpec &spec, const QFont &fallback)
{
    // A missing family alone is replaced; size and style of the stored font stay.
    QFont font = spec.font;
    if (!QFontDatabase::hasFamily(font.family()))
        font.setFamily(fallback.family());
    return font;
}

QLineEdit *edit(QWidget *parent, const QString &name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // A maxLength of 0 or less leaves the field with the line edit's own limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// The caption of a control is named after it ("LabelRshDate" for
// "MaskEditRshDate"), or as the document templates name it ("Label18"),
// so that a firm's ini file or a template can rename or hide it.
QLabel *captionOf(const QString &text, const QString &control, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // The name used by the templates wins; the derived name below is for controls the templates do
    // not know.
    QString name = TemplateCaptionName(control);
    if (!name.isEmpty()) {
        l->setObjectName(name);
        return l;
    }
    name = control;
    // One known prefix is cut off: "EditRshNum" becomes "LabelRshNum". A name that starts with
    // none of them is kept whole after "Label".
    for (const char *kind : {"DBLookupCombo", "RadioGroup", "MaskEdit", "Edit"})
        if (name.startsWith(QLatin1String(kind))) {
            name.remove(0, qsizetype(qstrlen(kind)));
            break;
        }
    l->setObjectName(QStringLiteral("Label") + name);
    return l;
}

// A box whose list is laid out just before it drops down.
class TDropDownCombo final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void(QComboBox &box)> beforeDropDown;

    void showPopup() override
    {
        if (beforeDropDown)
            beforeDropDown(*this);
        QComboBox::showPopup();
    }
};

// Made lets the caller hand in a box of a derived class, which must already have its parent. With
// NoInsert a typed text stays in the field but does not enter the list.
QComboBox *combo(QWidget *parent, const QString &name, QComboBox *made = nullptr)
{
    QComboBox *c = made ? made : new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(14);
    return c;
}

// Gives the two buttons back through a and b. Qt keeps them exclusive because they share the box
// as parent, so checking one unchecks the other.
QGroupBox *radioGroup(QWidget *parent, const QString &name, const QString &title, const char *first,
                      const char *second, QRadioButton *&a, QRadioButton *&b, bool itemsInColumn = false)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    // The cast gives both branches one pointer type, which the conditional operator needs.
    QBoxLayout *layout = itemsInColumn ? static_cast<QBoxLayout *>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    a = new QRadioButton(utf8(first), box);
    b = new QRadioButton(utf8(second), box);
    layout->addWidget(a);
    layout->addWidget(b);
    return box;
}

} // namespace

// Returned as a reference so that the program can put its own connection here. It is null until
// then, and a window made with it looks its database up by name in TForm201::database.
mrl::db::Database &DocumentEntryDatabase()
{
    static mrl::db::Database db;
    return db;
}

TForm201 *DocEntryInstance()
{
    return g_instance;
}

// An open window's database comes first, then the one set for document entry, and a free one from
// the pool when that is null.
mrl::db::Database EntryOrFreeDatabase()
{
    mrl::db::Database db = g_instance ? g_instance->database() : DocumentEntryDatabase();
    return db.isNull() ? GetFreeDatabase() : db;
}

TForm201::TForm201(mrl::db::Database db, QWidget *parent) : TMarelSave(parent), m_db(std::move(db))
{
    // Set before anything else, so that code called during construction can already find the
    // window.
    g_instance = this;
    setWindowTitle(QStringLiteral("Ввод накладных и счетов"));
    const TCommonSettings &common = ProgramSettings().common;
    TEntryEnvironment &env = m_entry.env;
    // Must come before OwnFirm is read below, or the environment would take the name and code of a
    // firm not yet loaded.
    EnsureOwnFirmLoaded(database(), Config().allWarehouses, Config().GetWarehouseIdList());
    env.ownFirmName = OwnFirm().Name_User;
    env.ownFirmCode = OwnFirm().OwnFirmCode;
    env.specialMode = common.SLCTSPRKTK;
    env.pricesOn = common.PricesOn;
    env.roublesOff = ProgramSettings().registers.OplArc;
    env.saveModePerem = TSaveConfig::Create(DestWorkstation, QStringLiteral("Specials"))
                            .ReadString(QStringLiteral("SaveModePerem"), QString())
                            .trimmed();
    const TSaveConfig specials = TSaveConfig::Create(DestWorkstation, QStringLiteral("Specials"));
    env.fillBeforeSave = specials.ReadString(QStringLiteral("FillBeforeSave"), QString());
    env.sohrSprUC = specials.ReadString(QStringLiteral("SohrSprUC"), QString()).trimmed();
    env.barCodFromField = specials.ReadString(QStringLiteral("BarCodFromField"), QString());
    // Passed as a question and not as a value, so the closed period is asked for at each use and a
    // change is noticed while the window is open.
    env.closedPeriodDate = [] { return ClosedPeriodDate(); };
    env.invoicesFromTemplatesOnly = &InvoicesFromTemplatesOnly;
    env.pageTemplate = [this](int page) { return pageTemplate(page); };
    env.notLastDocDate = [](const QDate &date) {
        return IsNotLastDocDate(GetFreeDatabase(), false, date, ProgramSettings().common.CSSD, QDateTime::currentDateTime());
    };
    // This callback and paidBillLoaded use m_lineEngine without testing it, so they may run only
    // after the line engine has been made.
    m_entry.statusPanels = [this](int page) { return m_lineEngine->StatusTexts(page); };
    m_entry.paidBillLoaded = [this](int) {
        NPodborAllClick(0);
        m_lineEngine->lines.DeleteTovar(RemoveWithoutFree);
    };
    m_entry.contractReentered = [this](int page) {
        if (!m_contract)
            return;
        // The marker is put in before ContractChanged runs, so that the change is judged against
        // it and not against the text the box had when it was entered.
        m_contract->ComboTextOnEnter = kContractPartyMarker;
        m_contract->ContractChanged(page);
    };
    m_entry.debtCheck = [this](int page) {
        static TDebtCheck check(ProgramDebtCheckServices(this));
        TDebtCheckPage p;
        p.kind = page;
        p.docId = m_entry.doc.state(page).DocId;
        p.orgCode = m_entry.doc.values(page).OrgCode;
        p.recipient = m_entry.header(page).recipient;
        p.hasCredit = m_entry.doc.values(page).CreditSet;
        return check.CheckDebtLimits(p);
    };
    env.serverDate = [this] {
        try {
            const QDate date = database().scalar(QStringLiteral("SELECT CURRENT_DATE")).toDate();
            // An invalid answer is treated like a failed query: both fall through to the
            // workstation's date.
            if (date.isValid())
                return date;
        } catch (const mrl::Error &) {
            // Without the server the workstation's date has to do.
        }
        return QDate::currentDate();
    };
    // Read before buildWidgets, which names the bill page by it (-3 gives "Заказ"). A failed read
    // leaves 0, and the window opens all the same.
    try {
        env.tmpInterface = GetTmpInterface(database());
    } catch (const mrl::Error &) {
        env.tmpInterface = 0;
    }
    m_entry.doc.events.dropReservations = [](int kind) {
        if (HasReservationService())
            ReservationService().ClearReservations(quint8(kind));
    };
    // The user fields of the lines are stored columns, computed before a line is posted.
    if (UserCalcTableExists(database()))
        for (int page = 0; page < DocPageCount; ++page)
            if (!m_entry.doc.lines(page).isActive())
                InitUserCalcFields(database(), calccode::Entry, m_entry.doc.lines(page), true);
    m_entry.doc.events.userFields = [](int, mrl::data::DataSet &lines) { ComputeStoredUserFields(lines); };

    // Has to stand between the environment and the settings: buildPage reads specialMode and
    // tmpInterface from env, and the settings context below takes its default font from the first
    // page's grid.
    buildWidgets();
    // The exchange empties the hand-over, so that a window made later does not inherit this page.
    m_entry.RequestedKind = std::exchange(g_pendingKind, -1);
    TEntrySettingsContext context;
    context.specialMode = common.SLCTSPRKTK;
    context.defCountry = common.DefCountry;
    context.gridFont = TFontSpec{m_pages[0].grid->font(), Qt::black};
    context.denied = [](const QString &code) { return !AskFunctionAllowed(code); };
    context.canOpenPage = [](int page) { return CanOpenDocKind(page); };
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc"));
    // A refusal stops the construction half way, before lists and commands are attached. The
    // window cannot close inside its own constructor, so the close is queued; until then m_refused
    // makes ActivateRequested, SaveSettings and closeEvent skip their work.
    if (!m_entry.Create(section, context)) {
        m_refused = true;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    applyAdditionalInfoHints();
    // The save reads this key from the login's stored row, not from here.
    PublishCheckOstOnDate(m_entry.settings.windowInt(QStringLiteral("CheckOstOnDate")));
    for (int page = 0; page < DocPageCount; ++page) {
        PageWidgets &w = m_pages[std::size_t(page)];
        mrl::data::DataSet &lines = m_entry.doc.lines(page);
        ArrangeLineFields(lines, false, m_entry.settings.windowBool(QStringLiteral("Mfb5")));
        HideRightsColumns(lines);
        // The name is wide in the table, not on the screen.
        lines.fieldByName(QStringLiteral("nametovar")).setDisplayWidth(40);
        SetLineFloatFormats(lines, false, m_entry.settings.pageInt(QStringLiteral("RubZnaks"), page),
                            m_entry.settings.pageInt(QStringLiteral("ValZnaks"), page));
        // The grid takes the lines after order, visibility, widths and number formats of the
        // fields are settled.
        w.grid->setDataSet(&lines);
        w.grid->setFont(usableFont(m_entry.settings.gridFont(page), w.grid->font()));
    }
    applyInterfaceCaptions();
    m_full->setEnabled(m_entry.settings.fullFormAllowed());
    // The operation-kind boxes in percent of their designed width; a
    // negative value leaves a box as it is.
    for (int page = 0; page < DocPageCount; ++page) {
        const int percent = m_entry.settings.windowInt(QStringLiteral("VidOperWidth") +
                                                       QString::fromLatin1(DocPageInfo(page).suffix));
        if (percent >= 0) {
            PageWidgets &w = m_pages[std::size_t(page)];
            // 50 percent gives 110 pixels, 33 percent gives 72.6 and so 73. The width is also kept
            // in operationKindWidth, apart from the box itself.
            w.operationKindWidth = int(std::lround(percent * kOperationKindWidth / 100.0));
            w.operationKind->setFixedWidth(w.operationKindWidth);
        }
    }
    // The menu item stays checked while the window is open; closeEvent takes the mark off again.
    if (MainForm())
        if (QAction *item = MainForm()->menuItem(QStringLiteral("Nvvod"))) {
            item->setCheckable(true);
            item->setChecked(true);
        }
    // The lists have to be read before a page is activated, because applyControls fills the boxes
    // from them.
    loadLists();
    attachLines();
    attachCommands();
    attachGoodsInput();
    attachSmallPrompts();
    attachAdditionalCosts();
    attachTemplates();
    attachLineDialogs();
    attachKitInput();
    attachRates();
    // A dozen buttons of the style's least width would be wider than a
    // small main window: they keep only their captions' width when short
    // of room.
    mrl::ui::ButtonsNarrowToCaptions(m_buttons);
    if (QWidget *lineButtons = findChild<QWidget *>(QStringLiteral("PanelLine")))
        mrl::ui::ButtonsNarrowToCaptions(lineButtons);
    LayoutEntryForm();
}

TForm201::~TForm201()
{
    // Another window may have registered itself in the meantime; its pointer must then stay.
    if (g_instance == this)
        g_instance = nullptr;
    ClearCurrentTemplate();
    for (int kind : {1, 2})
        if (m_entry.doc.events.dropReservations) {
            // Anything thrown is caught here, since an exception that leaves a destructor ends the
            // program.
            try {
                m_entry.doc.events.dropReservations(kind);
            } catch (...) {
                // A window going away cannot report; the rows expire with the workstation.
            }
        }
}

// Looks the database up by the reservation name when none was given. A find that fails is tried
// again at the next call, a found one is kept.
mrl::db::Database TForm201::database()
{
    if (m_db.isNull())
        m_db = mrl::db::Database::find(ReserveDatabaseName());
    return m_db;
}

void TForm201::buildWidgets()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    m_tabs = new QTabWidget(body);
    m_tabs->setObjectName(QStringLiteral("TabbedNotebook1"));
    layout->addWidget(m_tabs, 1);
    for (int page = 0; page < DocPageCount; ++page)
        buildPage(page);

    m_buttons = new QWidget(body);
    m_buttons->setObjectName(QStringLiteral("PanelBut"));
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Makes a button and appends it to the row, so the order of the calls below is the order on
    // the screen.
    auto button = [this, buttons](const char *name, const char *caption, auto slot) {
        auto *b = new QPushButton(utf8(caption), m_buttons);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    m_newDoc = button("BitBtnNewDoc", "НовДок", [this] { NewDocument(); });
    m_note = button("BitBtnPrim", "Прим", [this] { OpenNoteEditor(); });
    m_full = button("BitBtnFull", "Полная", [this] { ToggleFullForm(); });
    m_save = button("BitBtnSave", "Сохрн", [this] {
        m_saveStatus->hide();
        // The page is remembered because saving may change the document or the page, while both
        // print settings and the Saved test belong to the page the save began on.
        const int page = m_entry.currentPage();
        // the site's forms printed as saving starts and after it
        const auto printSetting = [this, page](const char *key) {
            const QString file = m_entry.settings.pageText(QLatin1String(key), page).trimmed();
            // The printing service is held by its base type; another implementation, or none,
            // means that nothing is printed here.
            auto *printing = dynamic_cast<TEntryPrinting *>(EntryServices().printing.get());
            if (file.isEmpty() || !printing)
                return;
            // A failed or cancelled print is reported at most and does not stop the save that
            // follows.
            try {
                printing->PrintReportFile(m_entry, page, file, true);
            } catch (const mrl::Abort &) {
            } catch (const mrl::Error &e) {
                ErrorEntry(e.message());
            }
        };
        printSetting("PrnBeforeSave");
        m_entry.SaveCurrent();
        // The second form is printed only when the page's document counts as saved, so a refused
        // or cancelled save prints nothing here.
        if (m_entry.doc.state(page).Saved)
            printSetting("PrnAfterSave");
        showHeader(m_entry.currentPage());
    });
    button("BitBtnPrhReestr", "Реестр", [] { ShowDocLoadDialog(false); });
    button("BitBtnForm", "Форма", [this] { FormSettingsClick(); });
    // The organisations register chooses the page's counterparty.
    button("BitBtn2", "Орг-ции", [this] { OpenCounterpartyRegister(); });
    m_printMenu = BuildEntryPrintMenu(this, m_entry, [this] { return database(); });
    AddLineExportItems(m_printMenu);
    addStoredReportMenu();
    button("BitBtnPrint", "Печать", [this] {
        // A line still in edit is posted first, so that the print has what the user sees in the
        // grid.
        PostIfEditing(m_entry.currentLines());
        if (!m_entry.doc.state(m_entry.currentPage()).Saved && PrnBefSaveDenied())
            return;
        // An automatic packet for the counterparty takes the place of the menu; the menu opens
        // when printAutoPacket found or chose nothing.
        if (printAutoPacket())
            return;
        if (QAction *chosen = chooseFrom(*m_printMenu))
            chosen->trigger();
    });
    buttons->addStretch(1);
    m_saveStatus = new QLabel(m_buttons);
    m_saveStatus->setObjectName(QStringLiteral("PanelSavStat"));
    // A label takes no part in keyboard focus by default; ShowStatusNotice moves the focus here.
    m_saveStatus->setFocusPolicy(Qt::StrongFocus);
    m_saveStatus->hide();
    buttons->addWidget(m_saveStatus);
    button("BitBtnExit", "Выход", [this] { close(); });
    layout->addWidget(m_buttons);
    setWidget(body);
    // Connected after the pages are built: adding the first tab already emits currentChanged, and
    // onTabChanged would then run before the model has been created.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TForm201::onTabChanged);
    // Back from the organisations register: its choice becomes the counterparty.
    connect(this, &QMdiSubWindow::aboutToActivate, this, &TForm201::TakeRegisterChoice);
}

// Builds one page: the top and middle header panels, the lines grid with the note editors that
// take its place, and the status row. At the end it binds the controls to the page's header. Sizes
// and positions of the header controls are left to LayoutEntryForm.
void TForm201::buildPage(int page)
{
    const TDocPageInfo &info = DocPageInfo(page);
    PageWidgets &w = m_pages[std::size_t(page)];
    TPageHeader &h = m_entry.header(page);
    w.page = new QWidget(m_tabs);
    w.page->setObjectName(QStringLiteral("Page") + QString::fromLatin1(info.infix));
    auto *v = new QVBoxLayout(w.page);
    v->setContentsMargins(2, 2, 2, 2);
    auto name = [page](THeaderItem item) { return HeaderControlName(item, page); };
    auto label = [page](THeaderItem item) { return utf8(HeaderItemInfo(item).labels[page]); };
    // Uses textEdited, which is emitted for typing but not for setText, so showHeader can fill the
    // fields without writing them back into the header.
    auto bindText = [this](QLineEdit *e, QString TPageHeader::*field, int p) {
        connect(e, &QLineEdit::textEdited, this, [this, field, p](const QString &t) { m_entry.header(p).*field = t; });
    };

    // The header in two panels, the middle one shown by the full form; their
    // controls are placed by LayoutEntryForm whenever the window is resized.
    w.top = new QWidget(w.page);
    w.top->setObjectName(QStringLiteral("PanelTop") + QString::fromLatin1(info.infix));
    QWidget *top = w.top;
    HeaderCaptions &c = w.captions;
    w.number = edit(top, name(THeaderItem::Number), 9);
    // Up to nine digits, and 999999999 still fits a 32-bit integer.
    w.number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), w.number));
    w.suffix = edit(top, name(THeaderItem::NumberSuffix), 5);
    w.date = edit(top, name(THeaderItem::Date), 10);
    // With this mask an untouched date reads as ".." and not as an empty string; code that tests
    // for "no date" has to expect that.
    w.date->setInputMask(QStringLiteral("99.99.9999;_"));
    w.byBill = edit(top, page == PageBill ? QStringLiteral("EditSchSch") : name(THeaderItem::ByBill), 13);
    if (page == PageOutgoing) {
        // A double click takes a tax-invoice number from the list of tax invoices.
        QLineEdit *byBill = w.byBill;
        OnDoubleClick(byBill, [this, byBill, page] {
            if (!m_entry.settings.windowBool(QStringLiteral("FRS")) || !IsMenuOperationRegistered(QStringLiteral("ShowTaxInvoiceList")))
                return;
            const int number = RunMenuOperation(QStringLiteral("ShowTaxInvoiceList"),
                                                {nullptr, nullptr,
                                                 {m_entry.header(page).sender,
                                                  m_entry.settings.windowBool(QStringLiteral("SFShowAll")), false}})
                                   .toInt();
            // The field is refreshed when the number was taken. A setText does not reach the
            // header, but TakeTaxInvoiceNumber works on the header itself, so both agree.
            if (TakeTaxInvoiceNumber(m_entry, page, number))
                byBill->setText(m_entry.header(page).byBill);
        });
    }
    w.recipient = edit(top, name(THeaderItem::Recipient), 50);
    w.sender = edit(top, name(THeaderItem::Sender), 50);
    auto *kinds = new TDropDownCombo(top);
    // Worked out at each drop-down, since the window may have been moved or resized since. Left is
    // the window's offset within the main window; without a main window the width stays 0, which
    // sets no minimum.
    kinds->beforeDropDown = [this](QComboBox &box) {
        int width = 0;
        if (QWidget *main = MainForm()) {
            const int left = mapToGlobal(QPoint(0, 0)).x() - main->mapToGlobal(QPoint(0, 0)).x();
            width = OperationKindDropDownWidth(main->width(), left, this->width(), box.width());
        }
        box.view()->setMinimumWidth(width);
    };
    w.operationKind = combo(top, name(THeaderItem::OperationKind), kinds);
    w.operationKindWidth = kOperationKindWidth;
    c.number = captionOf(label(THeaderItem::Number), name(THeaderItem::Number), top);
    c.date = captionOf(label(THeaderItem::Date), name(THeaderItem::Date), top);
    c.byBill = captionOf(page == PageBill ? QString() : label(THeaderItem::ByBill), w.byBill->objectName(), top);
    c.recipient = captionOf(label(THeaderItem::Recipient), name(THeaderItem::Recipient), top);
    c.sender = captionOf(label(THeaderItem::Sender), name(THeaderItem::Sender), top);
    c.operationKind = captionOf(label(THeaderItem::OperationKind), name(THeaderItem::OperationKind), top);
    w.requisites[0] = requisitesButton(page, 0, top);
    w.requisites[1] = requisitesButton(page, 1, top);
    // The bill's payment form stands beside three rows, its items one above the other.
    w.payment = radioGroup(top, name(THeaderItem::PaymentForm), label(THeaderItem::PaymentForm), kPayCash,
                           kPayNonCash, w.cash, w.nonCash, page == PageBill);
    // Special mode changes the two captions alone; the same header field, accounted, stands behind
    // them.
    w.accounted = radioGroup(top, name(THeaderItem::Accounted), label(THeaderItem::Accounted),
                             m_entry.env.specialMode ? kReserved : kAccounted,
                             m_entry.env.specialMode ? kNotReserved : kNotAccounted, w.isAccounted, w.notAccounted);
    w.accounted->setToolTip(page == PageBill ? QStringLiteral("Неучитываемый счет не резервирует товар")
                                             : QStringLiteral("Неучитываемые документы не участвуют в расчете учетных цен"));
    w.calculation = radioGroup(top, name(THeaderItem::Calculation), label(THeaderItem::Calculation), kInRoubles,
                               kInCurrency, w.roubles, w.currency);

    // The middle panel of the full form.
    w.middle = new QWidget(w.page);
    w.middle->setObjectName(QStringLiteral("PanelMid") + QString::fromLatin1(info.infix));
    QWidget *mid = w.middle;
    w.info = edit(mid, name(THeaderItem::Info), 30);
    w.info->setStyleSheet(QStringLiteral("color: red"));
    w.infoButton = additionalInfoButton(page, mid);
    w.contract = combo(mid, name(THeaderItem::Contract));
    // On the bill page this box stands in the top panel and so stays visible when the full form is
    // off; its caption follows it through parentWidget.
    w.whereLearned = combo(page == PageBill ? top : mid, name(THeaderItem::WhereLearned));
    w.controlTerm = edit(mid, name(THeaderItem::ControlTerm), 10);
    w.controlTerm->setInputMask(QStringLiteral("99.99.9999;_"));
    w.controlDays = edit(mid, name(THeaderItem::ControlDays), 3);
    // Hidden until applyControls is told to show it, which also lays the header out anew.
    w.controlDays->setVisible(false);
    w.account = edit(mid, name(THeaderItem::Account), page == PageBill ? 20 : 6);
    c.info = captionOf(label(THeaderItem::Info), w.info->objectName(), mid);
    c.contract = captionOf(label(THeaderItem::Contract), w.contract->objectName(), mid);
    c.whereLearned = captionOf(label(THeaderItem::WhereLearned), w.whereLearned->objectName(), w.whereLearned->parentWidget());
    c.controlTerm = captionOf(label(THeaderItem::ControlTerm), w.controlTerm->objectName(), mid);
    // The bill page has no throughWhom and basis, the other pages have no director and accountant.
    // The bindings below and showHeader tell the two cases apart by whether throughWhom is null.
    if (page != PageBill) {
        w.throughWhom = edit(mid, name(THeaderItem::ThroughWhom), 50);
        w.basis = edit(mid, name(THeaderItem::Basis), 100);
        c.throughWhom = captionOf(label(THeaderItem::ThroughWhom), w.throughWhom->objectName(), mid);
        c.basis = captionOf(label(THeaderItem::Basis), w.basis->objectName(), mid);
        c.account = captionOf(label(THeaderItem::Account), w.account->objectName(), mid);
    } else {
        w.director = edit(mid, QStringLiteral("EditSchDir"), 75);
        w.accountant = edit(mid, QStringLiteral("EditSchBuhg"), 75);
        c.director = captionOf(QStringLiteral("Директор"), w.director->objectName(), mid);
        c.accountant = captionOf(QStringLiteral("Гл.бухгалтер"), w.accountant->objectName(), mid);
        w.account->setToolTip(QStringLiteral("Бух.счет"));
        w.account->setVisible(false);
    }
    v->addWidget(w.top);
    v->addWidget(w.middle);
    if (QWidget *crm = buildCrmContractRow(w))
        v->addWidget(crm);

    // The lines, or the note while it is edited.
    w.grid = new mrl::ui::DataGrid(w.page);
    w.grid->setObjectName(QString::fromLatin1(info.gridName));
    // The hook reads both settings at each call, so a change of them shows without rebuilding the
    // grid.
    w.grid->setCellTextHook([this](const mrl::data::DataSet &lines, int row, const mrl::data::Field &field) {
        return AutoPointsText(m_entry.settings.windowBool(QStringLiteral("ShowAutoBall")),
                              m_entry.settings.windowBool(QStringLiteral("RoundAB")), lines, row, field);
    });
    v->addWidget(w.grid, 1);
    w.memo = new QPlainTextEdit(w.page);
    w.memo->setObjectName(QString::fromLatin1(info.memoName));
    w.memo->setVisible(false);
    v->addWidget(w.memo, 1);
    w.noteForm = new QScrollArea(w.page);
    w.noteForm->setObjectName(QStringLiteral("ScrollBoxPrim") + QString::fromLatin1(info.infix));
    w.noteForm->setWidgetResizable(true);
    w.noteForm->setVisible(false);
    v->addWidget(w.noteForm, 1);
    w.noteButtons = new QWidget(w.page);
    auto *nb = new QHBoxLayout(w.noteButtons);
    nb->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char *, void (TForm201::*)()> noteButtons[] = {
        {"&OK", &TForm201::NoteOk}, {"&Стереть", &TForm201::NoteClear}, {"Со&хранить", &TForm201::NoteSaveDefault}};
    for (const auto &[caption, slot] : noteButtons) {
        auto *b = new QPushButton(utf8(caption), w.noteButtons);
        connect(b, &QPushButton::clicked, this, slot);
        nb->addWidget(b);
    }
    nb->addStretch(1);
    w.noteButtons->setVisible(false);
    v->addWidget(w.noteButtons);

    // The three status panels.
    auto *status = new QHBoxLayout;
    const char *const statusNames[DocPageCount][3] = {{"PanelRshStatL", "PanelRshStatM", "PanelRshStatR"},
                                                      {"PanelSchStatL", "PanelSchStatM", "PanelSchStatR"},
                                                      {"PanelPrhStatl", "PanelPrhStatM", "PanelPrhStatr"},
                                                      {"PanelSbrVal", "PanelSbrNal", "PanelSbrSum"}};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new TStatusPanel(w.page);
        panel->setObjectName(QString::fromLatin1(statusNames[page][i]));
        // the panels share the row; a long text does not widen its own
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumHeight(20);
        w.status[std::size_t(i)] = panel;
        status->addWidget(panel, 1);
    }
    v->addLayout(status);

    QString caption = utf8(info.tabCaption);
    if (page == PageBill && m_entry.env.tmpInterface == -3)
        caption = QStringLiteral("Заказ");
    m_tabs->addTab(w.page, caption);

    // What the user types goes straight into the page's header.
    bindText(w.number, &TPageHeader::number, page);
    bindText(w.suffix, &TPageHeader::suffix, page);
    bindText(w.date, &TPageHeader::date, page);
    bindText(w.byBill, &TPageHeader::byBill, page);
    bindText(w.recipient, &TPageHeader::recipient, page);
    bindText(w.sender, &TPageHeader::sender, page);
    bindText(w.info, &TPageHeader::info, page);
    bindText(w.controlTerm, &TPageHeader::controlTerm, page);
    bindText(w.controlDays, &TPageHeader::controlDays, page);
    bindText(w.account, &TPageHeader::account, page);
    if (w.throughWhom) {
        bindText(w.throughWhom, &TPageHeader::throughWhom, page);
        bindText(w.basis, &TPageHeader::basis, page);
    } else {
        bindText(w.director, &TPageHeader::director, page);
        bindText(w.accountant, &TPageHeader::accountant, page);
    }
    using CT = TGoodsDocument::ComboText;
    const std::pair<QComboBox *, CT> combos[] = {
        {w.operationKind, CT::OperationKind}, {w.contract, CT::Contract}, {w.whereLearned, CT::WhereLearned}};
    // Unlike textEdited, currentTextChanged also fires when the program fills the box, hence the
    // m_filling test.
    for (const auto &[c, which] : combos)
        connect(c, &QComboBox::currentTextChanged, this, [this, page, which](const QString &t) {
            if (!m_filling)
                m_entry.doc.setComboText(page, which, t);
        });
    const std::pair<QRadioButton *, bool TPageHeader::*> radios[] = {
        {w.cash, &TPageHeader::cash}, {w.isAccounted, &TPageHeader::accounted}, {w.roubles, &TPageHeader::inRoubles}};
    // One button of each pair is enough: choosing the other one toggles this one off, and the
    // field becomes false.
    for (const auto &[r, field] : radios)
        connect(r, &QRadioButton::toggled, this, [this, page, field](bool on) {
            if (!m_filling)
                m_entry.header(page).*field = on;
        });
    // The clicked signal comes from the user's click and not from setChecked. It follows toggled,
    // so billKindLeft already finds the new choice in the header.
    if (page == PageBill)
        connect(w.isAccounted, &QRadioButton::clicked, this, [this, page] { billKindLeft(page); });
    if (page == PageBill)
        connect(w.notAccounted, &QRadioButton::clicked, this, [this, page] { billKindLeft(page); });
    connect(w.memo, &QPlainTextEdit::textChanged, this, [this, page] {
        if (!m_filling)
            m_entry.header(page).note = m_pages[std::size_t(page)].memo->toPlainText();
    });
    Q_UNUSED(h);
}

// Runs after the user has switched a bill between accounted (0) and not accounted (1).
// LeaveBillKind may refuse, and then the header and the buttons go back to the kind shown before.
void TForm201::billKindLeft(int page)
{
    TPageHeader &h = m_entry.header(page);
    const int index = h.accounted ? 0 : 1;
    bool creditTest = false;
    if (LeaveBillKind(m_entry, page, m_billKindShown, index, creditTest) == TBillKindExit::Refused) {
        // Shown 0 and a click on the second button give index 1; refused, accounted becomes true
        // again and the first button is checked. The scoped flag keeps the toggled handler from
        // writing the header meanwhile.
        h.accounted = m_billKindShown == 0;
        const TScopedFlag filling(m_filling, true);
        (h.accounted ? m_pages[std::size_t(page)].isAccounted : m_pages[std::size_t(page)].notAccounted)
            ->setChecked(true);
        return;
    }
    // Stored before the credit test, so that whatever the test does finds the new kind as the one
    // shown.
    m_billKindShown = index;
    if (creditTest)
        m_credit->CheckCredit();
}

void TForm201::loadLists()
{
    try {
        mrl::db::Database db = database();
        m_contracts = SQLColumnValues(QStringLiteral("SELECT SIGNIFIC FROM _KONTRCT ORDER BY SIGNIFIC"), {}, db);
        m_reclama = SQLColumnValues(QStringLiteral("SELECT SIGNIFIC FROM _RECLAMA ORDER BY SIGNIFIC"), {}, db);
        auto kinds = OpenSQLQuery(QStringLiteral("SELECT SIGNIFIC, CHAR10, INT1 FROM VID_OPER ORDER BY SIGNIFIC"), {}, db);
        // The operation kinds are copied into memory, so that applyControls can filter them for a
        // page again and again without another query.
        auto rows = std::make_shared<mrl::data::MemoryProvider>(
            QList<mrl::data::ColumnInfo>{{QStringLiteral("SIGNIFIC"), mrl::data::FieldType::String, 30},
                                         {QStringLiteral("CHAR10"), mrl::data::FieldType::String, 10},
                                         {QStringLiteral("INT1"), mrl::data::FieldType::Integer}});
        while (kinds->next())
            rows->addRow({kinds->value(0), kinds->value(1), kinds->value(2)});
        // Closed before the provider is exchanged, since the set may still be open on the former
        // rows.
        m_operationKinds.close();
        m_operationKinds.setProvider(rows);
        m_operationKinds.open();
    } catch (const mrl::Error &) {
        // Without the reference lists the combos take free text only.
    }
}

// Copies the model's header into the page's widgets; the model is the source, and nothing is read
// back from the widgets. A negative page means that none is chosen yet.
void TForm201::showHeader(int page)
{
    if (page < 0)
        return;
    PageWidgets &w = m_pages[std::size_t(page)];
    const TPageHeader &h = m_entry.header(page);
    if (m_newDoc)
        m_newDoc->setText(NewDocCaption(m_entry, page));
    // Combos, radio buttons and the memo emit their signals for program changes too; the flag
    // keeps them from writing half-filled values back into the model.
    m_filling = true;
    w.number->setText(h.number);
    w.suffix->setText(h.suffix);
    w.date->setText(h.date);
    w.byBill->setText(h.byBill);
    w.recipient->setText(h.recipient);
    w.sender->setText(h.sender);
    w.info->setText(h.info);
    w.controlTerm->setText(h.controlTerm);
    w.controlDays->setText(h.controlDays);
    w.account->setText(h.account);
    if (w.throughWhom) {
        w.throughWhom->setText(h.throughWhom);
        w.basis->setText(h.basis);
        w.basis->setReadOnly(!h.basisEditable);
    } else {
        w.director->setText(h.director);
        w.accountant->setText(h.accountant);
    }
    (h.cash ? w.cash : w.nonCash)->setChecked(true);
    (h.accounted ? w.isAccounted : w.notAccounted)->setChecked(true);
    // Keeps the shown kind in step with the buttons, as billKindLeft compares with it and returns
    // to it.
    if (page == PageBill)
        m_billKindShown = h.accounted ? 0 : 1;
    (h.inRoubles ? w.roubles : w.currency)->setChecked(true);
    w.accounted->setEnabled(h.accountedEnabled);
    w.contract->setEnabled(h.contractEnabled);
    using CT = TGoodsDocument::ComboText;
    w.operationKind->setCurrentText(m_entry.doc.comboText(page, CT::OperationKind));
    w.contract->setCurrentText(m_entry.doc.comboText(page, CT::Contract));
    w.whereLearned->setCurrentText(m_entry.doc.comboText(page, CT::WhereLearned));
    w.memo->setPlainText(h.note);
    w.middle->setVisible(m_entry.doc.state(page).FullForm);
    showCrmLink(page);
    m_filling = false;
    // Comes after the setEnabled and setReadOnly calls above, so that these cannot undo what a
    // template locks.
    applyTemplateLocks(page);
    // A template or the firm's file may have renamed captions.
    layoutHeader(page);
}

// Refills the lists of the three boxes for the page and applies its restrictions. The texts come
// from the model, because clearing a box empties it and adding items may select the first;
// setCurrentText then restores each text.
void TForm201::applyControls(int page, const TPageControls &c)
{
    PageWidgets &w = m_pages[std::size_t(page)];
    m_filling = true;
    const QString kind = m_entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind);
    w.operationKind->clear();
    // Inactive when loadLists failed; the box then has no list but still takes a typed text.
    if (m_operationKinds.isActive()) {
        m_operationKinds.setFilter(mrl::data::FilterText(m_entry.OperationKindFilterText(page), m_operationKinds));
        m_operationKinds.setFiltered(true);
        for (m_operationKinds.first(); !m_operationKinds.eof(); m_operationKinds.next())
            w.operationKind->addItem(m_operationKinds.fieldByName(QStringLiteral("SIGNIFIC")).asString());
    }
    w.operationKind->setCurrentText(kind);
    const QString contract = m_entry.doc.comboText(page, TGoodsDocument::ComboText::Contract);
    w.contract->clear();
    w.contract->addItems(m_contracts);
    w.contract->setCurrentText(contract);
    const QString learned = m_entry.doc.comboText(page, TGoodsDocument::ComboText::WhereLearned);
    w.whereLearned->clear();
    w.whereLearned->addItems(m_reclama);
    w.whereLearned->setCurrentText(learned);
    m_filling = false;
    // Restricted styles are only ever switched on here.
    if (c.operationKindListOnly)
        w.operationKind->setEditable(false);
    if (c.contractListOnly)
        w.contract->setEditable(false);
    if (c.whereLearnedListOnly)
        w.whereLearned->setEditable(false);
    if (!c.calculationEnabled)
        w.calculation->setEnabled(false);
    if (!c.whereLearnedEnabled)
        w.whereLearned->setEnabled(false);
    // isHidden asks for the control's own flag, not whether the page is on screen, so the control
    // is shown and the header laid out again just once.
    if (c.controlDaysVisible && w.controlDays->isHidden()) {
        w.controlDays->setVisible(true);
        layoutHeader(page);
    }
    m_save->setText(c.saveCaption);
    m_newDoc->setText(c.newDocCaption);
    // The page's panels show its own totals again.
    if (m_lineEngine)
        showTotals(page);
}

// The model selects the page first; the tab remembered is the one the model ended on. The header
// is shown before the controls are applied, so the button captions from the controls have the last
// word.
void TForm201::activatePage(int page)
{
    const TPageControls controls = m_entry.SelectPage(page);
    m_shownTab = m_entry.currentPage();
    showHeader(m_shownTab);
    applyControls(m_shownTab, controls);
    EnableLineButtons(controls.lineButtonsEnabled);
}

// The tabs have already switched when this signal arrives. If the model refuses to leave its page,
// the old tab is put back, with m_switching set so that the step back is not taken for another
// change.
void TForm201::onTabChanged(int index)
{
    if (m_switching || index < 0)
        return;
    if (!m_entry.ChangePage(index)) {
        m_switching = true;
        m_tabs->setCurrentIndex(m_shownTab);
        m_switching = false;
        return;
    }
    activatePage(index);
}

void TForm201::ActivateRequested()
{
    // Called directly by ShowDocEntry and again by the timer from showEvent. The request is set to
    // -1 below, so the later of the two calls finds nothing to do.
    if (m_refused || m_entry.RequestedKind < 0)
        return;
    const int page = TDocEntryModel::PageForKind(m_entry.RequestedKind);
    if (!m_entry.env.billCaption.isEmpty())
        m_tabs->setTabText(PageBill, m_entry.RequestBillMode ? m_entry.env.billCaption : QStringLiteral("Счет"));
    m_entry.RequestedKind = -1;
    // When the tab is already the right one, setCurrentIndex would emit no signal, so the page is
    // activated directly.
    if (m_tabs->currentIndex() == page && m_shownTab == page) {
        activatePage(page);
        return;
    }
    // The tab is moved with its handler muted and activatePage is called here, so the page is set
    // up once and ChangePage is not asked.
    m_switching = true;
    m_tabs->setCurrentIndex(page);
    m_switching = false;
    activatePage(page);
}

// Does nothing more when the model declines. Otherwise the header, the number formats and the
// empty status panels follow the new document; the focus goes to the recipient in the short form.
void TForm201::NewDocument()
{
    if (m_entry.NewDocument()) {
        showHeader(m_entry.currentPage());
        PageWidgets &w = m_pages[std::size_t(m_entry.currentPage())];
        SetLineFloatFormats(m_entry.currentLines(), false, m_entry.RubDigits(), m_entry.ValDigits());
        for (QLabel *panel : w.status)
            panel->clear();
        if (!m_entry.doc.state(m_entry.currentPage()).FullForm)
            w.recipient->setFocus();
    }
}

// The model flips the flag and returns the new state; showHeader reads the same flag when the page
// is shown again.
void TForm201::ToggleFullForm()
{
    const bool full = m_entry.ToggleFullForm();
    m_pages[std::size_t(m_entry.currentPage())].middle->setVisible(full);
}

// Puts the note in the place of the lines, status panels and buttons. An empty note gets the
// page's form, if one can be read; a note that already has text, or a page without a form, gets
// the plain memo.
void TForm201::OpenNoteEditor()
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    PageWidgets &w = m_pages[std::size_t(page)];
    m_entry.noteEditorOpen = true;
    w.grid->setVisible(false);
    for (QLabel *panel : w.status)
        panel->setVisible(false);
    m_buttons->setVisible(false);
    w.noteButtons->setVisible(true);
    m_noteItems.clear();
    m_noteChoices.clear();
    if (m_entry.header(page).note.isEmpty()) {
        try {
            m_noteItems = ReadNoteForm(page);
        } catch (const mrl::Error &e) {
            WarnEntry(e.message());
        }
    }
    if (m_noteItems.isEmpty()) {
        w.memo->setVisible(true);
        w.memo->setFocus();
        return;
    }
    auto *form = new QWidget;
    auto *layout = new QFormLayout(form);
    for (const TNoteFormItem &item : m_noteItems) {
        if (item.choices.isEmpty() && item.caption.isEmpty()) {
            auto *text = new QLineEdit(item.text, form);
            layout->addRow(text);
            // A null entry keeps m_noteChoices parallel to m_noteItems; NoteOk takes the next text
            // field for it.
            m_noteChoices << nullptr;
            continue;
        }
        auto *choice = new QComboBox(form);
        choice->addItems(item.choices);
        layout->addRow(item.caption, choice);
        m_noteChoices << choice;
    }
    // The scroll area takes ownership and deletes the form of an earlier note.
    w.noteForm->setWidget(form);
    w.noteForm->setVisible(true);
}

void TForm201::NoteOk()
{
    const int page = m_entry.currentPage();
    PageWidgets &w = m_pages[std::size_t(page)];
    if (!m_noteItems.isEmpty()) {
        QStringList values;
        // Direct children alone are collected, so that a text field inside another widget cannot
        // shift the count.
        const auto texts = w.noteForm->widget()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
        int text = 0;
        // Choices and texts are merged in item order: for text, box, text the list holds null,
        // box, null, and the values are the first text, the box's text and the second text.
        for (QComboBox *choice : m_noteChoices)
            values << (choice ? choice->currentText() : texts.value(text++)->text());
        QString missing;
        const QString note = NoteFromForm(m_noteItems, values, m_entry.env.tmpInterface, &missing);
        // A required field left empty keeps the editor open, and the half-made note is dropped
        // from the header.
        if (!missing.isEmpty()) {
            WarnEntry(QStringLiteral("Не заполнено поле ") + missing);
            m_entry.header(page).note.clear();
            return;
        }
        m_entry.header(page).note = note;
        // The header already has the note; the flag keeps the memo's signal from writing it a
        // second time.
        m_filling = true;
        w.memo->setPlainText(note);
        m_filling = false;
    }
    closeNoteEditor();
}

void TForm201::NoteClear()
{
    // Any answer but Yes, a closed box included, leaves the note as it is.
    if (AskEntry({ClearNoteTextQuestion, TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) !=
        AnswerYes)
        return;
    m_entry.header(m_entry.currentPage()).note.clear();
    m_pages[std::size_t(m_entry.currentPage())].memo->clear();
}

void TForm201::NoteSaveDefault()
{
    try {
        m_entry.SaveNoteAsDefault();
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
    }
}

// The reverse of OpenNoteEditor. Both editors are hidden, whichever was open, and grid, panels and
// buttons return.
void TForm201::closeNoteEditor()
{
    PageWidgets &w = m_pages[std::size_t(m_entry.currentPage())];
    m_entry.noteEditorOpen = false;
    m_noteItems.clear();
    m_noteChoices.clear();
    w.noteForm->setVisible(false);
    w.noteButtons->setVisible(false);
    w.memo->setVisible(false);
    w.grid->setVisible(true);
    for (QLabel *panel : w.status)
        panel->setVisible(true);
    m_buttons->setVisible(true);
}

void TForm201::SaveSettings()
{
    TMarelSave::SaveSettings();
    // A refused window did not get through Create, so its settings must not overwrite the stored
    // ones.
    if (m_refused)
        return;
    for (int page = 0; page < DocPageCount; ++page) {
        // The stored entry is read first and just its font replaced, so that the colour kept with
        // it survives.
        TFontSpec font = m_entry.settings.gridFont(page);
        font.font = m_pages[std::size_t(page)].grid->font();
        m_entry.settings.setGridFont(page, font);
    }
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc"));
    // With no page chosen yet (-1) the first page is stored.
    m_entry.settings.Save(section, std::max(0, m_entry.currentPage()));
}

void TForm201::AddContentsByNumber(const mrl::data::DataSet &goods)
{
    EntryServices().goods->TakeGoodsListChoice(m_entry, goods);
}

void TForm201::GoodsListClosed()
{
    // The pick mode is reset before the goods input is told that the window is active again; the
    // grid is enabled last.
    GoodsInputValues().GoodsPickMode = 0;
    m_goodsInput->WindowActivated();
    m_pages[std::size_t(std::max(0, m_entry.currentPage()))].grid->setEnabled(true);
}

// The request comes through a shared record that the caller has filled. The lot takes part in the
// search if one is given. FindGoodsLine has to leave the line it found current, since
// RemoveCurrent removes the current one.
void TForm201::DeleteTovar()
{
    const GoodsDeleteRecord &r = GoodsDeleteRequest();
    TGoodsRef ref;
    ref.article = r.article;
    ref.idSclad = r.warehouse;
    ref.batch = r.lot;
    ref.expiry = r.expiry;
    if (m_lineEngine->lines.FindGoodsLine(ref, !r.lot.isEmpty()))
        m_lineEngine->lines.DeleteTovar(RemoveCurrent);
}

QString TForm201::SalesOrganisation() const
{
    const int page = m_entry.currentPage();
    return page < 0 ? QString() : m_entry.doc.values(page).OrgCode.trimmed();
}

// Reads the receipt page whatever page is open.
QString TForm201::IncomingOrganisation() const
{
    return m_entry.doc.values(PageIncoming).OrgCode.trimmed();
}

std::optional<double> TForm201::QuantityInDocument(const QString &article, int warehouse)
{
    // Read by stored values: the document's current line stays where the user left it.
    const mrl::data::DataSet &lines = m_entry.currentLines();
    const int name = lines.fieldByName(QStringLiteral("NAME_PREDM")).slot();
    const int sclad = lines.fieldByName(QStringLiteral("ID_SCLAD")).slot();
    const int qty = lines.fieldByName(QStringLiteral("KOLC_PREDM")).slot();
    // Empty means that the goods are not in the document, which differs from a total of 0. Two
    // lines with 2 and 3.5 of the article from the same warehouse give 5.5; lines from other
    // warehouses are left out.
    std::optional<double> total;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (lines.rowValue(row, name).toString() == article && lines.rowValue(row, sclad).toInt() == warehouse)
            total = total.value_or(0) + lines.rowValue(row, qty).toDouble();
    return total;
}

void TForm201::BringForward()
{
    show();
    raise();
}

void TForm201::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    // The captions have the style's font only now.
    LayoutEntryForm();
    // Queued, so that the window is fully shown before a page is set up; ActivateRequested drops
    // the call if the request was met meanwhile.
    if (m_entry.RequestedKind >= 0)
        QTimer::singleShot(0, this, &TForm201::ActivateRequested);
}

void TForm201::closeEvent(QCloseEvent *event)
{
    if (!m_refused) {
        // CloseQuery may have to ask about several pages. The callback brings such a page forward
        // first, so that the user sees the document in question; the muted handler avoids a page
        // change in the model.
        const bool close = m_entry.CloseQuery([this](int page) {
            m_switching = true;
            m_tabs->setCurrentIndex(page);
            m_switching = false;
            m_shownTab = page;
            showHeader(page);
        });
        if (!close) {
            showHeader(m_entry.currentPage());
            event->ignore();
            return;
        }
    }
    TMarelSave::closeEvent(event);
    // The base class may still refuse the close, so the menu mark goes off only once the event is
    // accepted.
    if (event->isAccepted() && MainForm())
        if (QAction *item = MainForm()->menuItem(QStringLiteral("Nvvod")))
            item->setChecked(false);
}

void ShowDocEntry(int kind)
{
    // A template's code turns into its base kind; 4 (a request) and 255 (the window) are no templates.
    if (kind == 4 || kind == 255)
        ClearCurrentTemplate();
    else
        SelectDocTemplateForDoc(EntryOrFreeDatabase(), kind);
    // Kinds above 3 are checked with the bill page's rights: the request, 4, and also 255, which
    // names no page.
    const int rightsPage = kind > 3 ? int(PageBill) : kind;
    if (!AskFunctionAllowed(QStringLiteral("Nvvod")) || !CanOpenDocKind(rightsPage) ||
        (kind == PageOutgoing && InvoicesFromTemplatesOnly() && GetCurrentTemplateId() <= 0)) {
        InformEntry(QString::fromUtf8(kDocsNotAllowedText));
        return;
    }
    // 255 asks for no page: a window made now opens on the workstation's
    // last page (PageInput), an open one keeps its own.
    const bool anyPage = kind == 255;
    const bool existed = g_instance != nullptr;
    // Set before a window can be made, because the constructor reads it. It is cleared below as
    // well, for the case that an open window was reused and no constructor ran.
    g_pendingKind = anyPage ? -1 : kind;
    TForm201 *form = g_instance;
    if (MainForm()) {
        // The shell creates or finds the child window. Without a main window a free-standing one
        // is made here, which deletes itself on closing.
        form = qobject_cast<TForm201 *>(ShowStdChildForm(5));
    } else if (!form) {
        form = new TForm201(DocumentEntryDatabase());
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    g_pendingKind = -1;
    // Refused covers a window that is still there but has its close queued.
    if (!form || form->refused())
        return;
    if (!anyPage)
        form->entry().RequestedKind = kind;
    else if (existed)
        form->entry().RequestedKind = -1;
    form->entry().RequestBillMode = kind == 4;
    form->show();
    // Called at once and not left to the timer from showEvent, because the templates below are
    // applied to the page that is now open.
    form->ActivateRequested();
    if (kind <= 3)
        form->ApplyCurrentDocTemplate(kind);
    form->ApplyDefaultInputTemplate();
}

// Loads a document into the current page, replacing it or adding its lines. A failed load shows
// its message and returns false without touching the page's widgets; otherwise the page is shown
// again, even when nothing was loaded.
bool TForm201::LoadDocument(int id, bool fromArchive, bool appendLines, bool onlyUnpaid)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return false;
    TLoadRequest request;
    request.id = id;
    request.fromArchive = fromArchive;
    request.appendLines = appendLines;
    // Loading the page's own document again is a correction: with DocId 120, an id of 120 sets the
    // flag and 121 does not. An id of 0 is none, even on a page whose DocId is 0.
    request.correction = m_entry.doc.state(page).DocId == id && id > 0;
    request.onlyUnpaid = onlyUnpaid;
    // the mark-down chosen in the load dialog goes with the first receipt load
    if (page == PageIncoming && !appendLines) {
        // Used once: the mark is taken over and cleared, so that the next receipt is loaded
        // without it.
        request.markdown = DocLoadState().markdown;
        DocLoadState().markdown = false;
    }
    // Taken and cleared in one step. Adding lines leaves the mark in place for the load it was
    // meant for.
    if (!appendLines)
        request.headerCorrection = std::exchange(DocLoadState().headerCorrection, false);
    bool loaded = false;
    try {
        loaded = LoadDocumentInto(m_entry, page, database(), request);
    } catch (const mrl::Error &e) {
        ErrorEntry(e.message());
        return false;
    }
    if (loaded && !appendLines) {
        // The archive's documents are not matched against the templates.
        ApplyDocTemplateForDoc(page, fromArchive ? -1 : id, request.correction);
        readCrmLink(page, id, fromArchive);
    }
    m_saveStatus->hide();
    ShowLoadedPage(page);
    return loaded;
}

void TForm201::ShowLoadedPage(int page)
{
    // The header goes first, then the number formats, then the totals.
    showHeader(page);
    SetLineFloatFormats(m_entry.doc.lines(page), false, m_entry.RubDigits(), m_entry.ValDigits());
    showTotals(page);
}

void TForm201::FocusNumber(int page)
{
    // The page comes from a saver hook and is checked before it is used as an index.
    if (page >= 0 && page < DocPageCount && m_pages[std::size_t(page)].number)
        m_pages[std::size_t(page)].number->setFocus();
}

namespace {

// The page of the saved document Id when the register may correct it (a
// refusal shows its message); -1 otherwise.
int registerCorrectionPage(int id)
{
    // Works with or without an entry window, since the register can ask before one is open.
    mrl::db::Database db = DocEntryInstance() ? DocEntryInstance()->database() : DocumentEntryDatabase();
    if (db.isNull())
        db = GetFreeDatabase();
    const QVariant kind = db.scalar(QStringLiteral("SELECT TYPE_DOC FROM SCL_NAKL WHERE UNICUM_NUM = :id"), {{"id", id}});
    const int page = PageForKindLetter(kind.toString());
    if (page < 0)
        return -1;
    const bool marked =
        db.scalar(QStringLiteral("SELECT OTMETKA FROM SCL_NAKL WHERE UNICUM_NUM = :id"), {{"id", id}}).toInt() != 0;
    // A marked document can need other rights than an unmarked one. The first denied right ends
    // the loop, so the user sees one refusal and not several.
    for (const QString &code : RegisterCorrectionRights(page, marked)) {
        TCanAccess rec; // asked afresh: the register's rights may have changed
        if (DeniedWithOpMessage(rec, code))
            return -1;
    }
    return page;
}

} // namespace

bool CorrectionFromRegisterAllowed(int id)
{
    // Asks the same questions as the correction itself but opens nothing; a refusal still shows
    // its message.
    return registerCorrectionPage(id) >= 0;
}

bool CorrectDocFromRegister(int id)
{
    const int page = registerCorrectionPage(id);
    if (page < 0)
        return false;
    ShowDocEntry(page);
    TForm201 *form = DocEntryInstance();
    // ShowDocEntry returns nothing, so its success is judged by the result: a usable window must
    // exist and stand on the document's page.
    if (!form || form->refused() || form->entry().currentPage() != page)
        return false;
    GoodsInputValues().GoodsPickMode = 0;
    // Set before the load, because LoadDocument takes an id equal to the page's DocId for a
    // correction.
    form->entry().doc.state(page).DocId = id;
    return form->LoadDocument(id, false, false);
}

// Green for a stored document, red otherwise. The notice also takes the focus; the next save or
// load hides it.
void TForm201::ShowStatusNotice(const QString &text, bool stored)
{
    m_saveStatus->setStyleSheet(stored ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    m_saveStatus->setText(text);
    m_saveStatus->show();
    m_saveStatus->setFocus();
}

// Shows the save choices and returns the tag of the chosen one, or 0 when the menu is dismissed.
// The index i runs through items and state together, so both must keep the same order.
int TForm201::PopupSaveMenu(const TSaveMenuState &state)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuSave"));
    const auto items = SaveMenuItems();
    for (int i = 0; i < SaveMenuItemCount; ++i) {
        if (!state.visible[std::size_t(i)])
            continue;
        QAction *a = menu.addAction(QString::fromUtf8(items[std::size_t(i)].caption));
        a->setObjectName(QString::fromLatin1(items[std::size_t(i)].name));
        a->setData(items[std::size_t(i)].tag);
        a->setEnabled(state.enabled[std::size_t(i)]);
    }
    // At the save button: below it, or above it where the screen ends first.
    const QRect button(m_save->mapToGlobal(QPoint(0, 0)), m_save->size());
    // QRect's bottom is the last row inside the button, so one more pixel is just below it. A
    // button at 1020, 30 high, gives 1050; a menu of 120 would end at 1170, past a screen of 1080
    // rows, and so starts at 1020 - 120 = 900.
    QPoint at = button.bottomLeft() + QPoint(0, 1);
    if (const QScreen *screen = m_save->screen();
        screen && at.y() + menu.sizeHint().height() > screen->availableGeometry().bottom() + 1)
        at.setY(button.top() - menu.sizeHint().height());
    const QAction *chosen = menu.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

void RegisterDocumentEntry()
{
    // The saver outlives windows, so it asks for the current window's database at each use;
    // without a window it gets a null one. The hooks below follow the same rule and do nothing, or
    // answer 0, when no window is open.
    auto saver = std::make_shared<TServerDocumentSaver>([] {
        return DocEntryInstance() ? DocEntryInstance()->database() : mrl::db::Database();
    });
    saver->hooks.chooseFromMenu = [](const TSaveMenuState &menu) {
        return DocEntryInstance() ? DocEntryInstance()->PopupSaveMenu(menu) : 0;
    };
    saver->hooks.selectTransferWarehouse = [] {
        TForm201 *form = DocEntryInstance();
        if (!form)
            return 0;
        // Warehouses the document already uses are no target.
        mrl::data::DataSet &lines = form->entry().currentLines();
        QList<int> used;
        if (const mrl::data::Field *warehouse = lines.findField(QStringLiteral("ID_SCLAD"))) {
            // The field reads the current row, so the loop has to move it; the user's row is put
            // back afterwards. In an empty set the row is negative and there is nothing to
            // restore.
            const int keep = lines.currentRow();
            for (int row = 0; row < lines.rowCount(); ++row) {
                lines.setCurrentRow(row);
                used << warehouse->asInteger();
            }
            if (keep >= 0)
                lines.setCurrentRow(keep);
        }
        QString name;
        const int target = SelectTransferWarehouse(form->database(), used, name, 60,
                                                   form->entry().settings.windowBool(QStringLiteral("PeremAllScl")), form);
        // A negative answer becomes 0, the same "no warehouse" that is returned when there is no
        // window.
        return std::max(target, 0);
    };
    saver->hooks.statusNotice = [](const QString &text, bool stored) {
        if (DocEntryInstance())
            DocEntryInstance()->ShowStatusNotice(text, stored);
    };
    saver->hooks.focusNumber = [](int page) {
        if (DocEntryInstance())
            DocEntryInstance()->FocusNumber(page);
    };
    saver->hooks.reloaded = [](int page) {
        if (DocEntryInstance())
            DocEntryInstance()->ShowLoadedPage(page);
    };
    saver->hooks.storeCrmLink = [](mrl::db::Database &db, int page, int id) {
        if (DocEntryInstance())
            DocEntryInstance()->StoreCrmLink(db, page, id);
    };
    saver->hooks.newDocument = [](int) {
        if (DocEntryInstance())
            DocEntryInstance()->NewDocument();
    };
    saver->hooks.deductFromScan = [](int page) {
        if (DocEntryInstance())
            DocEntryInstance()->DeductSavedFromScan(page);
    };
    saver->hooks.printLabels = [](int page) {
        if (DocEntryInstance())
            OfferStoredLabels(DocEntryInstance()->entry(), page, DocumentEntryDatabase());
    };
    saver->hooks.loadIntoRegisters = [](int id) {
        // The operation belongs to another module; where it is not registered, the step is
        // skipped.
        if (IsMenuOperationRegistered(QStringLiteral("LoadDocumentToKatran")))
            RunMenuOperation(QStringLiteral("LoadDocumentToKatran"), {nullptr, nullptr, {id}});
    };
    saver->hooks.writePricesToGoodsBook = [](int) {
        if (DocEntryInstance())
            DocEntryInstance()->NUCSprClick();
    };
    saver->hooks.roundQuantities = [](int) {
        if (DocEntryInstance())
            DocEntryInstance()->ApplyMarkupToAllLines(MarkupRoundQuantities, 0);
    };
    saver->hooks.pickAllLots = [](int) {
        if (DocEntryInstance())
            DocEntryInstance()->NPodborAllClick(0);
    };
    saver->hooks.mergeAllLots = [](int) {
        if (DocEntryInstance())
            DocEntryInstance()->NSoedAllClick();
    };
    saver->hooks.pickBatchesByWarehouses = [](int) {
        if (DocEntryInstance())
            DocEntryInstance()->NPodborAllClick(1);
    };
    saver->hooks.printBeforeSave = [](int page, const QString &file) {
        // Looked up when the hook runs, not here: the printing service is installed further down,
        // after the saver.
        auto *printing = dynamic_cast<TEntryPrinting *>(EntryServices().printing.get());
        if (DocEntryInstance() && printing)
            printing->PrintWithReportFile(DocEntryInstance()->entry(), page, true, file);
    };
    EntryServices().saver = saver;
    EntryServices().goods = WindowGoodsTaker();
    // Like the saver, the printing service asks for the window's database when it needs one.
    auto printing = MakeEntryPrinting([] {
        return DocEntryInstance() ? DocEntryInstance()->database() : mrl::db::Database();
    });
    printing->hooks.mergeAllLots = [](int) {
        if (DocEntryInstance())
            DocEntryInstance()->NSoedAllClick();
    };
    printing->hooks.partSums = [](int page) {
        TForm201 *form = DocEntryInstance();
        // Without a window the report gets empty sums instead of an error.
        return form ? EntryPageSums(form->entry(), page) : mrl::eval::DocumentSums();
    };
    EntryServices().printing = printing;
    RegisterRequisitesDialog();
    RegisterChildClass(TForm201::staticMetaObject, [] { return new TForm201(DocumentEntryDatabase()); });
    RegisterMenuOperation(QStringLiteral("ShowDocEntry"), [](const TMenuCall &call) {
        ShowDocEntry(call.args.value(0).toInt());
        return QVariant();
    });
    RegisterDocumentEntryExports();
    // A generated report printed with the current page's document.
    RegisterMenuOperation(QStringLiteral("PrintEntryDocumentFile"), [](const TMenuCall &call) {
        // A missing window or printing service is thrown as an error here, because the caller
        // asked for a print and must learn that there was none.
        TForm201 *form = g_instance;
        if (!form)
            throw mrl::Error(QStringLiteral("Окно ввода документов не открыто: отчет печатается с его документом"));
        auto *printing = dynamic_cast<TEntryPrinting *>(EntryServices().printing.get());
        if (!printing)
            throw mrl::InternalError(QStringLiteral("no entry printing"));
        printing->PrintWithReportFile(form->entry(), form->entry().currentPage(), true, call.args.value(0).toString());
        return QVariant();
    });
    // A second argument true: the register's header correction was refused
    // and the whole document is to be corrected.
    RegisterMenuOperation(QStringLiteral("CorrectDocFromRegister"), [](const TMenuCall &call) {
        // The mark travels through the shared load state to LoadDocument. It is cleared afterwards
        // as well, since a refused correction returns before anything has consumed it.
        DocLoadState().headerCorrection = call.args.value(1).toBool();
        const bool loaded = CorrectDocFromRegister(call.args.value(0).toInt());
        DocLoadState().headerCorrection = false;
        return QVariant(loaded);
    });
    RegisterDocLoad();
    RegisterDocTemplatesWindow();
    InstallDocTemplateEntry();
    SetRightsQuestion([](const QString &code) { return IsFunctionAllowed(code); });
    // A setting that cannot be read counts as empty.
    SetScOpersSource([] {
        try {
            return ReadUserConfig(GetFreeDatabase(), QStringLiteral("ScOpers"));
        } catch (const mrl::Error &) {
            return QString();
        }
    });
    SetEntryPromptHandler(showPrompt);
    RegisterDocumentValueFunctions([] { return GetFreeDatabase(); });
    SetEntryPageSource([] {
        TForm201 *form = DocEntryInstance();
        const int page = form ? form->entry().currentPage() : -1;
        // With no window or no chosen page the value functions get an empty page.
        return page >= 0 ? EntryValuePage(form->entry(), page) : TValuePage();
    });
}

// Prints the packet set up for the counterparty without opening the menu. False means that no
// packet applies or none was chosen, and the button then opens the ordinary menu.
bool TForm201::printAutoPacket()
{
    const int page = m_entry.currentPage();
    const TSaveConfig specials = TSaveConfig::Create(DestWorkstation, QStringLiteral("Specials"));
    // The counterparty's name is the recipient on the outgoing and bill pages and the sender on
    // the others.
    const TPageHeader &h = m_entry.header(page);
    const QString key = PacketOrganisation({}, specials.ReadString(QStringLiteral("AutoMultPrnByOrg"), {}),
                                           m_entry.doc.values(page).OrgCode, page <= PageBill ? h.recipient : h.sender);
    if (key.isEmpty())
        return false;
    // the packet items as the menu shows them now
    emit m_printMenu->aboutToShow();
    QAction *multi = m_printMenu->findChild<QAction *>(QStringLiteral("NMDM_PRN"));
    if (!multi || !multi->menu())
        return false;
    // Filled side by side without separators, so that the index ChooseAutoPacket returns for a
    // name also picks its action.
    QList<QAction *> items;
    QStringList names;
    for (QAction *a : multi->menu()->actions())
        if (!a->isSeparator()) {
            items << a;
            names << a->text();
        }
    const int chosen = ChooseAutoPacket(names, key, specials.ReadString(QStringLiteral("AutoMultPrnByOrgDef"), {}), [] {
        return AskEntry({QString::fromUtf8(kPrintDefaultPacketText), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) ==
               AnswerYes;
    });
    if (chosen < 0)
        return false;
    items[chosen]->trigger();
    return true;
}

void TForm201::addStoredReportMenu()
{
    // The stored reports of places 2 + page, on the page's saved document.
    AddPlaceReportSubmenu(
        m_printMenu,
        [this] {
            // Pages 0 to 3 give places 2 to 5; with no page chosen the place is 0.
            const int page = m_entry.currentPage();
            return page >= 0 && page <= 3 ? 2 + page : 0;
        },
        [this] {
            // The ids are read when the report is asked for, so they belong to the page open at
            // that moment. The inner function keeps its own copy, as it can run after this one has
            // returned.
            const TSavedDocIds saved = SavedDocIdsOf(m_entry, m_entry.currentPage());
            return SavedDocumentParams(saved.id, [saved](int id) {
                return MakeReportParams({"ВводУник", id, "ВводУникКол", saved.count, "ВводУникСписок", saved.list,
                                         "УникНакл", id});
            });
        });
}

} // namespace tvrx
