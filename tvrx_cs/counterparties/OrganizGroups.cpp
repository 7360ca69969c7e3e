/*
 * Shows the customer groups as a tree and turns what the user does there into a list filter or
 * into group links. BuildTree fills the tree; a change of the current node goes through
 * ApplySelectedNode, which hands the group value to the register and reopens its list. A dropped
 * code goes through DropCode to attach or detach, which ask the user, write the links, send the
 * change notification and apply the node again. The constructor leaves the tree empty, so
 * BuildTree has to run before a node can be found or selected.
 */
#include "tvrx_cs/counterparties/OrganizGroups.h"

#include "tvrx_cs/counterparties/EditGroups.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/OrganizDialogs.h"
#include "client/CustomerGroups.h"
#include "clientui/MessageDlg.h"

#include "server/partners/CrmPartnerLinks.h"
#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The first role holds a fixed node value or a group id, the second is set on group nodes alone. A
// fixed node has no second role, which reads as false.
constexpr int kOrgGroupNodeRole = Qt::UserRole + 1;
constexpr int kOrgGroupIsGroupRole = Qt::UserRole + 2;

// Takes only counterparty codes dragged from the register's list.
class TOrgGroupTreeView : public QTreeWidget {
public:
    // Asked when a drag enters the tree, not on each move; an unset function refuses the drag.
    std::function<bool()> mayDrop;
    std::function<void(const QString &code, QTreeWidgetItem *target)> dropped;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasFormat(TOrganization::kPartnerCodeMime) && mayDrop && mayDrop())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // Over the empty area below the nodes the drop is refused, because a drop needs a node to
        // act on.
        if (event->mimeData()->hasFormat(TOrganization::kPartnerCodeMime) && itemAt(event->position().toPoint()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    // The base class is not called, so the tree inserts no item of its own; the drop only passes
    // the code and the node under the cursor on.
    void dropEvent(QDropEvent *event) override
    {
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        const QString code = QString::fromUtf8(event->mimeData()->data(TOrganization::kPartnerCodeMime));
        event->acceptProposedAction();
        if (target && dropped)
            dropped(code, target);
    }
};

} // namespace

TOrganizGroups::TOrganizGroups(TOrganization &owner, QWidget *parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("PanelGroups"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_top = new QWidget(this);
    auto *top = new QVBoxLayout(m_top);
    top->setContentsMargins(0, 0, 0, 0);
    m_edit = new QPushButton(QStringLiteral("Настройка групп"), m_top);
    m_edit->setObjectName(QStringLiteral("BtnEditGroups"));
    connect(m_edit, &QPushButton::clicked, this, &TOrganizGroups::EditGroups);
    top->addWidget(m_edit);
    layout->addWidget(m_top);

    auto *view = new TOrgGroupTreeView;
    // Asks the owner at each drag, so a change of its answer takes effect without rebuilding the
    // panel.
    view->mayDrop = [this] { return m_owner.mayLinkGroups(); };
    view->dropped = [this](const QString &code, QTreeWidgetItem *target) { DropCode(code, target); };
    m_tree = view;
    m_tree->setParent(this);
    m_tree->setObjectName(QStringLiteral("TreeGroups"));
    m_tree->setHeaderHidden(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DropOnly);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    const struct {
        const char *name;
        const char *caption;
        std::function<void()> run;
    } items[] = {
        {"NEditGroups", "Настроить группы ...", [this] { EditGroups(); }},
        {"NExpandGroups", "Открыть все группы", [this] { m_tree->expandAll(); }},
        {"NCollapseGroups", "Свернуть все группы", [this] { m_tree->collapseAll(); }},
    };
    for (const auto &i : items) {
        auto *a = new QAction(QString::fromUtf8(i.caption), m_tree);
        a->setObjectName(QLatin1String(i.name));
        // connect keeps its own copy of the function, so the actions go on working after the local
        // table is gone.
        connect(a, &QAction::triggered, this, i.run);
        m_tree->addAction(a);
    }
    // Without the right the editor is neither shown nor reachable.
    if (!m_owner.allowedRight(QStringLiteral("ORGGRPCORR"))) {
        m_top->setVisible(false);
        m_edit->setEnabled(false);
        // Finds the action by the object name given in the loop above, so the loop must run first
        // and both names must change together.
        QAction *edit = m_tree->findChild<QAction *>(QStringLiteral("NEditGroups"));
        edit->setVisible(false);
        edit->setEnabled(false);
    }
    layout->addWidget(m_tree, 1);
    // Also fires when code moves the current node, so selectNode outside BuildTree reloads the
    // list too. m_building holds this back while the tree is being cleared and refilled.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_building)
            ApplySelectedNode();
    });
}

bool TOrganizGroups::isGroupNode(const QTreeWidgetItem *item)
{
    return item && item->data(0, kOrgGroupIsGroupRole).toBool();
}

