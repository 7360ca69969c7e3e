/*
 * Shows the goods groups as a tree that is read level by level, with commands to add, edit,
 * rename, delete and find them. A node starts with a placeholder child and gets its real children
 * from m_book when it is expanded. Selecting a node asks the book for its locks and enables the
 * commands accordingly; the handlers test the menu actions again before they act. Adding and
 * editing go through TFrmEditGrp, which calls back to write and closes only on success. m_loading
 * is set while code changes the tree, so that expansion and item changes are not taken for user
 * actions.
 */
#include "tvrx_cs/printforms/books/GoodsGroupWindow.h"
#include "tvrx_cs/printforms/books/BookCommand.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// RoleGroup is true for real groups and false or unset for the root "Все" and the placeholders.
// RoleId is unset on those as well, so NodeId gives 0 for them.
enum GroupNodeRole { RoleId = Qt::UserRole, RoleParent, RoleCode, RoleGroup };

bool groupAskYes(const QString &text)
{
    return MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// A child is needed for the tree to draw an expander before the real children are known. Having no
// flags, it cannot be selected or edited; loadChildren deletes it.
void addGroupPlaceholder(QTreeWidgetItem *node)
{
    auto *placeholder = new QTreeWidgetItem(node);
    placeholder->setFlags(Qt::NoItemFlags);
}

} // namespace

// The editor knows nothing of inserting or updating: it works on its own copy of the group and
// leaves the storing to write.
TFrmEditGrp::TFrmEditGrp(TGoodsGroup group, std::function<void(TGoodsGroup &)> write, QWidget *parent)
    : QDialog(parent), m_group(std::move(group)), m_write(std::move(write))
{
    setObjectName(QStringLiteral("FrmEditGrp"));
    setWindowTitle(QStringLiteral("Группа"));
    setWindowFlag(Qt::Tool);
    auto *form = new QFormLayout(this);
    m_name = new QLineEdit(m_group.descr, this);
    m_name->setObjectName(QStringLiteral("DBEdit1"));
    m_name->setMaxLength(255);
    m_code = new QLineEdit(m_group.code, this);
    m_code->setObjectName(QStringLiteral("DBEdit2"));
    m_code->setMaxLength(255);
    m_active = new QCheckBox(QStringLiteral("Включить в наименовании"), this);
    m_active->setObjectName(QStringLiteral("DBCheckBox1"));
    m_active->setChecked(m_group.active);
    form->addRow(QStringLiteral("Название"), m_name);
    form->addRow(QStringLiteral("Код"), m_code);
    form->addRow(m_active);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BitBtn1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BitBtn2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    resize(420, height());
}

// Writes first and closes afterwards, so an accepted dialog means the group is stored. The fields
// without a control, such as the id and the parent, come from the copy of m_group.
void TFrmEditGrp::accept()
{
    TGoodsGroup edited = m_group;
    edited.descr = m_name->text();
    edited.code = m_code->text();
    edited.active = m_active->isChecked();
    try {
        m_write(edited);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return; // the editor stays open with what was typed
    }
    // write receives the group by reference and may have set the id of a new one, so the result is
    // kept after the call for Group() to return.
    m_group = edited;
    QDialog::accept();
}

