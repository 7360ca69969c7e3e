/*
 * Builds the popup menus and toolbar buttons of the payment register and turns each command into
 * work on the payment under the cursor. Install runs once per window: it creates the actions from
 * the table, connects them by name, enables them by the login's rights and adds the contract
 * filter. Commands read the current row from the form's list, change the database through helper
 * procedures and then reopen the register so that the list shows the result. Grids report focus
 * and right clicks, so a command knows which of several grids it concerns. The chosen contract is
 * shared by all windows and copied into the model of each one.
 */
#include "tvrx_cs/registers/PaymentRegisterMenu.h"

#include "tvrx_cs/printforms/catalogue/StoredReports.h"

#include "tvrx_cs/registers/DocRegisterCommands.h"
#include "tvrx_cs/registers/PaidDocumentsPanes.h"
#include "tvrx_cs/registers/PaymentRegisterTools.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"
#include "tvrx_cs/registers/PaymentRowDelegate.h"
#include "tvrx_cs/registers/RegisterEntryItems.h"
#include "tvrx_cs/registers/RegisterSearch.h"
#include "tvrx_cs/dialogs/SearchWalk.h"
#include "tvrx_cs/registers/model/PaymentRegisterCommands.h"

#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"
#include "clientui/GridPrint.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "tvrx_cs/shell/FrmCbBox.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/MenuTree.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <map>

namespace tvrx {

namespace {

constexpr TMenuKind PayPopup = TMenuKind::Popup;

// clang-format off
constexpr TMenuItemDef kPaymentRegisterMenu[] = {
    {.name = "PopupMenu1", .kind = PayPopup},
    {.name = "N15", .caption = "Коррекция документа", .parent = "PopupMenu1", .shortcut = "F4"},
    {.name = "N17", .caption = "Удаление документа", .parent = "PopupMenu1", .shortcut = "Ctrl+Del"},
    {.name = "N23", .caption = "Отметка документа", .parent = "PopupMenu1", .shortcut = "Ctrl+0"},
    {.name = "N27", .caption = "Отметить все документы данного отбора", .parent = "PopupMenu1"},
    {.name = "N28", .caption = "Снять отметку со всех документов данного отбора", .parent = "PopupMenu1"},
    // Shown while an entries generator is installed.
    {.name = "nbuh", .caption = "Передать бух.операции для документа ", .parent = "PopupMenu1", .visible = false},
    {.name = "nallbuh", .caption = "Передать бух.операции для всех документов", .parent = "PopupMenu1", .visible = false},
    // Printing comes with the register printing.
    {.name = "N2", .caption = "Печать", .parent = "PopupMenu1", .shortcut = "F5"},
    {.name = "N3", .caption = "Поиск документа", .parent = "PopupMenu1", .shortcut = "F7"},
    {.name = "N5", .caption = "Сортировка реестра", .parent = "PopupMenu1", .kind = TMenuKind::Submenu},
    {.name = "N7", .caption = "По дате", .parent = "N5", .checkable = true, .group = 1},
    {.name = "N8", .caption = "По номеру", .parent = "N5", .checkable = true, .group = 1},
    {.name = "N26", .caption = "По организации", .parent = "N5", .checkable = true, .group = 1},
    {.name = "N1", .caption = "Настройка реестра", .parent = "PopupMenu1", .shortcut = "F8"},
    {.name = "N14", .caption = "График", .parent = "PopupMenu1", .shortcut = "Alt+G"},
    {.name = "N16", .caption = "Обновление данных", .parent = "PopupMenu1", .shortcut = "Alt+F10"},
    {.name = "N29", .caption = "Сделать колонку невидимой", .parent = "PopupMenu1", .shortcut = "Ctrl+I"},
    {.name = "NFind", .caption = "Найти значение", .parent = "PopupMenu1", .shortcut = "Ctrl+F"},
    {.name = "NORDERBY", .caption = "Упорядочить по ", .parent = "PopupMenu1", .shortcut = "Ctrl+D"},
    {.name = "NProp", .caption = "Информация о записи", .parent = "PopupMenu1"},
    // The stored reports of places 20 + tab, filled when the menu opens.
    {.name = "NFastRep", .caption = "Печать отчета", .parent = "PopupMenu1", .visible = false},
    {.name = "PopupMenuCorr", .kind = PayPopup},
    {.name = "MenuItem1", .caption = "Коррекция", .parent = "PopupMenuCorr", .shortcut = "F4"},
    {.name = "N24", .caption = "Удаление", .parent = "PopupMenuCorr", .shortcut = "Ctrl+Del"},
    {.name = "N18", .caption = "Отметить", .parent = "PopupMenuCorr", .shortcut = "Ctrl+0"},
    {.name = "PopupMenuPrint", .kind = PayPopup},
    {.name = "NPrintReestr", .caption = "Печать реестра", .parent = "PopupMenuPrint"},
    {.name = "NPRIntDoc", .caption = "Печать документа без просмотра", .parent = "PopupMenuPrint", .visible = false},
    {.name = "Nviewprintdoc", .caption = "Печать документа с просмотром", .parent = "PopupMenuPrint", .visible = false},
};
// clang-format on

// The state of the contract filter outlives the window.
TPaymentContractFilter &payContractState()
{
    // One instance for the whole process, made at the first call. A register opened later starts
    // with the contract chosen in an earlier one.
    static TPaymentContractFilter state;
    return state;
}

// The form is the QObject parent and deletes this object, so m_form stays valid for as long as the
// slots can run.
class TPaymentCommands : public QObject {
public:
    TPaymentCommands(TForm101 &form) : QObject(&form), m_form(form) {}

