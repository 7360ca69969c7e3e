/*
 * Drives the goods movement journal, a window with one grid that shows the filtered lines, the
 * card of one article on tab 6, or a report view built by a registered builder. Tab clicks, menu
 * items, the order box and outside changes lead to ReopenJournal, which picks the view from the
 * checked menu items and either runs a builder or lets openLines read the lines into a fresh data
 * set. The tab in force, the checked view items and the field looks are shared by nearly all
 * steps, so they must be set before a reopening. Set-up functions have to be registered before the
 * window is created, and the stored settings are applied on its first show, not in the
 * constructor.
 */
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/core/AccessMessages.h"
#include "tvrx_cs/registers/MiniReportView.h"
#include "client/UserCalcFields.h"
#include "tvrx_cs/catalogue/model/FilterGoodsChoice.h"
#include "tvrx_cs/registers/JournalCommands.h"

#include "client/ChangeRecord.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/PendingChanges.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Does not own the window. The constructor sets it, and the destructor clears it only if it still
// points to the dying window, so it is null while no journal exists.
TForm102 *g_journal = nullptr;

// Keys are lower case, because registration lowers the item name; a lookup must lower its name too
// or it finds nothing. Being a local static, the table exists from the first call, however early a
// view registers.
QHash<QString, TJournalViewBuilder> &journalViews()
{
    static QHash<QString, TJournalViewBuilder> views;
    return views;
}

// Run in order of registration by the constructor of each journal window.
QList<std::function<void(TForm102 &)>> &journalSetUps()
{
    static QList<std::function<void(TForm102 &)>> setUps;
    return setUps;
}

// These five exclude one another. onTabChange keeps their states in an array of five by position,
// so a sixth item would need a larger array there.
const char *const viewItems[] = {"N49", "N62", "NKart", "NorgOtchet", "N64"};

// The session's filter: the main window's items and values and the login's warehouses.
TJournalFilterInputs sessionJournalInputs(const mrl::db::Database &db, const IFilterMenu &menu)
{
    // The dialect, menu and values go in as addresses, not copies, so the result follows later
    // changes of the filter and must not outlive what it points to.
    TJournalFilterInputs in;
    in.dialect = &db.dialect();
    in.menu = &menu;
    in.values = &OtborValues();
    in.allWarehouses = Config().allWarehouses;
    in.warehouseIds = Config().warehouseIds;
    in.allowed = [](const QString &f) { return IsFunctionAllowed(f); };
    return in;
}

// Made once per main window: callers hold the reference across further calls.
IFilterMenu &sessionJournalMenu()
{
    // The QPointer turns null when its main window is destroyed. A new window is therefore noticed
    // even if it gets the old one's address, and the adapter is made again; references to the
    // earlier adapter end there.
    static std::unique_ptr<TFormFilterMenu> menu;
    static QPointer<TForm512> owner;
    TForm512 *main = MainForm();
    if (!main)
        return SessionFilterMenu();
    if (!menu || owner != main) {
        menu = std::make_unique<TFormFilterMenu>(*main);
        owner = main;
    }
    return *menu;
}

// Does nothing when there is no main window or it has no item of that name, so callers need not
// check.
void setMainItemChecked(const char *name, bool on)
{
    if (TForm512 *main = MainForm())
        if (QAction *item = main->menuItem(QString::fromLatin1(name)))
            main->SetMenuItemChecked(item, on);
}

void updateMainCaption()
{
    if (TForm512 *main = MainForm())
        UpdateFilterCaption(*main);
}

// The value is laid out as 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. The top byte is
// ignored.
QColor lookColour(quint32 rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// Colours of the journal's cells by kind and mark; zero sums blank off the lines view.
class JournalCellDelegate : public QStyledItemDelegate {
public:
    JournalCellDelegate(TForm102 &journal, QObject *parent) : QStyledItemDelegate(parent), m_journal(journal) {}

    // The journal decides the colours, so the selected and focused states are taken out of the
    // option; left in, the style would paint its own highlight over them. The focus still counts,
    // as an argument to cellLook.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // An option without a widget gives a null view here, and the cell then counts as not
        // focused.
        const auto *view = qobject_cast<const QAbstractItemView *>(opt.widget);
        const bool focused = view && view->currentIndex() == index;
        const TJournalCellLook look = m_journal.cellLook(index.row(), index.column(), focused);
        opt.state &= ~QStyle::State_Selected;
        opt.state &= ~QStyle::State_HasFocus;
        opt.backgroundBrush = lookColour(look.background);
        opt.palette.setColor(QPalette::Text, lookColour(look.text));
        if (look.blank)
            opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

private:
    TForm102 &m_journal;
};

} // namespace

// Null while no journal is open, which the menu operations use to tell an open journal from a
// closed one.
TForm102 *JournalWindow()
{
    return g_journal;
}

// A function registered while a journal is already open reaches only windows created later.
void RegisterJournalSetUp(std::function<void(TForm102 &journal)> setUp)
{
    journalSetUps().append(std::move(setUp));
}

namespace {

// What the journal opens on next: the view item On (the others off) and
// Page; a negative Page keeps the page unless it is a report's (above 5).
void writeJournalStart(const char *on, int page)
{
    // With On "N64" and Page 8, N64 is written as true, the other four as false, and Page as 8.
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, JournalSettingsSection);
    // One key differs in case from the callers' "NorgOtchet", so the comparison ignores case; a
    // case-sensitive one would switch all five items off for that view.
    for (const char *key : {"N49", "N62", "NKart", "NOrgOtchet", "N64"})
        cfg.WriteBool(QString::fromLatin1(key), qstricmp(key, on) == 0);
    // With a Page of -1 a stored 3 stays, while a stored 7 becomes 0, since a lines view cannot
    // start on a report's tab.
    if (page >= 0)
        cfg.WriteInteger(QStringLiteral("Page"), page);
    else if (cfg.ReadInteger(QStringLiteral("Page"), 0) > 5)
        cfg.WriteInteger(QStringLiteral("Page"), 0);
}

// A view of the journal from the main menu: a closed journal opens on it,
// an open one comes up and runs the view's own item.
TMenuOperation journalFromMainMenu(const char *view, int page)
{
    // The pointer is taken before the window is shown: afterwards a journal just created would
    // look as if it had been open all along. For the same reason the start settings are written
    // first, as the window applies them during its first show. The captured view name is a bare
    // pointer, so it must be a string literal.
    return [view, page](const TMenuCall &) {
        TForm102 *open = JournalWindow();
        if (!open)
            writeJournalStart(view, page);
        ShowStdChildForm(3);
        if (open)
            open->menuItem(QString::fromLatin1(view))->trigger();
        return QVariant();
    };
}

} // namespace

