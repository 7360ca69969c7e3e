/*
 * Shows the product groups as a lazily read tree and turns renames, drags and drops into calls on
 * TProductGroups. Every node carries a list id, which is what the database calls and the
 * listSelected signal work with. Adding, deleting and moving go to the database first and touch
 * the nodes afterwards, so a thrown refusal leaves the tree as it was. m_filling marks changes
 * made by the code itself, keeping the selection and rename handlers quiet. A drop is only noted
 * in dropEvent; the question and the move run from a timer once the drag is over.
 */
#include "clientui/ProductGroupTree.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace tvrx {

// The order of the handlers matters: InternalError is also an mrl::Error, so listed later it would
// be shown as a plain information message. The exception ends here, and callers can't tell a
// refusal from success.
void RunShowingRefusal(const std::function<void()> &step)
{
    try {
        step();
    } catch (const mrl::Abort &) {
    } catch (const mrl::InternalError &e) {
        ShowError(e.message());
    } catch (const mrl::Error &e) {
        ShowInfo(e.message());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

namespace {

// The item data role holding the node's list id, in column 0; ListOf reads it back.
constexpr int kListRole = Qt::UserRole;

bool confirmed(const QString &question)
{
    return MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok;
}

} // namespace

TProductGroupTree::TProductGroupTree(mrl::db::Database db, QWidget *parent) : QTreeWidget(parent), m_groups(std::move(db))
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The tree moves its items itself once the database took the move.
    setDefaultDropAction(Qt::CopyAction);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    addTopLevelItem(makeItem(QStringLiteral("Все без групп"), kProductsWithoutGroup, false));
    addTopLevelItem(makeItem(QStringLiteral("Все с группами"), kProductsWithGroup, true));
    addTopLevelItem(makeItem(QStringLiteral("Все"), kAllProducts, false));

    // Children are read at the first opening. A node that has some is not read again, so later
    // changes must be made to the items as well.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (item->childCount() == 0)
            RunShowingRefusal([&] { fill(item); });
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !m_filling)
            emit listSelected(ListOf(item));
    });
    // itemChanged comes for changes made by code as well as by the user's editing, hence the
    // m_filling test before anything is renamed in the database.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_filling)
            return;
        RunShowingRefusal([&] {
            const QString caption = item->text(0).trimmed();
            if (!m_groups.Rename(ListOf(item), caption))
                throw mrl::Abort();
        });
    });
}

int TProductGroupTree::ListOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kListRole).toInt() : kAllProducts;
}

int TProductGroupTree::CurrentList() const
{
    return ListOf(currentItem());
}

