#pragma once
// The goods directory of the current warehouse: its tree of goods groups,
// the list of a group and kind with the columns the grid shows, the same
// article on other warehouses, its lots, deleting an article and renaming a
// group.
//
//   GroupNode root = BuildGroupTree(db, warehouse);
//   GoodsQuery q = GoodsListQuery(db, warehouse, path, GoodsKind::Goods, visible);

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace stockmini {

// The root of the tree.
QString AllGroupsCaption();

struct GroupNode {
    QString name;
    QList<GroupNode> children;
};

// The root "Товары всех групп" with the group paths of the warehouse's
// articles (NGROUP_TVR, NGROUP_TV2 ... NGROUP_TV6); a level left empty ends
// the path.
GroupNode BuildGroupTree(mrl::db::Database db, int warehouse);

// The list's group filter: the names of levels 1..n (none: every group).
using GroupPath = QStringList;
// The path of a node given its text and its ancestors' (nearest first, the
// root's included): the root alone gives no filter.
GroupPath GroupPathOf(const QStringList &nodeAndAncestors);

// "all", "tov", "usl".
enum class GoodsKind { All, Goods, Services };

struct GoodsQuery {
    QString sql;
    QVariantMap params;
    QStringList columns; // the columns selected, in order
};

// The list: COD_ARTIC, NAME_ARTIC, ID_SCLAD, TIP_TOVR, NGROUP_TVR, NGROUP_TV2
// and then every visible column of the grid that SCL_ARTC has (others are
// left out), of the warehouse, the group path and the kind.
GoodsQuery GoodsListQuery(mrl::db::Database db, int warehouse, const GroupPath &path, GoodsKind kind,
                          const QStringList &visibleColumns);
// The article on the other warehouses, with their names (NAME_SCLAD).
GoodsQuery OtherWarehousesQuery(mrl::db::Database db, int warehouse, const QString &article,
                                const QStringList &visibleColumns);
// The article's lots but the second storage lots of the bill.
GoodsQuery LotsQuery(int warehouse, const QString &article);

// " Удаление этой позиции невозможно." for the built-in service items,
// else empty.
QString DeleteRefusal(const QString &code);

struct DeleteOutcome {
    bool deleted = false;
    bool error = false; // the message is an error
    QString message;    // empty: nothing to say
};
// I_DELETE_TOVAR and what its answer says.
DeleteOutcome DeleteArticle(mrl::db::Database db, const QString &code, int warehouse);

// Every article of the warehouse on Path gets Name at Path's last level.
void RenameGroup(mrl::db::Database db, int warehouse, const GroupPath &path, const QString &name);

} // namespace stockmini