void RegisterMovementJournalWindow()
{
    RegisterChildClass(TForm102::staticMetaObject, [] { return new TForm102; });
    RegisterMiniReports();
    RegisterMenuOperation(QStringLiteral("N113"), journalFromMainMenu("N49", -1));
    // "Карточка складского учета товара": the journal on the goods card.
    RegisterMenuOperation(QStringLiteral("N26"), [](const TMenuCall &) {
        // An open journal ignores the start settings, so it is moved by its tab bar instead. That
        // way onTabChange still checks the rights and the article.
        TForm102 *open = JournalWindow();
        if (!open)
            writeJournalStart("NKart", 6);
        // A double quote cannot be compared: it becomes the one-character wildcard.
        TOtborValues &values = OtborValues();
        // An article such as 1/2" becomes 1/2_ and stops being exact, since a wildcard means
        // something only in a pattern match. A switch to tab 6 then asks for an article first,
        // because the card wants an exact one.
        if (values.Article.contains(QLatin1Char('"'))) {
            values.Article.replace(QLatin1Char('"'), QLatin1Char('_'));
            values.ArticleExact = false;
        }
        ShowStdChildForm(3);
        if (open)
            if (auto *tabs = open->findChild<QTabBar *>(QStringLiteral("TabbedNotebook1")))
                tabs->setCurrentIndex(6);
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("N34"), journalFromMainMenu("N64", 8));
    RegisterMenuOperation(QStringLiteral("N35"), journalFromMainMenu("NorgOtchet", 0));
}

// The case of the item name does not matter, and a second builder for the same item replaces the
// first.
void RegisterJournalView(const QString &item, TJournalViewBuilder builder)
{
    journalViews().insert(item.toLower(), std::move(builder));
}

// An unknown item is ignored. If the view still shows in an open journal, its next reopening finds
// no builder and ReopenJournal returns false.
void UnregisterJournalView(const QString &item)
{
    journalViews().remove(item.toLower());
}

// The steps depend on each other: services first, then the data set and widgets, then the menus,
// then the connections and set-up functions that use them. Only services the caller left out get
// the session's defaults, so a caller can replace them one by one.
TForm102::TForm102(Services services, QWidget *parent) : TMarelSave(parent), m_services(std::move(services))
{
    g_journal = this;
    setWindowTitle(QStringLiteral("Журнал движения товаров"));
    if (m_services.db.isNull())
        m_services.db = GetFreeDatabase();
    if (!m_services.filterMenu)
        m_services.filterMenu = []() -> IFilterMenu & { return sessionJournalMenu(); };
    if (!m_services.filterValues)
        m_services.filterValues = []() -> TOtborValues & { return OtborValues(); };
    if (!m_services.inputs) {
        // Must follow the defaults for the database and the menu, because both are copied into the
        // function. The copies let it work without referring to the window.
        const mrl::db::Database db = m_services.db;
        auto menu = m_services.filterMenu;
        m_services.inputs = [db, menu] { return sessionJournalInputs(db, menu()); };
    }
    if (!m_services.allowed)
        m_services.allowed = [](const QString &f) { return IsFunctionAllowed(f); };
    if (!m_services.showUchPrices)
        m_services.showUchPrices = [] { return CanShowUchPrices(); };
    if (!m_services.showBalls)
        m_services.showBalls = [](int n) { return CanShowBalls(n); };
    if (!m_services.chooseArticle)
        m_services.chooseArticle = [] {
            // The way to the dialog is chosen at call time: the common opener, else a dialog
            // registered under this name, else a message. Nothing is returned; chooseCardArticle
            // reads the outcome from the filter.
            TFilterServices &f = FilterServices();
            if (f.openDialog)
                f.openDialog(QStringLiteral("TSelTovarDlg"));
            else if (f.dialogs.contains(QStringLiteral("TSelTovarDlg")))
                f.dialogs.value(QStringLiteral("TSelTovarDlg"))();
            else
                ShowInfo(FunctionNotAvailableText());
        };

    // An empty statement is enough for the fields and the layout to exist before anything is read.
    // openLines replaces this data set with one that has a real statement.
    m_lines = std::make_unique<mrl::data::SqlDataSet>(m_services.db, QString());
    m_lines->setReadOnly(true);
    if (UserCalcTableExists(m_services.db))
        InitUserCalcFields(m_services.db, calccode::Journal, *m_lines);

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("TabbedNotebook1"));
    for (const QString &caption : JournalTabCaptions())
        m_tabs->addTab(caption);
    // The order matters: accountedMarker reads index 1 as accounted, 2 as unaccounted and anything
    // else as all.
    m_quick = new QTabBar;
    m_quick->setObjectName(QStringLiteral("TabSet1"));
    for (const char *caption : {"Все", "Учитываемые", "Неучитываемые"})
        m_quick->addTab(QString::fromUtf8(caption));
    m_quick->hide();
    layout->addWidget(m_tabs);
    layout->addWidget(m_quick);
    m_change = new QLabel(QStringLiteral("Были изменения в таблице, обновление Alt+F10"));
    m_change->setObjectName(QStringLiteral("PanelChange"));
    m_change->setStyleSheet(QStringLiteral("color: red"));
    m_change->hide();
    layout->addWidget(m_change);
    m_grid = new mrl::ui::DataGrid;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setItemDelegate(new JournalCellDelegate(*this, m_grid));
    m_grid->setDataSet(m_lines.get());
    layout->addWidget(m_grid, 1);

    auto *statusRow = new QHBoxLayout;
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("PanelStatus"));
    statusRow->addWidget(m_status, 1);
    const char *const hints[] = {"Сумма по оплаченным расходным накладным и счетам",
                                 "Сумма по неоплаченным счетам и расходным накладным",
                                 "Сумма по оплаченным приходным накладным", "Сумма по неоплаченным приходным накладным"};
    // The position ties things together: hint i and total text i both belong to label i, so the
    // two lists must keep the same order.
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel;
        m_labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        m_labels[i]->setToolTip(QString::fromUtf8(hints[i]));
        statusRow->addWidget(m_labels[i]);
    }
    layout->addLayout(statusRow);
    m_quantities = new QLabel;
    m_quantities->setObjectName(QStringLiteral("PanelNITOGKOLFAS"));
    m_quantities->hide();
    layout->addWidget(m_quantities);

    // The function-key panel, which the main menu shows and hides.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panelbut"));
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(QStringLiteral("Записей: "));
    m_count->setObjectName(QStringLiteral("Labelrecordcount"));
    m_count->hide();
    buttons->addWidget(m_count);
    buttons->addStretch(1);
    auto *search = new QPushButton(QStringLiteral("Поиск"));
    search->setObjectName(QStringLiteral("Button3"));
    m_order = new QComboBox;
    m_order->setObjectName(QStringLiteral("ComboBox1"));
    // Filled before its signal is connected below. The first entry moves the current index from -1
    // to 0, which would otherwise reach changeOrder in a half-built window.
    m_order->addItems(JournalOrderEntries());
    auto *form = new QPushButton(QStringLiteral("Форма"));
    form->setObjectName(QStringLiteral("Button5"));
    auto *report = new QPushButton(QStringLiteral("Отчет"));
    report->setObjectName(QStringLiteral("Button4"));
    auto *mark = new QPushButton(QStringLiteral("Отметка"));
    mark->setObjectName(QStringLiteral("ButtonOtmet"));
    mark->setToolTip(QStringLiteral("Отметка текущей записи журнала"));
    for (QWidget *w : std::initializer_list<QWidget *>{search, m_order, form, report, mark})
        buttons->addWidget(w);
    layout->addWidget(panel);
    setWidget(body);
    resize(900, 560);

    buildMenus();
    connect(report, &QPushButton::clicked, this, [this, report] { m_reportMenu->popup(report->mapToGlobal(QPoint(0, 0))); });
    // The commands on the lines come with their own part of the program.
    auto command = [this](const char *name) {
        // Registration is checked at the click, not here, so a command registered after the window
        // was built still works. The window itself is passed as a QObject pointer in the
        // arguments.
        return [this, name] {
            if (IsMenuOperationRegistered(QString::fromLatin1(name)))
                RunMenuOperation(QString::fromLatin1(name), {MainForm(), nullptr, {QVariant::fromValue<QObject *>(this)}});
            else
                notAvailable();
        };
    };
    connect(search, &QPushButton::clicked, this, command("JournalSearch"));
    connect(mark, &QPushButton::clicked, this, command("JournalMark"));
    connect(form, &QPushButton::clicked, this, [this] {
        if (m_services.allowed(QStringLiteral("ZAKRYTFORM")))
            m_formMenu->popup(QCursor::pos());
        else
            ShowAccessDenied();
    });
    connect(m_order, &QComboBox::currentIndexChanged, this, [this](int i) { changeOrder(i); });
    // A refused tab is undone by setting the bar back to m_tab, which onTabChange leaves at the
    // old value. With tab 2 shown and a refused click on 7, the bar returns to 2, and m_switching
    // keeps that return from being handled as another change.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int newTab) {
        if (m_switching)
            return;
        const bool allowed = onTabChange(newTab);
        if (!allowed) {
            m_switching = true;
            m_tabs->setCurrentIndex(m_tab);
            m_switching = false;
        }
    });
    connect(m_quick, &QTabBar::currentChanged, this, [this](int t) {
        if (m_switching)
            return;
        // Stored before the reopening, because accountedMarker reads this field and not the tab
        // bar.
        m_accountedTab = t;
        ReopenJournal(255);
    });

    // Creation: a stale notice of the journal's kind is old news.
    double low = 0, high = 0;
    quint32 flags = 0;
    TakePendingChange(18, 0, low, high, flags);
    setMainItemChecked("NJournal", true);
    // Each view item is paired with the main menu operation that opens the same view, so one right
    // governs both ways in.
    const std::pair<const char *, const char *> viewRights[] = {
        {"N62", "N25"}, {"NorgOtchet", "N35"}, {"N64", "N34"}, {"N49", "N113"}, {"NKart", "N26"}};
    for (const auto &[item, right] : viewRights)
        menuItem(QLatin1String(item))->setEnabled(m_services.allowed(QLatin1String(right)));
    // Asked once and kept for the window's life. It has to be known before rebuildFields, which
    // attaches the blanking of money only when it is set.
    m_hideMoney = !m_services.showUchPrices();
    // Run after the menus are built and before the settings are read, so items added here through
    // addMenuItem are there when the settings are applied.
    for (const auto &setUp : journalSetUps())
        setUp(*this);
    // Fills the field looks that visibleFields and rebuildFields read next; in the opposite order
    // no field would be found visible.
    ApplyStandardLayout(0);
    rebuildFields(JournalFetchedFields(visibleFields()));
    // The goods card needs one article: while it shows, the goods filter
    // dialog does not offer to remove the filter.
    GoodsFilterClearingBlocked() = [] {
        // The hook is global, so it goes through the global pointer and captures no window. It
        // answers true only for a visible journal with open lines, when the goods filter item is
        // off or the card shows.
        const TForm102 *j = g_journal;
        return j && j->isVisible() && j->m_lines->isActive()
            && (!j->m_services.filterMenu().IsChecked(QStringLiteral("N43")) || j->m_tab == 6);
    };    InstallJournalCommands(*this);
}

