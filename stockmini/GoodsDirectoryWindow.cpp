/*
 * Shows the goods directory: a tree of groups, the list of articles, and two grids with the
 * current article's stock in other warehouses and its lots. What the list holds follows from the
 * group path, the goods kind and the visible columns kept in the window; Refresh_ALL turns these
 * into one query and fills the grid. Moving in the list then refills the two lower grids through a
 * signal. The same window serves as a picker once SetPicking has given it a callback. Changes to
 * columns and panels stay in memory until the window closes, when they go to the ini file.
 */
#include "stockmini/GoodsDirectoryWindow.h"

#include "stockmini/ColumnsDialog.h"
#include "stockmini/GoodsCardDialog.h"
#include "stockmini/GridFill.h"
#include "stockmini/StockReportRun.h"
#include "stockmini/StockminiMessages.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/Query.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stockmini {

namespace {

// The goods grid's columns as designed.
const QList<GridColumn> &goodsColumns()
{
    // These are the defaults given to ReadGridColumns; the constructor keeps the result in
    // m_goodsColumns, and the user's changes go there, not here. The field names matter beyond the
    // display: listValue finds COD_ARTIC, NAME_ARTIC and TIP_TOVR by these exact strings.
    static const QList<GridColumn> columns{
        {"COD_ARTIC", true, "Код "},          {"NAME_ARTIC", true, "Наименование"}, {"CENA_ARTIC", true, "Цена"},
        {"KON_KOLCH", true, "Остаток"},       {"EDIN_IZMER", true, "Ед.измер."},    {"DOP3_ARTIC", true, "Описание"},
        {"NGROUP_TVR", true, "Группа"},       {"NGROUP_TV2", true, "Подгруппа1"},   {"NGROUP_TV3", true, "Подгруппа2"},
        {"NGROUP_TV4", true, "Подгруппа3"},   {"NGROUP_TV5", true, "Подгруппа4"},   {"NGROUP_TV6", true, "Подгруппа5"},
        {"TIP_TOVR", true, "Тип"},            {"VES_EDINIC", true, "Вес"},          {"DOP1_ARTIC", true, "Вид груза"},
    };
    return columns;
}

// Defaults for the grid of the same article in other warehouses. As with the goods, the visible
// fields are passed to the query, so a column hidden here changes what is asked for.
const QList<GridColumn> &otherColumns()
{
    static const QList<GridColumn> columns{
        {"COD_ARTIC", true, "Артикул"},      {"NAME_ARTIC", true, "Наименование"}, {"KON_KOLCH", true, "Факт.Остаток"},
        {"NAME_SCLAD", true, "Склад"},       {"CENA_ARTIC", true, "Цена, руб"},    {"CENA_VALT", true, "Цена, вал"},
        {"COD_VALT", true, "Код вал"},       {"NACH_KOLCH", true, "Нач. остаток"}, {"EDIN_IZMER", true, "Ед.измер."},
        {"UCHET_CENA", true, "Уч.Цена, руб"},
    };
    return columns;
}

// Defaults for the grid of lots. LotsQuery takes no list of visible fields, so hiding one of these
// columns changes only what FillGrid is given, not the query.
const QList<GridColumn> &lotColumns()
{
    static const QList<GridColumn> columns{{"PARTIA", true, "Код орг # № пр"},
                                           {"SROK", true, "Дата прихода"},
                                           {"OSTATOK", true, "Остаток"},
                                           {"S75P", true, "Срок годности"},
                                           {"S50P", true, "Производитель"}};
    return columns;
}

// The ini section for the panel flags and the column lists. The constructor reads and saveSettings
// writes under the same key names, so a key renamed in one place must be renamed in the other or
// the setting is lost.
const QString Section = QStringLiteral("SprTov");

} // namespace

