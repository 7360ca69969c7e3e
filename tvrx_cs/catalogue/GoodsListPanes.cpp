/*
 * Shows up to three panes for a goods list: the lots of the current row, related goods on tabs,
 * and one extra view chosen by kind. Commands and saved settings set m_showLots, m_showDetail and
 * m_extraKind; updateLayout builds and shows the boxes from them, and the rebuild methods read the
 * rows. The grid entered last, kept in m_focusedTag, decides whether the goods, detail or lots row
 * is the master of the other panes. m_rebuilding mutes row signals while a pane is reread. Until
 * setDatabase has handed over a database, the rebuild methods read nothing.
 */
#include "tvrx_cs/catalogue/GoodsListPanes.h"

#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/GoodsRowColours.h"
#include "tvrx_cs/catalogue/SupplierArticlesGrid.h"
#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/catalogue/model/ProductMarks.h"

#include "tvrx_cs/catalogue/model/GoodsColumns.h"
#include "tvrx_cs/catalogue/model/GoodsTable.h"
#include "tvrx_cs/catalogue/model/SupplierOrderQueries.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/goodscard/model/ChainArticles.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/shell/ProgramRights.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "client/UserCalcFields.h"
#include "client/ProgramSettings.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <algorithm>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

namespace tvrx {

using mrl::data::Field;

namespace {

const char *const kJpgSection = "Jpg_Tovar";

// Order kinds by the supplier tab row's index.
const int kOrderTabKinds[] = {ExtraRequests, ExtraOrders, ExtraPlannedIncome, ExtraOverallOrder};

// A function-local static is created on first use, so SetChainArticleChooser may fill it before
// any pane exists. Until then it is an empty function, which addChainLink tests before calling.
ChainArticleChooser &chainArticleChooser()
{
    static ChainArticleChooser chooser;
    return chooser;
}

// The parent owns the grid but not the data set behind it, which is passed by address. Tags 0 and
// 13 match what setFocusedGrid receives for the lots and the detail grid; the extra grid also
// carries 0 but is not watched for focus.
mrl::ui::DataGrid *paneGrid(mrl::data::DataSet &ds, const char *name, int tag, QWidget *parent)
{
    auto *grid = new mrl::ui::DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setProperty("gridTag", tag);
    grid->setReadOnly(true);
    grid->setDataSet(&ds);
    return grid;
}

// Looks up each field by its upper-case name, first among the goods columns and then in the small
// kit table, so the case the query returned does not matter. A field found in neither keeps its
// own label.
void labelGoodsColumns(mrl::data::DataSet &ds)
{
    static const QHash<QString, QString> kit = {
        {"NUM_SPEC", "№ спец."}, {"IS_OPTION", "Альт."}, {"KOLCH", "Кол. в изд."}};
    for (Field *f : ds.fields()) {
        const QString name = f->name().toUpper();
        if (const GoodsColumn *c = FindGoodsColumn(name)) {
            f->setDisplayLabel(c->caption);
            if (c->numberKind)
                f->setTag(c->numberKind);
            f->setVisible(c->offered);
        } else if (kit.contains(name)) {
            f->setDisplayLabel(kit.value(name));
        }
        // Both stay in the row because lotsMaster reads them from it, but they are not for
        // display. The test comes after the column lookup, which may have made them visible.
        if (name == QLatin1String("SHOW_OSTATOK") || name == QLatin1String("ID_SCLAD"))
            f->setVisible(false);
        // Text width follows the field size, with 20 for an unknown size and a ceiling of 28: size
        // 10 gives 10, size 0 gives 20, size 60 gives 28.
        if (f->type() == mrl::data::FieldType::String)
            f->setDisplayWidth(std::min(f->size() > 0 ? f->size() : 20, 28));
    }
    SetFloatDisplayFormats(ds);
}

// The detail grid's layout of a tab: "STOthScl" and the tab's index, none for the first.
QString detailLayoutName(int tab)
{
    return tab > 0 ? QStringLiteral("STOthScl%1").arg(tab) : QStringLiteral("STOthScl");
}

} // namespace

// Makes empty boxes and the commands, no grids. The goods data set and grid stay the caller's;
// goodsGrid may be null, and then entering the goods is not noticed.
GoodsListPanes::GoodsListPanes(mrl::data::DataSet &goods, mrl::ui::DataGrid *goodsGrid, QWidget *parent)
    : QWidget(parent), m_goods(goods), m_goodsGrid(goodsGrid)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_split = new QSplitter(Qt::Vertical, this);
    layout->addWidget(m_split);

    // The boxes only: what is inside each is made when it is first shown or asked for.
    m_lotsBox = new QGroupBox(QStringLiteral(" Партии "), m_split);
    m_lotsBox->setObjectName(QStringLiteral("GroupBoxParty"));
    new QVBoxLayout(m_lotsBox);
    m_detailBox = new QWidget(m_split);
    (new QVBoxLayout(m_detailBox))->setContentsMargins(0, 0, 0, 0);
    m_extraBox = new QGroupBox(m_split);
    m_extraBox->setObjectName(QStringLiteral("GroupBoxSert"));
    new QVBoxLayout(m_extraBox);

    if (m_goodsGrid)
        m_goodsGrid->installEventFilter(this);
    // The detail row is master of the lots and the extra pane only while its grid was entered
    // last. Without the m_rebuilding test, row changes raised while m_detail is being reopened
    // would reread both panes for rows in passing.
    connect(&m_detail, &mrl::data::DataSet::currentRowChanged, this, [this] {
        if (m_focusedTag == 13 && !m_rebuilding)
            run([this] { rebuildLots(); rebuildExtra(); });
    });
    // A lot row is master of the extra pane alone, so the lots themselves are not reread.
    connect(&m_lots.dataSet(), &mrl::data::DataSet::currentRowChanged, this, [this] {
        if (m_focusedTag == 0 && !m_rebuilding)
            run([this] { rebuildExtra(); });
    });
    buildCommands();
    updateLayout();
}

// A non-null m_lotsGrid marks the pane as built, so repeated calls do nothing and the grid pointer
// stays the same. The colouring rules and the m_lotsGridMade callback follow at the end because
// both need the finished grid.
void GoodsListPanes::buildLotsPane()
{
    if (m_lotsGrid)
        return;
    auto *lotsLayout = m_lotsBox->layout();
    m_lotsMessage = new QLabel(m_lotsBox);
    m_lotsMessage->setObjectName(QStringLiteral("LabelPartyError"));
    m_lotsMessage->setWordWrap(true);
    m_lotsMessage->setStyleSheet(QStringLiteral("color: #a00000"));
    m_lotsMessage->hide();
    lotsLayout->addWidget(m_lotsMessage);
    m_lotsGrid = paneGrid(m_lots.dataSet(), "DBGridParty", 0, m_lotsBox);
    lotsLayout->addWidget(m_lotsGrid);
    // Made into a box that may be on screen already: shown now, not at the next event.
    m_lotsGrid->show();
    m_lotsGrid->installEventFilter(this);
    installLotsRules();
    if (m_lotsGridMade)
        m_lotsGridMade(m_lotsGrid);
}

