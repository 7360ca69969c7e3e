/*
 * Matches a good to a tree node by comparing the node's path with the good's leading group levels;
 * deeper levels are ignored.
 */
#include "crm/records/model/GoodsGroups.h"

namespace crm {

bool GoodsShown(const TGoodsNode &node, const QStringList &rowGroups)
{
    const QString first = rowGroups.value(0);
    switch (node.kind) {
    case TGoodsNode::All: return true;
    case TGoodsNode::Ungrouped: return first.isEmpty();
    case TGoodsNode::Grouped: return !first.isEmpty();
    case TGoodsNode::Group: break;
    }
    // Path {A, B} shows a good grouped A, B, C but not one grouped A alone, whose missing second
    // level reads as an empty string.
    for (int i = 0; i < node.path.size(); ++i)
        if (rowGroups.value(i) != node.path[i])
            return false;
    return true;
}

} // namespace crm