TForm102::~TForm102()
{
    // If a second journal was created meanwhile, the pointer and the hook belong to it, and the
    // older window must leave both alone.
    if (g_journal == this) {
        g_journal = nullptr;
        GoodsFilterClearingBlocked() = {};
    }
}

// The item can be found later by its name in any case. Handlers in this window listen to
// triggered, which setChecked does not send, so code may set check marks freely without causing a
// reopening.
QAction *TForm102::addItem(QMenu *menu, const char *name, const QString &caption, bool checkable, bool checked)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    a->setChecked(checked);
    m_items.insert(QString::fromLatin1(name).toLower(), a);
    return a;
}

void TForm102::buildMenus()
{
    m_reportMenu = new QMenu(this);
    m_reportMenu->setObjectName(QStringLiteral("PopupMenuOtchet"));
    QAction *lines = addItem(m_reportMenu, "N49", QStringLiteral("Журнал движения товаров"), true, true);
    QAction *mini = addItem(m_reportMenu, "N62", QStringLiteral("Мини-отчеты"), true);
    QAction *card = addItem(m_reportMenu, "NKart", QStringLiteral("Карточка учета товара"), true);
    QAction *org = addItem(m_reportMenu, "NorgOtchet", QStringLiteral("Отчет о взаимодействии с организациями"), true);
    QAction *move = addItem(m_reportMenu, "N64", QStringLiteral("Отчет о движении товарно-материальных ценностей"), true);
    m_reportMenu->addSeparator();
    addItem(m_reportMenu, "N30", QStringLiteral("Показывать итоговые значения или статус"), true, true);
    addItem(m_reportMenu, "NITOGKOLFAS", QStringLiteral("Показывать количество и фасовки"), true);
    addItem(m_reportMenu, "Nrecordcount", QStringLiteral("Показывать число записей"), true);
    addItem(m_reportMenu, "NUCH", QStringLiteral("Показывать быстрый отбор по учитываемым"), true);
    addItem(m_reportMenu, "Nshowdoc", QStringLiteral("Показывать документ для товара из журнала"), true, true);
    QAction *refresh = addItem(m_reportMenu, "N32", QStringLiteral("Обновление  таблицы"), false);
    refresh->setShortcut(QKeySequence(QStringLiteral("Alt+F10")));
    // The shortcut must work while the popup menu is closed, so the action is added to the window
    // as well.
    addAction(refresh);
    m_reportMenu->addSeparator();
    // Position i here is index i of the order box. A click only moves the box, whose signal runs
    // changeOrder, so the box and the menu share one path.
    const char *const orderItems[] = {"N40", "N42", "N43", "N44", "Nnom"};
    const QStringList orders = JournalOrderEntries();
    for (int i = 0; i < 5; ++i) {
        QAction *o = addItem(m_reportMenu, orderItems[i], orders[i], true, i == 0);
        connect(o, &QAction::triggered, this, [this, i] { m_order->setCurrentIndex(i); });
    }
    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("PopupMenuJournal"));
    buildFormMenu();

    // The view item is set first because ReopenJournal chooses the view by it. Tabs 0 to 5 are
    // read again in place; from the card or a report the journal goes to tab 0.
    connect(lines, &QAction::triggered, this, [this] {
        setViewItem("N49");
        if (m_tab <= 5)
            ReopenJournal(255);
        else
            switchTab(0);
    });
    // The click has already toggled the check mark, so it is put back to match the tab in force; a
    // successful switch checks it later. On the card itself the click asks for another article.
    connect(card, &QAction::triggered, this, [this] {
        menuItem(QStringLiteral("NKart"))->setChecked(m_tab == 6);
        if (m_tab == 6) {
            if (chooseCardArticle())
                ReopenJournal(6);
        } else {
            switchTab(6);
        }
    });
    for (QAction *view : {mini, org, move})
        connect(view, &QAction::triggered, this, [this, view] {
            // Undoes the toggle of the click, so the mark appears only once a builder has reported
            // success.
            view->setChecked(false);
            const QString name = view->objectName();
            if (!journalViews().contains(name.toLower())) {
                notAvailable();
                return;
            }
            if (name == QLatin1String("N62"))
                m_miniReportMode = true;
            if (journalViews().value(name.toLower())(*this, m_tab)) {
                setViewItem(name.toLatin1().constData());
                // The report views move the tab bar to their own tab.
                m_tab = m_tabs->currentIndex();
            }
        });
    connect(menuItem(QStringLiteral("N30")), &QAction::triggered, this, [this](bool on) {
        m_status->setVisible(on);
        for (QLabel *l : m_labels)
            l->setVisible(on);
        showTotals(m_tab);
    });
    connect(menuItem(QStringLiteral("NITOGKOLFAS")), &QAction::triggered, this, [this] { ReopenJournal(255); });
    connect(menuItem(QStringLiteral("Nrecordcount")), &QAction::triggered, this, [this] { updateRecordCount(); });
    connect(menuItem(QStringLiteral("NUCH")), &QAction::triggered, this, [this](bool on) {
        m_quick->setVisible(on && m_tab <= 6);
        if (!on) {
            // Without the guard the quick tab's own handler would reopen the journal, and the call
            // below would read everything a second time.
            m_switching = true;
            m_quick->setCurrentIndex(0);
            m_switching = false;
            m_accountedTab = 0;
        }
        ReopenJournal(255);
    });
    connect(refresh, &QAction::triggered, this, [this] { Reload(); });
}