// Grid and database can arrive in either order, so buildLotsPane and setDatabase both call this
// and the later one does the work. The flag keeps the rules from being installed twice on the one
// grid.
void GoodsListPanes::installLotsRules()
{
    // The user's colouring rules of the lots, once the database is known.
    if (m_lotsRulesInstalled || !m_lotsGrid || m_db.isNull())
        return;
    m_lotsRulesInstalled = true;
    TRowRulesDelegate::Install(m_lotsGrid, LotsRuleGrid, m_db);
}

// Holds a single callback; a new one replaces the former. It runs at once if the grid exists and
// from buildLotsPane otherwise, so the caller need not know whether the pane has been built.
void GoodsListPanes::onLotsGridMade(std::function<void(mrl::ui::DataGrid *)> made)
{
    m_lotsGridMade = std::move(made);
    if (m_lotsGrid && m_lotsGridMade)
        m_lotsGridMade(m_lotsGrid);
}

// Asking for the grid builds the pane even while it is switched off, so the result is not null.
// The other pane accessors work the same way.
mrl::ui::DataGrid *GoodsListPanes::lotsGrid()
{
    buildLotsPane();
    return m_lotsGrid;
}

QLabel *GoodsListPanes::lotsMessage()
{
    buildLotsPane();
    return m_lotsMessage;
}

// Built once, with m_tabs as the mark. Captions come from m_tabCaptions, so names that
// nameMarkTabs stored before the tabs existed are used here.
void GoodsListPanes::buildDetailPane()
{
    if (m_tabs)
        return;
    auto *detailLayout = m_detailBox->layout();
    m_tabs = new QTabBar(m_detailBox);
    m_tabs->setObjectName(QStringLiteral("TabSetOthScl"));
    m_tabs->setExpanding(false);
    for (int i = 0; i < int(m_tabCaptions.size()); ++i)
        m_tabs->setTabData(m_tabs->addTab(m_tabCaptions[i]), i);
    // Selected before currentChanged is connected below; otherwise building the pane would already
    // run changeDetailTab and read rows.
    m_tabs->setCurrentIndex(m_detailTab);
    detailLayout->addWidget(m_tabs);
    m_detailGrid = paneGrid(m_detail, "DBGridOthScl", 13, m_detailBox);
    detailLayout->addWidget(m_detailGrid);
    m_tabs->show();
    m_detailGrid->show();
    m_detailGrid->installEventFilter(this);
    auto *search = new QAction(QStringLiteral("Поиск"), m_detailGrid);
    search->setObjectName(QStringLiteral("NOthSclSearch"));
    connect(search, &QAction::triggered, this, [this] {
        if (m_detail.isActive())
            mrl::ui::SearchGrid(*m_detailGrid);
    });
    m_detailGrid->addAction(search);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { changeDetailTab(index); });
    if (!m_db.isNull())
        nameMarkTabs();
}

// m_detail still holds the old tab's fields at this point, so their layout must be saved under the
// old index before rebuildDetail clears them. The copy is needed because m_detailTab moves to the
// new index first.
void GoodsListPanes::changeDetailTab(int index)
{
    // The old tab's layout is kept when settings save themselves (none for tab 0).
    const int old = m_detailTab;
    m_detailTab = index;
    // A layout that cannot be kept does not keep the old tab's rows.
    run([this, old] {
        if (m_detail.isActive() && ProgramSettings().common.NAutoSave)
            SaveGridLayout(&m_detail, detailLayoutName(old));
    });
    run([this] { rebuildDetail(); });
}

QTabBar *GoodsListPanes::detailTabs()
{
    buildDetailPane();
    return m_tabs;
}

mrl::ui::DataGrid *GoodsListPanes::detailGrid()
{
    buildDetailPane();
    return m_detailGrid;
}

// Fills the extra box with everything it may show: the order tabs and m_extraGrid for the kinds
// read by SQL, the supplier articles grid and the chain grid. All are made together, so a non-null
// m_extraGrid means the others exist too, which showExtraWidgets relies on.
void GoodsListPanes::buildExtraPane()
{
    if (m_extraGrid)
        return;
    auto *extraLayout = m_extraBox->layout();
    m_ordersTabs = new QTabBar(m_extraBox);
    m_ordersTabs->setObjectName(QStringLiteral("TabSetZP"));
    m_ordersTabs->setExpanding(false);
    for (const char *caption : {"Заявки клиентов", "Заказы поставщикам", "Планируемый приход", "Общий заказ"})
        m_ordersTabs->addTab(QString::fromUtf8(caption));
    // tabBarClicked reports user clicks only, so showExtraWidgets can select the tab of the
    // current kind without starting showExtraPane again. A click beside the tabs gives -1, which
    // the range test drops.
    connect(m_ordersTabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index < 4)
            showExtraPane(kOrderTabKinds[index]);
    });
    extraLayout->addWidget(m_ordersTabs);
    // This grid gets no event filter: entering it leaves m_focusedTag alone, so the extra rows
    // keep the master they were read for.
    m_extraGrid = paneGrid(m_extra, "DBGridSert", 0, m_extraBox);
    extraLayout->addWidget(m_extraGrid);
    m_supplierGrid = new TSupplierArticlesGrid(m_db, m_extraBox);
    m_supplierGrid->hide();
    m_supplierGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *addRow = new QAction(QStringLiteral("Добавить"), m_supplierGrid);
    addRow->setObjectName(QStringLiteral("NAnalogAdd"));
    addRow->setShortcut(QKeySequence(Qt::Key_Insert));
    // The supplier and the chain grid use the same two key combinations. The widget context limits
    // each to the grid that has the focus, so they do not compete.
    addRow->setShortcutContext(Qt::WidgetShortcut);
    connect(addRow, &QAction::triggered, this, [this] { addSupplierArticle(); });
    auto *deleteRow = new QAction(QStringLiteral("Удалить"), m_supplierGrid);
    deleteRow->setObjectName(QStringLiteral("NAnalogDelete"));
    deleteRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    deleteRow->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteRow, &QAction::triggered, this, [this] { run([this] { m_supplierGrid->deleteCurrent(); }); });
    m_supplierGrid->addAction(addRow);
    m_supplierGrid->addAction(deleteRow);
    extraLayout->addWidget(m_supplierGrid);
    m_chainGrid = new mrl::ui::DataGrid(m_extraBox);
    m_chainGrid->setObjectName(QStringLiteral("DBGridExtArt"));
    m_chainGrid->setReadOnly(true);
    m_chainGrid->hide();
    // Without a module the grid stays unconnected until setDatabase creates one and attaches its
    // links.
    if (m_chainLinks)
        m_chainGrid->setDataSet(&m_chainLinks->links());
    auto *addLink = new QAction(QStringLiteral("Добавить"), m_chainGrid);
    addLink->setObjectName(QStringLiteral("NExtArtAdd"));
    addLink->setShortcut(QKeySequence(Qt::Key_Insert));
    addLink->setShortcutContext(Qt::WidgetShortcut);
    connect(addLink, &QAction::triggered, this, [this] { run([this] { addChainLink(); }); });
    auto *removeLink = new QAction(QStringLiteral("Удалить"), m_chainGrid);
    removeLink->setObjectName(QStringLiteral("NExtArtDelete"));
    removeLink->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    removeLink->setShortcutContext(Qt::WidgetShortcut);
    connect(removeLink, &QAction::triggered, this, [this] { run([this] { removeChainLink(); }); });
    m_chainGrid->addAction(addLink);
    m_chainGrid->addAction(removeLink);
    extraLayout->addWidget(m_chainGrid);
    showExtraWidgets();
}

