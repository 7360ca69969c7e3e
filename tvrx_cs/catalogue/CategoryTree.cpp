#include "tvrx_cs/catalogue/CategoryTree.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QTreeWidget>

namespace tvrx {

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;

void collapseAll(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        collapseAll(item->child(i));
    item->setExpanded(false);
}

} // namespace

TCategoryTree::TCategoryTree(QTreeWidget *tree, mrl::db::Database db, QList<CategoryField> fields,
                             CategorySource source, QObject *parent)
    : QObject(parent), m_tree(tree), m_db(std::move(db)), m_explorer(std::move(fields)), m_source(std::move(source))
{
    const struct {
        int tag;
        const char *caption;
    } items[] = {{1, "Раскрыть"}, {2, "Закрыть"}, {6, "Запомнить порядок открытия"}, {7, "Забыть порядок открытия"}};
    for (const auto &i : items) {
        auto *a = new QAction(QString::fromUtf8(i.caption), this);
        a->setData(i.tag);
        connect(a, &QAction::triggered, this, [this, a] { CategoryTreeCommand(a); });
        m_actions << a;
    }
    // Expanding may remove the item expanded (a field node whose values its
    // parent takes): the work runs after the view's signal, by node.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (m_filling)
            return;
        const CategoryNode *node = nodeOf(item);
        QMetaObject::invokeMethod(
            this,
            [this, node] {
                if (QTreeWidgetItem *still = itemOf(node))
                    ExpandCategoryNode(still);
            },
            Qt::QueuedConnection);
    });
}

CategoryNode *TCategoryTree::nodeOf(const QTreeWidgetItem *item) const
{
    return item ? static_cast<CategoryNode *>(item->data(0, kNodeRole).value<void *>()) : nullptr;
}

QTreeWidgetItem *TCategoryTree::itemOf(const CategoryNode *node) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (nodeOf(*it) == node)
            return *it;
    return nullptr;
}

// Mirrors Node's text and children into Item.
void TCategoryTree::fill(QTreeWidgetItem *item, CategoryNode *node)
{
    const bool was = m_filling;
    m_filling = true;
    item->setText(0, node->text);
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void *>(node)));
    qDeleteAll(item->takeChildren());
    for (const auto &c : node->children) {
        auto *child = new QTreeWidgetItem(item, {c->text});
        child->setData(0, kNodeRole, QVariant::fromValue(static_cast<void *>(c.get())));
        // Every node can be expanded until it is.
        child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    item->setExpanded(true);
    m_filling = was;
}

void TCategoryTree::BuildCategoryRoot()
{
    mrl::ui::WaitCursor wait;
    m_tree->clear();
    CategoryNode *root = m_explorer.BuildCategoryRoot();
    auto *item = new QTreeWidgetItem(m_tree, {root->text});
    fill(item, root);
    if (root->field >= 0)
        ExpandCategoryNode(item);
    m_tree->setToolTip(QString());
}

void TCategoryTree::ExpandCategoryNode(QTreeWidgetItem *item)
{
    CategoryNode *node = nodeOf(item);
    if (!node)
        return;
    const auto lister = [this](int field, const QList<CategoryCondition> &conditions) {
        return ListCategoryValues(m_db, m_source, m_explorer.fields(), field, conditions);
    };
    try {
        CategoryNode *received = nullptr;
        CategoryNode *next = m_explorer.ExpandCategoryNode(node, lister, &received);
        if (next)
            m_explorer.ExpandCategoryNode(next, lister, &received);
        if (received) {
            // The receiving node is the item itself or one above it.
            QTreeWidgetItem *target = item;
            while (target && nodeOf(target) != received)
                target = target->parent();
            if (!target)
                target = itemOf(received);
            if (target) {
                fill(target, received);
                m_tree->setCurrentItem(target);
            }
        } else {
            fill(item, node);
        }
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

std::optional<QMap<QString, QVariant>> TCategoryTree::ApplyCategoryFilter()
{
    try {
        return m_explorer.ApplyCategoryFilter(nodeOf(m_tree->currentItem()));
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return std::nullopt;
    }
}

void TCategoryTree::CategoryTreeCommand(const QAction *item)
{
    QTreeWidgetItem *current = m_tree->currentItem();
    switch (item ? item->data().toInt() : 0) {
    case 1:
        if (current)
            current->setExpanded(true);
        break;
    case 2:
        if (current)
            collapseAll(current);
        break;
    case 6:
        m_explorer.CategoryTreeCommand(6, nodeOf(current));
        break;
    case 7:
        m_explorer.setCategoryPath(QString());
        BuildCategoryRoot();
        break;
    default: break;
    }
}

} // namespace tvrx