// Null for a name nobody added. The calls that use the result unchecked pass names that buildMenus
// adds.
QAction *TForm102::menuItem(const QString &name) const
{
    return m_items.value(name.toLower());
}

// The object name is the key, so it must be set before the call.
void TForm102::addMenuItem(QAction *item)
{
    m_items.insert(item->objectName().toLower(), item);
    // The settings read so far decide; an item they do not name keeps its state.
    for (auto it = m_settings.items.cbegin(); it != m_settings.items.cend(); ++it)
        if (it.key().compare(item->objectName(), Qt::CaseInsensitive) == 0) {
            item->setChecked(it.value());
            break;
        }
}

// Works for the options such as N30 and NUCH as well as for the views; an unknown item counts as
// unchecked.
bool TForm102::viewChecked(const char *name) const
{
    const QAction *a = menuItem(QLatin1String(name));
    return a && a->isChecked();
}

// Checks one view and clears the other four. The comparison respects case, so a name spelled
// differently from the list would clear all five.
void TForm102::setViewItem(const char *name)
{
    for (const char *item : viewItems)
        menuItem(QLatin1String(item))->setChecked(qstrcmp(item, name) == 0);
}

int TForm102::currentTab() const
{
    return m_tab;
}

// The bar sends no signal when its index stays the same, so that case calls onTabChange directly.
// Otherwise the signal is handled before setCurrentIndex returns, and since m_tab moves only on
// success, comparing it with the wanted tab gives the result.
bool TForm102::switchTab(int tab)
{
    if (tab == m_tab) {
        return onTabChange(tab);
    }
    m_tabs->setCurrentIndex(tab);
    return m_tab == tab;
}

void TForm102::notAvailable()
{
    ShowInfo(FunctionNotAvailableText());
}

// Built anew at each call, so every reopening works with the filter as it stands now.
TJournalFilterInputs TForm102::filterInputs() const
{
    TJournalFilterInputs in = m_services.inputs();
    return in;
}

// Asks isHidden and not isVisible, because a child counts as invisible while its window is not
// shown, even if nobody hid it. A hidden quick filter must not narrow the lines, so it gives all.
TAccountedQuick TForm102::accountedMarker() const
{
    if (!viewChecked("NUCH") || m_quick->isHidden())
        return TAccountedQuick::All;
    return m_accountedTab == 1 ? TAccountedQuick::Accounted
        : m_accountedTab == 2  ? TAccountedQuick::Unaccounted
                               : TAccountedQuick::All;
}

// The checked report views win over the tab, and 255 stands for the current tab. With N49 checked,
// 255 gives "Journal" on tab 3 and "ListTovar" on tab 6.
QString TForm102::GetSetupSectionName(int tab) const
{
    if (viewChecked("N62"))
        return QStringLiteral("SetMiniOtchet");
    if (viewChecked("NorgOtchet"))
        return QStringLiteral("SetOrgOtchet");
    if (viewChecked("N64"))
        return QStringLiteral("SetMoveOtchet");
    if (tab == 6 || (tab == 255 && m_tab == 6))
        return QStringLiteral("ListTovar");
    return QStringLiteral("Journal");
}

void TForm102::ApplyStandardLayout(int tab)
{
    if (tab == 255)
        tab = m_tab;
    // openLines compares this with the tab it opens, to see whether the step crosses between the
    // card and the lines.
    m_layoutTab = tab;
    // Fields the standard order does not name are appended, because rebuildFields creates only
    // what this list holds.
    m_fieldOrder = JournalStandardOrder();
    for (const TJournalFieldDef &d : JournalFieldDefs())
        if (!m_fieldOrder.contains(QLatin1String(d.name)))
            m_fieldOrder << QString::fromLatin1(d.name);
    const QSet<QString> visible = JournalStandardVisible(tab);
    for (const TJournalFieldDef &d : JournalFieldDefs()) {
        FieldLook &look = m_looks[QString::fromLatin1(d.name)];
        look.label = QString::fromUtf8(d.caption);
        look.visible = visible.contains(QLatin1String(d.name));
        look.tag = d.tag;
        // Zero means no width chosen, and rebuildFields then leaves the field's default.
        look.width = 0;
    }
    // These two columns belong to the card; on other tabs they carry the hidden tag.
    for (const char *n : {"KOLCH_PRIH", "KOLCH_RASH"})
        m_looks[QLatin1String(n)].tag = tab == 6 ? 0 : mrl::data::FieldTag::Hidden;
    // Has to come last, since the loop above sets visibility and tags without regard to rights.
    hideRestrictedFields();
}