mrl::ui::DataGrid *GoodsListPanes::extraGrid()
{
    buildExtraPane();
    return m_extraGrid;
}

TSupplierArticlesGrid *GoodsListPanes::supplierGrid()
{
    buildExtraPane();
    return m_supplierGrid;
}

mrl::ui::DataGrid *GoodsListPanes::chainGrid()
{
    buildExtraPane();
    return m_chainGrid;
}

GoodsListPanes::~GoodsListPanes()
{
    // The picture window is made without a parent widget, so Qt does not delete it with the panes.
    // A window already closed has left a null pointer here, which delete accepts.
    delete m_imageWindow;
}

// The first call goes through even with a null database, because m_chainLinks is still empty;
// later calls with the same database return before touching anything.
void GoodsListPanes::setDatabase(mrl::db::Database db)
{
    // Every rebuild of the list hands the database again: the panes keep
    // their data sets and grids while it is the same one.
    if (m_chainLinks && db == m_db)
        return;
    m_db = std::move(db);
    if (m_supplierGrid)
        m_supplierGrid->setDatabase(m_db);
    // The chain grid points at the links inside the old module. It is detached before the
    // assignment below destroys that module, or it would be left with a dangling data set.
    if (m_chainGrid)
        m_chainGrid->setDataSet(nullptr);
    m_chainLinks = std::make_unique<TArtExtDataModule>(m_db);
    if (m_chainGrid)
        m_chainGrid->setDataSet(&m_chainLinks->links());
    if (!m_db.isNull()) {
        installLotsRules();
        // The user's calculated fields are attached once, and only while the lots are closed. If
        // they are open now, the flag stays clear and the next change of database tries again.
        if (!m_lotsCalcAttached && !m_lots.dataSet().isActive()) {
            m_lotsCalcAttached = true;
            AttachUserCalcFields(m_db, calccode::Lots, m_lots.dataSet(), [] { return QStringLiteral("SCL_SROK"); });
        }
    }
    // The mark tabs take their kinds' names when the tabs are first made.
    if (m_tabs && !m_markTabsNamed && !m_db.isNull())
        nameMarkTabs();
}

// Puts the names stored in the database over the built-in captions of tabs 1 to 3; tab 0 keeps its
// own. The flag is set first, so setDatabase and updateFormMenu do not ask again, even when a name
// could not be read.
void GoodsListPanes::nameMarkTabs()
{
    m_markTabsNamed = true;
    const MarkKind kinds[] = {MarkKind::Attention, MarkKind::Substitutes, MarkKind::SameType};
    for (int i = 0; i < 3; ++i) {
        // Caught inside the loop, so one kind that cannot be read does not stop the other names.
        try {
            const QString name = MarkKindName(m_db, kinds[i]);
            if (name.trimmed().isEmpty())
                continue;
            // The caption is stored whether or not the tabs exist: buildDetailPane and the column
            // menu both read it from here. The offset skips tab 0, so Attention lands on tab 1.
            m_tabCaptions[std::size_t(i + 1)] = name.trimmed();
            if (m_tabs)
                m_tabs->setTabText(i + 1, name.trimmed());
        } catch (const mrl::Error &) {
            // The built-in names stay.
        }
    }
}

// Each tab has its own bit in the saved mask. With a mask of 4, binary 100, tab 2 takes all the
// user's warehouses and tab 1 only the chosen ones.
QList<int> GoodsListPanes::markTabWarehouses(int tab)
{
    return (m_marksShowAllScl >> tab) & 1 ? userWarehouses() : m_chosenWarehouses;
}