// Ids above 0 are real groups and may be renamed and dragged; the fixed nodes may not. The id is
// set before the item joins the tree, so no itemChanged is raised for it.
QTreeWidgetItem *TProductGroupTree::makeItem(const QString &caption, int listId, bool children)
{
    auto *item = new QTreeWidgetItem({caption});
    item->setData(0, kListRole, listId);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (listId > 0)
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    item->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

// Adds the groups directly below item, one level only; HasChildren decides whether a child gets an
// expander before its own groups are read. The scope guard clears m_filling even when a database
// call throws.
void TProductGroupTree::fill(QTreeWidgetItem *item)
{
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    for (const TProductGroups::TGroup &g : m_groups.Children(ListOf(item)))
        item->addChild(makeItem(g.name, g.id, m_groups.HasChildren(g.id)));
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Searches the nodes read so far, so a group below an unopened node gives null.
QTreeWidgetItem *TProductGroupTree::FindList(int listId) const
{
    for (QTreeWidgetItemIterator it(const_cast<TProductGroupTree *>(this)); *it; ++it)
        if (ListOf(*it) == listId)
            return *it;
    return nullptr;
}

void TProductGroupTree::AddGroup(const QString &name)
{
    QTreeWidgetItem *parent = currentItem();
    const int list = ListOf(parent);
    // Without a current node ListOf still returns kAllProducts, so parent is tested too. Of the
    // fixed nodes just kProductsWithGroup can hold a new group.
    if (!parent || (list <= 0 && list != kProductsWithGroup) || name.trimmed().isEmpty())
        return;
    // Read the existing groups first: once the new child is in, childCount() is no longer 0 and
    // opening the node would never fetch its siblings. It also has to precede m_filling = true,
    // since fill clears the flag on leaving.
    if (parent->childCount() == 0 && parent->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
        fill(parent);
    const int id = m_groups.AddGroup(list, name.trimmed());
    m_filling = true;
    QTreeWidgetItem *item = makeItem(name.trimmed(), id, false);
    parent->addChild(item);
    parent->setExpanded(true);
    m_filling = false;
    // Done with m_filling off, so that listSelected goes out for the new group.
    setCurrentItem(item);
}

void TProductGroupTree::DeleteCurrentGroup()
{
    QTreeWidgetItem *item = currentItem();
    if (ListOf(item) <= 0)
        return;
    if (m_wholeTree)
        m_groups.DeleteGroupTree(ListOf(item));
    else
        m_groups.DeleteGroup(ListOf(item));
    // Reached only if the database call did not throw. Deleting the item takes its child items
    // along.
    delete item;
}

bool TProductGroupTree::MoveGroup(QTreeWidgetItem *group, QTreeWidgetItem *target)
{
    if (!group || !target || !m_groups.CanAcceptGroup(ListOf(target), ListOf(group)))
        return false;
    // Filled before the move for the same reason as in AddGroup, and before m_filling is set
    // below, because fill resets it.
    if (target->childCount() == 0)
        fill(target);
    m_groups.MoveGroup(ListOf(target), ListOf(group));
    // Taking out the current item makes the view choose another one for a moment. The flag hides
    // that step, and setCurrentItem at the end announces the moved group alone.
    m_filling = true;
    (group->parent() ? group->parent() : invisibleRootItem())->removeChild(group);
    // The target read after the move may hold the group already.
    if (QTreeWidgetItem *read = [&]() -> QTreeWidgetItem * {
            for (int i = 0; i < target->childCount(); ++i)
                if (ListOf(target->child(i)) == ListOf(group))
                    return target->child(i);
            return nullptr;
        }()) {
        // Keep one node per group: the one already under the target stays and the detached one is
        // freed.
        delete group;
        group = read;
    } else {
        target->addChild(group);
    }
    target->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    target->setExpanded(true);
    m_filling = false;
    setCurrentItem(group);
    return true;
}

// A source that sets listId must set products too, as it is called here untested. The ids are
// asked for now, after the user's answer, not when the drag began.
bool TProductGroupTree::DropProducts(QTreeWidgetItem *target)
{
    if (!target || !m_source.listId || !TProductGroups::CanAcceptProducts(m_source.listId(), ListOf(target)))
        return false;
    m_groups.MoveProducts(ListOf(target), m_source.products());
    emit productsMoved();
    return true;
}

void TProductGroupTree::SetProductSource(TProductSource source)
{
    m_source = std::move(source);
    // A scroll area gets its mouse events on the viewport, so a filter on the area itself would
    // miss them.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_source.widget))
        area->viewport()->installEventFilter(this);
    else if (m_source.widget)
        m_source.widget->installEventFilter(this);
}

// The press is remembered and passed on, so the list can still select the row. A drag starts once
// the pointer has gone far enough: with a distance of 10, a move by (4, 3) gives 7 and is left
// alone, a move by (7, 4) gives 11 and starts it.
bool TProductGroupTree::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if ((at - m_pressAt).manhattanLength() >= QApplication::startDragDistance() && m_source.products
            && !m_source.products().isEmpty()) {
            auto *drag = new QDrag(m_source.widget);
            auto *data = new QMimeData;
            // The format is only a mark and carries no ids; DropProducts gets them from m_source.
            data->setData(QLatin1String(kProductDragFormat), QByteArray());
            drag->setMimeData(data);
            drag->exec(Qt::CopyAction);
            // The drag has run to its end inside exec; the move is swallowed so the list doesn't
            // act on it as well.
            return true;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

// Inside the tree the dragged group is the current item. A product drag must come from this tree's
// own source widget: the same format from another window is turned down, since m_source would name
// the wrong products.
bool TProductGroupTree::acceptable(QDropEvent *event) const
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (!target)
        return false;
    if (event->source() == this)
        return currentItem() && m_groups.CanAcceptGroup(ListOf(target), ListOf(currentItem()));
    return event->mimeData()->hasFormat(QLatin1String(kProductDragFormat)) && event->source() == m_source.widget
        && m_source.listId && TProductGroups::CanAcceptProducts(m_source.listId(), ListOf(target));
}

// Lets a known kind of drag in without looking at the node; dragMoveEvent then judges each
// position.
void TProductGroupTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this || event->mimeData()->hasFormat(QLatin1String(kProductDragFormat)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TProductGroupTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptable(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TProductGroupTree::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    const bool ok = acceptable(event);
    const bool group = event->source() == this;
    // Copy is reported even for a refused drop. With Move, Qt's view would remove the dragged rows
    // itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!ok)
        return;
    // The question waits until the drag has ended: a box shown inside the
    // drop would take the drag's release as its answer.
    const int targetList = ListOf(target), movedList = group ? CurrentList() : 0;
    QTimer::singleShot(0, this, [this, group, targetList, movedList] {
        QTreeWidgetItem *target = FindList(targetList), *moved = FindList(movedList);
        if (!target || (group && !moved))
            return;
        if (group) {
            if (confirmed(QStringLiteral("Вы желаете переместить группу <") + moved->text(0) + QStringLiteral("> в\n\r<")
                          + target->text(0) + QStringLiteral(">")))
                RunShowingRefusal([&] { MoveGroup(moved, target); });
        } else if (confirmed(QStringLiteral("Вы желаете переместить товар в группу <") + target->text(0) + QStringLiteral(">"))) {
            RunShowingRefusal([&] { DropProducts(target); });
        }
    });
}

} // namespace tvrx
