#pragma once
// The goods group tree's nodes (the caller card's shipped goods, the bill
// editor's catalogue) and which goods a node shows, by the goods' six group
// levels.

#include <QString>
#include <QStringList>

namespace crm {

// A root ("Все товары", "Все без групп", "Все в группах") or a group path
// from level 1 down.
struct TGoodsNode {
    enum Kind { All, Ungrouped, Grouped, Group } kind = All;
    QStringList path;
};
// RowGroups: the good's groups from level 1, '' where it has none.
bool GoodsShown(const TGoodsNode &node, const QStringList &rowGroups);

} // namespace crm