// Finds a command by its object name and returns null for an unknown one. The callers here use the
// result untested, so a name changed in buildCommands must be changed where it is asked for too.
QAction *GoodsListPanes::command(const QString &objectName) const
{
    for (QAction *a : m_commands)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

void GoodsListPanes::buildCommands()
{
    auto add = [this](const char *name, const char *caption, const char *shortcut, bool checkable) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        if (shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        // The shortcut works while the focus is in a widget the action was added to or in one of
        // its children, not in the whole program.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setCheckable(checkable);
        m_commands << a;
        return a;
    };
    // The handlers hang on triggered, which setChecked does not emit. That lets restoreSettings,
    // showLots and updateFormMenu set the ticks without running the commands.
    connect(add("NShowParty", "Показывать партии", "Alt+P", true), &QAction::triggered, this,
            [this](bool on) { showLots(on); });
    connect(add("NParty0", "    Партии с нулевым остатком", nullptr, true), &QAction::triggered, this, [this](bool on) {
        m_lotsOptions.party0 = on;
        run([this] { rebuildLots(); });
    });
    connect(add("NShowNoSv", "Не показывать с нулевым свободным", nullptr, true), &QAction::triggered, this,
            [this](bool on) { m_lotsOptions.showNoSv = on; }); // at the next opening of the lots
    // Without "SvParty0" the zero lots are a submenu of the actual and the free balance.
    connect(add("NNoFact0", "Не показывать с нулевым фактическим", nullptr, true), &QAction::triggered, this,
            [this](bool on) {
                // The same option as NParty0 with the sense reversed: ticking this one sets party0
                // to false. updateFormMenu brings both ticks back into line when the menu opens.
                m_lotsOptions.party0 = !on;
                run([this] { rebuildLots(); });
            });
    connect(add("NOthScl", "Товар на других складах", "Alt+S", true), &QAction::triggered, this,
            [this](bool on) { showDetail(on); });
    auto *dop = add("NDop", "Дополнительно", nullptr, false);
    auto *menu = new QMenu(this);
    const std::pair<const char *, int> kinds[] = {{"Сертификаты", ExtraCertificates},
                                                  {"Доп.цены", ExtraPrices},
                                                  {"Штрих-коды", ExtraBarCodes},
                                                  {"Приходы", ExtraReceipts},
                                                  {"Заказы поставщикам", ExtraOrders},
                                                  {"Артикулы поставщиков", ExtraSupplierArticles},
                                                  {"Товары торговых сетей", ExtraChainArticles},
                                                  {"Выключить", ExtraNone}};
    for (const auto &[caption, kind] : kinds) {
        auto *a = menu->addAction(QString::fromUtf8(caption));
        // The kind's number is part of the object name, and showExtraPane compares these names to
        // decide which item is ticked.
        a->setObjectName(QStringLiteral("NDop%1").arg(kind));
        a->setCheckable(kind != ExtraNone);
        // A structured binding cannot be captured directly in C++17, and the loop variable is gone
        // by the time of the click, so the kind is copied into the lambda.
        connect(a, &QAction::triggered, this, [this, kind = kind] { showExtraPane(kind); });
    }
    dop->setMenu(menu);
    connect(add("NShowImage", "Показ изображения товара", nullptr, true), &QAction::triggered, this,
            [this](bool on) { showImageWindow(on); });
}

// Runs work started from signals and commands and keeps its errors from travelling into Qt's event
// loop. An Abort ends the work silently, an Error is shown to the user, and other exceptions pass
// through.
void GoodsListPanes::run(const std::function<void()> &work)
{
    try {
        work();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Reads the saved choices into the members and the ticks. The updateLayout at the end shows the
// chosen boxes but reads no rows for them; those come with the next goodsRowChanged or
// goodsListRead.
void GoodsListPanes::restoreSettings()
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("SpravTovar:common"));
    m_lotsOptions.party0 = cfg.ReadBool(QStringLiteral("Party0"), true);
    m_lotsOptions.svParty0 = cfg.ReadBool(QStringLiteral("SvParty0"), true);
    m_lotsOptions.showNoSv = cfg.ReadBool(QStringLiteral("ShowNoSv"), false);
    m_lotsOptions.showNoSrok = cfg.ReadBool(QStringLiteral("ShowNoSrok"), false);
    m_lotsOptions.partOrder = cfg.ReadInteger(QStringLiteral("PartOrder"), 0);
    const int tab = cfg.ReadInteger(QStringLiteral("OSInd"), 0);
    // A stored index outside the captions falls back to the first tab, because m_tabCaptions is
    // later indexed with m_detailTab without a check.
    setDetailTab(tab >= 0 && tab < int(m_tabCaptions.size()) ? tab : 0);
    TSaveConfig jpg = TSaveConfig::Create(DestWorkstation, QString::fromLatin1(kJpgSection));
    m_jpgPath = jpg.ReadString(QStringLiteral("JpgPath"), QString());
    m_charArtc = jpg.ReadString(QStringLiteral("CharArtc"), QString());
    m_charJpg = jpg.ReadString(QStringLiteral("CharJpg"), QString());
    command(QStringLiteral("NParty0"))->setChecked(m_lotsOptions.party0);
    command(QStringLiteral("NShowNoSv"))->setChecked(m_lotsOptions.showNoSv);
    m_showLots = cfg.ReadBool(QStringLiteral("NeedParty"), false);
    m_showDetail = cfg.ReadBool(QStringLiteral("NeedOthScl"), false);
    const int kind = cfg.ReadInteger(QStringLiteral("NeedSert"), 0);
    // Only these four kinds are restored. Any other stored value, such as the supplier articles or
    // an order kind, becomes 0.
    m_extraKind = kind == ExtraCertificates || kind == ExtraPrices || kind == ExtraBarCodes || kind == ExtraReceipts ? kind : 0;
    m_marksShowAllScl = cfg.ReadInteger(QStringLiteral("STMarksShowAllScl"), 0);
    command(QStringLiteral("NDop"))->setEnabled(StartupSteps().IsFunctionAllowed(QStringLiteral("CanDopGrids")));
    command(QStringLiteral("NShowParty"))->setChecked(m_showLots);
    command(QStringLiteral("NOthScl"))->setChecked(m_showDetail);
    updateLayout();
}

void GoodsListPanes::saveSettings()
{
    // The layout goes through the extra pane's open data set, so this works only while m_extra is
    // still active.
    saveExtraLayout();
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("SpravTovar:common"));
    cfg.WriteBool(QStringLiteral("NeedParty"), m_showLots);
    cfg.WriteBool(QStringLiteral("NeedOthScl"), m_showDetail);
    cfg.WriteBool(QStringLiteral("Party0"), m_lotsOptions.party0);
    cfg.WriteBool(QStringLiteral("ShowNoSv"), m_lotsOptions.showNoSv);
    cfg.WriteInteger(QStringLiteral("OSInd"), m_detailTab);
    cfg.WriteInteger(QStringLiteral("NeedSert"), m_extraKind);
}

// Turns focus changes into the tag of the grid entered last: 11 for the goods, 13 for the detail,
// 0 for the lots. Grids not yet built are null and match nothing. The events are only observed and
// still reach their widgets.
bool GoodsListPanes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_goodsGrid)
            setFocusedGrid(11);
        else if (watched == m_detailGrid)
            setFocusedGrid(13);
        else if (watched == m_lotsGrid)
            setFocusedGrid(0);
    }
    if (watched == m_imageWindow && event->type() == QEvent::Close) {
        // The window is still handling its close event, so it is deleted later rather than at
        // once. Both pointers are cleared now, so showPicture stops using the label and the next
        // command makes a new window.
        m_imageWindow->deleteLater();
        m_imageWindow = nullptr;
        m_imageLabel = nullptr;
        command(QStringLiteral("NShowImage"))->setChecked(false);
    }
    return QWidget::eventFilter(watched, event);
}

// Does nothing when the same grid is entered again, so moving the focus away and back costs no
// query. m_focusedTag is set before the rebuilds, since they choose their master row by it.
void GoodsListPanes::setFocusedGrid(int tag)
{
    if (tag == m_focusedTag)
        return;
    const int before = m_focusedTag;
    m_focusedTag = tag;
    // Entering the lots makes the lot row master of the extra pane. The lots are not reread, which
    // would close the very set the user has just entered.
    if (tag == 0) {
        run([this] { rebuildExtra(); });
        return;
    }
    // The lots follow the goods or the detail row from now on.
    if (before != 0 || tag == 13)
        run([this] { rebuildLots(); rebuildExtra(); });
}

// Rereads the panes for a new goods row. The order matters: the lots may take their master from
// the detail row, and the extra pane from the detail or the lot row, so each is read after what it
// depends on.
void GoodsListPanes::goodsRowChanged()
{
    if (m_rebuilding)
        return;
    run([this] {
        // "Внимание!" lists every attention-marked article, whatever the goods row.
        const bool fixed = m_detailTab == int(DetailTab::Attention) && m_detail.isActive();
        if (!fixed)
            rebuildDetail();
        rebuildLots();
        rebuildExtra();
    });
    // Outside run, so the picture follows the goods row even when reading one of the panes has
    // failed.
    showPicture();
}

// Closing the detail first makes the test for the attention tab in goodsRowChanged fail, so that
// tab too is read again with a new goods list and not only on a change of tab.
void GoodsListPanes::goodsListRead()
{
    m_detail.close();
    goodsRowChanged();
}

// Gives the article and warehouse whose lots are to be shown. The detail row counts only if its
// grid was entered last and has rows; otherwise the goods row is used. Returns false with the
// arguments untouched when there is no row at all.
bool GoodsListPanes::lotsMaster(QString &article, int &warehouse, bool &keepsStock) const
{
    const mrl::data::DataSet &row = m_focusedTag == 13 && m_detail.isActive() && !m_detail.isEmpty()
                                        ? static_cast<const mrl::data::DataSet &>(m_detail)
                                        : m_goods;
    if (!row.isActive() || row.isEmpty())
        return false;
    article = row.fieldByName(QStringLiteral("COD_ARTIC")).asString();
    warehouse = row.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    const Field *keeps = row.findField(QStringLiteral("SHOW_OSTATOK"));
    // A missing or empty flag counts as keeping stock; only an explicit false turns it off.
    keepsStock = !keeps || keeps->isNull() || keeps->asBoolean();
    return true;
}