    void install(QBoxLayout *buttons);

private:
    mrl::data::SqlDataSet &rows() const { return m_form.listData(); }
    // True when the list is closed, has no rows or has no current row. The tests run in this
    // order, so a closed dataset is not asked for its rows.
    bool empty() const { return !rows().isActive() || rows().rowCount() == 0 || rows().currentRow() < 0; }
    // Gives a null QVariant when there is no current row or the list has no such column. Callers
    // then read 0 from toInt and false from toBool, so commands that need a real payment test
    // empty() first.
    QVariant value(const char *column) const
    {
        const mrl::data::Field *f = rows().findField(QString::fromLatin1(column));
        return empty() || !f ? QVariant() : f->value();
    }
    mrl::db::Database db() const { return m_form.model().database(); }
    // The result asks the form at each call instead of holding a copy of the rights, so it can be
    // handed on to the procedures that check them.
    TPaymentRights rights() const
    {
        return [this](const QString &code) { return m_form.allowed(code); };
    }
    // Finds an action by its object name anywhere below the form. The result is null for an
    // unknown name, and most callers use it unchecked, so a name changed in the table must be
    // changed in the calls too.
    QAction *item(const char *name) const { return m_form.findChild<QAction *>(QLatin1String(name)); }
    void watchGrid(mrl::ui::DataGrid *grid, QMenu *popup);
    bool eventFilter(QObject *watched, QEvent *event) override;

    void correct();
    void toggleMark();
    void markAll(bool value);
    void remove();
    void refresh();
    void chooseContract();
    void showMark();
    mrl::ui::DataGrid *activeGrid() const;