// Rebuilds without touching the register's filter, since the selection signal is muted. If the
// kept group is gone, "Все организации" becomes current, so a caller that needs the list to follow
// must call ApplySelectedNode afterwards, as EditGroups does.
void TOrganizGroups::BuildTree()
{
    // Read before clear(), which drops the current item.
    const int keep = selectedGroup();
    m_building = true;
    m_tree->clear();
    const struct {
        const char *caption;
        int value;
    } fixed[] = {{"Все организации", kNodeAll}, {"Все без групп", kNodeWithout}, {"Все в группах", kNodeInGroups}};
    for (const auto &f : fixed) {
        auto *item = new QTreeWidgetItem(m_tree, QStringList{QString::fromUtf8(f.caption)});
        item->setData(0, kOrgGroupNodeRole, f.value);
        // Overwritten on each pass, so it ends on the last entry, "Все в группах". That entry must
        // stay last, because the groups are hung under it.
        m_inGroups = item;
    }
    TCustomerGroupTree groups;
    groups.load(m_owner.listDatabase(), true);
    // A std::function rather than a plain lambda, so that it can call itself for the subgroups.
    // Nodes take the name and id and keep no pointer to the folder.
    std::function<void(QTreeWidgetItem *, const std::vector<TFolder *> &)> add = [&](QTreeWidgetItem *parent,
                                                                                    const std::vector<TFolder *> &folders) {
        for (const TFolder *f : folders) {
            auto *item = new QTreeWidgetItem(parent, QStringList{f->name});
            item->setData(0, kOrgGroupNodeRole, f->id);
            item->setData(0, kOrgGroupIsGroupRole, true);
            add(item, f->children);
        }
    };
    add(m_inGroups, groups.topLevel());
    m_inGroups->setExpanded(true);
    selectNode(keep);
    m_building = false;
}

QTreeWidgetItem *TOrganizGroups::node(int group) const
{
    // Both the value and the kind of node must match: above 0 only a group node fits, otherwise
    // only a fixed one. For example, node(0) gives "Все в группах" and node(7) the group with id
    // 7.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kOrgGroupNodeRole).toInt() == group && (isGroupNode(*it) == (group > 0)))
            return *it;
    return nullptr;
}

int TOrganizGroups::selectedGroup() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // With no current item, as in a tree not yet built, the answer is -1, the same as for "Все
    // организации".
    return item ? item->data(0, kOrgGroupNodeRole).toInt() : kNodeAll;
}

QString TOrganizGroups::groupPath(int group) const
{
    QStringList names;
    // Climbs from the node to the top and puts each name in front, stopping at "Все в группах",
    // which is not a group node. Group B inside A gives \A\B; an id not in the tree gives an empty
    // string.
    if (group > 0)
        for (const QTreeWidgetItem *item = node(group); item && isGroupNode(item); item = item->parent())
            names.prepend(item->text(0));
    return names.isEmpty() ? QString() : QLatin1Char('\\') + names.join(QLatin1Char('\\'));
}

void TOrganizGroups::selectNode(int group)
{
    QTreeWidgetItem *item = node(group);
    // An unknown group falls back to "Все организации", which exists once BuildTree has run.
    if (!item)
        item = node(kNodeAll);
    for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    m_tree->setCurrentItem(item);
}

void TOrganizGroups::ApplySelectedNode()
{
    mrl::ui::WaitCursor wait;
    const int group = selectedGroup();
    // Stays empty for the fixed nodes and when subgroups are not to be shown; the group value
    // itself is passed in both cases.
    QList<int> ids;
    if (group > 0 && m_owner.options().isShowSubFolder)
        ids = GroupWithSubgroups(m_owner.listDatabase(), group);
    m_owner.setGroupFilter(group, ids);
    m_owner.ReopenList(true);
}

