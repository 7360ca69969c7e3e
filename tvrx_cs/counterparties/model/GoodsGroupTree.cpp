/*
 * Reads the distinct group paths of SCL_ARTC, folds them into a tree in one pass, and turns a
 * chosen node back into a path by climbing its parent pointers. The fold compares a path only with
 * the branch still open from the paths before it, so it relies on the reader's ORDER BY to bring
 * equal prefixes together. Nodes are owned by their parent's children list; the parent pointers
 * are plain and last only as long as the root.
 */
#include "tvrx_cs/counterparties/model/GoodsGroupTree.h"

#include "platform/db/Query.h"

namespace tvrx {

QList<TGoodsGroupPath> ReadGoodsGroupPaths(mrl::db::Database db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6"
                                        " FROM SCL_ARTC ORDER BY 1, 2, 3, 4, 5, 6"));
    q.exec();
    QList<TGoodsGroupPath> paths;
    while (q.next()) {
        TGoodsGroupPath path;
        for (int level = 0; level < 6; ++level)
            path[level] = q.value(level).toString();
        paths << path;
    }
    return paths;
}

std::unique_ptr<TGoodsGroupNode> BuildGoodsGroupTree(const QList<TGoodsGroupPath> &paths)
{
    auto root = std::make_unique<TGoodsGroupNode>();
    root->text = QStringLiteral("Товары всех групп");
    std::array<TGoodsGroupNode *, 6> nodes{};
    std::array<QString, 6> values;
    std::array<bool, 6> known{};
    for (const TGoodsGroupPath &path : paths) {
        int first = 0;
        while (first < 6 && known[first] && path[first].compare(values[first], Qt::CaseInsensitive) == 0)
            ++first;
        // A path that repeats the open branch at all six levels, for instance with other letter
        // case, adds no node.
        if (first == 6)
            continue;
        // Forgetting the levels from the first difference down keeps a group from landing under
        // the wrong parent: after A/B, the path C/B differs at level 0, so C gets a B of its own.
        for (int level = first; level < 6; ++level) {
            nodes[level] = nullptr;
            known[level] = false;
        }
        for (int level = first; level < 6 && !path[level].trimmed().isEmpty(); ++level) {
            TGoodsGroupNode *parent = level == 0 ? root.get() : nodes[level - 1];
            if (!parent)
                break;
            auto node = std::make_unique<TGoodsGroupNode>();
            node->text = path[level].trimmed();
            node->parent = parent;
            nodes[level] = node.get();
            values[level] = path[level];
            known[level] = true;
            parent->children.push_back(std::move(node));
        }
    }
    return root;
}

QString GroupNodeName(const QString &text)
{
    const qsizetype at = text.indexOf(QStringLiteral("   ") + QChar(0x00A0));
    return at < 0 ? text : text.left(at);
}

TGoodsGroupPath GoodsGroupPathOf(const TGoodsGroupNode *node)
{
    QStringList names;
    // The root has no parent, so the climb stops before it and its caption never becomes a level.
    for (; node && node->parent && names.size() < 6; node = node->parent)
        names.prepend(GroupNodeName(node->text).left(30));
    TGoodsGroupPath path;
    path[0] = QStringLiteral(" ");
    for (qsizetype i = 0; i < names.size(); ++i)
        path[std::size_t(i)] = names.at(i);
    return path;
}

} // namespace tvrx
