/*
 * Reads and changes which storage cells an article may lie in, and builds the paths this needs.
 * ManageArtcToCell passes a permission change to the database procedure; WithdrawCellPermission
 * calls it with the group path that ArticleGroupPath reads from the catalogue. GetTreeGroupPath
 * builds the same six-level path from a selected tree node, and GetCellPath spells out a branch of
 * the cell tree.
 */
#include "tvrx_cs/documents/model/StorageCells.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QSet>

namespace tvrx {

QString GetCellPath(mrl::db::Database db, int branchId)
{
    QString path;
    QSet<int> passed;
    int id = branchId;
    mrl::db::Query q(db);
    q.prepare(QStringLiteral("SELECT OwnerID, Description FROM CellWays WHERE ID = :id"));
    // The set of visited IDs ends the climb if the owners form a loop; otherwise it ends at an ID
    // with no row.
    while (!passed.contains(id)) {
        passed.insert(id);
        q.bind(QStringLiteral("id"), id);
        q.exec();
        if (!q.next())
            break;
        // Each owner goes in front: B and then its owner A give "A->B->", and the last two
        // characters are cut off below.
        path = q.value(1).toString() + QStringLiteral("->") + path;
        id = q.value(0).toInt();
        q.finish();
    }
    if (!path.isEmpty())
        path.chop(2);
    return path.isEmpty() ? QStringLiteral("<корень>") : path;
}

int ManageArtcToCell(mrl::db::Database db, int cellWayId, int cellId, const TGoodsGroupPath &groupPath,
                     int ngtvrLevel, const QString &article, int warehouse, int action)
{
    static const char *const groupParams[] = {"NGroupTVR", "NGroupTV2", "NGroupTV3",
                                              "NGroupTV4", "NGroupTV5", "NGroupTV6"};
    mrl::db::Params p{{"CellWayID", cellWayId}, {"CellID", cellId},       {"NGTVRLevel", ngtvrLevel},
                      {"COD_ARTIC", article},   {"ID_SCLAD", warehouse}, {"TheAction", action},
                      {"Result", QVariant()}};
    // The array index decides the parameter, so groupPath[0] must be the topmost group.
    for (std::size_t i = 0; i < groupPath.size(); ++i)
        p.insert(QLatin1String(groupParams[i]), groupPath[i]);
    return mrl::db::callProcedure(db, QStringLiteral("sp_ManageArtc2Cell2"), p).output(QStringLiteral("Result")).toInt();
}

QList<TPermittedCell> PermittedCells(mrl::db::Database db, const QString &article, int warehouse)
{
    // The cell ID settles the order of cells that share a name.
    mrl::db::Query q(db, QStringLiteral("SELECT c.CellID, c.CellWayID, c.CellName FROM Artc2Cell a"
                                        " JOIN Cells c ON c.CellID = a.CellID"
                                        " WHERE a.COD_ARTIC = :a AND a.ID_SCLAD = :s ORDER BY c.CellName, c.CellID"));
    q.bindAll({{"a", article}, {"s", warehouse}});
    q.exec();
    QList<TPermittedCell> cells;
    while (q.next())
        cells << TPermittedCell{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
    return cells;
}

TGoodsGroupPath ArticleGroupPath(mrl::db::Database db, const QString &article, int warehouse)
{
    mrl::db::Query q(db, QStringLiteral("SELECT NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6"
                                        " FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"));
    q.bindAll({{"a", article}, {"s", warehouse}});
    q.exec();
    // An article missing from that warehouse gives six empty names, not an error.
    TGoodsGroupPath path;
    if (q.next())
        for (int i = 0; i < int(path.size()); ++i)
            path[std::size_t(i)] = q.value(i).toString();
    return path;
}

bool WithdrawCellPermission(mrl::db::Database db, const QString &article, int warehouse, int cellId)
{
    // A Result of 0 from the procedure is taken as success.
    return ManageArtcToCell(db, 0, cellId, ArticleGroupPath(db, article, warehouse), -1, article, warehouse, -1) == 0;
}

TGoodsGroupPath GetTreeGroupPath(const TGoodsGroupNode *first, const TGoodsGroupNode *selected)
{
    TGoodsGroupPath path;
    if (!selected)
        return path;
    const bool underRoot = first
                           && GroupNodeName(first->text).trimmed().compare(QStringLiteral("Товары всех групп"),
                                                                          Qt::CaseInsensitive) == 0;
    // The level is the number of ancestors, less one when the tree starts with the all-goods node.
    // For all goods, A, B with B selected it is 2 - 1 = 1, so B goes to path[1], A to path[0], and
    // the climb stops before the top node. Selecting that node itself gives -1 and an empty path.
    int level = 0;
    for (const TGoodsGroupNode *n = selected->parent; n; n = n->parent)
        ++level;
    if (underRoot)
        --level;
    const TGoodsGroupNode *node = selected;
    // Levels past the sixth are left out: the catalogue has six.
    for (; node && level >= int(path.size()); --level)
        node = node->parent;
    for (; node && level >= 0; --level, node = node->parent)
        path[std::size_t(level)] = GroupNodeName(node->text).trimmed();
    return path;
}

} // namespace tvrx
