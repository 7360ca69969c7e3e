/*
 * Shows the customer groups as a tree in a dialog, to be edited or to pick one from. The data
 * lives in m_tree; the widget's items are just a drawing of it, each holding the address of its
 * TFolder. An edit command changes m_tree first and then calls rebuild, which throws away the
 * items and makes new ones, so item pointers must not be kept across a command. SaveGroups is what
 * writes to the database. When choosing, the dialog closes with its answer in ResultCode, ChosenId
 * and ChosenName, which the caller reads afterwards.
 */
#include "clientui/EditGroups.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The item data role that holds the TFolder address as an integer.
constexpr int kGroupFolderRole = Qt::UserRole + 1;

// The tree hands a dropped group to the editor, which moves it in its model
// and redraws; Qt's own move of the items is never used.
class TGroupsTreeView : public QTreeWidget {
public:
    enum Where { DropOn, DropAbove, DropBelow, DropViewport };
    std::function<void(QTreeWidgetItem *dragged, QTreeWidgetItem *target, Where where)> dropped;

protected:
    void dropEvent(QDropEvent *event) override
    {
        // The mouse press that starts a drag makes its item current, so the current item is the
        // dragged one.
        QTreeWidgetItem *dragged = currentItem();
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        const DropIndicatorPosition indicator = dropIndicatorPosition();
        const Where where = indicator == AboveItem ? DropAbove : indicator == BelowItem ? DropBelow : indicator == OnItem ? DropOn : DropViewport;
        // With a move action reported, Qt's view would remove the dragged rows itself once the
        // drag ends, although the handler has by then redrawn the tree from the model.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        // Drops that come from another widget are swallowed without effect. The handler may
        // rebuild the tree, so neither item may be used after this call.
        if (dropped && dragged && event->source() == this)
            dropped(dragged, target, where);
    }
};

// Null for no item and for the root "Все группы", whose role is never set and reads as 0. Callers
// take null to mean the top of the tree.
TFolder *groupFolderOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<TFolder *>(item->data(0, kGroupFolderRole).value<quintptr>()) : nullptr;
}

} // namespace