    TForm101 &m_form;
    TPaymentRegisterTools *m_tools = nullptr;
    // The grid that last took the focus or was right-clicked. It is kept when the focus moves on
    // to a button or menu, and QPointer makes it null if the grid is destroyed.
    QPointer<QWidget> m_activeGrid;
};

// The payment's own print form, the file named by the setting "Fileprintplt".
void printPaymentForm(bool preview)
{
    // The setting is read at each print. A name made of blanks counts as no form, and then nothing
    // is printed.
    const QString file = ProgramSettings().common.Fileprintplt.trimmed();
    if (file.isEmpty())
        return;
    RunReporting([&file, preview] { PrintFileFormPlain(file, preview); });
}

// The stored reports of places 20 + tab under "Печать отчета" of the popup,
// filled when the popup opens, and in the print popup after its own items.
void installPaymentReportMenu(TForm101 &form, QMenu *popup, QAction *item, QMenu *printMenu)
{
    // Pages 0 to 6 give places 20 to 26, so page 4 gives 24. A page outside that range gives 0. It
    // is a function because the page can change after the menu is built.
    const auto placeOf = [&form] {
        const int page = form.currentPage();
        return page >= 0 && page <= 6 ? 20 + page : 0;
    };
    // Collects the report parameters from the row that is current when it is called. The id is 0
    // when the list is closed, empty or without the key column.
    const auto params = [&form] {
        const mrl::data::DataSet &rows = form.listData();
        const mrl::data::Field *f = rows.findField(QStringLiteral("UNICUM_PLT"));
        const int id = rows.isActive() && !rows.isEmpty() && f ? f->value().toInt() : 0;
        return MakeReportParams({"РеестрПлатУник", id, "УникПлат", id, "РеестрПлатЗакл", form.currentPage()});
    };
    // The print popup has its own items already, so the reports are added behind them. The two
    // functions are passed on, not their present results.
    if (printMenu)
        AddPlaceReportItems(printMenu, placeOf, params);
    if (!item || !popup)
        return;
    auto *reports = new QMenu(popup);
    item->setMenu(reports);
    // The submenu is filled anew at each opening because the place follows the current page. The
    // functions are captured by value since this call has long returned by then.
    QObject::connect(popup, &QMenu::aboutToShow, reports, [item, reports, placeOf, params] {
        try {
            BuildPlaceReportMenu(reports, placeOf(), params);
            // The entry copies the visibility that the submenu's own action has after the build.
            item->setVisible(reports->menuAction()->isVisible());
        } catch (const mrl::Error &) {
            item->setVisible(false); // a catalogue that cannot be read offers nothing
        }
    });
}

void TPaymentCommands::install(QBoxLayout *buttons)
{
    // Made before the contract filter is added further down, since its constructor puts its own
    // items into the same settings menu first.
    m_tools = new TPaymentRegisterTools(m_form);
    TMenuTree tree;
    // The actions have to exist before the lookups by name that follow.
    tree.Build(nullptr, &m_form, PaymentRegisterMenuDefinition());
    QMenu *popup = tree.menu(QStringLiteral("PopupMenu1"));
    QMenu *corr = tree.menu(QStringLiteral("PopupMenuCorr"));
    installPaymentReportMenu(m_form, popup, tree.item(QStringLiteral("NFastRep")), tree.menu(QStringLiteral("PopupMenuPrint")));
    // Keyed by the names in the table. An item of the main popup and its twin in the correction
    // popup share one method, as N15 and MenuItem1 do. The printing and entries items are
    // connected separately below.
    const std::map<QString, std::function<void()>> handlers = {
        {QStringLiteral("N15"), [this] { correct(); }},          {QStringLiteral("MenuItem1"), [this] { correct(); }},
        {QStringLiteral("N17"), [this] { remove(); }},           {QStringLiteral("N24"), [this] { remove(); }},
        {QStringLiteral("N23"), [this] { toggleMark(); }},       {QStringLiteral("N18"), [this] { toggleMark(); }},
        {QStringLiteral("N27"), [this] { markAll(true); }},      {QStringLiteral("N28"), [this] { markAll(false); }},
        {QStringLiteral("N16"), [this] { refresh(); }},
        {QStringLiteral("N3"), [] { PopupSearchMenu(stPayRegister, QCursor::pos(), false); }},
        {QStringLiteral("N7"), [this] { m_tools->SetSort(0); }},   {QStringLiteral("N8"), [this] { m_tools->SetSort(1); }},
        {QStringLiteral("N26"), [this] { m_tools->SetSort(2); }},  {QStringLiteral("N1"), [this] { m_tools->OpenSettingsMenu(); }},
        {QStringLiteral("N14"), [this] { m_tools->ShowChart(); }},
        {QStringLiteral("N29"), [this] { m_tools->HideSelectedColumn(activeGrid()); }},
        {QStringLiteral("NFind"), [this] { m_tools->FindValue(activeGrid()); }},
        {QStringLiteral("NORDERBY"), [this] { m_tools->OrderBySelected(); }},
        {QStringLiteral("NProp"), [this] { m_tools->ShowProperties(activeGrid()); }},
    };
    // With a payment form the print keys offer it beside the register; without one they print the register.
    const bool documentForm = !ProgramSettings().common.Fileprintplt.trimmed().isEmpty();
    for (const char *name : {"NPRIntDoc", "Nviewprintdoc"})
        item(name)->setVisible(documentForm);
    QMenu *printMenu = tree.menu(QStringLiteral("PopupMenuPrint"));
    // Shared by the menu item N2 and the print button. Direct printing triggers the register item
    // itself, so both ways run the same slot.
    const auto print = [this, printMenu] {
        if (item("NPRIntDoc")->isVisible())
            printMenu->popup(QCursor::pos());
        else
            item("NPrintReestr")->trigger();
    };
    // The header lines are gathered at the moment of printing, so they carry the totals and
    // currency shown then.
    connect(item("NPrintReestr"), &QAction::triggered, this, [this] {
        RunReporting([this] {
            PrintDBGrid(m_form.list(), QStringLiteral("Print:ReestrPlat"), m_form.windowTitle(),
                        PaymentRegisterPrintLines(PaymentRegisterPrintHeaderOf(m_form)));
        });
    });
    connect(item("NPRIntDoc"), &QAction::triggered, this, [] { printPaymentForm(false); });
    connect(item("Nviewprintdoc"), &QAction::triggered, this, [] { printPaymentForm(true); });
    connect(item("N2"), &QAction::triggered, this, print);
    auto *printButton = new QToolButton;
    printButton->setObjectName(QStringLiteral("ButtonPrint"));
    printButton->setText(QStringLiteral("Печать"));
    connect(printButton, &QToolButton::clicked, this, print);
    if (buttons)
        buttons->addWidget(printButton);

    // The handler is copied into the slot because the map ends with this method. The slot is also
    // the place where a platform error stops: it becomes a beep and a message, since an exception
    // must not pass through Qt's signal delivery.
    for (const auto &[name, handler] : handlers)
        connect(tree.item(name), &QAction::triggered, this, [this, handler] {
            try {
                handler();
            } catch (const mrl::Error &e) {
                BeepAlarm();
                MessageDlg(e.message(), TMsgKind::Error, QMessageBox::Ok);
            }
        });

    // Database, id and page are passed as functions, so they can be read when an item is used.
    // Without a current row the id is 0.
    ConnectRegisterEntryItems(item("nbuh"), item("nallbuh"), &m_form,
                              {.database = [this] { return db(); },
                               .currentId = [this] { return value("UNICUM_PLT").toInt(); },
                               .page = [this] { return m_form.currentPage(); },
                               .selectionWord = "платежных",
                               .documentMode = 2,
                               .selectionMode = 5});

    // The rights are read here once to enable the items. Deletion hands rights() on again when it
    // runs.
    const bool deletes = m_form.allowed(QStringLiteral("DELETE_PLATDOC"));
    const TPaymentMarkItems marks = PaymentMarkItemsEnabled(rights());
    for (const char *name : {"N17", "N24"})
        item(name)->setEnabled(deletes);
    // Marking and unmarking are separate rights: the two toggles and "mark all" follow the first,
    // and N28 follows the second.
    for (const char *name : {"N23", "N18", "N27"})
        item(name)->setEnabled(marks.mark);
    item("N28")->setEnabled(marks.unmark);

    // The popup's keys work in the window; those of "Корр" only in its open menu.
    for (QAction *a : popup->actions())
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Both popups use F4, Ctrl+Del and Ctrl+0. If both sets were active in the window, Qt would
    // find the keys ambiguous and trigger neither action.
    for (QAction *a : corr->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
    // A widget shortcut works through the widgets that the action was added to. Without this call
    // the keys would have only the closed popup to belong to and would not work from the grids.
    m_form.addActions(popup->actions());

    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("ButtonCorr"));
    button->setText(QStringLiteral("Корр"));
    // A click opens the menu at once, as the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(corr);
    if (buttons)
        buttons->addWidget(button);
    auto *search = new QToolButton;
    search->setObjectName(QStringLiteral("Button3"));
    search->setText(QStringLiteral("Поиск"));
    // The button triggers the menu item, so the search has one handler and opens at the cursor in
    // both cases.
    connect(search, &QToolButton::clicked, item("N3"), &QAction::trigger);
    if (buttons)
        buttons->addWidget(search);

    TPaymentRowDelegate::Install(m_form.list())->rules =
        new TGridRowRules(m_form.list(), QStringLiteral("Платежных документов"), m_form.listData().database());
    watchGrid(m_form.list(), popup);
    watchGrid(m_form.paidGoodsPane(), popup);
    // The panes of paid documents may be absent, and then only the list and the paid goods are
    // watched.
    if (TPaidDocumentsPanes *panes = m_form.paidDocuments()) {
        watchGrid(panes->documentGrid(), popup);
        watchGrid(panes->linesGrid(), popup);
    }

    // The contract-number filter, usable only where contracts are linked.
    QAction *contract = m_form.settingsMenu()->addAction(QStringLiteral("Отбор по Ном. договора"));
    contract->setObjectName(QStringLiteral("NDog"));
    contract->setCheckable(true);
    // Where the table does not exist the item is hidden and the shared state is cleared. Otherwise
    // a contract chosen in an earlier window would be carried into this window's model with no
    // visible item to remove it.
    const bool links = db().catalogue().tableExists(QStringLiteral("CRM_DOGOVOR_SCLDOC"));
    contract->setVisible(links);
    if (!links)
        payContractState() = {};
    // Copied after the possible reset above, so the model and the check mark start from the same
    // state.
    m_form.model().contract = payContractState();
    contract->setChecked(!payContractState().text.isEmpty());
    // Connected to triggered and not to toggled, because setChecked emits only the latter. So
    // chooseContract can correct the check mark without calling itself again.
    connect(contract, &QAction::triggered, this, [this] { chooseContract(); });

    // The display hook sits on a field of the list, so it is set again after each opening and also
    // holds if the opening made new fields.
    connect(&m_form, &TForm101::registerOpened, this, [this] { showMark(); });
    connect(popup, &QMenu::aboutToShow, this, [this] { m_tools->PreparePopup(activeGrid()); });
    connect(popup, &QMenu::aboutToHide, this, [this] { m_tools->PopupClosed(); });
}

// Falls back to the payment list when no grid has been used yet or the last one is gone.
mrl::ui::DataGrid *TPaymentCommands::activeGrid() const
{
    auto *grid = qobject_cast<mrl::ui::DataGrid *>(m_activeGrid.data());
    return grid ? grid : m_form.list();
}

// Makes a grid known to the commands and gives it the shared popup. A null grid is accepted and
// skipped, so callers can pass a pane that may be missing.
void TPaymentCommands::watchGrid(mrl::ui::DataGrid *grid, QMenu *popup)
{
    if (!grid)
        return;
    grid->installEventFilter(this);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, popup] {
        // Set here as well as on focus, since a right click need not move the focus. It has to
        // come before the popup opens, because preparing the popup asks for the active grid.
        m_activeGrid = grid;
        popup->popup(QCursor::pos());
    });
}