// Only takes columns away, so it must run again after anything that fills the looks. For example,
// when showBalls(3) is false, MOVE_BALL3 becomes invisible and gets the hidden tag.
void TForm102::hideRestrictedFields()
{
    if (!m_services.showUchPrices()) {
        for (const char *n : {"SUM_UCHET", "SUM_UCVAL", "NADBAVKA", "FIX_UCHSUM"}) {
            m_looks[QLatin1String(n)].visible = false;
            m_looks[QLatin1String(n)].tag = mrl::data::FieldTag::Hidden;
        }
    }
    for (int n = 1; n <= 5; ++n)
        if (!m_services.showBalls(n)) {
            FieldLook &look = m_looks[QStringLiteral("MOVE_BALL%1").arg(n)];
            look.visible = false;
            look.tag = mrl::data::FieldTag::Hidden;
        }
}

// Also passed to the statement builder, so the shown columns influence what is fetched.
QSet<QString> TForm102::visibleFields() const
{
    QSet<QString> v;
    for (auto it = m_looks.cbegin(); it != m_looks.cend(); ++it)
        if (it->visible)
            v.insert(it.key());
    return v;
}

// Makes the fields of the current m_lines from the remembered order and looks. A name among the
// fetched ones becomes a data field and any other a calculated one, so a column exists even when
// the statement does not deliver it.
void TForm102::rebuildFields(const QSet<QString> &fetched)
{
    mrl::data::SqlDataSet &ds = *m_lines;
    // The user's widths go back into the layout before the fields are made anew.
    for (mrl::data::Field *f : ds.fields())
        if (m_looks.contains(f->name()))
            m_looks[f->name()].width = f->displayWidth();
    ds.clearFields();
    // Money a user without accounting prices may not see, on the lines that carry it.
    const bool opKindFetched = fetched.contains(QStringLiteral("VID_DOC"));
    for (const QString &name : m_fieldOrder) {
        const TJournalFieldDef *d = FindJournalField(name);
        // The order can hold user-calculated fields after rememberLooks; they have no definition
        // here and are added further down.
        if (!d)
            continue;
        mrl::data::Field &f = fetched.contains(name) ? ds.addField(name, d->type) : ds.addCalculatedField(name, d->type);
        const FieldLook &look = m_looks.value(name);
        f.setDisplayLabel(look.label);
        f.setVisible(look.visible);
        f.setTag(look.tag);
        if (look.width > 0)
            f.setDisplayWidth(look.width);
        else if (name == QLatin1String("TYPDOCM_PR"))
            f.setDisplayWidth(3); // one letter of the kind
        if (m_hideMoney
            && QStringList{"SUM_OPL", "SUMVAL_OPL", "SUM_PREDM", "CENA_PREDM", "SUM_VALUT", "VALUT_CENA"}.contains(name)) {
            // Captures the flag by value, as the handler runs long after this call. The sum is
            // blank for "П" that is not a return, for "Р" that is one, for "Б", for null, for the
            // operation kinds IsScOpersKind accepts, and for every line if the operation kind was
            // not fetched. So, with that kind fetched and not among those, an "Р" line shows its
            // sum until it is a return.
            f.setOnGetText([opKindFetched](const mrl::data::Field &field, const QVariant &value, bool) {
                const mrl::data::DataSet &set = field.dataSet();
                const mrl::data::Field *kindField = set.findField(QStringLiteral("TYPDOCM_PR"));
                const mrl::data::Field *returned = set.findField(QStringLiteral("VOZVRAT_PR"));
                const mrl::data::Field *opKind = set.findField(QStringLiteral("VID_DOC"));
                const QString kind = kindField ? kindField->value().toString() : QString();
                const bool ret = returned && returned->value().toBool();
                if ((kind == QStringLiteral("П") && !ret) || (kind == QStringLiteral("Р") && ret) || kind == QStringLiteral("Б")
                    || !opKindFetched
                    || (opKind && IsScOpersKind(opKind->value().toString())) || value.isNull())
                    return QString();
                return field.formatPlain(value);
            });
        }
    }
    // The user's calculated fields are made anew with the rest.
    for (mrl::data::Field *f : AddUserCalcFields(ds)) {
        const auto look = m_looks.constFind(f->name());
        if (look == m_looks.cend())
            continue;
        f->setVisible(look->visible);
        if (look->width > 0)
            f->setDisplayWidth(look->width);
    }
    SetFloatDisplayFormats(ds);
    // Hooks belong to the data set, and openLines makes a new one for each reading, so they are
    // attached here each time. They capture nothing and so do not depend on the window.
    ds.hooks.onCalcFields = [](mrl::data::DataSet &set) {
        CalcJournalLine(set, [](int id) { return Config().GetWarehouseName(id); });
    };
    ds.hooks.onLazyCalcFields = [](mrl::data::DataSet &set) { CalcUserFields(QStringLiteral("SCL_MOVE"), set, true); };
}

TJournalCellLook TForm102::cellLook(int row, int column, bool focused) const
{
    // The grid may show another part's data set without these fields. The kind is then empty and
    // the mark false, and a row or column out of range gets the default look.
    TJournalCellState c;
    const mrl::data::Field *f = m_grid->fieldAt(column);
    // The lines or a view of another part (the mini-report) shown in the grid.
    const mrl::data::DataSet *shown = m_grid->dataSet();
    if (!shown || row < 0 || row >= shown->rowCount() || !f)
        return {};
    const mrl::data::RowView view = shown->rowView(row);
    const mrl::data::Field *kind = shown->findField(QStringLiteral("TYPDOCM_PR"));
    const mrl::data::Field *mark = shown->findField(QStringLiteral("OTMETKA"));
    c.kind = kind ? view.value(*kind).toString() : QString();
    c.marked = mark && view.value(*mark).toBool();
    c.focused = focused;
    c.pokazotmet = ProgramSettings().common.pokazotmet;
    c.linesView = viewChecked("N49");
    c.miniReport = viewChecked("N62") && m_tab != 6;
    // Only a stored zero in a non-integer number counts: 0.00 does, while an integer 0, a null or
    // a calculated field does not.
    if (mrl::data::isNumericType(f->type()) && f->type() != mrl::data::FieldType::Integer) {
        const QVariant v = f->isCalculated() ? QVariant() : view.value(*f);
        c.zeroFloat = !v.isNull() && v.toDouble() == 0;
    }
    return JournalCellLook(c);
}

void TForm102::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    // Later shows keep the state the user left. Waiting for the first show lets every set-up
    // function add its menu items before the settings are applied.
    if (m_firstShow) {
        m_firstShow = false;
        restoreJournalSettings();
    }
}

