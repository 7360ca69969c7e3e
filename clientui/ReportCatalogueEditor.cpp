/*
 * Runs a dialog that edits a report catalogue: a folder tree with the reports of its current
 * folder on the left, and call places with the menu tree of the current place on the right.
 * Commands and drops write through m_edit first and touch the tree items afterwards, so a write
 * that throws leaves the view as it was. Tree nodes carry their ids, stored names and a loaded
 * flag in item data, and children are fetched when a node is first opened. Selecting a folder
 * refills the reports, selecting a place rebuilds the menu, and updateCommands then enables what
 * fits the new selection.
 */
#include "clientui/ReportCatalogueEditor.h"

#include "client/SaveConfig.h"
#include "clientui/MarelApplication.h"
#include "clientui/MenuItemRights.h"
#include "clientui/MessageDlg.h"
#include "clientui/SelectFromList.h"
#include "platform/base/Errors.h"
#include "platform/base/RegularFile.h"
#include "platform/print/StoredReportDocument.h"

#include <QAction>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

namespace tvrx {

// Fills in the two file converters and leaves the other hooks at their defaults. LoadReportFile
// and SaveReportFile call these two without a check, whereas design and closed are tested before
// use, so a caller building its own hooks must supply at least this pair.
TCatalogueEditorHooks StoredReportFileHooks()
{
    TCatalogueEditorHooks hooks;
    hooks.readReportFile = &mrl::print::ReadStoredReportFile;
    hooks.writeReportFile = &mrl::print::WriteStoredReportFile;
    return hooks;
}

namespace {

// Row id of a folder, report, menu item or call place. The root nodes of both trees hold 0, so an
// id above 0 means a stored row.
constexpr int kIdRole = Qt::UserRole;
// Set once a node's children have been fetched. An unset role reads as false, so a fresh node
// counts as not loaded.
constexpr int kLoadedRole = Qt::UserRole + 1;
// Report a menu item opens; 0 marks a submenu or a separator, and kNameRole tells those two apart.
constexpr int kReportRole = Qt::UserRole + 2;
constexpr int kNameRole = Qt::UserRole + 3; // the name as stored, to go back to

const char kSection[] = "TFastReportForm";
// Upper bound handed to the file reader: 64 * 1024 * 1024 = 67108864 bytes, or 64 MiB.
constexpr qint64 kReportFileLimit = 64 * 1024 * 1024;

// Any answer but Yes counts as a refusal.
bool confirmCatalogue(const QString &text)
{
    return MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Climbs from the item to the top looking for the ancestor. The climb starts at the item itself,
// so an item counts as below itself. The drop checks use it to keep a node out of its own subtree:
// dragging A onto C in A/B/C visits C, B, A and gives true.
bool isBelow(const QTreeWidgetItem *item, const QTreeWidgetItem *ancestor)
{
    for (const QTreeWidgetItem *at = item; at; at = at->parent())
        if (at == ancestor)
            return true;
    return false;
}

// Turns a node into the parent key that m_edit expects: a folder with id 5 gives 5, while the root
// (id 0) or a null node gives a null value, which stands for the top level.
QVariant parentValue(const QTreeWidgetItem *node)
{
    const int id = TFastReportForm::idOf(node);
    return id > 0 ? QVariant(id) : QVariant();
}

QVBoxLayout *catalogueBox(QWidget *box)
{
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The bar is created without a parent; adding it to a layout already installed on a widget gives
// it one, and with it an owner.
QToolBar *catalogueBar(QVBoxLayout *layout, const char *name)
{
    auto *bar = new QToolBar;
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(bar);
    return bar;
}

// The tool buttons' pictures, by the command's name.
QStyle::StandardPixmap catalogueCommandIcon(const char *name)
{
    // The first match wins, so the order of the tests matters. "MenuNewSepItem" also contains
    // "New" and must be caught by "NewSep" before it; "MenuNewItem" and "RTreeNewItem" are matched
    // whole to get the folder picture, which leaves "RepNewItem" to fall through to the plain
    // "New" test and the file picture.
    const QByteArray n(name);
    if (n.contains("Ren"))
        return QStyle::SP_FileDialogDetailedView;
    if (n.contains("NewSep"))
        return QStyle::SP_ToolBarVerticalExtensionButton;
    if (n == "MenuNewItem" || n == "RTreeNewItem")
        return QStyle::SP_FileDialogNewFolder;
    if (n.contains("New"))
        return QStyle::SP_FileIcon;
    if (n.contains("Del"))
        return QStyle::SP_TrashIcon;
    if (n.contains("Refresh"))
        return QStyle::SP_BrowserReload;
    if (n.contains("ExpAll"))
        return QStyle::SP_ToolBarVerticalExtensionButton;
    if (n.contains("MoveUp"))
        return QStyle::SP_ArrowUp;
    if (n.contains("MoveDown"))
        return QStyle::SP_ArrowDown;
    if (n.contains("Load"))
        return QStyle::SP_DialogOpenButton;
    if (n.contains("Save"))
        return QStyle::SP_DialogSaveButton;
    if (n.contains("Design"))
        return QStyle::SP_FileDialogContentsView;
    if (n.contains("Rights"))
        return QStyle::SP_MessageBoxWarning;
    return QStyle::SP_DirLinkIcon; // the copy
}

TCatalogueTreeView *catalogueTree(QVBoxLayout *layout, const char *name)
{
    auto *tree = new TCatalogueTreeView;
    tree->setObjectName(QString::fromLatin1(name));
    // The context menu is made of the widget's own actions, which addCommand puts on the tree
    // through menuOwner.
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(tree, 1);
    return tree;
}

} // namespace

TCatalogueTreeView::TCatalogueTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // With copy as the default action Qt does not take the drag for a move, after which the source
    // view would remove the dragged rows by itself.
    setDefaultDropAction(Qt::CopyAction);
}

// Until both handlers are set the view takes no drops. The report list gets none, so it serves as
// a drag source alone.
void TCatalogueTreeView::setDropHandlers(TDropCheck check, TDrop drop)
{
    m_check = std::move(check);
    m_drop = std::move(drop);
}

void TCatalogueTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // The target is not known yet, so this looks at the source alone: it must be one of these
    // trees. A drag from another application has a null source and is turned away here.
    if (m_check && qobject_cast<TCatalogueTreeView *>(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TCatalogueTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // Asked again on each move, because the answer depends on the item under the cursor. Over
    // blank space there is no item and the drop is refused.
    if (m_check && target && m_check(event->source(), target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TCatalogueTreeView::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // The views change themselves; Qt's own move would change them twice.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The check is repeated at the drop itself, so the handler gets a target that passes at this
    // moment and not merely at the last mouse move.
    if (m_check && m_drop && target && m_check(event->source(), target))
        RunEventHandler([&] {
            m_drop(event->source(), target);
            return true;
        });
}

// The order matters: build makes the widgets and connections, then the root goes in and is
// selected, which already runs reloadReports and updateCommands through the signals. Places and
// their menu are loaded last.
TFastReportForm::TFastReportForm(TReportCatalogueEdit &edit, TCatalogueEditorHooks hooks, QWidget *parent)
    : QDialog(parent), m_edit(edit), m_hooks(std::move(hooks))
{
    build();
    auto *root = new QTreeWidgetItem(m_folders, {QStringLiteral("Отчеты")});
    root->setData(0, kIdRole, 0);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // Loaded before the root is expanded, so the itemExpanded handler finds kLoadedRole set and
    // does not query a second time.
    loadFolderChildren(root);
    m_folders->setCurrentItem(root);
    root->setExpanded(true);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QString::fromLatin1(kSection));
    const int tree = cfg.ReadInteger(QStringLiteral("RepTree"), 260);
    const int panel = cfg.ReadInteger(QStringLiteral("RepPanel"), 540);
    const int places = cfg.ReadInteger(QStringLiteral("PlaceList"), 120);
    // The first pane takes the saved size and the second the rest, with a floor so that it does
    // not vanish. With a height of 640, a saved 260 gives 260 and 380, while a saved 600 would
    // leave 40 and is given 100 instead. The splitter scales the pair to the space it really has.
    m_leftSplit->setSizes({tree, std::max(100, height() - tree)});
    m_halves->setSizes({panel, std::max(200, width() - panel)});
    m_rightSplit->setSizes({places, std::max(200, height() - places)});

    loadPlaces();
    updateCommands();
}

// The child widgets are still alive in this body, since QWidget deletes them afterwards, so the
// splitters can be read. An exception must not leave a destructor, hence the catch: failing to
// save the layout costs a warning and the closed hook still runs.
TFastReportForm::~TFastReportForm()
{
    try {
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QString::fromLatin1(kSection));
        cfg.WriteInteger(QStringLiteral("RepTree"), m_leftSplit->sizes().value(0));
        cfg.WriteInteger(QStringLiteral("RepPanel"), m_halves->sizes().value(0));
        cfg.WriteInteger(QStringLiteral("PlaceList"), m_rightSplit->sizes().value(0));
    } catch (const std::exception &e) {
        qWarning("%s", e.what());
    }
    if (m_hooks.closed)
        RunEventHandler([this] {
            m_hooks.closed();
            return true;
        });
}

// Builds one action and shares it between the toolbar and the tree, where it also serves as a
// context menu entry. The action's name selects its picture and is the key under which
// updateCommands finds it.
QAction *TFastReportForm::addCommand(QToolBar *bar, QWidget *menuOwner, const char *name, const QString &caption,
                                     const QKeySequence &key, void (TFastReportForm::*slot)())
{
    auto *action = new QAction(style()->standardIcon(catalogueCommandIcon(name)), caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The same keys are used in all three panels (F2, Ins, Ctrl+Del, Alt+F10), so a shortcut
        // must be limited to the tree or bar that has the focus; window-wide they would be
        // ambiguous and Qt would trigger none of them.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(action, &QAction::triggered, this, [this, slot] {
        RunEventHandler([&] {
            (this->*slot)();
            return true;
        });
        // Runs after the command's handler, because a command can change what is allowed without
        // changing the current item, as moving a menu item to the top of its submenu does.
        updateCommands();
    });
    bar->addAction(action);
    menuOwner->addAction(action);
    m_commands.insert(action->objectName(), action);
    return action;
}

// Gives null for an unknown name. updateCommands uses the result without a check, so the names
// there must match those registered in build.
QAction *TFastReportForm::command(const QString &name) const
{
    return m_commands.value(name);
}

void TFastReportForm::build()
{
    setObjectName(QStringLiteral("FastReportForm"));
    setWindowTitle(QStringLiteral("Настройка отчетов"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1120, 640);
    auto *layout = new QVBoxLayout(this);
    m_halves = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(m_halves, 1);

    // Left: folders over reports; right: call places over the menu.
    auto *repPanel = new QWidget(m_halves);
    repPanel->setObjectName(QStringLiteral("RepPanel"));
    m_leftSplit = new QSplitter(Qt::Vertical, repPanel);
    catalogueBox(repPanel)->addWidget(m_leftSplit);
    // A widget created with the splitter as its parent becomes its next pane, so the order of
    // creation decides which half is on top.
    QVBoxLayout *treeLayout = catalogueBox(new QWidget(m_leftSplit));
    QToolBar *treeBar = catalogueBar(treeLayout, "TreeToolBar");
    m_folders = catalogueTree(treeLayout, "RepTreeView");
    m_folders->setHeaderHidden(true);
    QVBoxLayout *listLayout = catalogueBox(new QWidget(m_leftSplit));
    QToolBar *repBar = catalogueBar(listLayout, "ToolBar1");
    m_reports = catalogueTree(listLayout, "RepListView");
    m_reports->setHeaderLabels({QStringLiteral("Наименование отчета")});
    m_reports->setRootIsDecorated(false);
    m_reports->setAcceptDrops(false);
    // Qt keeps the rows in name order, so a report's row number can change when it is added or
    // renamed; code that needs the row asks for it at that moment.
    m_reports->setSortingEnabled(true);
    m_reports->sortByColumn(0, Qt::AscendingOrder);

    auto *menuPanel = new QWidget(m_halves);
    menuPanel->setObjectName(QStringLiteral("MenuPanel"));
    m_rightSplit = new QSplitter(Qt::Vertical, menuPanel);
    catalogueBox(menuPanel)->addWidget(m_rightSplit);
    QVBoxLayout *placeLayout = catalogueBox(new QWidget(m_rightSplit));
    auto *placeLabel = new QLabel(QStringLiteral(" Места вызова"));
    placeLabel->setObjectName(QStringLiteral("PlaceLabel"));
    placeLayout->addWidget(placeLabel);
    m_places = new QListWidget;
    m_places->setObjectName(QStringLiteral("PlaceListBox"));
    placeLayout->addWidget(m_places);
    QVBoxLayout *menuLayout = catalogueBox(new QWidget(m_rightSplit));
    QToolBar *menuBar = catalogueBar(menuLayout, "MenuToolBar");
    m_menu = catalogueTree(menuLayout, "MenuTreeView");
    m_menu->setHeaderHidden(true);
    m_menuReport = new QLabel;
    m_menuReport->setObjectName(QStringLiteral("MenuRepLabel"));
    menuLayout->addWidget(m_menuReport);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBitBtn"));
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    const auto key = [](const char *text) { return QKeySequence(QString::fromLatin1(text)); };
    addCommand(treeBar, m_folders, "RTreeRenItem", QStringLiteral("Переименовать"), key("F2"), &TFastReportForm::RTreeRenItemClick);
    addCommand(treeBar, m_folders, "RTreeNewItem", QStringLiteral("Создать"), key("Ins"), &TFastReportForm::RTreeNewItemClick);
    addCommand(treeBar, m_folders, "RTreeDelItem", QStringLiteral("Удалить"), key("Ctrl+Del"), &TFastReportForm::RTreeDelItemClick);
    addCommand(treeBar, m_folders, "RTreeRefreshItem", QStringLiteral("Обновить"), key("Alt+F10"),
               &TFastReportForm::RTreeRefreshItemClick);
    addCommand(treeBar, m_folders, "TreeExpAllItem", QStringLiteral("Раскрыть все"), {}, &TFastReportForm::TreeExpAllItemClick);
    addCommand(repBar, m_reports, "RepRenItem", QStringLiteral("Переименовать"), key("F2"), &TFastReportForm::RepRenItemClick);
    addCommand(repBar, m_reports, "RepNewItem", QStringLiteral("Создать"), key("Ins"), &TFastReportForm::RepNewItemClick);
    addCommand(repBar, m_reports, "RepDelItem", QStringLiteral("Удалить"), key("Ctrl+Del"), &TFastReportForm::RepDelItemClick);
    addCommand(repBar, m_reports, "RepRefreshItem", QStringLiteral("Обновить"), key("Alt+F10"),
               &TFastReportForm::RepRefreshItemClick);
    addCommand(repBar, m_reports, "RepLoadItem", QStringLiteral("Загрузить из файла"), {}, &TFastReportForm::RepLoadItemClick);
    addCommand(repBar, m_reports, "RepSaveItem", QStringLiteral("Сохранить в файл"), {}, &TFastReportForm::RepSaveItemClick);
    addCommand(repBar, m_reports, "RepDesignItem", QStringLiteral("Редактировать форму"), {},
               &TFastReportForm::RepDesignItemClick);
    addCommand(menuBar, m_menu, "MenuRenItem", QStringLiteral("Переименовать"), key("F2"), &TFastReportForm::MenuRenItemClick);
    addCommand(menuBar, m_menu, "MenuNewItem", QStringLiteral("Создать подменю"), key("Ins"), &TFastReportForm::MenuNewItemClick);
    addCommand(menuBar, m_menu, "MenuNewSepItem", QStringLiteral("Создать разделитель"), key("Alt+Ins"),
               &TFastReportForm::MenuNewSepItemClick);
    addCommand(menuBar, m_menu, "MenuDelItem", QStringLiteral("Удалить"), key("Ctrl+Del"), &TFastReportForm::MenuDelItemClick);
    addCommand(menuBar, m_menu, "MenuRefreshItem", QStringLiteral("Обновить"), key("Alt+F10"),
               &TFastReportForm::MenuRefreshItemClick);
    addCommand(menuBar, m_menu, "MenuExpAllItem", QStringLiteral("Раскрыть все"), {}, &TFastReportForm::MenuExpAllItemClick);
    addCommand(menuBar, m_menu, "MenuMoveUpItem", QStringLiteral("Переместить выше"), key("Ctrl+Up"),
               &TFastReportForm::MenuMoveUpItemClick);
    addCommand(menuBar, m_menu, "MenuMoveDownItem", QStringLiteral("Переместить ниже"), key("Ctrl+Down"),
               &TFastReportForm::MenuMoveDownItemClick);
    addCommand(menuBar, m_menu, "MenuSetRightsItem", QStringLiteral("Установить права"), {},
               &TFastReportForm::MenuSetRightsItemClick);
    addCommand(menuBar, m_menu, "MenuCopyItem", QStringLiteral("Копировать меню"), {}, &TFastReportForm::MenuCopyItemClick);

    m_folders->setDropHandlers([this](QObject *s, QTreeWidgetItem *t) { return CanDropOnFolder(s, t); },
                               [this](QObject *s, QTreeWidgetItem *t) { DropOnFolder(s, t); });
    m_menu->setDropHandlers([this](QObject *s, QTreeWidgetItem *t) { return CanDropOnMenu(s, t); },
                            [this](QObject *s, QTreeWidgetItem *t) { DropOnMenu(s, t); });

    // Fetches children on the first opening. If the query throws, kLoadedRole stays unset and the
    // next opening tries again.
    connect(m_folders, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (!node->data(0, kLoadedRole).toBool())
            RunEventHandler([&] {
                loadFolderChildren(node);
                return true;
            });
    });
    // Swaps the open and closed folder pictures; the root has id 0 and keeps its own. Changing an
    // icon also raises itemChanged, which onItemEdited drops because the text still equals the
    // stored name.
    connect(m_folders, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *before) {
        if (before && idOf(before) > 0)
            before->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
        if (now && idOf(now) > 0)
            now->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
        RunEventHandler([this] {
            reloadReports();
            return true;
        });
        updateCommands();
    });
    connect(m_reports, &QTreeWidget::currentItemChanged, this, &TFastReportForm::updateCommands);
    connect(m_places, &QListWidget::currentRowChanged, this, [this] {
        RunEventHandler([this] {
            reloadMenu();
            return true;
        });
        updateCommands();
    });
    connect(m_menu, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (!node->data(0, kLoadedRole).toBool())
            RunEventHandler([&] {
                loadMenuChildren(node);
                return true;
            });
    });
    connect(m_menu, &QTreeWidget::currentItemChanged, this, [this] {
        RunEventHandler([this] {
            showMenuReport();
            return true;
        });
        updateCommands();
    });
    // itemChanged is raised for any change of item data, not just for a finished edit, so
    // onItemEdited has to sort out the real renames.
    connect(m_folders, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { onItemEdited(item, TReportCatalogueEdit::Folder); });
    connect(m_reports, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { onItemEdited(item, TReportCatalogueEdit::Report); });
    connect(m_menu, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { onItemEdited(item, TReportCatalogueEdit::MenuItem); });
}