void TOrganizGroups::EditGroups()
{
    // Checked again here because the method is public and can be called without the button or the
    // menu.
    if (!m_owner.allowedRight(QStringLiteral("ORGGRPCORR"))) {
        MessageDlg(QStringLiteral("Отсутствует доступ к настройке групп"), TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    TfEditGroups editor(m_owner.listDatabase(), this);
    editor.LoadGroups();
    // A dialog closed without acceptance still refreshes the tree if the editor reports Saved().
    if (ExecModal(editor) == QDialog::Accepted || editor.Saved()) {
        BuildTree();
        ApplySelectedNode();
    }
}

void TOrganizGroups::DropCode(const QString &code, QTreeWidgetItem *target)
{
    // A drop on the node being viewed is ignored. attachCodes relies on this: with the same group
    // on both sides it would add the link and then remove it.
    if (code.isEmpty() || !target || !m_owner.mayLinkGroups() || target == m_tree->currentItem())
        return;
    try {
        // A group node means attaching, any of the fixed nodes means detaching.
        if (isGroupNode(target))
            attach(code, target);
        else
            detach(code, target);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void TOrganizGroups::attachCodes(const QStringList &codes, int group)
{
    // 0 stands for "no group to leave". Dropping on group 8 while group 5 is viewed links to 8
    // and, with nUnLinkOrg, then detaches from 5; while a fixed node is viewed it only adds the
    // link.
    const int viewed = isGroupNode(m_tree->currentItem()) ? selectedGroup() : 0;
    mrl::ui::WaitCursor wait;
    mrl::db::Database db = m_owner.listDatabase();
    for (const QString &code : codes) {
        srv::AddPartnerToCrmGroup(db, code, group);
        // The counterparty moves from the viewed group to the drop group.
        if (m_owner.options().nUnLinkOrg && viewed > 0)
            DetachPartnerFromGroup(db, code, viewed);
    }
    // Sent once after the whole batch, not for each code.
    NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
}

void TOrganizGroups::attach(const QString &code, QTreeWidgetItem *target)
{
    // The id, the name and the marked rows are read before the dialogs open, so nothing after them
    // depends on the target node.
    const int group = target->data(0, kOrgGroupNodeRole).toInt();
    const QString name = target->text(0);
    const QList<int> marked = m_owner.grid()->selectedRowNumbers();
    TfUnLinksOrganiz dialog(this);
    dialog.setWindowTitle(QStringLiteral("Прикрепление организации к группе"));
    // The third choice is offered only with two or more marked rows, so case 2 below always has
    // several. The order of the captions must match the case numbers.
    if (marked.size() < 2)
        dialog.setChoices(QStringLiteral("Прикрепить ..."), {QStringLiteral("Все в текущем отборе"), QStringLiteral("Только выбранную")}, 1);
    else
        dialog.setChoices(QStringLiteral("Прикрепить ..."),
                          {QStringLiteral("Все в отборе"), QStringLiteral("Текущая"), QStringLiteral("Выделенные")}, 1);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    auto askMany = [&](int count) {
        return MessageDlg(QStringLiteral("Прикрепить к группе < %1 > \n\rОрганизаций : %2").arg(name).arg(count),
                          TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    switch (dialog.choice()) {
    case 0: {
        const QStringList codes = m_owner.listedCodes();
        if (!askMany(int(codes.size())))
            return;
        attachCodes(codes, group);
        break;
    }
    case 1: {
        const QString fullName = m_owner.codeName(code);
        if (MessageDlg(QStringLiteral("Прикрепить к группе < %1 > организацию : \n\r Краткое имя : %2\n\r Полное имя : %3")
                           .arg(name, code, fullName),
                       TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        attachCodes({code}, group);
        break;
    }
    case 2: {
        if (!askMany(int(marked.size())))
            return;
        attachCodes(m_owner.listedCodes(marked), group);
        break;
    }
    default:
        return;
    }
    // Reached only after codes were attached; each refusal returns earlier and leaves the list as
    // it is.
    ApplySelectedNode();
}

// Which fixed node was hit does not matter; the node being viewed decides what can be detached.
void TOrganizGroups::detach(const QString &code, QTreeWidgetItem *)
{
    if (m_owner.list().isEmpty())
        return;
    mrl::db::Database db = m_owner.listDatabase();
    const QTreeWidgetItem *selected = m_tree->currentItem();
    const int viewed = selectedGroup();
    // While a group is viewed, the first question offers to detach every listed code from it.
    // Declining does not end the drop: it goes on to the questions about the dropped code alone.
    if (isGroupNode(selected)) {
        if (MessageDlg(QStringLiteral("Открепить все организации от группы?"), TMsgKind::Confirmation,
                       QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok) {
            for (const QString &c : m_owner.listedCodes())
                DetachPartnerFromGroup(db, c, viewed);
            NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
            ApplySelectedNode();
            return;
        }
    }
    // The number of links picks the question: one link needs a plain confirmation, several ask for
    // the viewed group or all of them, and none ends without a notification or reload.
    const int links = CountPartnerGroupLinks(db, code);
    if (links == 1) {
        if (MessageDlg(QStringLiteral("Вы уверены, что желаете открепить организацию от группы?"), TMsgKind::Confirmation,
                       QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
            return;
        DetachPartnerFromGroup(db, code);
    } else if (links > 1 && isGroupNode(selected)) {
        TfUnLinksOrganiz dialog(this);
        if (ExecModal(dialog) != QDialog::Accepted)
            return;
        // Choice 1 detaches from the viewed group only; any other choice passes -1 instead of a
        // group.
        DetachPartnerFromGroup(db, code, dialog.choice() == 1 ? viewed : -1);
    } else if (links > 1) {
        if (MessageDlg(QStringLiteral("Открепить организацию от всех групп?"), TMsgKind::Confirmation,
                       QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
            return;
        DetachPartnerFromGroup(db, code);
    } else {
        return;
    }
    NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
    ApplySelectedNode();
}

} // namespace tvrx
