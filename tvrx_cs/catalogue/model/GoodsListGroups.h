#pragma once
// The goods list's group tree without widgets: the warehouse parameters of
// the group procedures, the nodes built from the rows of
// I_GET_GROUPS_TVR_INFO with their texts and sums, and the path of a node.
// Group names compare by srv::GroupNameKey, as on the server.

#include "tvrx_cs/catalogue/model/GoodsQuery.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <functional>

namespace tvrx {

using GoodsGroupPath = std::array<QString, 6>;

// StockSumFlags bits.
enum GroupSumFlags { GroupSumFact = 1, GroupSumFree = 2, GroupSumReserve = 4, GroupSumPackages = 8 };

// The marker between a node's group name and its sums.
QString GroupNodeMarker();

// @S_ID (one warehouse) and @str_id (",3,7," for several) of the chosen
// warehouses; both null for all.
mrl::db::Params GroupWarehouseParams(const GoodsQueryState &state);
// The @ngroup_tvr ... @ngroup_tv6 parameters of Path (null past its end).
mrl::db::Params GroupPathParams(const GoodsGroupPath &path);

struct GoodsGroupNode {
    QString name;    // trimmed group name
    int level = 0;   // 0 the root, 1 to 6
    int parent = -1; // index of the parent node; -1 for the root
    double fact = 0;
    double free = 0;
    QString text; // name, the marker and the sums
    bool hasChildren = false;
};

// Node 0 is the root "Товары всех групп" with the totals of the level-1
// groups (sums shown only when Flags is not 0); the others follow in tree
// order. Format writes a quantity.
QVector<GoodsGroupNode> BuildGoodsGroupNodes(const mrl::db::ResultTable &rows, int flags,
                                             const std::function<QString(double)> &format);
// "Группа/Факт.ост./..." when bits 0 to 2 of Flags are not all 0, else empty.
QString GoodsGroupTreeHint(int flags);
// The group name of a node's text: the text up to the marker.
QString GoodsGroupNodeName(const QString &text);
// The path from level 1 to node Index (each name cut to 30); empty for the root.
GoodsGroupPath GoodsGroupNodePath(const QVector<GoodsGroupNode> &nodes, int index);

// Reads the tree on Db.
QVector<GoodsGroupNode> ReadGoodsGroupTree(mrl::db::Database db, const GoodsQueryState &state, int flags,
                                           const std::function<QString(double)> &format);

// The server searches of the search line: 4 lot price N10, 6 supplier
// article, 7 bar code. The goods query's own joins and conditions plus the
// search's, the pattern bound; Limit rows at most when above 0.
struct GoodsServerSearch {
    QString sql;
    QVariantMap params;
    bool userSql = false;
};
// Mode: 0 begins with, 1 contains, 2 equals. ZeroLotsHidden: lots with a
// zero balance are left out (field 4). Raises mrl::Error for a field
// without a server search or a lot price that is not a number.
GoodsServerSearch BuildGoodsServerSearch(const mrl::db::Dialect &dialect, const GoodsQueryState &state, int field,
                                         int mode, const QString &text, bool zeroLotsHidden, int limit,
                                         int roubleDecimals);

} // namespace tvrx