// Builds the whole window and fills it at the end. The order counts: column lists first, since the
// first query needs them, then the widgets, then the connections, and only then the data.
TFSprTov::TFSprTov(StockminiState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("FSprTov"));
    setWindowTitle(QStringLiteral("Справочник товаров"));
    m_goodsColumns = ReadGridColumns(m_state.iniPath, QStringLiteral("SprTov_G1"), Section, QStringLiteral("HiddenGoods"),
                                     goodsColumns());
    m_otherColumns = ReadGridColumns(m_state.iniPath, QStringLiteral("SprTov_G2"), Section, QStringLiteral("HiddenOther"),
                                     otherColumns());
    m_lotColumns = ReadGridColumns(m_state.iniPath, QStringLiteral("SprTov_G3"), Section, QStringLiteral("HiddenLots"),
                                   lotColumns());
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *expand = new QToolButton(this);
    expand->setText(QStringLiteral("+"));
    expand->setToolTip(QStringLiteral("Раскрыть все подгруппы"));
    auto *collapse = new QToolButton(this);
    collapse->setText(QStringLiteral("-"));
    collapse->setToolTip(QStringLiteral("Закрыть все подгруппы"));
    auto *pick = new QToolButton(this);
    pick->setText(QStringLiteral("V"));
    pick->setToolTip(QStringLiteral("Отбор товаров под(групп)"));
    auto *hide = new QToolButton(this);
    hide->setText(QStringLiteral("X"));
    auto *treeButtons = new QHBoxLayout;
    for (QToolButton *b : {expand, collapse, pick, hide})
        treeButtons->addWidget(b);
    treeButtons->addStretch();
    auto *treePanel = m_treePanel = new QWidget(this);
    treePanel->setObjectName(QStringLiteral("Pgrtov"));
    auto *treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addLayout(treeButtons);
    treeLayout->addWidget(m_tree);

    m_goods = ReadOnlyGrid(this, "DBGrid1");
    m_goods->setContextMenuPolicy(Qt::CustomContextMenu);
    // Key presses of the list pass through eventFilter before the table sees them; the search by
    // typing, F4 and Enter in the picker depend on this.
    m_goods->installEventFilter(this);
    m_others = ReadOnlyGrid(this, "DBGrid2");
    m_lots = ReadOnlyGrid(this, "DBGrid3");
    auto *othersBox = new QGroupBox(QStringLiteral("Товары на других складах"), this);
    m_othersBox = othersBox;
    (new QVBoxLayout(othersBox))->addWidget(m_others);
    auto *lotsBox = new QGroupBox(QStringLiteral("Приходы"), this);
    m_lotsBox = lotsBox;
    (new QVBoxLayout(lotsBox))->addWidget(m_lots);
    auto *details = new QSplitter(Qt::Horizontal, this);
    details->addWidget(othersBox);
    details->addWidget(lotsBox);
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(m_goods);
    right->addWidget(details);
    right->setStretchFactor(0, 3);
    auto *main = new QSplitter(Qt::Horizontal, this);
    main->addWidget(treePanel);
    main->addWidget(right);
    main->setStretchFactor(1, 4);

    m_findColumn = new QLabel(QStringLiteral("Артикул"), this);
    m_findColumn->setObjectName(QStringLiteral("Ln_find"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("Edit1"));
    m_group = new QLabel(this);
    m_group->setObjectName(QStringLiteral("LGr_Tov"));
    m_subgroup = new QLabel(this);
    m_subgroup->setObjectName(QStringLiteral("LGr2_Tov"));
    auto *choose = new QPushButton(QStringLiteral("Выбрать"), this);
    choose->setObjectName(QStringLiteral("BSel"));
    choose->setEnabled(false); // a picker only for the document pages
    m_choose = choose;
    connect(choose, &QPushButton::clicked, this, Guarded([this] { PickCurrent(); }));
    // A double click does something only while a picking callback is set; in the plain directory
    // it is ignored.
    connect(m_goods, &QTableWidget::cellDoubleClicked, this, Guarded([this] {
                if (m_picked)
                    PickCurrent();
            }));
    auto *find = new QPushButton(QStringLiteral("Поиск"), this);
    find->setObjectName(QStringLiteral("BFind"));
    auto *settings = new QPushButton(QStringLiteral("Настройки"), this);
    auto *settingsMenu = new QMenu(settings);
    QAction *showGroups = settingsMenu->addAction(QStringLiteral("Показывать группы"));
    QAction *showLots = settingsMenu->addAction(QStringLiteral("Показывать партии"));
    QAction *showOthers = settingsMenu->addAction(QStringLiteral("Товар на других складах"));
    const mrl::IniFile ini(m_state.iniPath);
    // A flag missing from the ini file counts as true, so the panels are shown at first. The ticks
    // are set before the toggled signals are connected, which is why the three setVisible calls
    // further down apply the starting state by hand.
    for (const auto &[a, key] : {std::pair{showGroups, "showgr"}, std::pair{showLots, "showpart"},
                                 std::pair{showOthers, "showdrsclad"}}) {
        a->setCheckable(true);
        a->setChecked(ini.readBool(Section, QLatin1String(key), true));
    }
    QMenu *columnsMenu = settingsMenu->addMenu(QStringLiteral("Настройка видимых колонок"));
    connect(columnsMenu->addAction(QStringLiteral("Товары")), &QAction::triggered, this, [this] { setupColumns(m_goodsColumns); });
    connect(columnsMenu->addAction(QStringLiteral("Партии")), &QAction::triggered, this, [this] { setupColumns(m_lotColumns); });
    connect(columnsMenu->addAction(QStringLiteral("На других складах")), &QAction::triggered, this,
            [this] { setupColumns(m_otherColumns); });
    settings->setMenu(settingsMenu);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Поиск по колонке"), this));
    bottom->addWidget(m_findColumn);
    bottom->addWidget(m_find, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Текущая группа:"), this));
    bottom->addWidget(m_group);
    bottom->addWidget(new QLabel(QStringLiteral("Подгруппа:"), this));
    bottom->addWidget(m_subgroup);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {choose, find, settings, exit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(main, 1);
    layout->addLayout(bottom);
    layout->addLayout(buttons);

    connect(expand, &QToolButton::clicked, m_tree, &QTreeWidget::expandAll);
    connect(collapse, &QToolButton::clicked, m_tree, &QTreeWidget::collapseAll);
    connect(pick, &QToolButton::clicked, this, Guarded([this] { FilterByCurrentGroup(); }));
    // The menu tick is cleared together with the panel. Were it left on, the next click in the
    // menu would only untick it, and the panel would need a second click to come back.
    connect(hide, &QToolButton::clicked, this, [treePanel, showGroups] {
        treePanel->hide();
        showGroups->setChecked(false);
    });
    connect(showGroups, &QAction::toggled, treePanel, &QWidget::setVisible);
    connect(showLots, &QAction::toggled, lotsBox, &QWidget::setVisible);
    connect(showOthers, &QAction::toggled, othersBox, &QWidget::setVisible);
    treePanel->setVisible(showGroups->isChecked());
    lotsBox->setVisible(showLots->isChecked());
    othersBox->setVisible(showOthers->isChecked());
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { FilterByCurrentGroup(); }));
    // The menu lives on the stack for one right click, and its actions and their connections go
    // with it. The group actions work on the tree's current item, not on the point clicked.
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Отобрать товары группы")), &QAction::triggered, this,
                Guarded([this] { FilterByCurrentGroup(); }));
        connect(menu.addAction(QStringLiteral("Снять отбор по группе")), &QAction::triggered, this,
                Guarded([this] { ClearGroupFilter(); }));
        connect(menu.addAction(QStringLiteral("Переименовать группу")), &QAction::triggered, this,
                Guarded([this] { RenameCurrentGroup(); }));
        connect(menu.addAction(QStringLiteral("Раскрыть все группы")), &QAction::triggered, m_tree, &QTreeWidget::expandAll);
        connect(menu.addAction(QStringLiteral("Свернуть все группы")), &QAction::triggered, m_tree,
                &QTreeWidget::collapseAll);
        menu.exec(m_tree->viewport()->mapToGlobal(at));
    });
    connect(m_goods, &QTableWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Ввод новой позиции")), &QAction::triggered, this,
                Guarded([this] { OpenCard(QStringLiteral("Ввод новой позиции")); }));
        connect(menu.addAction(QStringLiteral("Копирование из текущей")), &QAction::triggered, this,
                Guarded([this] { OpenCard(QStringLiteral("Ввод новой позиции из текущей")); }));
        connect(menu.addAction(QStringLiteral("Просмотр / редактирование\tF4")), &QAction::triggered, this,
                Guarded([this] { OpenCard(QStringLiteral("Просмотр данных")); }));
        connect(menu.addAction(QStringLiteral("Удаление")), &QAction::triggered, this, Guarded([this] { DeleteCurrent(); }));
        // Without a current row there is no article to report on, so the command does nothing.
        connect(menu.addAction(QStringLiteral("Движение товара")), &QAction::triggered, this, Guarded([this] {
                    const int row = m_goods->currentRow();
                    if (row >= 0)
                        RunStockReport(m_state, StockReportKind::GoodsMovement, currentCode(),
                                       listValue(row, QStringLiteral("NAME_ARTIC")).toString());
                }));
        connect(menu.addAction(QStringLiteral("Расширенный Поиск")), &QAction::triggered, m_find,
                qOverload<>(&QWidget::setFocus));
        connect(menu.addAction(QStringLiteral("Настройка видимых колонок")), &QAction::triggered, this,
                [this] { setupColumns(m_goodsColumns); });
        menu.exec(m_goods->viewport()->mapToGlobal(at));
    });
    // Runs on each change of the current cell, a move to another column of the same row included.
    // Refresh_ALL relies on it to fill the lower grids after selecting the first row.
    connect(m_goods, &QTableWidget::currentCellChanged, this, Guarded([this] { readDetails(); }));
    // The search label follows the current column, since FindInColumn searches there. With no
    // current cell the column is -1, there is no header item, and the label keeps its last text.
    connect(m_goods, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        if (QTableWidgetItem *h = m_goods->horizontalHeaderItem(column))
            m_findColumn->setText(h->text());
    });
    connect(m_find, &QLineEdit::textChanged, this, &TFSprTov::FindInColumn);
    connect(find, &QPushButton::clicked, m_find, qOverload<>(&QWidget::setFocus));
    connect(exit, &QPushButton::clicked, this, [this] { CloseInFrame(this); });
    // Comes after the connections so that the selection made by Refresh_ALL already reaches
    // readDetails. The group path is still empty here, so the first list is not narrowed to a
    // group.
    ZapGrTov();
    Refresh_ALL();
}

