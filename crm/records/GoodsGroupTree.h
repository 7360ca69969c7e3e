#pragma once
// The goods group tree of the caller card and the bill editor: the roots
// "Все товары", "Все без групп", "Все в группах", and below the last each
// group path level by level, a child of the same text reused, a path ending
// at its first empty level.

#include "crm/records/model/GoodsGroups.h"

#include <QList>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace crm {

// Fills Tree anew from Paths (each a good's groups from level 1); Sorted:
// alphabetically, else in the paths' order. "Все в группах" is expanded
// and its first child made current; without groups nothing is current.
void FillGoodsGroupTree(QTreeWidget *tree, const QList<QStringList> &paths, bool sorted);
// What Item stands for; no item: every good.
TGoodsNode GoodsNodeOf(const QTreeWidgetItem *item);

} // namespace crm