// Asks the database once and keeps the list. The flag is set only after the rows were read, so a
// failed call is repeated next time, while an empty answer is kept like any other.
QList<int> GoodsListPanes::userWarehouses()
{
    if (!m_haveUserWarehouses) {
        // The warehouses the user may see, as the warehouse chooser lists them.
        const mrl::db::ProcResult result = mrl::db::callProcedure(m_db, QStringLiteral("B_VIEW_SCLAD_GRP1"), {});
        const mrl::db::ResultTable &rows = result.resultSet();
        const int id = rows.indexOf(QStringLiteral("ID_SCLAD"));
        for (const QVariantList &row : rows.rows)
            m_userWarehouses << row.value(id).toInt();
        m_haveUserWarehouses = true;
    }
    return m_userWarehouses;
}

// Rereads the lots of the master row, or closes them when the pane is off, the database is missing
// or there is no master. The title is set before that test, so it names the right source even for
// an empty pane.
void GoodsListPanes::rebuildLots()
{
    QString article;
    int warehouse = 0;
    bool keepsStock = true;
    m_lotsBox->setTitle(m_focusedTag == 13 ? QStringLiteral(" Партии на других складах ") : QStringLiteral(" Партии "));
    if (!m_showLots || m_db.isNull() || !lotsMaster(article, warehouse, keepsStock)) {
        m_lots.close();
        return;
    }
    buildLotsPane();
    // Opening the set can move its current row; the flag keeps the row signal from rereading the
    // extra pane meanwhile. Callers that need the extra pane reread do it themselves afterwards.
    m_rebuilding = true;
    try {
        m_lotsOptions.archivedBills = GetTmpInterface(m_db) == -3;
        m_lots.open(m_db, m_lotsOptions, article, warehouse, keepsStock);
        for (const char *name : {"N3", "N4"})
            HideUchPriceField(m_lots.dataSet().fieldByName(QString::fromLatin1(name)));
        SetFloatDisplayFormats(m_lots.dataSet());
        m_lotsMessage->hide();
    } catch (const mrl::Error &e) {
        // The pane says why it is empty.
        m_lotsMessage->setText(e.message());
        m_lotsMessage->show();
    }
    m_rebuilding = false;
}

// Rereads the rows of the current detail tab for the goods row. The query is built from the
// columns visible in the goods list, then the calculated fields, hook, SQL and parameters are set
// in turn before the set is opened.
void GoodsListPanes::rebuildDetail()
{
    m_detail.close();
    if (!m_showDetail || m_db.isNull() || !m_goods.isActive() || m_goods.isEmpty())
        return;
    const auto tab = DetailTab(m_detailTab);
    QStringList visible;
    for (const Field *f : m_goods.fields())
        if (f->isVisible())
            visible << f->name();
    // The warehouse name is asked for even if the goods list hides it, because the rows here can
    // belong to different warehouses.
    if (!visible.contains(QStringLiteral("NAME_SCLAD")))
        visible << QStringLiteral("NAME_SCLAD");
    const int tabIndex = int(tab);
    // Tabs 1 to 3 filter by marks and warehouses through MarkDetailWhere; the other-warehouses tab
    // passes the user's warehouses instead.
    const bool marks = tabIndex >= 1 && tabIndex <= 3;
    const DetailQuery q =
        BuildDetailQuery(tab, visible, tab == DetailTab::OtherWarehouses ? userWarehouses() : QList<int>(), QString(),
                         marks ? MarkDetailWhere(tabIndex, markTabWarehouses(tabIndex)) : QString());
    m_rebuilding = true;
    // Clears the flag on every way out, including an exception from the query. A flag left set
    // would make goodsRowChanged return at once from then on.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_rebuilding};
    m_detail.clearFields();
    for (const QString &name : q.calculated) {
        const GoodsColumn *c = FindGoodsColumn(name);
        mrl::data::Field &f = m_detail.addCalculatedField(c->name, c->type, c->size);
        f.setVisible(true);
    }
    // Drops the hook of the previous query, which would otherwise still run when the new one has
    // no calculated columns.
    m_detail.hooks.onCalcFields = nullptr;
    if (!q.calculated.isEmpty()) {
        GoodsQuery keys;
        keys.keysSql = q.keysSql;
        keys.params = q.params;
        // The key query takes the same article and warehouse as the main query below, so the
        // prepared values belong to the rows that will be shown.
        keys.params.insert(QStringLiteral("COD_ARTIC"), m_goods.fieldByName(QStringLiteral("COD_ARTIC")).value());
        keys.params.insert(QStringLiteral("ID_SCLAD"), m_goods.fieldByName(QStringLiteral("ID_SCLAD")).value());
        m_detailValues.prepare(m_db, keys, QSet<QString>(q.calculated.cbegin(), q.calculated.cend()), {});
        m_detail.hooks.onCalcFields = [this](mrl::data::DataSet &ds) {
            CalcGoodsStockColumns(ds);
            m_detailValues.fill(ds);
        };
    }
    m_detail.setDatabase(m_db);
    m_detail.setSql(q.sql);
    m_detail.clearParams();
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
        m_detail.setParam(it.key(), it.value());
    // Set after the query's own parameters, so the goods row's values stand if the query carries
    // the same names.
    m_detail.setParam(QStringLiteral("COD_ARTIC"), m_goods.fieldByName(QStringLiteral("COD_ARTIC")).value());
    m_detail.setParam(QStringLiteral("ID_SCLAD"), m_goods.fieldByName(QStringLiteral("ID_SCLAD")).value());
    m_detail.open();
    // The calculated columns behind the fetched ones.
    for (const QString &name : q.calculated)
        m_detail.fieldByName(name).setIndex(int(m_detail.fields().size()) - 1);
    labelGoodsColumns(m_detail);
    RestoreGridLayout(&m_detail, detailLayoutName(m_detailTab));
}

// Saves under the kind the open rows were read for, not under m_extraKind, which may already name
// the next view. With nothing open or no layout kind it does nothing.
void GoodsListPanes::saveExtraLayout()
{
    if (m_extra.isActive() && m_extraLayoutKind != ExtraNone)
        SaveGridLayout(&m_extra, ExtraPaneLayout(m_extraLayoutKind));
}