TFrmGroup::TFrmGroup(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_book(std::move(db))
{
    setObjectName(QStringLiteral("FrmGroup"));
    setWindowTitle(QStringLiteral("Справочник - групп"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(bar);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // F2 or a click on the selected node renames in place; this affects only nodes with
    // ItemIsEditable, which groupNode sets, so the root stays fixed.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    layout->addWidget(m_tree, 1);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(m_status);

    QStyle *st = style();
    // Pointers to member functions let one loop connect the buttons; a null run gives a button
    // that is shown but connected to nothing.
    const struct {
        const char *name, *hint;
        QStyle::StandardPixmap icon;
        void (TFrmGroup::*run)();
    } tools[] = {
        {"Add_Tlb", "Добавить", QStyle::SP_FileDialogNewFolder, &TFrmGroup::NAddGroupClick},
        {"Edit_Tlb", "Правка", QStyle::SP_FileDialogDetailedView, &TFrmGroup::nEditGroupClick},
        {"Save_Tlb", "Сохранить", QStyle::SP_DialogSaveButton, nullptr},
        {"Del_Tlb", "Удалить", QStyle::SP_TrashIcon, &TFrmGroup::NDelGroupClick},
        {"ToolButton3", "Обновить", QStyle::SP_BrowserReload, &TFrmGroup::ResetTree},
        {"TB_Find", "Поиск", QStyle::SP_FileDialogContentsView, &TFrmGroup::FindClick},
    };
    for (const auto &t : tools) {
        QAction *a = bar->addAction(st->standardIcon(t.icon), QString());
        a->setObjectName(QString::fromLatin1(t.name));
        a->setToolTip(QString::fromUtf8(t.hint));
        // Rows are written as they are edited: nothing waits for "Сохранить".
        if (t.run)
            connect(a, &QAction::triggered, this, BookCommand(this, t.run));
    }
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("EdFind"));
    m_find->setMaximumWidth(200);
    bar->addWidget(m_find);
    connect(m_find, &QLineEdit::returnPressed, this, BookCommand(this, &TFrmGroup::FindClick));
    QAction *list = bar->addAction(st->standardIcon(QStyle::SP_FileDialogListView), QString());
    list->setObjectName(QStringLiteral("ToolButton2"));
    list->setToolTip(QStringLiteral("Список найденных значение"));
    connect(list, &QAction::triggered, this, &TFrmGroup::ShowFoundList);
    m_exact = new QCheckBox(QStringLiteral("Точно"), this);
    m_exact->setObjectName(QStringLiteral("CB_tochno"));
    bar->addWidget(m_exact);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu"));
    const struct {
        const char *name, *caption;
        void (TFrmGroup::*run)();
    } items[] = {
        {"NAddGroup", "Добавить группу", &TFrmGroup::NAddGroupClick},
        {"NSubGroup", "Добавить подгруппу", &TFrmGroup::NSubGroupClick},
        {"nEditGroup", "Правка параметров группы", &TFrmGroup::nEditGroupClick},
        {nullptr, nullptr, nullptr},
        {"NDelGroup", "Удалить группу", &TFrmGroup::NDelGroupClick},
    };
    for (const auto &i : items) {
        // The entry without a name stands for the separator before the delete command.
        if (!i.name) {
            popup->addSeparator();
            continue;
        }
        QAction *a = popup->addAction(QString::fromUtf8(i.caption));
        a->setObjectName(QString::fromLatin1(i.name));
        connect(a, &QAction::triggered, this, BookCommand(this, i.run));
    }
    // The position arrives in viewport coordinates, so it is the viewport, not the tree widget,
    // that maps it to the screen.
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->popup(m_tree->viewport()->mapToGlobal(at)); });
    // Children are read on each expansion by the user, so closing and opening a node refreshes it.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        if (!m_loading)
            loadChildren(node);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { nodeSelected(); });
    // The root has id 0, so a double click there only folds or unfolds it.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        if (NodeId(node) != 0)
            BookCommand(this, &TFrmGroup::nEditGroupClick)();
    });
    // itemChanged fires for icons and data roles too, not just for typed text; renamed relies on
    // m_loading to tell them apart.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node) { renamed(node); });
    resize(480, 560);
    // Must come last: it ends in nodeSelected, which needs the actions and the status bar created
    // above.
    ResetTree();
}

// Searches children recursively by object name, so it finds the actions of both the toolbar and
// the popup menu. The names are case-sensitive: "nEditGroup" begins with a small letter.
QAction *TFrmGroup::Command(const QString &name) const { return findChild<QAction *>(name); }

int TFrmGroup::NodeId(const QTreeWidgetItem *node) { return node ? node->data(0, RoleId).toInt() : 0; }

// Rebuilds the tree as a closed root with a placeholder. Every item pointer held from before is
// invalid afterwards.
void TFrmGroup::ResetTree()
{
    m_loading = true;
    m_tree->clear();
    auto *root = new QTreeWidgetItem(m_tree, {QStringLiteral("Все")});
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    root->setData(0, RoleGroup, false);
    addGroupPlaceholder(root);
    m_loading = false;
    m_tree->setCurrentItem(root);
    // Called explicitly because the current-item signal comes only when the current item really
    // changes.
    nodeSelected();
}

