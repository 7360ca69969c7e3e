#pragma once
// Shared routines of the storage-features and group-selection windows: the
// path of a warehouse branch, withdrawing an article's cell permission and
// the six group levels of a node of the goods-group tree.

#include "tvrx_cs/counterparties/model/GoodsGroupTree.h"

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

// The descriptions of the branch and its ancestors, top first, joined by
// "->"; "<корень>" when the id has no row. A chain that comes back to a
// branch already passed ends there, so a broken tree still gives a path.
QString GetCellPath(mrl::db::Database db, int branchId);

// sp_ManageArtc2Cell2 with these values; its @Result (0: done).
int ManageArtcToCell(mrl::db::Database db, int cellWayId, int cellId, const TGoodsGroupPath &groupPath,
                     int ngtvrLevel, const QString &article, int warehouse, int action);

// The levels of Selected: the names from the top group down to it (below
// the optional root "Товары всех групп", whose own levels stay empty).
// First is the tree's first top node; at most six levels are filled.
TGoodsGroupPath GetTreeGroupPath(const TGoodsGroupNode *first, const TGoodsGroupNode *selected);

} // namespace tvrx