// Reads the extra view for the current master row. Supplier articles and chain articles go to
// their own grids and return early; the other kinds run a query into m_extra. When the pane is off
// this returns at once, and showExtraPane has closed the set by then.
void GoodsListPanes::rebuildExtra()
{
    if (m_extraKind == ExtraNone || m_db.isNull())
        return;
    buildExtraPane();
    // Done before the close below, while the former kind's columns are still there to save.
    // Rereading the same kind saves nothing.
    if (m_extraLayoutKind != m_extraKind)
        saveExtraLayout();
    m_extra.close();
    // The master: the lot, the detail row or the goods row, by the grid entered last.
    QString article, lot;
    QVariant expiry;
    int warehouse = 0;
    bool keeps = true;
    // Only a lot as master supplies the lot and its expiry date; for a goods or detail row both
    // stay empty.
    if (m_focusedTag == 0 && m_lots.dataSet().isActive() && !m_lots.dataSet().isEmpty()) {
        auto &l = m_lots.dataSet();
        article = l.fieldByName(QStringLiteral("COD_ARTIC")).asString();
        warehouse = l.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
        lot = l.fieldByName(QStringLiteral("PARTIA")).asString();
        expiry = l.fieldByName(QStringLiteral("SROK")).value();
    } else if (!lotsMaster(article, warehouse, keeps)) {
        // With no master row the two special grids get an empty article, so they do not keep
        // showing the previous one's rows.
        if (m_extraKind == ExtraSupplierArticles)
            m_supplierGrid->setArticle(QString());
        if (m_extraKind == ExtraChainArticles && m_chainLinks)
            m_chainLinks->open(QString(), 0);
        return;
    }
    if (m_extraKind == ExtraSupplierArticles) {
        // m_extra holds no rows for this view; marking it so keeps saveExtraLayout from writing a
        // layout under the former kind.
        m_extraLayoutKind = ExtraNone;
        m_supplierGrid->setArticle(article);
        return;
    }
    if (m_extraKind == ExtraChainArticles) {
        m_extraLayoutKind = ExtraNone;
        if (m_chainLinks) {
            m_chainLinks->open(article, warehouse);
            RestoreGridLayout(&m_chainLinks->links(), ExtraPaneLayout(ExtraChainArticles));
        }
        return;
    }
    mrl::db::Params params;
    QHash<QString, QString> captions;
    if (ExtraPaneNeedsOrders(m_extraKind)) {
        SupplierOrderQuery q = BuildSupplierOrderQuery(m_extraKind, article);
        m_extra.setSql(q.sql);
        params = q.params;
        captions = q.captions;
    } else {
        ExtraQuery q = BuildExtraPaneQuery(m_extraKind, article, warehouse, lot, expiry);
        m_extra.setSql(q.sql);
        params = q.params;
        captions = q.captions;
    }
    // Shows the wait cursor until the method ends, also when the query throws.
    mrl::ui::WaitCursor wait;
    // Each kind returns different columns, so the fields of the previous query must go before the
    // new one is opened.
    m_extra.clearFields();
    m_extra.setDatabase(m_db);
    m_extra.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_extra.setParam(it.key(), it.value());
    m_extra.open();
    m_extraLayoutKind = m_extraKind;
    for (Field *f : m_extra.fields()) {
        // The caption is looked up in upper case first, then as the field is spelled. A field
        // without one stays in the data but is hidden, so a new column in a query appears only
        // once it has a caption.
        const QString caption = captions.value(f->name().toUpper(), captions.value(f->name()));
        f->setVisible(!caption.isEmpty());
        if (!caption.isEmpty())
            f->setDisplayLabel(caption);
        // The name decides the number format: PRICE anywhere, or SUM or CENA at the start, means a
        // rouble sum, and the rest are quantities. PRICE_IN is a sum, KOLCH a quantity.
        if (f->type() == mrl::data::FieldType::Float)
            f->setTag(f->name().contains(QStringLiteral("PRICE"), Qt::CaseInsensitive) ||
                              f->name().startsWith(QStringLiteral("SUM"), Qt::CaseInsensitive) ||
                              f->name().startsWith(QStringLiteral("CENA"), Qt::CaseInsensitive)
                          ? mrl::data::FieldTag::RoubleSum
                          : mrl::data::FieldTag::Quantity);
    }
    SetFloatDisplayFormats(m_extra);
    RestoreGridLayout(&m_extra, ExtraPaneLayout(m_extraKind));
}

// The flag must change first, since updateLayout and rebuildLots both read it. The rows are read
// after updateLayout has built and shown the pane.
void GoodsListPanes::showLots(bool on)
{
    m_showLots = on;
    command(QStringLiteral("NShowParty"))->setChecked(on);
    if (!on)
        m_lots.close();
    updateLayout();
    if (on)
        run([this] { rebuildLots(); });
}

// Works like showLots for the detail pane; closing the set when switched off also makes lotsMaster
// fall back to the goods row.
void GoodsListPanes::showDetail(bool on)
{
    m_showDetail = on;
    command(QStringLiteral("NOthScl"))->setChecked(on);
    if (!on)
        m_detail.close();
    updateLayout();
    if (on)
        run([this] { rebuildDetail(); });
}

// With a tab bar the change goes through its currentChanged signal, without one straight to
// changeDetailTab. Either way an unchanged index does nothing.
void GoodsListPanes::setDetailTab(int index)
{
    if (m_tabs)
        m_tabs->setCurrentIndex(index);
    else if (index != m_detailTab)
        changeDetailTab(index);
}

// Switches the extra pane to another kind. The checks come first, so a refused kind leaves the
// present view as it is; an unknown kind turns the pane off.
void GoodsListPanes::showExtraPane(int kind)
{
    if (ExtraPaneNeedsOrders(kind) && !ScmWaybillExists(m_db)) {
        ShowError(SupplierOrdersMissingText());
        return;
    }
    if (kind == ExtraReceipts && !CheckFunctionAllowed(QStringLiteral("N113")))
        return;
    const bool known = kind == ExtraCertificates || kind == ExtraPrices || kind == ExtraBarCodes || kind == ExtraReceipts ||
                       kind == ExtraOverallOrder || kind == ExtraPlannedIncome || kind == ExtraSupplierArticles ||
                       kind == ExtraChainArticles || (kind >= 10 && kind <= 13);
    // The chain links have a data set of their own, which saveExtraLayout does not cover, so their
    // layout is saved here on leaving that view.
    if (m_extraKind == ExtraChainArticles && kind != ExtraChainArticles && m_chainLinks && m_chainLinks->links().isActive())
        SaveGridLayout(&m_chainLinks->links(), ExtraPaneLayout(ExtraChainArticles));
    m_extraKind = known ? kind : ExtraNone;
    if (m_extraKind == ExtraNone || m_extraKind == ExtraSupplierArticles || m_extraKind == ExtraChainArticles) {
        // m_extraKind is already the new one, but saveExtraLayout goes by m_extraLayoutKind and so
        // still files the layout under the view being left. Closing afterwards keeps it from being
        // saved again later.
        saveExtraLayout();
        m_extra.close();
    }
    if (m_extraKind != ExtraNone)
        buildExtraPane();
    // The right to write supplier articles is expressed through the edit triggers, and
    // addSupplierArticle reads it back from them.
    if (m_extraKind == ExtraSupplierArticles)
        m_supplierGrid->setEditTriggers(
            StartupSteps().IsFunctionAllowed(QStringLiteral("WriteArtPost"))
                ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                : QAbstractItemView::NoEditTriggers);
    // Clients' requests, planned income and the overall order have no menu item of their own, so
    // the order kinds all tick the one named NDop12.
    if (QMenu *menu = command(QStringLiteral("NDop"))->menu())
        for (QAction *a : menu->actions())
            a->setChecked(a->objectName() == QStringLiteral("NDop%1").arg(kind) ||
                          (a->objectName() == QLatin1String("NDop12") && ExtraPaneNeedsOrders(kind)));
    updateLayout();
    run([this] { rebuildExtra(); });
}