// The node is filled before it belongs to a tree, so setting its text and roles emits no
// itemChanged.
QTreeWidgetItem *TFrmGroup::groupNode(const TGoodsGroup &g)
{
    auto *node = new QTreeWidgetItem({g.descr});
    node->setIcon(0, style()->standardIcon(g.active ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    node->setData(0, RoleId, g.id);
    node->setData(0, RoleParent, g.parentId);
    node->setData(0, RoleCode, g.code);
    node->setData(0, RoleGroup, true);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    addGroupPlaceholder(node);
    return node;
}

// Replaces whatever the node holds, placeholder or old children, with the groups now stored.
// Pointers to its former children are dead after the call.
void TFrmGroup::loadChildren(QTreeWidgetItem *node)
{
    const bool loading = m_loading;
    m_loading = true;
    qDeleteAll(node->takeChildren());
    for (const TGoodsGroup &g : m_book.Children(NodeId(node)))
        node->addChild(groupNode(g));
    // Restores the earlier value instead of clearing it: FindClick calls this with the flag
    // already set and needs it to stay set for the expansion that follows.
    m_loading = loading;
}

// Read again when opened next.
void TFrmGroup::reloadNode(QTreeWidgetItem *node)
{
    // The root and a null node are handled by rebuilding the whole tree.
    if (!node || !node->data(0, RoleGroup).toBool()) {
        ResetTree();
        return;
    }
    // The node is closed and given a placeholder again, so the next expansion triggers
    // loadChildren. Its child items are deleted, which includes the node a caller may have started
    // from.
    m_loading = true;
    node->setExpanded(false);
    qDeleteAll(node->takeChildren());
    addGroupPlaceholder(node);
    m_loading = false;
}

// locks.node disables editing, deleting and adding a subgroup; locks.level disables adding at the
// same level. Menu and toolbar actions are switched together.
void TFrmGroup::nodeSelected()
{
    const TGoodsGroupBook::TLocks locks = m_book.Locks(NodeId(m_tree->currentItem()));
    for (const char *name : {"nEditGroup", "NSubGroup", "NDelGroup", "Edit_Tlb", "Del_Tlb"})
        if (QAction *a = Command(QString::fromLatin1(name)))
            a->setEnabled(!locks.node);
    for (const char *name : {"NAddGroup", "Add_Tlb"})
        if (QAction *a = Command(QString::fromLatin1(name)))
            a->setEnabled(!locks.level);
    if (QTreeWidgetItem *node = m_tree->currentItem(); node && node->data(0, RoleGroup).toBool())
        m_status->showMessage(QStringLiteral("Код: ") + node->data(0, RoleCode).toString());
    else
        m_status->clearMessage();
}

// Returns true only when the group was written. The callback runs inside TFrmEditGrp::accept, so
// an mrl::Error from Add or Save is shown there and the editor stays open.
bool TFrmGroup::runEditor(TGoodsGroup group, bool inserting, TGoodsGroup *written)
{
    TFrmEditGrp editor(std::move(group),
                       [this, inserting](TGoodsGroup &g) {
                           if (inserting)
                               g.id = m_book.Add(g);
                           else
                               m_book.Save(g);
                       },
                       this);
    if (ExecModal(editor) != QDialog::Accepted)
        return false;
    if (written)
        *written = editor.Group();
    return true;
}

// The count of existing children supplies the proposed code: with three of them, FormatGroupCode
// gets 4. The user can still change it in the editor.
void TFrmGroup::addUnder(QTreeWidgetItem *parentNode, int count, const QString &question)
{
    if (!groupAskYes(question))
        return;
    TGoodsGroup g;
    g.parentId = NodeId(parentNode);
    g.code = FormatGroupCode(count + 1);
    if (runEditor(g, true, nullptr))
        reloadNode(parentNode);
}

void TFrmGroup::NAddGroupClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || !Command(QStringLiteral("NAddGroup"))->isEnabled())
        return;
    // With the root selected there is no level beside it, so the new group goes under it.
    if (!node->data(0, RoleGroup).toBool()) {
        addUnder(node, node->childCount(), QStringLiteral("Добавить группу верхнего уровня?"));
        return;
    }
    // A group node always has a parent, since groups are added only below the root. That parent
    // has been loaded, as this node came from it, so its child count holds real groups: with four
    // siblings in all, the code for the fifth is proposed.
    QTreeWidgetItem *parentNode = node->parent();
    addUnder(parentNode, parentNode->childCount(),
             QStringLiteral("Добавить группу того же уровня что и - %1?").arg(node->text(0)));
}

void TFrmGroup::NSubGroupClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || !Command(QStringLiteral("NSubGroup"))->isEnabled())
        return;
    const QString question = node->data(0, RoleGroup).toBool()
                                 ? QStringLiteral("Добавить подгруппу группы - %1?").arg(node->text(0))
                                 : QStringLiteral("Добавить группу верхнего уровня?");
    // The level is read first: a node never opened would count its
    // placeholder and propose a code its first child already has.
    if (!node->isExpanded())
        loadChildren(node);
    addUnder(node, node->childCount(), question);
}