// Only notes the focus and passes the event on, so the grid still handles it as usual. Losing the
// focus is ignored on purpose: the choice must outlast the click on a menu or button.
bool TPaymentCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        m_activeGrid = qobject_cast<QWidget *>(watched);
    return QObject::eventFilter(watched, event);
}

void TPaymentCommands::showMark()
{
    if (mrl::data::Field *mark = rows().findField(QStringLiteral("OTMETKA")))
        mark->setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
            return v.toBool() ? QStringLiteral("+") : QString();
        });
}

// Opens an editor for whatever the active grid shows: the goods document when one of the paid
// document grids is active, otherwise the payment of the current row. The payment path tests for a
// row, then the rights, and queries the database last.
void TPaymentCommands::correct()
{
    // On the paid document's panes the goods document is corrected.
    if (TPaidDocumentsPanes *panes = m_form.paidDocuments();
        panes && m_activeGrid && (m_activeGrid == panes->documentGrid() || m_activeGrid == panes->linesGrid())) {
        // A document id of 0 means that no document is current, which gives a beep. Either way the
        // method ends here and does not go on to the payment.
        if (const int doc = panes->currentDocument()) {
            TMenuCall call;
            call.form = MainForm();
            call.args = {doc};
            RunMenuOperation(QStringLiteral("CorrectDocFromRegister"), call);
        } else {
            BeepAlarm();
        }
        return;
    }
    if (empty()) {
        BeepAlarm();
        return;
    }
    // The refusal depends on the mark as the list shows it together with the login's rights.
    if (PaymentCorrectionRefusal(value("OTMETKA").toBool(), rights())) {
        ShowAccessDenied();
        return;
    }
    const int plt = value("UNICUM_PLT").toInt();
    // The two flags come from the table, not from the list. The query also finds out whether the
    // payment still exists, since it may have been deleted after the list was read.
    mrl::db::Query q(db(), QStringLiteral("SELECT TYPE_POR, NOT_NAL FROM SCL_PLAT WHERE UNICUM_PLT = :p"));
    q.bind("p", plt);
    q.exec();
    if (!q.next()) {
        MessageDlg(RecordGoneText(), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    // The arguments are the payment id, then TYPE_POR, then NOT_NAL, and their order matters. A
    // null flag is passed as false.
    RunMenuOperation(QStringLiteral("OpenPaymentForEdit"), {nullptr, nullptr, {plt, q.value(0).toBool(), q.value(1).toBool()}});
}

// Changes the mark in the database first and then writes the returned state into the current row.
// This avoids a reopening of the whole register for one cell.
void TPaymentCommands::toggleMark()
{
    if (empty()) {
        BeepAlarm();
        return;
    }
    const bool marked = TogglePaymentMark(db(), value("UNICUM_PLT").toInt(), value("OTMETKA").toBool());
    // The row shows the new mark without a reload.
    mrl::data::SqlDataSet &list = rows();
    mrl::data::Field &mark = list.fieldByName(QStringLiteral("OTMETKA"));
    // A strategy that is already set is kept. One installed here stays on the dataset for later
    // calls.
    if (!list.postStrategy())
        list.setPostStrategy(std::make_shared<mrl::data::PostHooks>());
    // Both the dataset and the field can refuse an edit, so both flags are saved, lifted for this
    // one change and put back afterwards.
    const bool readOnly = list.isReadOnly(), fieldReadOnly = mark.isReadOnly();
    list.setReadOnly(false);
    mark.setReadOnly(false);
    const QVariant old = mark.value();
    list.edit();
    // Keeps the kind of value the column already holds. With an old value of integer 0 and a new
    // mark the field gets 1, while a bool or null value gives true.
    mark.setValue(old.typeId() == QMetaType::Bool || old.isNull() ? QVariant(marked) : QVariant(marked ? 1 : 0));
    list.post();
    mark.setReadOnly(fieldReadOnly);
    list.setReadOnly(readOnly);
}

// Sets or clears the mark on the payments selected by the current filter and page. The parameter
// hides the method value() inside this body.
void TPaymentCommands::markAll(bool value)
{
    // The current tab's payments, as the list shows them.
    const TPaymentFilterInputs in = m_form.model().inputs();
    const mrl::db::SqlFilter f = BuildPaymentRegisterFilterSQL(in, m_form.currentPage(), 0);
    mrl::db::Params params;
    const QString keys = QStringLiteral("SELECT scl_plat.UNICUM_PLT FROM SCL_PLAT scl_plat") + f.joinText()
                         + f.whereClause(db().dialect(), params);
    // Any answer other than Ok counts as No, which includes closing the dialog.
    const auto confirm = [](const QString &question) {
        return MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok
                   ? TDeleteAnswer::Ok
                   : TDeleteAnswer::No;
    };
    // The list is read again only when the procedure reports success.
    if (MarkAllPayments(db(), keys, params, value, confirm))
        m_form.ReopenRegister();
}

// Gathers what is known about the payment, lets the deletion procedure ask and decide, then tells
// the other parts of the program about the changes and reopens the list.
void TPaymentCommands::remove()
{
    if (empty()) {
        BeepAlarm();
        return;
    }
    const int plt = value("UNICUM_PLT").toInt();
    TDeletedRecord record;
    record.kind = TDeletedKind::Payment;
    record.row.date = value("DATE_P_POR").toDate();
    // These two record whether the list has the column at all, not what it holds.
    record.row.showsAccounted = rows().findField(QStringLiteral("STND_UCHET")) != nullptr;
    record.row.showsRoubles = rows().findField(QStringLiteral("VALUTROUBL")) != nullptr;
    // Read from the table because the list may lack these columns. If the row is gone the flags
    // keep their defaults, and the procedure is still called and decides the outcome.
    mrl::db::Query q(db(), QStringLiteral("SELECT TYPE_POR, NOT_NAL, STND_UCHET, VALUTROUBL FROM SCL_PLAT WHERE UNICUM_PLT = :p"));
    q.bind("p", plt);
    q.exec();
    if (q.next()) {
        record.receipt = q.value(0).toBool();
        record.bank = q.value(1).toBool();
        record.accounted = q.value(2).toBool();
        record.roubles = q.value(3).toBool();
    }
    const TDeleteOutcome done =
        DeletePaymentFromRegister(db(), plt, rights(), RegisterDeleteSettings(rights()), record, RegisterDeleteDialogs());
    // Sent before the reopening and without regard to done.deleted: whatever the procedure listed
    // as changed is announced.
    for (const TChangeToSend &c : done.changes)
        NotifyDataChanged(c.kind, c.ids, c.subKind, c.lowDate, c.highDate, c.flags);
    if (done.deleted)
        m_form.ReopenRegister();
}

// Reads the register again and returns to the same payment. The id is taken first, because
// reopening replaces the rows.
void TPaymentCommands::refresh()
{
    const QVariant plt = value("UNICUM_PLT");
    QLabel *notice = m_form.changePanel();
    notice->setText(QStringLiteral("Подождите, идет обновление данных реестра"));
    notice->show();
    // Paints at once. The reopening below keeps the event loop waiting, so an ordinary update
    // would come too late to be seen.
    notice->repaint();
    const bool reopened = m_form.ReopenRegister();
    // The same panel carries the notice about outside changes, so its usual text is put back
    // before it is hidden.
    notice->setText(QStringLiteral("Были изменения в реестре, обновление Alt+F10"));
    notice->hide();
    // The id is null when the list was empty before, and then there is nothing to look for.
    if (reopened && !plt.isNull())
        rows().locate(QStringLiteral("UNICUM_PLT"), plt);
}

// Asks for a contract number and ends in one of four ways: filter removed, dialog cancelled,
// number not understood, or new filter set. Only the first and the last reopen the register.
void TPaymentCommands::chooseContract()
{
    QAction *contract = item("NDog");
    TPaymentContractFilter &state = payContractState();
    // Brings the model and the check mark into line with the shared state. It is needed even after
    // a cancel, because the click has already flipped the check mark.
    const auto settle = [&] {
        m_form.model().contract = state;
        contract->setChecked(!state.text.isEmpty());
    };
    QStringList offered;
    mrl::db::Query q(db(), QStringLiteral("SELECT DISTINCT DS_DG_NUMBER, DS_DG_DOPNUMBER FROM CRM_DOGOVOR_SCLDOC"
                                          " WHERE DS_TYPE = 3 AND DS_DG_NUMBER IS NOT NULL"));
    q.exec();
    // Number 15 with the addition 2 is offered as "15/2", and with a null addition as "15".
    while (q.next())
        offered << q.value(0).toString() + (q.isNull(1) ? QString() : QStringLiteral("/") + q.value(1).toString().trimmed());
    // Sorted as text, so "10" comes before "9".
    offered.sort();
    QString text = state.text;
    bool apply = true;
    const bool given = AskComboFilterValue(QStringLiteral("Номер договора"), QStringLiteral("Введите номер договора"), text,
                                           apply, offered);
    // Tested before the answer itself, since switching the filter off is a choice and not a
    // cancel. The empty text unchecks the item, and the number becomes -1.
    if (!apply) {
        state = {};
        state.number = -1;
    } else if (!given) {
        settle();
        return;
    } else {
        QString error;
        // If the text cannot be parsed the earlier filter stays in force. The check mark is
        // corrected before the message is shown.
        const std::optional<TContractNumber> n = ParseContractNumber(text, &error);
        if (!n) {
            settle();
            MessageDlg(error, TMsgKind::Warning, QMessageBox::Ok);
            return;
        }
        state = {text, n->number, n->additional};
    }
    // The model must hold the new filter before the register is read again.
    settle();
    m_form.ReopenRegister();
}

} // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run.
std::span<const TMenuItemDef> PaymentRegisterMenuDefinition()
{
    return kPaymentRegisterMenu;
}

// The caption is the first line even when empty, and the others appear only when there is
// something to show. With totals and a currency but no taxes the result has three lines.
QStringList PaymentRegisterPrintLines(const TPaymentPrintHeader &h)
{
    QStringList lines{h.mainCaption};
    if (!h.totals.isEmpty())
        lines << h.totals;
    if (!h.taxes.isEmpty())
        lines << h.taxes;
    if (h.currencyShown)
        lines << QStringLiteral("Валюта ") + h.currencyCode + QStringLiteral(", ") + h.currencyText;
    return lines;
}

TPaymentPrintHeader PaymentRegisterPrintHeaderOf(const TForm101 &form)
{
    TPaymentPrintHeader h;
    if (const TForm512 *main = MainForm())
        h.mainCaption = main->windowTitle();
    // isVisibleTo asks whether the panel would show within the form. The answer is therefore the
    // same while the form itself is hidden, which isVisible would report as not shown.
    if (form.totalsPanel()->isVisibleTo(&form))
        h.totals = form.totalsPanel()->text();
    if (form.taxPanel()->isVisibleTo(&form))
        h.taxes = form.taxPanel()->text();
    const QWidget *currency = form.findChild<QWidget *>(QStringLiteral("PanelValut"));
    // This flag alone decides about the currency line. The code and the text are filled in either
    // case.
    h.currencyShown = currency && currency->isVisibleTo(&form);
    h.currencyCode = form.currencyBox()->currentText().trimmed();
    h.currencyText = form.currencyPanel()->text();
    return h;
}

void InstallPaymentRegisterCommands(TForm101 &form, QBoxLayout *buttons)
{
    (new TPaymentCommands(form))->install(buttons);
}

} // namespace tvrx