TfEditGroups::TfEditGroups(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(std::move(db))
{
    setObjectName(QStringLiteral("fEditGroups"));
    setWindowTitle(QStringLiteral("Настройка групп"));
    auto *layout = new QVBoxLayout(this);
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto *bar = new QHBoxLayout(m_toolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    // SaveGroups returns bool and doesn't fit the member pointer type, so its entry is null and
    // the loop below connects it through a lambda. The order of the entries sets the names
    // ToolButton1 to ToolButton5, which SetCrmLook relies on for its hints.
    const struct {
        const char *caption;
        void (TfEditGroups::*run)();
    } tools[] = {
        {"Сохранить", nullptr},
        {"Добавить", &TfEditGroups::AddGroup},
        {"Правка", &TfEditGroups::RenameGroup},
        {"Удалить", &TfEditGroups::DeleteGroup},
        {"Обновить", &TfEditGroups::RefreshGroups},
    };
    int n = 1;
    for (const auto &t : tools) {
        auto *b = new QPushButton(QString::fromUtf8(t.caption), m_toolBar);
        b->setObjectName(QStringLiteral("ToolButton%1").arg(n++));
        if (t.run)
            connect(b, &QPushButton::clicked, this, t.run);
        else
            connect(b, &QPushButton::clicked, this, [this] { SaveGroups(); });
        bar->addWidget(b);
    }
    bar->addStretch(1);
    layout->addWidget(m_toolBar);

    auto *view = new TGroupsTreeView;
    // Turns the place of the drop into a parent and a position. Dropped above B, whose parent is
    // A, the group goes under A before B; dropped below B it goes under A with no position given;
    // dropped on B it becomes a child of B. On the root or the empty area the target is null.
    view->dropped = [this](QTreeWidgetItem *dragged, QTreeWidgetItem *target, TGroupsTreeView::Where where) {
        TFolder *group = groupFolderOf(dragged);
        if (!group)
            return;
        TFolder *onto = groupFolderOf(target);
        if (where == TGroupsTreeView::DropAbove && onto)
            DropGroup(group, onto->parent, onto);
        else if (where == TGroupsTreeView::DropBelow && onto)
            DropGroup(group, onto->parent);
        else
            DropGroup(group, onto);
    };
    m_view = view;
    m_view->setParent(this);
    m_view->setObjectName(QStringLiteral("tvOper"));
    m_view->setHeaderHidden(true);
    m_view->setDragDropMode(QAbstractItemView::InternalMove);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_view, 1);

    m_menu = new QMenu(this);
    const struct {
        const char *caption;
        const char *shortcut;
        bool edit;
        std::function<void()> run;
    } items[] = {
        {"Открыть группы", "", false, [this] { m_view->expandAll(); }},
        {"Закрыть группы", "", false, [this] { m_view->collapseAll(); }},
        {"Добавить ", "Ins", true, [this] { AddGroup(); }},
        {"Правка", "F2", true, [this] { RenameGroup(); }},
        {"Удалить", "Del", true, [this] { DeleteGroup(); }},
    };
    for (const auto &i : items) {
        QAction *a = m_menu->addAction(QString::fromUtf8(i.caption));
        if (*i.shortcut) {
            // The action is added to the tree as well as to the menu, so the key works while the
            // tree has the focus and the menu is closed.
            a->setShortcut(QKeySequence(QLatin1String(i.shortcut)));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_view->addAction(a);
        }
        // setSelectMode reads this mark to hide the editing commands; expanding and collapsing
        // stay available in both modes.
        a->setProperty("editCommand", i.edit);
        connect(a, &QAction::triggered, this, i.run);
    }
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_view->viewport()->mapToGlobal(at)); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_select = new QPushButton(QStringLiteral("Отобрать"), this);
    m_select->setObjectName(QStringLiteral("BtnSelect"));
    // This menu is never popped up itself: it owns the actions, and the button shows them as its
    // context menu on a right click. A plain click does the same as the first action.
    auto *selectMenu = new QMenu(m_select);
    connect(selectMenu->addAction(QStringLiteral("Отобрать")), &QAction::triggered, this, &TfEditGroups::SelectGroup);
    connect(selectMenu->addAction(QStringLiteral("Все без групп")), &QAction::triggered, this,
            [this] { SelectFixed(TGroupFilterChoice::kWithoutGroups); });
    connect(selectMenu->addAction(QStringLiteral("Все в группах")), &QAction::triggered, this,
            [this] { SelectFixed(TGroupFilterChoice::kInGroups); });
    m_select->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_select->addActions(selectMenu->actions());
    connect(m_select, &QPushButton::clicked, this, &TfEditGroups::SelectGroup);
    m_stop = new QPushButton(QStringLiteral("Снять отбор"), this);
    m_stop->setObjectName(QStringLiteral("BtnStopSel"));
    connect(m_stop, &QPushButton::clicked, this, [this] {
        ResultCode = TGroupFilterChoice::kStopFilter;
        accept();
    });
    m_cncl = new QPushButton(QStringLiteral("Отмена"), this);
    m_cncl->setObjectName(QStringLiteral("BtnCncl"));
    connect(m_cncl, &QPushButton::clicked, this, &QDialog::reject);
    m_ok = new QPushButton(QStringLiteral("Сохранить"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    // A failed save leaves the dialog open, with the changes still in m_tree.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (SaveGroups())
            accept();
    });
    m_cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton *b : {m_select, m_stop, m_cncl, m_ok, m_cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // Has to come after all buttons, the tree and the menu are made, since it sets the visibility
    // or drag state of each.
    setSelectMode(false);
    resize(420, 480);
}

void TfEditGroups::setSelectMode(bool on)
{
    m_selectMode = on;
    m_toolBar->setVisible(!on);
    m_ok->setVisible(!on);
    m_cancel->setVisible(!on);
    m_select->setVisible(on);
    m_stop->setVisible(on);
    m_cncl->setVisible(on);
    m_view->setDragEnabled(!on);
    m_view->setAcceptDrops(!on);
    for (QAction *a : m_menu->actions())
        a->setVisible(!on || !a->property("editCommand").toBool());
    if (on)
        setWindowTitle(QStringLiteral("Отбор по группам"));
}

void TfEditGroups::SetCrmLook()
{
    setWindowTitle(QStringLiteral("Редактирование групп"));
    const char *hints[] = {"Сохранить изменения в базе", "Добавить группу к текущей", "Изменить имя группы", "Удалить группу",
                           "Обновить дерево"};
    // Hint i belongs to the button named ToolButton(i + 1), so hint 0 goes to ToolButton1; both
    // lists must keep the same order.
    for (int i = 0; i < int(std::size(hints)); ++i)
        if (auto *b = m_toolBar->findChild<QPushButton *>(QStringLiteral("ToolButton%1").arg(i + 1)))
            b->setToolTip(QString::fromUtf8(hints[i]));
    m_askOnClose = true;
}

void TfEditGroups::done(int result)
{
    // Accepting, rejecting and closing the window all pass through here. The order of the
    // conditions matters: the question comes up only for unsaved edits outside the selection mode,
    // and SaveGroups runs only after Yes. With No, or after a save that worked, the dialog closes.
    if (result != QDialog::Accepted && m_askOnClose && !m_selectMode && Modified()
        && MessageDlg(QStringLiteral("Сохранить изменения перед выходом?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes
        && !SaveGroups())
        return; // the save refused: the editor stays with the changes
    QDialog::done(result);
}

void TfEditGroups::LoadGroups()
{
    m_tree.load(m_db);
    rebuild(nullptr);
}

void TfEditGroups::addItems(QTreeWidgetItem *parent, const std::vector<TFolder *> &folders)
{
    for (TFolder *f : folders) {
        auto *item = new QTreeWidgetItem(parent, QStringList{f->name});
        // The address is stored without ownership; m_tree keeps the folder.
        item->setData(0, kGroupFolderRole, QVariant::fromValue(reinterpret_cast<quintptr>(f)));
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        addItems(item, f->children);
    }
}

void TfEditGroups::rebuild(const TFolder *keep)
{
    QSet<const TFolder *> expanded;
    // The items are about to be deleted, so open branches are remembered by folder address. These
    // addresses are only compared and never followed, which matters when a folder has been removed
    // in the meantime.
    for (QTreeWidgetItemIterator it(m_view); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert(groupFolderOf(*it));
    // On the first fill there is no earlier state to bring back, so just the root is opened.
    const bool first = m_root == nullptr;
    m_view->setUpdatesEnabled(false);
    m_view->clear();
    m_root = new QTreeWidgetItem(m_view, QStringList{QStringLiteral("Все группы")});
    // Groups can be dropped on the root to bring them to the top level, but the root itself can't
    // be dragged.
    m_root->setFlags((m_root->flags() | Qt::ItemIsDropEnabled) & ~Qt::ItemIsDragEnabled);
    addItems(m_root, m_tree.topLevel());
    m_root->setExpanded(true);
    if (!first)
        for (QTreeWidgetItemIterator it(m_view); *it; ++it)
            if (expanded.contains(groupFolderOf(*it)))
                (*it)->setExpanded(true);
    // Comes after the branches are reopened, as it may open further ones to show the selected
    // group. A null keep selects the root.
    selectFolder(keep);
    m_view->setUpdatesEnabled(true);
}

TFolder *TfEditGroups::selectedFolder() const
{
    return groupFolderOf(m_view->currentItem());
}

void TfEditGroups::selectFolder(const TFolder *folder)
{
    // A null folder matches the root at once, as the root comes first and holds no address. A
    // folder no longer in the tree ends at the root too.
    for (QTreeWidgetItemIterator it(m_view); *it; ++it)
        if (groupFolderOf(*it) == folder) {
            for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                up->setExpanded(true);
            m_view->setCurrentItem(*it);
            return;
        }
    m_view->setCurrentItem(m_root);
}

void TfEditGroups::AddGroup()
{
    if (m_selectMode)
        return;
    QString name;
    if (!InputQuery(QStringLiteral("Добавить группу"), QString(), name))
        return;
    // With the root selected the parent is null. When add returns null the tree is left as drawn.
    if (TFolder *added = m_tree.add(selectedFolder(), name))
        rebuild(added);
}

void TfEditGroups::RenameGroup()
{
    TFolder *f = selectedFolder();
    if (m_selectMode || !f)
        return;
    QString name = f->name;
    // The name is changed only after the user confirms, and the tree is redrawn only if rename
    // accepts it.
    if (InputQuery(QStringLiteral("Изменить имя группы"), QString(), name) && m_tree.rename(f, name))
        rebuild(f);
}

void TfEditGroups::DeleteGroup()
{
    TFolder *f = selectedFolder();
    if (m_selectMode || !f)
        return;
    if (MessageDlg(QStringLiteral("Удалить группу?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) !=
        QMessageBox::Ok)
        return;
    // Read before the removal, after which f may no longer be used. The parent becomes the
    // selection; for a top-level group that is the root.
    TFolder *next = f->parent;
    m_tree.remove(f);
    rebuild(next);
}

void TfEditGroups::DropGroup(TFolder *group, TFolder *target, TFolder *before)
{
    // Dropping a group just above itself would ask to place it before itself, so it is ignored.
    if (m_selectMode || !group || before == group)
        return;
    if (m_tree.move(group, target, before))
        rebuild(group);
}

void TfEditGroups::RefreshGroups()
{
    if (m_tree.modified() &&
        MessageDlg(QStringLiteral("Структура групп была изменена.\n\rПри обновлении несохранённая информация будет утеряна.\n\r"
                                  "Продолжить обновление?"),
                   TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The id is remembered and not the pointer, because loading can replace the folder objects.
    // With the root selected there is no id, and -1 stands in.
    const int keep = selectedFolder() ? selectedFolder()->id : -1;
    m_tree.load(m_db);
    rebuild(m_tree.find(keep));
}

bool TfEditGroups::SaveGroups()
{
    TCustomerGroupTree::SaveResult result;
    try {
        result = m_tree.save(m_db);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    // Never reset, so Saved() still tells the caller after closing that some save in this dialog
    // reached the database.
    if (result.saved)
        m_saved = true;
    if (!result.keptWithLinks.isEmpty()) {
        QApplication::beep();
        ShowInfo(QStringLiteral("Группы к которым были прикрепленны Организации\n\rне были удаленны."));
    }
    // Redrawn from m_tree, as the save may have altered it. The selected address serves only for
    // comparison here.
    rebuild(selectedFolder());
    // Groups kept because of their links don't count as a failure, so the "Сохранить" button at
    // the bottom still closes the dialog.
    return true;
}

void TfEditGroups::SelectGroup()
{
    TFolder *f = selectedFolder();
    // The root is not a group and can't be chosen; the dialog stays open.
    if (!f)
        return;
    // ResultCode starts as kCancelled and changes only on a choice or on "Снять отбор", so closing
    // the dialog otherwise reads as cancelled.
    ResultCode = 0;
    ChosenId = f->id;
    ChosenName = f->name;
    accept();
}

void TfEditGroups::SelectFixed(int id)
{
    ResultCode = 0;
    // The id is one of the fixed TGroupFilterChoice values and not a folder's. ChosenName is left
    // untouched, so the caller has to go by the id.
    ChosenId = id;
    accept();
}

} // namespace tvrx
