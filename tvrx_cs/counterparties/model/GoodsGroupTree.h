#pragma once
// The goods (sub)group tree of the chooser "Выберите (под)группу": the
// distinct six-level group paths of SCL_ARTC under the root "Товары всех
// групп", and the path of a chosen node.

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace tvrx {

using TGoodsGroupPath = std::array<QString, 6>;

struct TGoodsGroupNode {
    QString text;
    TGoodsGroupNode *parent = nullptr;
    std::vector<std::unique_ptr<TGoodsGroupNode>> children;
};

// The distinct paths in the order of their six levels.
QList<TGoodsGroupPath> ReadGoodsGroupPaths(mrl::db::Database db);

// The tree of Paths read in order: a path shares the nodes of the path
// before it down to the first level that differs (letter case ignored, the
// first row's spelling kept); an empty level ends the path.
std::unique_ptr<TGoodsGroupNode> BuildGoodsGroupTree(const QList<TGoodsGroupPath> &paths);

// A node's text up to three blanks followed by U+00A0 (a note after the name).
QString GroupNodeName(const QString &text);

// The levels from the top down to Node, each cut to 30 characters; the
// root gives a single blank first level (all groups) and empty sub-levels.
TGoodsGroupPath GoodsGroupPathOf(const TGoodsGroupNode *node);

} // namespace tvrx