// The reverse of rebuildFields: reads order, labels, widths and visibility back from the fields,
// so the next rebuild repeats them. User-calculated fields get an entry here too, which
// rebuildFields looks up.
void TForm102::rememberLooks()
{
    for (mrl::data::Field *f : m_lines->fields()) {
        FieldLook &look = m_looks[f->name()];
        look.visible = f->isVisible();
        look.label = f->displayLabel();
        look.width = f->displayWidth();
    }
    m_fieldOrder.clear();
    for (mrl::data::Field *f : m_lines->fields())
        m_fieldOrder << f->name();
}

bool TForm102::restoreLinesLayout(const QString &name)
{
    try {
        // A layout never saved changes nothing.
        RestoreGridLayout(m_lines.get(), name);
        // The restored layout is on the fields only, so it is copied into the looks, and then the
        // rights are applied, as a saved layout may show columns this user may not see. The fields
        // themselves follow at the next rebuildFields.
        rememberLooks();
        hideRestrictedFields();
        return true;
    } catch (const std::exception &) {
        ApplyStandardLayout(0); // an unreadable layout: the standard one
        return false;
    }
}

void TForm102::restoreJournalSettings()
{
    ApplyStandardLayout(6);
    ApplyStandardLayout(0);
    try {
        // The user's own layout of the lines; a layout never saved changes nothing.
        rebuildFields(JournalFetchedFields(visibleFields()));
    } catch (const std::exception &) {
    }
    restoreLinesLayout(GetSetupSectionName(0) + QLatin1Char('0'));
    // Loaded after the lines layout, so the section name above comes from the check marks in force
    // before the stored ones are applied.
    m_settings = LoadJournalSettings();
    for (const auto &[key, on] : JournalSettingKeys())
        if (QAction *a = menuItem(key); a && a->isCheckable())
            a->setChecked(m_settings.item(key));
    const bool status = m_settings.item(QStringLiteral("N30"));
    m_status->setVisible(status);
    for (QLabel *l : m_labels)
        l->setVisible(status);
    m_quantities->setVisible(m_settings.item(QStringLiteral("NITOGKOLFAS")));
    // Set before the box is moved, and the move is guarded, so restoring the order does not read
    // the lines on its own.
    m_journalOrder = m_settings.order;
    {
        m_switching = true;
        m_order->setCurrentIndex(m_journalOrder);
        m_switching = false;
    }
    m_quick->setVisible(viewChecked("NUCH"));
    // Views of other parts that are not there cannot be the start view.
    for (const char *item : {"N62", "NorgOtchet", "N64"})
        if (!journalViews().contains(QString::fromLatin1(item).toLower()))
            menuItem(QLatin1String(item))->setChecked(false);
    m_pendingTab = 255;
    // With a report view already checked, onTabChange accepts its tab without building anything,
    // so ReopenJournal must follow to build it. The other cases read within the one call.
    bool started = true;
    // A report view starts on its tab and is built there.
    if (viewChecked("NorgOtchet")) {
        started = switchTab(7);
        if (started)
            ReopenJournal(7);
    } else if (viewChecked("N64")) {
        started = switchTab(8);
        if (started)
            ReopenJournal(8);
    } else if (m_settings.page == m_tab)
        started = ReopenJournal(255);
    else
        started = switchTab(m_settings.page);
    // Cleared only after the first opening: until then SaveSettings writes none of the journal's
    // settings, and a refused tab closes the window.
    m_loadingSettings = false;
    if (!started)
        close();
}

// Reads the widgets and the current tab back into the settings; items that are missing or not
// checkable keep their stored value.
void TForm102::collectSettings()
{
    for (const auto &[key, on] : JournalSettingKeys())
        if (QAction *a = menuItem(key); a && a->isCheckable())
            m_settings.setItem(key, a->isChecked());
    m_settings.page = m_tab;
    m_settings.order = m_order->currentIndex();
}

void TForm102::SaveSettings()
{
    TMarelSave::SaveSettings();
    // Before the stored settings are applied the widgets hold defaults, and writing them would
    // overwrite what the user saved.
    if (m_loadingSettings)
        return;
    collectSettings();
    SaveJournalSettings(m_settings);
    // Other views can put their own data set in the grid, and saving then would store foreign
    // columns as the layout of the lines.
    if (viewChecked("N49")) {
        try {
            SaveGridLayout(*m_grid, GetSetupSectionName(255) + QLatin1Char('0'));
        } catch (const std::exception &) {
            // The settings are written; a layout store that fails keeps the last layout.
        }
    }
}

void TForm102::closeEvent(QCloseEvent *event)
{
    if (!m_services.allowed(QStringLiteral("NOTZAKROTCHET")))
        ShowCannotCloseWindow();
    setMainItemChecked("NJournal", false);
    TMarelSave::closeEvent(event);
}

void TForm102::changeOrder(int order)
{
    // Skips moves made by code, a choice of the order already in force, and the index -1 of a box
    // without a selection.
    if (m_switching || order == m_journalOrder || order < 0)
        return;
    // Must be stored before the reopening, since openLines passes it to the statement builder.
    // With order 2 the loop below leaves only the journal's own N43 checked.
    m_journalOrder = order;
    ReopenJournal(255);
    const char *const orderItems[] = {"N40", "N42", "N43", "N44", "Nnom"};
    for (int i = 0; i < 5; ++i)
        menuItem(QLatin1String(orderItems[i]))->setChecked(i == order);
}

// Asks for an exact article and tells whether one was taken. The exact flag is set before the
// dialog opens and goes back to its old value if the goods filter is off afterwards.
bool TForm102::chooseCardArticle()
{
    TOtborValues &v = m_services.filterValues();
    const bool oldExact = v.ArticleExact;
    v.ArticleExact = true;
    m_services.chooseArticle();
    IFilterMenu &menu = m_services.filterMenu();
    // This N43 is the goods item of the filter menu, not the journal's order item of the same
    // name.
    if (menu.IsChecked(QStringLiteral("N43"))) {
        // The card takes the article on its tab without the goods item.
        menu.SetChecked(QStringLiteral("N43"), false);
        setMainItemChecked("N43", false);
        setViewItem("NKart");
        return true;
    }
    v.ArticleExact = oldExact;
    return false;
}