// Builds the panes that are wanted and shows or hides the boxes, without reading rows. With all
// three off the whole widget hides and leaves its space to its neighbours.
void GoodsListPanes::updateLayout()
{
    if (m_showLots)
        buildLotsPane();
    if (m_showDetail)
        buildDetailPane();
    if (m_extraKind != ExtraNone)
        buildExtraPane();
    m_lotsBox->setVisible(m_showLots);
    m_detailBox->setVisible(m_showDetail);
    m_extraBox->setVisible(m_extraKind != ExtraNone);
    showExtraWidgets();
    setVisible(m_showLots || m_showDetail || m_extraKind != ExtraNone);
}

void GoodsListPanes::showExtraWidgets()
{
    const bool orders = m_extraKind == ExtraOverallOrder || m_extraKind == ExtraPlannedIncome ||
                        m_extraKind == ExtraRequests || m_extraKind == ExtraOrders;
    // The box exists from the start, so its title is set before the test for the grids. The order
    // kinds get no title, since their tabs already name them.
    m_extraBox->setTitle(orders || m_extraKind == ExtraNone ? QString()
                                                             : QLatin1Char(' ') + ExtraPaneCaption(m_extraKind) +
                                                                   QLatin1Char(' '));
    if (!m_extraGrid)
        return;
    m_ordersTabs->setVisible(orders);
    m_extraGrid->setVisible(m_extraKind != ExtraSupplierArticles && m_extraKind != ExtraChainArticles);
    m_supplierGrid->setVisible(m_extraKind == ExtraSupplierArticles);
    m_chainGrid->setVisible(m_extraKind == ExtraChainArticles);
    // Brings the tab into line with a kind chosen from the menu; for kinds outside the table the
    // tab stays where it was.
    for (int i = 0; i < 4; ++i)
        if (kOrderTabKinds[i] == m_extraKind)
            m_ordersTabs->setCurrentIndex(i);
}

void SetChainArticleChooser(ChainArticleChooser chooser)
{
    chainArticleChooser() = std::move(chooser);
}