// A null item gives 0, the same as the root, so the test idOf(x) > 0 covers both "there is an
// item" and "it is not the root".
int TFastReportForm::idOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kIdRole).toInt() : 0;
}

int TFastReportForm::reportOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kReportRole).toInt() : 0;
}

// Gives 0 unless a line is both current and selected. Most callers test for 0, while copying a
// menu asks for an id above 0, so a place with a negative id could have its menu edited but not
// filled by a copy.
int TFastReportForm::CurrentPlace() const
{
    QListWidgetItem *line = m_places->currentItem();
    return line && line->isSelected() ? line->data(kIdRole).toInt() : 0;
}

// A submenu is a stored item with no report whose name is not "-". The root fails this test, so
// callers that also accept the root check for it separately.
bool TFastReportForm::isMenuSubmenu(const QTreeWidgetItem *item) const
{
    return item && idOf(item) > 0 && reportOf(item) == 0 && item->data(0, kNameRole).toString() != QLatin1String("-");
}

// Derives the state of the commands from the current items alone, so it can be called at any time
// and any number of times. The early return covers calls made before the commands are registered.
void TFastReportForm::updateCommands()
{
    if (m_commands.isEmpty())
        return;
    QTreeWidgetItem *node = m_folders->currentItem();
    const bool folder = idOf(node) > 0;
    command(QStringLiteral("RTreeRenItem"))->setEnabled(folder);
    // The root is enough here, since a folder can be created at the top level; a report needs a
    // real folder, as RepNewItem shows below.
    command(QStringLiteral("RTreeNewItem"))->setEnabled(node);
    command(QStringLiteral("RTreeDelItem"))->setEnabled(folder);
    command(QStringLiteral("RTreeRefreshItem"))->setEnabled(node);
    const bool report = m_reports->currentItem();
    for (const char *name : {"RepRenItem", "RepDelItem", "RepLoadItem", "RepSaveItem", "RepDesignItem"})
        command(QString::fromLatin1(name))->setEnabled(report);
    command(QStringLiteral("RepNewItem"))->setEnabled(folder);
    command(QStringLiteral("RepRefreshItem"))->setEnabled(folder);

    QTreeWidgetItem *item = m_menu->currentItem();
    const int place = CurrentPlace();
    const bool hasId = idOf(item) > 0;
    const bool separator = hasId && item->data(0, kNameRole).toString() == QLatin1String("-");
    // New items can go under the root or a submenu, not under a report item or a separator.
    const bool container = item && (idOf(item) == 0 || isMenuSubmenu(item));
    QTreeWidgetItem *parent = item ? item->parent() : nullptr;
    const int index = parent ? parent->indexOfChild(item) : -1;
    command(QStringLiteral("MenuRenItem"))->setEnabled(hasId && !separator);
    command(QStringLiteral("MenuNewItem"))->setEnabled(place != 0 && container);
    command(QStringLiteral("MenuNewSepItem"))->setEnabled(place != 0 && container);
    command(QStringLiteral("MenuDelItem"))->setEnabled(hasId);
    command(QStringLiteral("MenuRefreshItem"))->setEnabled(item && place != 0);
    command(QStringLiteral("MenuMoveUpItem"))->setEnabled(hasId && index > 0);
    // With three siblings, index 0 allows down but not up, and index 2 allows up but not down,
    // since 2 < 2 fails. Without a parent the index is -1 and both stay off.
    command(QStringLiteral("MenuMoveDownItem"))->setEnabled(hasId && parent && index < parent->childCount() - 1);
    command(QStringLiteral("MenuSetRightsItem"))->setEnabled(hasId && !separator);
    command(QStringLiteral("MenuCopyItem"))->setEnabled(place > 0);
}