// Holds or restores the quick filter, checks the rights, then opens what the tab stands for. The
// caller relies on m_tab keeping its old value after a refusal, because it puts the tab bar back
// to it.
bool TForm102::onTabChange(int newTab)
{
    // The quick filter follows the tabs 0 to 6.
    if (viewChecked("NUCH")) {
        const bool shown = newTab <= 6;
        // The quick choice is parked while a report shows. With quick tab 2 on tab 3, going to 7
        // stores 2 and filters by 0; going back to 1 restores 2. The held flag keeps a step from 7
        // to 8 from storing the 0 over it.
        if (!shown && !m_accountedHeld) {
            m_heldAccountedTab = m_accountedTab;
            m_accountedHeld = true;
            m_switching = true;
            m_quick->setCurrentIndex(0);
            m_switching = false;
            m_accountedTab = 0;
        } else if (shown && m_accountedHeld) {
            m_accountedTab = m_heldAccountedTab;
            m_accountedHeld = false;
            m_switching = true;
            m_quick->setCurrentIndex(m_accountedTab);
            m_switching = false;
        }
        m_quick->setVisible(shown);
    }
    const QString right = JournalTabRight(newTab, m_miniReportMode);
    if (!m_services.allowed(QStringLiteral("NJournal")) || !m_services.allowed(right)) {
        ShowInfo(QStringLiteral("Этот отчет Вам недоступен"));
        // Closing is queued so that the tab change and the first show, which may still be running,
        // can finish first.
        if (m_loadingSettings)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    // While set, a ReopenJournal(255) made during the change resolves to the new tab, although
    // m_tab may still hold the old one. It goes back to 255, meaning none, at the end.
    m_pendingTab = newTab;
    bool allowed = false;
    const IFilterMenu &menu = m_services.filterMenu();
    const TJournalFilterInputs in = filterInputs();
    if (newTab == 7 || newTab == 8) {
        // If the view's item is already checked, the view is taken as chosen and is not built
        // here; otherwise its builder decides, and the item is checked only on success.
        const char *item = newTab == 7 ? "NorgOtchet" : "N64";
        if (viewChecked(item)) {
            allowed = true;
        } else if (journalViews().contains(QString::fromLatin1(item).toLower())) {
            allowed = journalViews().value(QString::fromLatin1(item).toLower())(*this, newTab);
            if (allowed)
                setViewItem(item);
        } else {
            notAvailable();
        }
    } else if (newTab == 6 && (!menu.IsChecked(QStringLiteral("N43")) || !in.values->ArticleExact)) {
        // The card has no exact article yet, so the user is asked first. m_tab moves to 6 before
        // the reading and goes back if the reading fails.
        const int oldTab = m_tab;
        allowed = chooseCardArticle();
        if (allowed) {
            m_tab = 6;
            if (!ReopenJournal(6)) {
                m_tab = oldTab;
                allowed = false;
            }
        }
    } else {
        // ReopenJournal changes the check marks and the mini-report mode as it works, so both are
        // kept here and restored with the tab when it fails.
        bool kept[5];
        for (int i = 0; i < 5; ++i)
            kept[i] = viewChecked(viewItems[i]);
        const bool keptMini = m_miniReportMode;
        const int oldTab = m_tab;
        // Coming from the card or a report, the journal returns to the mini-report if that mode is
        // still on and its builder is registered, else to the lines. Moving among tabs 0 to 5 with
        // N62 checked leaves the view alone.
        if (newTab == 6)
            setViewItem("NKart");
        else if (m_tab >= 6 || !viewChecked("N62"))
            setViewItem(m_miniReportMode && journalViews().contains(QStringLiteral("n62")) ? "N62" : "N49");
        m_tab = newTab;
        allowed = ReopenJournal(newTab);
        if (!allowed) {
            for (int i = 0; i < 5; ++i)
                menuItem(QLatin1String(viewItems[i]))->setChecked(kept[i]);
            m_miniReportMode = keptMini;
            m_tab = oldTab;
        }
    }
    if (allowed)
        m_tab = newTab;
    m_pendingTab = 255;
    if (!allowed && m_loadingSettings)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return allowed;
}

// Reopens the view that the check marks and the tab call for; 255 means the current tab. Returns
// false if the reading or the builder failed.
bool TForm102::ReopenJournal(int tab)
{
    // Nothing is read while the window is minimized; WindowStateChanged makes up for it on
    // restoring.
    if (isMinimized()) {
        updateMainCaption();
        return true;
    }
    // A report tab whose view item is off falls back to 0. Otherwise a pending tab from 1 to 8
    // wins: with m_tab 2 and 7 pending the result is 7.
    if (tab == 255) {
        if ((m_tab == 7 && !viewChecked("NorgOtchet")) || (m_tab == 8 && !viewChecked("N64")))
            tab = 0;
        else
            tab = m_pendingTab >= 1 && m_pendingTab <= 8 ? m_pendingTab : m_tab;
    }
    // Decided before the lines are opened, because showTotals runs the quantities query only while
    // this panel is visible.
    m_quantities->setVisible(viewChecked("NITOGKOLFAS") && tab <= 6 && !viewChecked("N62"));
    updateMainCaption();
    menuItem(QStringLiteral("NKart"))->setChecked(tab == 6);
    if (tab == 6) {
        for (const char *item : {"N49", "N62", "NorgOtchet", "N64"})
            menuItem(QLatin1String(item))->setChecked(false);
    }
    // At least one view must stay checked, or nothing would tell what to show; the lines are the
    // fallback.
    bool any = false;
    for (const char *item : viewItems)
        any = any || viewChecked(item);
    if (!any)
        menuItem(QStringLiteral("N49"))->setChecked(true);
    m_change->hide();
    if (tab != 6 && !viewChecked("N49")) {
        for (const char *item : {"N62", "NorgOtchet", "N64"})
            if (viewChecked(item)) {
                const TJournalViewBuilder build = journalViews().value(QString::fromLatin1(item).toLower());
                // The remembered record number belongs to the lines, so a report drops it.
                m_returnRecNo = -1;
                return build ? build(*this, tab) : false;
            }
        return true;
    }
    // The card keeps the mode, so leaving it leads back to the mini-report; opening the lines on
    // another tab ends it.
    if (tab != 6)
        m_miniReportMode = false;
    const bool opened = openLines(tab);
    SetMarkButtonMode(true, tab);
    updateRecordCount();
    m_returnRecNo = -1;
    return opened;
}

// Reads the lines of a tab into a new data set and puts it in the grid. Errors are shown here and
// reported as false, which lets onTabChange return to the old tab.
bool TForm102::openLines(int tab)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, exceptions included.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    // -1 means an ordinary opening; any other value means a refresh, which keeps the columns as
    // they are. In an ordinary opening a step from tab 2 to 6 applies the standard layout, while
    // one from 2 to 3 does not.
    const int returnTo = m_returnRecNo;
    try {
        // The view: caption and the columns of the tab.
        if (tab == 6) {
            // The card switches these two filter items off, in the filter and in the main window.
            // It must happen before the filter inputs are gathered below.
            IFilterMenu &menu = m_services.filterMenu();
            for (const char *item : {"N44", "NPostav"}) {
                menu.SetChecked(QLatin1String(item), false);
                setMainItemChecked(item, false);
            }
        } else {
            setWindowTitle(JournalViewCaption(tab, m_accountedTab, viewChecked("NUCH")));
        }
        for (QLabel *l : m_labels)
            l->setVisible(tab != 6 && viewChecked("N30"));
        // The goods card and the lines have layouts of their own.
        if (returnTo == -1 && (tab == 6) != (m_layoutTab == 6))
            ApplyStandardLayout(tab);
        const TJournalFilterInputs in = filterInputs();
        TJournalStatement st = BuildJournalLinesSQL(in, tab, m_journalOrder, accountedMarker(), visibleFields());
        // The hook may change the statement, so it runs before anything is taken from it.
        if (onBeforeOpen)
            onBeforeOpen(st);
        // Lines that are the totals' own lines give the totals once read:
        // the filter runs once for both.
        const bool totalsFromLines = st.givesTotals && tab != 6 && viewChecked("N30") && viewChecked("N49");
        if (!totalsFromLines)
            showTotals(tab);
        // The new lines are read before the shown ones go, so a failure keeps them.
        auto fresh = std::make_unique<mrl::data::SqlDataSet>(m_services.db, st.sql);
        fresh->setReadOnly(true);
        // From here fresh holds the old lines, which the grid still shows. The swap comes before
        // rebuildFields, because that works on m_lines.
        std::swap(fresh, m_lines);
        rebuildFields(st.fetched);
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
            m_lines->setParam(it.key(), it.value());
        try {
            m_lines->open();
        } catch (...) {
            // Puts the old data set back, still attached to the grid, before the outer handler
            // shows the error.
            std::swap(fresh, m_lines);
            // The totals as the filter gives them, as when they came first.
            if (totalsFromLines)
                showTotals(tab);
            throw;
        }
        if (totalsFromLines) {
            const TJournalTotals totals = JournalTotalsOfLines(*m_lines);
            showTotals(tab, &totals);
        }
        // The grid must let go of the old data set before fresh.reset() destroys it.
        m_grid->setDataSet(m_lines.get());
        m_grid->show();
        fresh.reset();
        // Runs with the new lines in the grid but before the current row is chosen, so a row set
        // by the hook does not last.
        if (onAfterOpen)
            onAfterOpen();
        // A refresh goes back to the line it started from only if the setting asks for it;
        // otherwise the cursor goes to the last or first line like any opening.
        if (returnTo != -1 && ProgramSettings().common.Change_vozvrat) {
            m_lines->disableControls();
            m_lines->locate(QStringLiteral("RECNO"), returnTo);
            m_lines->enableControls();
        } else if (ProgramSettings().common.OPEN_LAST) {
            m_lines->last();
        } else {
            m_lines->first();
        }
        return true;
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

// Without fromLines the sums come from a query of their own. The card is handled first and ignores
// N30, since its window caption comes from the same totals.
void TForm102::showTotals(int tab, const TJournalTotals *fromLines)
{
    const TJournalFilterInputs in = filterInputs();
    const TAccountedQuick quick = accountedMarker();
    if (tab == 6) {
        const QString article = in.values->Article.trimmed();
        m_status->clear();
        try {
            TCardTotals t;
            if (GetCardTotals(m_services.db, in, tab, quick, t)) {
                setWindowTitle(CardCaption(article, t.name));
                m_status->setText(CardStatusText(t, m_services.showUchPrices()));
            } else {
                setWindowTitle(CardMissingCaption(article));
            }
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
        }
        return;
    }
    if (!viewChecked("N30") || !viewChecked("N49"))
        return;
    // Cleared before the query, so that sums of the previous filter do not stand beside the new
    // lines if it fails.
    for (QLabel *l : m_labels)
        l->clear();
    m_status->clear();
    try {
        setTotalsLabels(fromLines ? *fromLines : QueryJournalTotals(m_services.db, in, tab, quick));
    } catch (const std::exception &e) {
        // Sums of a failed query are no totals: the labels stay empty.
        ShowError(QString::fromUtf8(e.what()));
    }
    if (m_quantities->isVisible()) {
        m_quantities->clear();
        try {
            m_quantities->setText(QueryJournalQuantities(m_services.db, in, tab, quick));
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    }
}

void TForm102::setTotalsLabels(const TJournalTotals &totals)
{
    // The list must hold at least four texts, one for each label.
    const QStringList texts = JournalTotalsLabels(totals, viewChecked("N49"));
    for (int i = 0; i < 4; ++i) {
        m_labels[i]->setText(texts[i]);
        m_labels[i]->show();
    }
    m_status->clear();
}

void TForm102::updateRecordCount()
{
    const bool on = viewChecked("Nrecordcount");
    m_count->setVisible(on);
    if (on)
    {
        // The data set shown: the lines or a view another part put in the grid.
        const mrl::data::DataSet *shown = m_grid->dataSet() ? m_grid->dataSet() : m_lines.get();
        // A data set that is not open has no count, so a dash is shown instead.
        m_count->setText(QStringLiteral("Записей: ")
                         + (shown->isActive() ? QString::number(shown->recordCount()) : QStringLiteral("-")));
    }
}

void TForm102::Reload()
{
    m_change->setText(QStringLiteral("Подождите, идет обновление данных в таблице"));
    m_change->show();
    // Painted at once, because the reading below blocks the event loop and the notice would
    // otherwise appear too late.
    m_change->repaint();
    // Zero already marks a refresh for openLines, even when there is no current line to return to.
    // The number must be read now, as the reopening replaces the data set.
    m_returnRecNo = 0;
    if (viewChecked("N49") && m_lines->isActive() && !m_lines->isEmpty())
        m_returnRecNo = m_lines->fieldByName(QStringLiteral("RECNO")).value().toInt();
    ReopenJournal(255);
    m_change->hide();
    m_change->setText(QStringLiteral("Были изменения в таблице, обновление Alt+F10"));
}

// Filters a reported change in steps: the main filter with the change's flags and dates, then the
// tab. One that fails either step gives no notice and no reading.
void TForm102::RefreshChanges()
{
    double low = 0, high = 0;
    quint32 flags = 0;
    if (!TakePendingChange(18, 0, low, high, flags))
        return;
    const TJournalFilterInputs in = filterInputs();
    if (!MatchesMainFilter(*in.menu, *in.values, flags, FromOleDate(low).date(), FromOleDate(high).date()))
        return;
    if (!JournalTabTakesChange(m_tab, flags))
        return;
    const auto &common = ProgramSettings().common;
    // The lines reload by themselves only when both settings are on and the mini-report mode is
    // off; otherwise the red notice leaves the moment to the user.
    if (common.Change_Auto && common.bEventDoc && !m_miniReportMode)
        Reload();
    else {
        m_change->setText(QStringLiteral("Были изменения в таблице, обновление Alt+F10"));
        m_change->show();
    }
}

void TForm102::WindowStateChanged(int newState)
{
    Q_UNUSED(newState);
    // Restored from minimized: the reopenings it missed.
    const bool wasMinimized = m_minimized;
    // The previous state is kept in a field, so only the step from minimized to restored reopens
    // the journal; other state changes read nothing.
    m_minimized = isMinimized();
    if (wasMinimized && !m_minimized && !m_loadingSettings)
        ReopenJournal(255);
}

void TForm102::AfterChangedSclad()
{
    // The filter inputs are gathered anew in the reopening, so the changed warehouses need not be
    // passed along.
    ReopenJournal(255);
}

} // namespace tvrx