// Links a chain article to the current one. An article and a chooser are required before anything
// is asked, and a result of zero or less counts as no choice.
void GoodsListPanes::addChainLink()
{
    if (!m_chainLinks)
        return;
    if (m_chainLinks->article().isEmpty()) {
        MessageDlg(QStringLiteral("Сначала выберите товар"), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    if (!chainArticleChooser())
        return;
    // The chains of the document being entered come first.
    const QString code = GoodsTaker() ? GoodsTaker()->SalesOrganisation() : QString();
    const qint64 chosen = chainArticleChooser()(code, this);
    if (chosen <= 0)
        return;
    // Caught here rather than in run, so a refused link appears as a warning.
    try {
        m_chainLinks->addLink(chosen);
    } catch (const mrl::Error &e) {
        MessageDlg(e.message(), TMsgKind::Warning, QMessageBox::Ok);
    }
}

void GoodsListPanes::removeChainLink()
{
    if (!m_chainLinks || !m_chainLinks->links().isActive() || m_chainLinks->links().isEmpty())
        return;
    if (MessageDlg(QStringLiteral("Удалить запись ?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    m_chainLinks->removeCurrent();
}

void GoodsListPanes::addSupplierArticle()
{
    // No edit triggers means showExtraPane found no right to write, so the command ends silently.
    if (m_supplierGrid->editTriggers() == QAbstractItemView::NoEditTriggers)
        return;
    // The supplier is the counterparty of the incoming invoice being entered.
    const QString supplier = GoodsTaker() ? GoodsTaker()->IncomingOrganisation().trimmed() : QString();
    if (supplier.isEmpty()) {
        ShowError(QStringLiteral("Не указан поставщик"));
        return;
    }
    m_supplierGrid->addSupplier(supplier);
}

// Describes the lot under the cursor for the goods list form. enteredLast is filled before the
// test for rows, so it can be true with an empty article; ShowGoodsCertificates therefore checks
// both.
GoodsListPanes::LotRow GoodsListPanes::currentLot() const
{
    LotRow r;
    r.enteredLast = m_focusedTag == 0;
    auto &ds = const_cast<LotsPane &>(m_lots).dataSet();
    if (!ds.isActive() || ds.isEmpty())
        return r;
    r.article = ds.fieldByName(QStringLiteral("COD_ARTIC")).asString();
    r.warehouse = ds.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    r.lot = ds.fieldByName(QStringLiteral("PARTIA")).asString();
    r.expiry = ds.fieldByName(QStringLiteral("SROK")).value().toDate();
    // Column, caption and value are filled only if the lots grid is built and has a selected
    // field; otherwise they keep their defaults.
    if (const Field *f = m_lotsGrid ? m_lotsGrid->selectedField() : nullptr) {
        r.column = f->name().toUpper();
        r.caption = f->displayLabel();
        r.value = f->value();
    }
    return r;
}

// Saves the layouts of the panes whose sets are open. A closed set is passed over, so what was
// stored for it stays as it is.
void GoodsListPanes::saveLayouts()
{
    if (m_lots.dataSet().isActive())
        SaveGridLayout(&m_lots.dataSet(), QStringLiteral("STParty"));
    if (m_showDetail && m_detail.isActive())
        SaveGridLayout(&m_detail, detailLayoutName(m_detailTab));
    saveExtraLayout();
}

// Puts the pane commands into the form's menu just before the columns submenu and adds a column
// chooser for each pane to that submenu. The pointers stored here are used by updateFormMenu,
// which runs before each showing of the form menu.
void GoodsListPanes::addFormMenuItems(QMenu *form, QMenu *columns)
{
    m_formMenu = form;
    QAction *before = columns->menuAction();
    form->insertAction(before, command(QStringLiteral("NShowParty")));
    form->insertAction(before, command(QStringLiteral("NParty0")));
    m_party0Menu = new QMenu(QStringLiteral("    Партии с нулевым остатком"), form);
    m_party0Menu->setObjectName(QStringLiteral("NParty0Menu"));
    m_party0Menu->addAction(command(QStringLiteral("NNoFact0")));
    m_party0Menu->addAction(command(QStringLiteral("NShowNoSv")));
    m_party0MenuAction = form->insertMenu(before, m_party0Menu);
    for (const char *name : {"NOthScl", "NDop", "NShowImage"})
        form->insertAction(before, command(QString::fromLatin1(name)));
    form->insertSeparator(before);

    // The choosers of the panes' data sets; a pane shown is read anew with the columns added.
    auto chooser = [this, columns](const char *name, const char *caption, const std::function<void()> &choose) {
        QAction *a = columns->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        // The function is copied into the connection, because the one passed in is a temporary
        // that ends with the call.
        connect(a, &QAction::triggered, this, [this, choose] { run(choose); });
        return a;
    };
    m_columnsLots = chooser("NColumnsParty", "Партии", [this] {
        if (ChooseDataSetColumns(m_lots.dataSet(), this) == 1 && ColumnsAdded() && m_showLots)
            rebuildLots();
    });
    m_columnsDetail = chooser("NColumnsOthScl", "На других складах", [this] {
        if (ChooseDataSetColumns(m_detail, this) == 1 && ColumnsAdded() && m_showDetail)
            rebuildDetail();
    });
    m_columnsExtra = chooser("NColumnsDop", "Доп.", [this] {
        // rebuildExtra does not save a layout when the kind stays the same, so the user's present
        // one is saved here before the columns are chosen and the set is read again.
        saveExtraLayout();
        if (ChooseDataSetColumns(m_extra, this) == 1 && ColumnsAdded() && m_extraKind != ExtraNone)
            rebuildExtra();
    });
    connect(form, &QMenu::aboutToShow, this, [this] { updateFormMenu(); });
}

// Sets ticks, texts and visibility from the members each time the menu opens, so changes made
// elsewhere show up without every place having to update the menu.
void GoodsListPanes::updateFormMenu()
{
    command(QStringLiteral("NShowParty"))->setChecked(m_showLots);
    command(QStringLiteral("NOthScl"))->setChecked(m_showDetail);
    command(QStringLiteral("NParty0"))->setChecked(m_lotsOptions.party0);
    command(QStringLiteral("NNoFact0"))->setChecked(!m_lotsOptions.party0);
    command(QStringLiteral("NShowNoSv"))->setChecked(m_lotsOptions.showNoSv);
    // One of two forms is offered for zero lots: the single item when svParty0 is set, the submenu
    // otherwise.
    command(QStringLiteral("NParty0"))->setVisible(m_lotsOptions.svParty0);
    m_party0MenuAction->setVisible(!m_lotsOptions.svParty0);
    QAction *dop = command(QStringLiteral("NDop"));
    dop->setCheckable(true);
    dop->setChecked(m_extraKind != ExtraNone);
    dop->setEnabled(StartupSteps().IsFunctionAllowed(QStringLiteral("CanDopGrids")));
    command(QStringLiteral("NShowImage"))->setChecked(m_imageWindow != nullptr);
    m_columnsLots->setText(m_lotsBox->title().trimmed());
    // If the detail pane was never built, the mark names may not have been read yet; they are
    // needed here for the caption of the current tab.
    if (m_tabs == nullptr && !m_markTabsNamed && !m_db.isNull())
        nameMarkTabs();
    m_columnsDetail->setText(m_tabCaptions[std::size_t(m_detailTab)]);
    // The supplier articles are no data set of columns to choose.
    m_columnsExtra->setVisible(m_extraKind != ExtraNone && m_extraKind != ExtraSupplierArticles);
    m_columnsExtra->setText(ExtraPaneCaption(m_extraKind));
}

// Opens or closes the floating picture window. Switching off deletes it at once and clears both
// pointers; switching on while it is open changes nothing.
void GoodsListPanes::showImageWindow(bool on)
{
    command(QStringLiteral("NShowImage"))->setChecked(on);
    if (!on) {
        delete m_imageWindow;
        m_imageWindow = nullptr;
        m_imageLabel = nullptr;
        return;
    }
    if (m_imageWindow)
        return;
    m_imageWindow = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    m_imageWindow->setObjectName(QStringLiteral("FormJpg"));
    m_imageWindow->setWindowTitle(QStringLiteral("Просмотр"));
    m_imageWindow->resize(550, 350);
    // Centres the window by moving its corner back by half of 550 by 350. On a 1920 by 1080 screen
    // starting at 0,0 the centre is 959,539 and the corner goes to 684,364.
    if (const QScreen *screen = m_imageWindow->screen())
        m_imageWindow->move(screen->geometry().center() - QPoint(275, 175));
    auto *layout = new QVBoxLayout(m_imageWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    m_imageLabel = new QLabel(m_imageWindow);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_imageLabel->setWordWrap(true);
    layout->addWidget(m_imageLabel);
    // Lets eventFilter notice when the user closes the window, which has to clear the pointers and
    // the command's tick.
    m_imageWindow->installEventFilter(this);
    m_imageWindow->show();
    showPicture();
}

// Shows the picture of the current goods row if the window is open. The label is cleared first, so
// a missing or unreadable file does not leave the previous article's picture in place.
void GoodsListPanes::showPicture()
{
    if (!m_imageWindow || !m_goods.isActive() || m_goods.isEmpty())
        return;
    const QString code = m_goods.fieldByName(QStringLiteral("COD_ARTIC")).asString();
    const QString name = m_goods.fieldByName(QStringLiteral("NAME_ARTIC")).asString();
    m_imageLabel->clear();
    try {
        const QString file = GoodsImageFile(m_jpgPath, m_charArtc, m_charJpg, code);
        // A missing file and one that cannot be decoded both end as a null image and get the same
        // title.
        const QImage image = QFileInfo(file).isFile() ? QImage(file) : QImage();
        if (image.isNull()) {
            m_imageWindow->setWindowTitle(QStringLiteral("Нет картинки"));
            return;
        }
        m_imageWindow->setWindowTitle(QStringLiteral("Товар - %1(%2)").arg(name, code));
        // Scaled once to the window's present size with the proportions kept; resizing the window
        // does not rescale it, the next call does.
        m_imageLabel->setPixmap(QPixmap::fromImage(image).scaled(m_imageWindow->size(), Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation));
    } catch (const mrl::Error &e) {
        m_imageWindow->setWindowTitle(QStringLiteral("Нет картинки"));
        m_imageLabel->setText(e.message());
    }
}

// Connects the form with the panes through callbacks. They hold plain references, so the form must
// not call them after the panes are gone, and the form must outlive the panes' menu handler.
void LinkGoodsListPanes(TForm202 &form, GoodsListPanes &panes)
{
    form.lotPane = [&panes] {
        const GoodsListPanes::LotRow r = panes.currentLot();
        TForm202::LotPaneRow row;
        row.enteredLast = r.enteredLast;
        row.article = r.article;
        row.warehouse = r.warehouse;
        row.lot = r.lot;
        row.expiry = r.expiry;
        row.column = r.column;
        row.caption = r.caption;
        row.value = r.value;
        return row;
    };
    form.reopenLots = [&panes] { panes.reopenLots(); };
    form.savePaneLayouts = [&panes] { panes.saveLayouts(); };
    // The lots grid's own menu holds "Изм.поле" when its column can be changed.
    panes.onLotsGridMade([&form, &panes](mrl::ui::DataGrid *lots) {
        lots->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(lots, &QWidget::customContextMenuRequested, &panes, [&form, lots](const QPoint &pos) {
            // Must run before the visibility test, as it prepares the command for the current lot
            // column. If the command stays hidden, no menu appears at all.
            form.PrepareLotColumnCommand();
            QAction *change = form.command(QStringLiteral("NChangeLotColumn"));
            if (!change->isVisible())
                return;
            QMenu menu(lots);
            menu.addAction(change);
            menu.exec(lots->viewport()->mapToGlobal(pos));
        });
    });
}

} // namespace tvrx