// --- folders and reports ------------------------------------------------

QTreeWidgetItem *TFastReportForm::addFolderNode(QTreeWidgetItem *parent, const TCatalogueEntry &e)
{
    // Filling in the node would raise itemChanged and be taken for an edit by the user. The
    // blocker silences the tree widget's own signals; its model still tells the view to repaint.
    const QSignalBlocker block(m_folders);
    auto *node = new QTreeWidgetItem(parent, {e.name});
    node->setData(0, kIdRole, e.id);
    node->setData(0, kNameRole, e.name);
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // Shows the expander although no child nodes exist yet. Without it the user could not open the
    // node, and opening is what loads the children.
    node->setChildIndicatorPolicy(e.hasChildren ? QTreeWidgetItem::ShowIndicator
                                                : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return node;
}

void TFastReportForm::loadFolderChildren(QTreeWidgetItem *node)
{
    // The query comes before the old children are removed, so if it throws the node keeps what it
    // had. On success the whole subtree of nodes is deleted, so pointers to items below this node
    // must not be kept across the call.
    const QList<TCatalogueEntry> children = m_edit.Folders(parentValue(node));
    const QSignalBlocker block(m_folders);
    qDeleteAll(node->takeChildren());
    for (const TCatalogueEntry &e : children)
        addFolderNode(node, e);
    node->setData(0, kLoadedRole, true);
    // Folders are shown by name. The menu counterpart does not sort, because there the order is
    // part of the data.
    node->sortChildren(0, Qt::AscendingOrder);
}

QTreeWidgetItem *TFastReportForm::addReportItem(const TCatalogueEntry &e)
{
    const QSignalBlocker block(m_reports);
    auto *item = new QTreeWidgetItem(m_reports, {e.name});
    item->setData(0, kIdRole, e.id);
    item->setData(0, kNameRole, e.name);
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void TFastReportForm::reloadReports()
{
    {
        // The blocker covers the clearing alone: selecting the first report below must raise
        // currentItemChanged so that the commands follow. When the folder is empty or the root is
        // selected no such signal comes, and the callers' own updateCommands does the work.
        const QSignalBlocker block(m_reports);
        m_reports->clear();
    }
    const int folder = idOf(m_folders->currentItem());
    if (folder <= 0)
        return;
    for (const TCatalogueEntry &e : m_edit.Reports(folder))
        addReportItem(e);
    if (m_reports->topLevelItemCount() > 0) {
        m_reports->setCurrentItem(m_reports->topLevelItem(0));
        m_reports->scrollToItem(m_reports->topLevelItem(0));
    }
}

// Selects the row that took the place of a removed one. After removing row 4 of five, count is 4
// and min(4, 3) picks the new last row; after removing row 1, the row that moved up to 1 is
// picked.
void TFastReportForm::selectReportNear(int row)
{
    const int count = m_reports->topLevelItemCount();
    if (count == 0)
        return;
    QTreeWidgetItem *item = m_reports->topLevelItem(std::min(row, count - 1));
    m_reports->setCurrentItem(item);
    m_reports->scrollToItem(item);
}

// Saves a finished in-place edit. The edit is already visible when this runs, so a refused rename
// has to be undone in the tree with the name kept in kNameRole.
void TFastReportForm::onItemEdited(QTreeWidgetItem *item, TReportCatalogueEdit::Kind kind)
{
    // m_filling stops the re-entry caused by the setText and setData calls below, which raise
    // itemChanged again.
    if (m_filling || idOf(item) <= 0)
        return;
    const QString stored = item->data(0, kNameRole).toString();
    QString name = item->text(0);
    if (name == stored)
        return;
    m_filling = true;
    bool done = false;
    RunEventHandler([&] {
        m_edit.Rename(kind, idOf(item), name);
        // Skipped when Rename throws, so done tells success from refusal after the handler
        // returns.
        done = true;
        return true;
    });
    // "-" as a stored name marks a separator, so a menu item renamed to "-" is shown and
    // remembered as "_" and goes on being treated as a submenu or report item.
    if (done && kind == TReportCatalogueEdit::MenuItem && name == QLatin1String("-"))
        name = QStringLiteral("_");
    item->setText(0, done ? name : stored);
    if (done)
        item->setData(0, kNameRole, name);
    m_filling = false;
}

void TFastReportForm::RTreeRenItemClick()
{
    QTreeWidgetItem *node = m_folders->currentItem();
    if (idOf(node) > 0)
        m_folders->editItem(node);
}

void TFastReportForm::RTreeNewItemClick()
{
    QTreeWidgetItem *parent = m_folders->currentItem();
    if (!parent)
        return;
    // The row is stored first. If the parent was not loaded yet, loading it now brings the new
    // folder along, and adding a node as well would show it twice; hence the search by id and the
    // fallback to addFolderNode for a parent that was already loaded.
    const int id = m_edit.NewFolder(parentValue(parent));
    if (!parent->data(0, kLoadedRole).toBool())
        loadFolderChildren(parent);
    parent->setExpanded(true);
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < parent->childCount() && !node; ++i)
        if (idOf(parent->child(i)) == id)
            node = parent->child(i);
    if (!node)
        node = addFolderNode(parent, {id, QStringLiteral("Новый узел")});
    m_folders->setCurrentItem(node);
    m_folders->scrollToItem(node);
    // Opens the editor so the user can replace the default name; the result is saved through
    // onItemEdited like any other rename.
    m_folders->editItem(node);
}

void TFastReportForm::RTreeDelItemClick()
{
    QTreeWidgetItem *node = m_folders->currentItem();
    const int id = idOf(node);
    if (id <= 0)
        return;
    // The contents are asked from m_edit and not read from the tree, where the node may not have
    // been opened yet. Both checks come before the question, so the user is not asked to confirm
    // something that will be refused.
    if (!m_edit.Folders(id).isEmpty())
        throw mrl::Error(QStringLiteral("Невозможно удалить узел, в котором есть вложенные узлы"));
    if (!m_edit.Reports(id).isEmpty())
        throw mrl::Error(QStringLiteral("Невозможно удалить узел, в котором есть отчеты"));
    if (!confirmCatalogue(QStringLiteral("Удалить узел \"%1\"?").arg(node->text(0))))
        return;
    // A refusal leaves the node where it is.
    m_edit.DeleteFolder(id);
    // Removing the current node makes Qt choose another one, and the currentItemChanged handler
    // then loads that folder's reports.
    delete node;
}

void TFastReportForm::RTreeRefreshItemClick()
{
    QTreeWidgetItem *node = m_folders->currentItem();
    if (!node)
        return;
    const bool expanded = node->isExpanded();
    loadFolderChildren(node);
    node->setExpanded(expanded);
    // The current folder has not changed, so no signal reloads its reports and it must be done
    // here.
    reloadReports();
}

// Walks the tree level by level with a queue and loads what is missing, using the loader of the
// given tree. All loading happens before expandAll, which can open just the nodes that already
// exist.
void TFastReportForm::expandAllLoading(QTreeWidget *tree, void (TFastReportForm::*load)(QTreeWidgetItem *))
{
    QList<QTreeWidgetItem *> todo;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        todo << tree->topLevelItem(i);
    while (!todo.isEmpty()) {
        QTreeWidgetItem *node = todo.takeFirst();
        // A node without an expander was reported childless when it was added, so no query is
        // spent on it.
        if (!node->data(0, kLoadedRole).toBool() && node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
            (this->*load)(node);
        for (int i = 0; i < node->childCount(); ++i)
            todo << node->child(i);
    }
    tree->expandAll();
}

void TFastReportForm::TreeExpAllItemClick()
{
    expandAllLoading(m_folders, &TFastReportForm::loadFolderChildren);
}

void TFastReportForm::RepRenItemClick()
{
    if (QTreeWidgetItem *item = m_reports->currentItem())
        m_reports->editItem(item);
}

void TFastReportForm::RepNewItemClick()
{
    const int folder = idOf(m_folders->currentItem());
    if (folder <= 0)
        return;
    const int id = m_edit.NewReport(folder);
    QTreeWidgetItem *item = addReportItem({id, QStringLiteral("Новый отчет")});
    m_reports->setCurrentItem(item);
    m_reports->scrollToItem(item);
    m_reports->editItem(item);
}

void TFastReportForm::RepDelItemClick()
{
    QTreeWidgetItem *item = m_reports->currentItem();
    if (!item || !confirmCatalogue(QStringLiteral("Удалить отчет \"%1\"?").arg(item->text(0))))
        return;
    m_edit.DeleteReport(idOf(item));
    // The row has to be read before the item is deleted; selectReportNear needs it to choose the
    // neighbour.
    const int row = m_reports->indexOfTopLevelItem(item);
    delete item;
    selectReportNear(row);
}

void TFastReportForm::RepRefreshItemClick()
{
    reloadReports();
}

// Reads the report's content afresh from m_edit on each call. hasData tells whether the report
// holds any content, which the callers pass on or use to decide on a question.
int TFastReportForm::openReportRow(int report, QByteArray *data, bool *hasData) const
{
    *data = m_edit.ReportData(report, hasData);
    return report;
}

void TFastReportForm::RepLoadItemClick()
{
    if (!m_reports->currentItem())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Загрузить отчет"), {}, QStringLiteral("Отчет (*.fr3)"));
    if (!path.isEmpty())
        LoadReportFile(path);
}

void TFastReportForm::LoadReportFile(const QString &path)
{
    QTreeWidgetItem *item = m_reports->currentItem();
    if (!item)
        return;
    const QString fileName = QFileInfo(path).fileName();
    // The file is read and converted before anything is asked or stored, so an unreadable file
    // ends the command with the report untouched.
    const QByteArray stream = m_hooks.readReportFile(mrl::readRegularFile(path, kReportFileLimit, QStringLiteral("Отчет")),
                                                     fileName);
    QByteArray data;
    bool hasData = false;
    openReportRow(idOf(item), &data, &hasData);
    // The question is for a report that already has content; an empty one is filled without
    // asking.
    if (hasData && !confirmCatalogue(QStringLiteral("Заменить существующий отчет отчетом из файла \"%1\"?").arg(fileName)))
        return;
    m_edit.SetReportData(idOf(item), stream);
}

void TFastReportForm::RepSaveItemClick()
{
    QTreeWidgetItem *item = m_reports->currentItem();
    if (!item)
        return;
    QFileDialog dialog(this, QStringLiteral("Сохранить отчет"), item->text(0), QStringLiteral("Отчет (*.fr3)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by Qt when the name typed has no extension, so "Sales" becomes "Sales.fr3".
    dialog.setDefaultSuffix(QStringLiteral("fr3"));
    dialog.selectFile(item->text(0));
    if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveReportFile(dialog.selectedFiles().first());
}

void TFastReportForm::SaveReportFile(const QString &path)
{
    QTreeWidgetItem *item = m_reports->currentItem();
    if (!item)
        return;
    QByteArray data;
    bool hasData = false;
    openReportRow(idOf(item), &data, &hasData);
    const QByteArray bytes = m_hooks.writeReportFile(data, hasData, item->text(0));
    // QSaveFile writes to a temporary file and replaces the target at commit. If opening, writing
    // or committing fails, an existing file at that path keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString()));
}

void TFastReportForm::RepDesignItemClick()
{
    QTreeWidgetItem *item = m_reports->currentItem();
    if (!item)
        return;
    QByteArray data;
    bool hasData = false;
    // An exception from this read ends the command before the designer hook is reached.
    openReportRow(idOf(item), &data, &hasData);
    if (m_hooks.design)
        m_hooks.design(m_edit, idOf(item), item->text(0));
}

// The dragged item is the source view's current item. A report needs a real folder other than the
// one shown, where it already is. A folder may go to the root as well, but not onto itself, its
// present parent or anything in its own subtree, which would cut the branch off from the tree.
bool TFastReportForm::CanDropOnFolder(QObject *source, QTreeWidgetItem *target) const
{
    if (!target)
        return false;
    if (source == m_reports)
        return m_reports->currentItem() && idOf(target) > 0 && target != m_folders->currentItem();
    if (source == m_folders) {
        QTreeWidgetItem *dragged = m_folders->currentItem();
        return idOf(dragged) > 0 && target != dragged && target != dragged->parent() && !isBelow(target, dragged);
    }
    return false;
}

void TFastReportForm::DropOnFolder(QObject *source, QTreeWidgetItem *target)
{
    if (!CanDropOnFolder(source, target))
        return;
    if (source == m_reports) {
        QTreeWidgetItem *item = m_reports->currentItem();
        m_edit.MoveReport(idOf(item), idOf(target));
        const int row = m_reports->indexOfTopLevelItem(item);
        // The list shows the current folder, and the target is known to be another one, so the
        // moved report leaves the list.
        delete item;
        selectReportNear(row);
        return;
    }
    moveFolderNode(m_folders->currentItem(), target);
}

void TFastReportForm::moveFolderNode(QTreeWidgetItem *node, QTreeWidgetItem *target)
{
    m_edit.MoveFolder(idOf(node), parentValue(target));
    const bool expanded = node->isExpanded();
    const QSignalBlocker block(m_folders);
    node->parent()->removeChild(node);
    // The move is already stored, so loading the target brings the folder in under its new parent.
    // The old node is deleted, since keeping it too would show the folder twice.
    if (!target->data(0, kLoadedRole).toBool()) {
        delete node;
        loadFolderChildren(target);
        target->setExpanded(true);
        return;
    }
    target->addChild(node);
    target->sortChildren(0, Qt::AscendingOrder);
    target->setExpanded(true);
    // Taking a node out of the tree loses its expanded state, so the state saved above is put
    // back.
    node->setExpanded(expanded);
    m_folders->scrollToItem(node);
    m_folders->setCurrentItem(node);
}

// --- call places and menus ----------------------------------------------

void TFastReportForm::loadPlaces()
{
    // Selecting the first row would call reloadMenu through the signal. It is blocked and called
    // once explicitly, which also covers an empty list of places, where the menu still needs its
    // root.
    const QSignalBlocker block(m_places);
    m_places->clear();
    for (const TCatalogueEntry &e : m_edit.Places()) {
        auto *line = new QListWidgetItem(e.name, m_places);
        line->setData(kIdRole, e.id);
    }
    if (m_places->count() > 0)
        m_places->setCurrentRow(0);
    reloadMenu();
}

QTreeWidgetItem *TFastReportForm::addMenuNode(QTreeWidgetItem *parent, const TCatalogueEntry &e)
{
    const QSignalBlocker block(m_menu);
    auto *node = new QTreeWidgetItem(parent, {e.name});
    node->setData(0, kIdRole, e.id);
    node->setData(0, kNameRole, e.name);
    node->setData(0, kReportRole, e.reportId);
    // The closed folder stands for a submenu; a separator is tested first and a report item
    // second.
    QStyle::StandardPixmap icon = QStyle::SP_DirClosedIcon;
    if (e.isSeparator())
        icon = QStyle::SP_ToolBarHorizontalExtensionButton;
    else if (e.reportId > 0)
        icon = QStyle::SP_FileDialogContentsView;
    node->setIcon(0, style()->standardIcon(icon));
    // A separator is left without the editable flag, so it cannot be renamed in place and turned
    // into something else.
    if (!e.isSeparator())
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setChildIndicatorPolicy(e.hasChildren ? QTreeWidgetItem::ShowIndicator
                                                : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return node;
}

// Keeps the order in which m_edit returns the items, since the user arranges it with the move
// commands. Without a current place the node ends up empty and marked as loaded.
void TFastReportForm::loadMenuChildren(QTreeWidgetItem *node)
{
    const int place = CurrentPlace();
    const QList<TCatalogueEntry> children = place != 0 ? m_edit.MenuItems(place, parentValue(node)) : QList<TCatalogueEntry>();
    const QSignalBlocker block(m_menu);
    qDeleteAll(node->takeChildren());
    for (const TCatalogueEntry &e : children)
        addMenuNode(node, e);
    node->setData(0, kLoadedRole, true);
}

// Builds the menu tree anew under a root with id 0, which stands for the top level of the current
// place. All earlier menu items are destroyed, and with them the selection and the expanded state.
void TFastReportForm::reloadMenu()
{
    {
        const QSignalBlocker block(m_menu);
        m_menu->clear();
    }
    auto *root = new QTreeWidgetItem(m_menu, {QStringLiteral("Меню")});
    root->setData(0, kIdRole, 0);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    loadMenuChildren(root);
    root->setExpanded(true);
    m_menu->setCurrentItem(root);
    showMenuReport();
}

// Looks up the report's name for the current item. The root, submenus and separators have no
// report and get the greyed text.
void TFastReportForm::showMenuReport()
{
    const int report = reportOf(m_menu->currentItem());
    if (report > 0) {
        m_menuReport->setText(QStringLiteral("Отчет: ") + m_edit.ReportName(report));
        m_menuReport->setEnabled(true);
    } else {
        m_menuReport->setText(QStringLiteral("Отчет не устанавливается"));
        m_menuReport->setEnabled(false);
    }
}

void TFastReportForm::MenuRenItemClick()
{
    QTreeWidgetItem *item = m_menu->currentItem();
    if (idOf(item) > 0 && item->data(0, kNameRole).toString() != QLatin1String("-"))
        m_menu->editItem(item);
}

// Works like RTreeNewItemClick: store, load the parent if needed, find the node by id, and add one
// by hand if the parent was already loaded. The parent must be the root or a submenu. A separator
// has no name to edit, so the editor is opened for submenus alone.
void TFastReportForm::newMenuItem(bool separator)
{
    QTreeWidgetItem *parent = m_menu->currentItem();
    const int place = CurrentPlace();
    if (place == 0 || !parent || (idOf(parent) > 0 && !isMenuSubmenu(parent)))
        return;
    const int id = m_edit.NewSubmenu(place, parentValue(parent), separator);
    if (!parent->data(0, kLoadedRole).toBool())
        loadMenuChildren(parent);
    parent->setExpanded(true);
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < parent->childCount() && !node; ++i)
        if (idOf(parent->child(i)) == id)
            node = parent->child(i);
    if (!node)
        node = addMenuNode(parent, {id, separator ? QStringLiteral("-") : QStringLiteral("Новое подменю")});
    m_menu->setCurrentItem(node);
    m_menu->scrollToItem(node);
    if (!separator)
        m_menu->editItem(node);
}

void TFastReportForm::MenuNewItemClick()
{
    newMenuItem(false);
}

void TFastReportForm::MenuNewSepItemClick()
{
    newMenuItem(true);
}

// The question depends on the kind of item. A submenu with items is confirmed twice, and just that
// case passes subtree as true; a separator, a report item or an empty submenu is deleted as a
// single row.
void TFastReportForm::MenuDelItemClick()
{
    QTreeWidgetItem *item = m_menu->currentItem();
    const int id = idOf(item);
    if (CurrentPlace() == 0 || id <= 0)
        return;
    const QString text = item->text(0);
    bool subtree = false;
    if (item->data(0, kNameRole).toString() == QLatin1String("-")) {
        if (!confirmCatalogue(QStringLiteral("Удалить разделитель ?")))
            return;
    } else if (reportOf(item) > 0) {
        if (!confirmCatalogue(QStringLiteral("Удалить пункт меню \"%1\"?").arg(text)))
            return;
    } else {
        if (!confirmCatalogue(QStringLiteral("Удалить подменю \"%1\"?").arg(text)))
            return;
        // Asked from m_edit, because an unopened submenu has no child nodes to count.
        subtree = !m_edit.MenuItems(CurrentPlace(), id).isEmpty();
        if (subtree && !confirmCatalogue(QStringLiteral("Подменю \"%1\" содержит пункты меню. Удалить ?").arg(text)))
            return;
    }
    // The subtree goes whole or not at all; a refusal keeps the node.
    m_edit.DeleteMenuItem(id, subtree);
    delete item;
}

void TFastReportForm::MenuRefreshItemClick()
{
    QTreeWidgetItem *node = m_menu->currentItem();
    if (!node || CurrentPlace() == 0)
        return;
    const bool expanded = node->isExpanded();
    loadMenuChildren(node);
    node->setExpanded(expanded);
}

void TFastReportForm::MenuExpAllItemClick()
{
    expandAllLoading(m_menu, &TFastReportForm::loadMenuChildren);
}

void TFastReportForm::stepMenuItem(bool up)
{
    QTreeWidgetItem *item = m_menu->currentItem();
    QTreeWidgetItem *parent = item ? item->parent() : nullptr;
    if (idOf(item) <= 0 || !parent)
        return;
    // Zero means that nothing was moved, so the tree is left alone and keeps matching the stored
    // order.
    if (m_edit.StepMenuItem(idOf(item), up) == 0)
        return;
    const int index = parent->indexOfChild(item);
    const bool expanded = item->isExpanded();
    const QSignalBlocker block(m_menu);
    if (up && index > 0) {
        parent->takeChild(index);
        parent->insertChild(index - 1, item);
    } else if (!up && index + 1 < parent->childCount()) {
        // Moving down shifts the next sibling up instead of taking the item itself out. With A, B,
        // C and B current, C is taken from 2 and inserted at 1, giving A, C, B; moving B up takes
        // it from 1 and inserts it at 0, giving B, A, C.
        QTreeWidgetItem *next = parent->takeChild(index + 1);
        parent->insertChild(index, next);
    }
    item->setExpanded(expanded);
    m_menu->scrollToItem(item);
    m_menu->setCurrentItem(item);
}

void TFastReportForm::MenuMoveUpItemClick()
{
    stepMenuItem(true);
}

void TFastReportForm::MenuMoveDownItemClick()
{
    stepMenuItem(false);
}

void TFastReportForm::MenuSetRightsItemClick()
{
    QTreeWidgetItem *item = m_menu->currentItem();
    if (idOf(item) > 0 && item->data(0, kNameRole).toString() != QLatin1String("-"))
        ShowMenuItemRights(m_edit, idOf(item), item->text(0));
}

void TFastReportForm::MenuCopyItemClick()
{
    const int place = CurrentPlace();
    if (place <= 0)
        return;
    QStringList lines;
    QList<int> ids;
    // Names and ids are collected in the same order, so the index chosen in the list selects the
    // matching id.
    for (int i = 0; i < m_places->count(); ++i) {
        lines << m_places->item(i)->text();
        ids << m_places->item(i)->data(kIdRole).toInt();
    }
    const int chosen = SelectFromList(QStringLiteral("Выберите место вызова-источник"), QStringLiteral("Места вызова отсутствуют"),
                                      lines, 0);
    if (chosen < 0)
        return;
    if (ids[chosen] == place) {
        MessageDlg(QStringLiteral("Нельзя скопировать меню из текущего места вызова"), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    // The chosen place is the source and the current one the target. The whole menu is rebuilt, as
    // the copy may have changed any level of it.
    m_edit.CopyMenu(ids[chosen], place);
    reloadMenu();
}

// A drop needs a current place and a target that can hold items: the root or a submenu. Three
// sources are accepted: a menu item, under the same limits as a folder move; any folder but the
// root; and the current report.
bool TFastReportForm::CanDropOnMenu(QObject *source, QTreeWidgetItem *target) const
{
    if (!target || CurrentPlace() == 0 || (idOf(target) > 0 && !isMenuSubmenu(target)))
        return false;
    if (source == m_menu) {
        QTreeWidgetItem *dragged = m_menu->currentItem();
        return idOf(dragged) > 0 && target != dragged && target != dragged->parent() && !isBelow(target, dragged);
    }
    if (source == m_folders)
        return idOf(m_folders->currentItem()) > 0;
    if (source == m_reports)
        return m_reports->currentItem();
    return false;
}

void TFastReportForm::DropOnMenu(QObject *source, QTreeWidgetItem *target)
{
    if (!CanDropOnMenu(source, target))
        return;
    const int place = CurrentPlace();
    int id = 0;
    if (source == m_menu) {
        QTreeWidgetItem *node = m_menu->currentItem();
        id = idOf(node);
        m_edit.MoveMenuItem(id, parentValue(target));
        const bool expanded = node->isExpanded();
        const QSignalBlocker block(m_menu);
        node->parent()->removeChild(node);
        // As with folders, an unloaded target is read with the moved item already in it, so the
        // old node goes; a loaded target takes the node as its last child.
        if (!target->data(0, kLoadedRole).toBool()) {
            delete node;
            loadMenuChildren(target);
        } else {
            target->addChild(node);
            node->setExpanded(expanded);
        }
        target->setExpanded(true);
    } else if (source == m_folders) {
        id = m_edit.AddFolderMenu(place, parentValue(target), idOf(m_folders->currentItem()));
    } else {
        id = m_edit.AddReportItem(place, parentValue(target), idOf(m_reports->currentItem()));
    }
    // A folder or report dropped here has no menu node yet, so the target is read again to get
    // one. After a menu move the target is loaded on either path above and is not read again,
    // which keeps the moved node and its expanded children.
    if (source != m_menu || !target->data(0, kLoadedRole).toBool())
        loadMenuChildren(target);
    target->setExpanded(true);
    for (int i = 0; i < target->childCount(); ++i)
        if (idOf(target->child(i)) == id) {
            QTreeWidgetItem *node = target->child(i);
            // A dropped folder becomes a submenu, which is loaded and opened at once so the user
            // sees what it brought along.
            if (source == m_folders) {
                loadMenuChildren(node);
                node->setExpanded(true);
            }
            m_menu->setCurrentItem(node);
            m_menu->scrollToItem(node);
        }
    // Drops do not pass through addCommand, so the commands have to be refreshed here; the
    // position of the current item may have changed even if the item has not.
    updateCommands();
}

} // namespace tvrx