void TFrmGroup::nEditGroupClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || !node->data(0, RoleGroup).toBool() || !Command(QStringLiteral("nEditGroup"))->isEnabled())
        return;
    // The group is read again rather than taken from the tree, which holds only some of its fields
    // and may be out of date.
    const std::optional<TGoodsGroup> g = m_book.Group(NodeId(node));
    if (!g)
        throw mrl::Error(QStringLiteral("Группа удалена другим пользователем"));
    TGoodsGroup written;
    if (!runEditor(*g, false, &written))
        return;
    // Without the flag, setText would emit itemChanged and renamed would treat the new name as
    // typed by the user.
    m_loading = true;
    node->setText(0, written.descr.trimmed());
    node->setData(0, RoleCode, written.code.trimmed());
    node->setIcon(0, style()->standardIcon(written.active ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    m_loading = false;
    // The selection has not moved, so the code in the status bar is refreshed by hand.
    nodeSelected();
}

void TFrmGroup::NDelGroupClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || !node->data(0, RoleGroup).toBool() || !Command(QStringLiteral("NDelGroup"))->isEnabled())
        return;
    if (!groupAskYes(QStringLiteral("Удалить текущую позицию?")))
        return;
    // If Remove throws, the tree has not been touched yet and still shows the group.
    m_book.Remove(NodeId(node));
    QTreeWidgetItem *parentNode = node->parent();
    // The selection moves to the parent before reloadNode deletes the node.
    m_tree->setCurrentItem(parentNode);
    reloadNode(parentNode);
}

// Handles a name typed directly in the tree. The stored name is the reference: an equal name, a
// refused question or a failed save puts it back.
void TFrmGroup::renamed(QTreeWidgetItem *node)
{
    if (m_loading || !node->data(0, RoleGroup).toBool())
        return;
    const std::optional<TGoodsGroup> g = m_book.Group(NodeId(node));
    const QString typed = node->text(0).trimmed();
    const auto restore = [&] {
        // Putting the text back is itself an item change; the flag keeps it from calling renamed
        // again.
        m_loading = true;
        node->setText(0, g ? g->descr : QString());
        m_loading = false;
    };
    // Compared after trimming, so adding only blanks around the name counts as no change, and
    // restore removes them from the view.
    if (!g || typed == g->descr) {
        restore();
        return;
    }
    if (!groupAskYes(QStringLiteral("Заменить название \"%1\" на \"%2\" ").arg(g->descr, typed))) {
        restore();
        return;
    }
    TGoodsGroup changed = *g;
    changed.descr = typed;
    try {
        m_book.Save(changed);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        restore();
    }
}

// Finds a group by text and opens the tree down to it, loading the levels on the way, since the
// target may lie under nodes never opened.
void TFrmGroup::FindClick()
{
    const QString text = m_find->text().trimmed();
    if (text.isEmpty())
        return;
    const bool exact = m_exact->isChecked();
    if (m_book.CountLike(text, exact) == 0) {
        ShowInfo(QStringLiteral("Текст \"%1\" Не найден!").arg(m_find->text()));
        return;
    }
    const TGoodsGroupBook::TFound found = m_book.Find(text, exact);
    // Kept for ShowFoundList, which shows the lines without searching again.
    m_found = found.lines;
    const QList<int> chain = m_book.AncestorChain(found.target);
    QTreeWidgetItem *current = m_tree->topLevelItem(0);
    // Stays set for the whole descent. Otherwise setExpanded(true) would make the itemExpanded
    // handler reload the level and delete the child that next points to.
    m_loading = true;
    current->setExpanded(false);
    // Starts at 1 because the root item already stands for the first entry. For a chain of 0, 5,
    // 12 the root is loaded and child 5 found, then 5 is loaded and child 12 found, which becomes
    // current. A missing link makes current null and ends the descent.
    for (int i = 1; i < chain.size() && current; ++i) {
        loadChildren(current);
        QTreeWidgetItem *next = nullptr;
        for (int c = 0; c < current->childCount() && !next; ++c)
            if (NodeId(current->child(c)) == chain[i])
                next = current->child(c);
        current->setExpanded(true);
        current = next;
    }
    m_loading = false;
    // A null current means the path broke off; the selection is then not moved.
    if (current) {
        m_tree->setCurrentItem(current);
        m_tree->scrollToItem(current);
    }
    m_tree->setFocus();
}

// The dialog lives on the stack and owns its layout and text box, so they go with it when the
// function returns.
void TFrmGroup::ShowFoundList()
{
    QDialog list(this);
    list.setWindowTitle(QStringLiteral("Все результаты поиска"));
    auto *layout = new QVBoxLayout(&list);
    auto *memo = new QPlainTextEdit(m_found.join(u'\n'), &list);
    memo->setReadOnly(true);
    layout->addWidget(memo);
    list.resize(420, 300);
    ExecModal(list);
}

// Opens the dictionary modally over the active window, on a connection obtained for this call.
void ShowGoodsGroupBook()
{
    TFrmGroup book(GetFreeDatabase(), QApplication::activeWindow());
    ExecModal(book);
}

} // namespace tvrx
