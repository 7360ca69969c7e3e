#pragma once
// Shared routines of the storage-features and group-selection windows: the
// path of a warehouse branch, withdrawing an article's cell permission and
// the six group levels of a node of the goods-group tree.

#include "tvrx_cs/counterparties/model/GoodsGroupTree.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace tvrx {

// The descriptions of the branch and its ancestors, top first, joined by
// "->"; "<корень>" when the id has no row. A chain that comes back to a
// branch already passed ends there, so a broken tree still gives a path.
QString GetCellPath(mrl::db::Database db, int branchId);

// sp_ManageArtc2Cell2 with these values; its @Result (0: done).
int ManageArtcToCell(mrl::db::Database db, int cellWayId, int cellId, const TGoodsGroupPath &groupPath,
                     int ngtvrLevel, const QString &article, int warehouse, int action);

// A cell an article may lie in (Artc2Cell), with its branch.
struct TPermittedCell {
    int cellId = 0, cellWayId = 0;
    QString name;
};
// The cells Article may lie in within Warehouse, by name.
QList<TPermittedCell> PermittedCells(mrl::db::Database db, const QString &article, int warehouse);
// The six group texts of Article in Warehouse (empty when there is no such article).
TGoodsGroupPath ArticleGroupPath(mrl::db::Database db, const QString &article, int warehouse);
// "Удалить ячейку": the article's permission for Cell withdrawn; true when
// the procedure answered 0.
bool WithdrawCellPermission(mrl::db::Database db, const QString &article, int warehouse, int cellId);

// The levels of Selected: the names from the top group down to it (below
// the optional root "Товары всех групп", whose own levels stay empty).
// First is the tree's first top node; at most six levels are filled.
TGoodsGroupPath GetTreeGroupPath(const TGoodsGroupNode *first, const TGoodsGroupNode *selected);

} // namespace tvrx
