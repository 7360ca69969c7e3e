/*
 * Builds the goods tree from group paths and translates a tree item back into a node. The two
 * functions agree through the root captions and the item texts, so a caption changed in one must
 * be changed in the other.
 */
#include "crm/records/GoodsGroupTree.h"

#include <QTreeWidget>

namespace crm {

void FillGoodsGroupTree(QTreeWidget *tree, const QList<QStringList> &paths, bool sorted)
{
    // Clearing, filling and choosing the current item raise no signals from the tree, so a caller
    // that reacts to selection must do so itself afterwards.
    const QSignalBlocker quiet(tree);
    tree->clear();
    QTreeWidgetItem *grouped = nullptr;
    for (const char *root : {"Все товары", "Все без групп", "Все в группах"})
        grouped = new QTreeWidgetItem(tree, {QString::fromUtf8(root)});
    for (const QStringList &path : paths) {
        QTreeWidgetItem *node = grouped;
        for (const QString &group : path) {
            if (group.isEmpty())
                break;
            // For the paths A/B and A/C the second finds the existing A and adds only C below it.
            QTreeWidgetItem *child = nullptr;
            for (int i = 0; i < node->childCount() && !child; ++i)
                if (node->child(i)->text(0) == group)
                    child = node->child(i);
            node = child ? child : new QTreeWidgetItem(node, {group});
        }
    }
    // Sorts every level, the roots included. The grouped pointer still names the same item
    // afterwards, whatever row it lands in.
    if (sorted)
        tree->sortItems(0, Qt::AscendingOrder);
    grouped->setExpanded(true);
    tree->setCurrentItem(grouped->childCount() > 0 ? grouped->child(0) : nullptr);
}

TGoodsNode GoodsNodeOf(const QTreeWidgetItem *item)
{
    TGoodsNode node;
    if (item && item->parent()) {
        node.kind = TGoodsNode::Group;
        // Climbs to the root but stops before adding its text, so C below A gives the path A, C.
        for (const QTreeWidgetItem *i = item; i->parent(); i = i->parent())
            node.path.prepend(i->text(0));
    } else if (item) {
        const QString root = item->text(0);
        node.kind = root == QStringLiteral("Все без групп")   ? TGoodsNode::Ungrouped
                    : root == QStringLiteral("Все в группах") ? TGoodsNode::Grouped
                                                              : TGoodsNode::All;
    }
    return node;
}

} // namespace crm