// Rebuilds the tree from the database and makes the root the current item, so the user's earlier
// position in the tree is lost. The filter in m_path is not touched.
void TFSprTov::ZapGrTov()
{
    m_tree->clear();
    const GroupNode root = BuildGroupTree(m_state.db, m_state.warehouse);
    // A std::function rather than a plain lambda, because it calls itself for the children. A null
    // parent puts the item at the top level, which happens once, for the root.
    const std::function<void(QTreeWidgetItem *, const GroupNode &)> add = [&](QTreeWidgetItem *parent, const GroupNode &n) {
        auto *item = parent ? new QTreeWidgetItem(parent, {n.name}) : new QTreeWidgetItem(m_tree, {n.name});
        for (const GroupNode &c : n.children)
            add(item, c);
    };
    add(nullptr, root);
    m_tree->expandAll();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

// Collects the captions from the item up to the root, so GroupPathOf receives them deepest first:
// item C under B under the root A gives C, B, A. A null item gives an empty list.
GroupPath TFSprTov::pathOf(QTreeWidgetItem *item) const
{
    QStringList texts;
    for (QTreeWidgetItem *i = item; i; i = i->parent())
        texts << i->text(0);
    return GroupPathOf(texts);
}

// The path is stored, not just used once, so later refreshes keep the filter until it is cleared
// or SetPicking replaces it.
void TFSprTov::FilterByCurrentGroup()
{
    m_path = pathOf(m_tree->currentItem());
    Refresh_ALL();
}

void TFSprTov::ClearGroupFilter()
{
    m_path.clear();
    Refresh_ALL();
}

// Reads from the fetched rows, not from the cells, so a value does not depend on what the grid
// displays. Row numbers of the grid index m_listRows directly; sorting the grid by itself would
// break that match. A row of -1, a row past the end or a field that was not fetched gives an empty
// QVariant.
QVariant TFSprTov::listValue(int row, const QString &field) const
{
    const qsizetype c = m_listColumns.indexOf(field);
    return row < 0 || row >= m_listRows.size() || c < 0 ? QVariant() : m_listRows[row].value(c);
}

void TFSprTov::Refresh_ALL()
{
    // A hidden column is not fetched either.
    const QStringList visible = VisibleFields(m_goodsColumns);
    const GoodsQuery q = GoodsListQuery(m_state.db, m_state.warehouse, m_path, m_kind, visible);
    // With signals on, filling could call readDetails in the middle, when m_listColumns is already
    // new and m_listRows still old. They are switched on again before the first row is selected,
    // because that selection has to be heard.
    m_goods->blockSignals(true);
    m_listColumns = q.columns;
    m_listRows = FillGrid(m_state.db, m_goods, q, m_goodsColumns);
    // Services and the storage unit by their colour, without a balance; the
    // kind is read from the row, shown or not.
    const int balance = GridColumnOf(m_goods, QStringLiteral("KON_KOLCH"));
    for (int row = 0; row < m_goods->rowCount(); ++row) {
        // Goods whose kind has no colour of its own give an invalid colour and keep their balance.
        // For the others the balance text is cleared, unless that column is hidden and its index
        // is negative.
        const QColor colour = GoodsKindColour(listValue(row, QStringLiteral("TIP_TOVR")).toString());
        if (!colour.isValid())
            continue;
        if (balance >= 0)
            m_goods->item(row, balance)->setText(QString());
        ColourGridRow(m_goods, row, colour);
    }
    shadePicked();
    m_goods->blockSignals(false);
    // Selecting the first cell fills the lower grids through currentCellChanged. An empty list has
    // no cell to select, so readDetails is called directly; otherwise the lines of the previous
    // article would remain.
    if (m_goods->rowCount() > 0)
        m_goods->setCurrentCell(0, 0);
    else
        readDetails();
    // value() gives an empty text for a missing level: a path of one level fills the group label
    // and empties the subgroup label.
    m_group->setText(m_path.value(0));
    m_subgroup->setText(m_path.value(1));
}

// Empty when no row is current, since listValue is then asked for row -1. PickCurrent relies on
// this to tell that there is nothing to pick.
QString TFSprTov::currentCode() const
{
    return listValue(m_goods->currentRow(), QStringLiteral("COD_ARTIC")).toString();
}

// An empty callback ends the picking. If the kind is already All at that point, the method returns
// early: the path argument is ignored and the list keeps its rows and its position. In the other
// cases kind and path replace the current filter and the list is read again.
void TFSprTov::SetPicking(std::function<void(const QString &code)> picked, GoodsKind kind, const GroupPath &path,
                          std::function<bool(const QString &code)> marked)
{
    // Must be taken before the move, after which the state of picked is not defined.
    const bool picking = bool(picked);
    m_picked = std::move(picked);
    m_marked = std::move(marked);
    m_choose->setEnabled(picking);
    if (!picking && m_kind == GoodsKind::All)
        return;
    m_kind = kind;
    m_path = path;
    Refresh_ALL();
}

// The card is created on first use and kept as a child of this window for later calls. The list is
// read again whatever Open returns. The position is restored by row number, not by article; if the
// list became shorter than that, the first row chosen by Refresh_ALL stays current.
void TFSprTov::OpenCard(const QString &caption)
{
    if (!m_card)
        m_card = new TFInpTov(m_state, this);
    const int row = m_goods->currentRow();
    m_card->Open(caption, currentCode());
    Refresh_ALL();
    if (row >= 0 && row < m_goods->rowCount())
        m_goods->setCurrentCell(row, 0);
}

// Shared by the button, the double click and Enter. The shading is redone after the callback,
// because the callback may change what m_marked answers.
void TFSprTov::PickCurrent()
{
    const QString code = currentCode();
    if (m_picked && !code.isEmpty())
        m_picked(code);
    shadePicked();
}

// Asks m_marked about each row. When no such function is set, each row is passed false, so the
// whole list is treated as unmarked.
void TFSprTov::shadePicked()
{
    for (int row = 0; row < m_goods->rowCount(); ++row)
        ShadeGridRow(m_goods, row, m_marked && m_marked(listValue(row, QStringLiteral("COD_ARTIC")).toString()));
}

// With no current row the code is empty, and both queries still run, so the grids are refilled
// rather than left as they were.
void TFSprTov::readDetails()
{
    const QString code = currentCode();
    FillGrid(m_state.db, m_others, OtherWarehousesQuery(m_state.db, m_state.warehouse, code, VisibleFields(m_otherColumns)), m_otherColumns);
    FillGrid(m_state.db, m_lots, LotsQuery(m_state.warehouse, code), m_lotColumns);
}

// The argument is one of the window's own column lists, so the reference held by the callback
// stays valid. One callback serves all three grids: Refresh_ALL reads the goods again and, through
// readDetails, the lower grids too. Reading again is needed because a column shown anew may not
// have been fetched.
void TFSprTov::setupColumns(QList<GridColumn> &columns)
{
    TF_NastrCol dialog(this);
    dialog.Edit(columns, [this, &columns](const QList<GridColumn> &rows) {
        columns = rows;
        Guarded([this] { Refresh_ALL(); })();
    });
}

void TFSprTov::saveSettings()
{
    mrl::IniFile ini(m_state.iniPath);
    // isHidden is used, not isVisible: a panel also counts as not visible when the window around
    // it is, and that would be stored as the user's choice.
    ini.writeBool(Section, QStringLiteral("showgr"), !m_treePanel->isHidden());
    ini.writeBool(Section, QStringLiteral("showpart"), !m_lotsBox->isHidden());
    ini.writeBool(Section, QStringLiteral("showdrsclad"), !m_othersBox->isHidden());
    ini.writeBool(Section, QStringLiteral("showpost"), false);
    // Inside a parent it is the parent that gets maximized, so its state is stored; a window
    // without a parent stores its own.
    const QWidget *frame = parentWidget() ? parentWidget() : this;
    ini.writeString(Section, QStringLiteral("WindowState"),
                    frame->isMaximized() ? QStringLiteral("wsmaximized") : QStringLiteral("wsnormal"));
    WriteGridColumns(m_state.iniPath, QStringLiteral("SprTov_G1"), Section, QStringLiteral("HiddenGoods"), m_goodsColumns);
    WriteGridColumns(m_state.iniPath, QStringLiteral("SprTov_G2"), Section, QStringLiteral("HiddenOther"), m_otherColumns);
    WriteGridColumns(m_state.iniPath, QStringLiteral("SprTov_G3"), Section, QStringLiteral("HiddenLots"), m_lotColumns);
}

void TFSprTov::closeEvent(QCloseEvent *event)
{
    Guarded([this] { saveSettings(); })();
    QWidget::closeEvent(event);
}

void TFSprTov::DeleteCurrent()
{
    const int row = m_goods->currentRow();
    if (row < 0)
        return;
    const QString code = currentCode();
    // An article that may not be deleted is refused before the user is asked to confirm. An empty
    // refusal means that the deletion can go on.
    if (const QString refusal = DeleteRefusal(code); !refusal.isEmpty()) {
        tvrx::TMessageRequest r;
        r.text = refusal;
        r.kind = tvrx::TMsgKind::Error;
        r.buttons = QMessageBox::Ok;
        r.caption = QStringLiteral(" Внимание!");
        tvrx::MessageDlg(r);
        return;
    }
    if (!AskYesNo(QStringLiteral("Удалить ") + listValue(row, QStringLiteral("NAME_ARTIC")).toString() + QStringLiteral(" ?")))
        return;
    const DeleteOutcome out = DeleteArticle(m_state.db, code, m_state.warehouse);
    // The message and the deleted flag are independent: an outcome may carry a notice that is not
    // an error, and the list is read again only if the article is gone.
    if (!out.message.isEmpty())
        out.error ? ShowFailure(out.message) : Inform(out.message);
    if (out.deleted)
        Refresh_ALL();
}

// The question opens with the group's present name, the last level of the path, and a cancelled
// question changes nothing. Both tree and list are read again, because the list has group columns
// as well.
void TFSprTov::RenameCurrentGroup()
{
    const GroupPath path = pathOf(m_tree->currentItem());
    if (path.isEmpty())
        return;
    QString name = path.last();
    if (!tvrx::InputQuery(QStringLiteral("Переименование группы"), QStringLiteral("Введите новое название группы"), name))
        return;
    RenameGroup(m_state.db, m_state.warehouse, path, name);
    ZapGrTov();
    Refresh_ALL();
}

// Finds the first row whose text in the current column begins with the typed text, ignoring case,
// and searches from the top each time. With rows 13 and 120, typing 1 stops at 13 and typing 12
// moves on to 120. Without a match the position stays. Each cell must have an item, as the text is
// read without a null check.
void TFSprTov::FindInColumn(const QString &text)
{
    if (text.isEmpty())
        return;
    // currentColumn is -1 when no cell is current; the first column is searched then.
    const int column = std::max(0, m_goods->currentColumn());
    for (int row = 0; row < m_goods->rowCount(); ++row)
        if (m_goods->item(row, column)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_goods->setCurrentCell(row, column);
            return;
        }
}

void TFSprTov::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CloseInFrame(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returning true keeps the key from the table, so its built-in keyboard search does not run beside
// this one. Arrows, Enter outside picking and control combinations give no printable character and
// pass on to the table.
bool TFSprTov::eventFilter(QObject *watched, QEvent *event)
{
    // A character typed in the list starts the search in its current column.
    if (watched == m_goods && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (m_picked && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Guarded([this] { PickCurrent(); })();
            return true;
        }
        if (key == Qt::Key_F4) {
            Guarded([this] { OpenCard(QStringLiteral("Просмотр данных")); })();
            return true;
        }
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() == 1 && typed[0].isPrint()) {
            // These characters do not start a search, but they are still swallowed by the return
            // below.
            if (!QStringLiteral(" ',-.").contains(typed[0])) {
                // Focus moves to the search field, so the characters that follow are typed there:
                // a, then b gives ab. setText replaces an earlier search text, and its textChanged
                // signal runs FindInColumn.
                m_find->setFocus();
                m_find->setText(typed);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stockmini
