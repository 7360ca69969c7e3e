/*
 * Builds the goods group tree with its balance sums and the SQL for searches that run on the
 * server. For the tree, the warehouse choice becomes procedure parameters, and the returned rows
 * become a flat list of nodes linked by parent index. Each node's text joins name and sums with a
 * marker, which later lets the name be cut out again. The server search extends the ordinary goods
 * query with a join, a condition and a sort order, so it keeps that query's own filter.
 */
#include "tvrx_cs/catalogue/model/GoodsListGroups.h"

#include "server/goods/GroupProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlCondition.h"

#include <cmath>

namespace tvrx {

using mrl::db::SqlCondition;

// The no-break space sets the marker apart from ordinary runs of blanks in a group name.
// GoodsGroupNodeName searches for exactly this text, so both must use it.
QString GroupNodeMarker()
{
    return QStringLiteral("   ") + QChar(0xA0);
}

mrl::db::Params GroupWarehouseParams(const GoodsQueryState &state)
{
    mrl::db::Params p{{"@S_ID", QVariant()}, {"@str_id", QVariant()}};
    if (state.allWarehouses)
        return p;
    if (state.warehouses.size() == 1) {
        p.insert(QStringLiteral("@S_ID"), state.warehouses.first());
        return p;
    }
    // Each id stands between commas, as in ",3,7,", so 3 can be told from 13. With no warehouse
    // chosen the list is ",", which differs from the null sent for all warehouses.
    QString list = QStringLiteral(",");
    for (int id : state.warehouses)
        list += QString::number(id) + QLatin1Char(',');
    p.insert(QStringLiteral("@str_id"), list);
    return p;
}

mrl::db::Params GroupPathParams(const GoodsGroupPath &path)
{
    mrl::db::Params p;
    bool ended = false;
    for (int level = 1; level <= 6; ++level) {
        const QString &name = path[std::size_t(level - 1)];
        // The first empty name ends the path: after it each deeper level is sent as null, even if
        // the path still holds a name there.
        ended |= name.isEmpty();
        p.insert(QStringLiteral("@") + srv::GroupColumn(level).toLower(), ended ? QVariant() : QVariant(name));
    }
    return p;
}

namespace {

QString sumsText(const GoodsGroupNode &n, int flags, const std::function<QString(double)> &format)
{
    QStringList sums;
    if (flags & GroupSumFact)
        sums << format(n.fact);
    if (flags & GroupSumFree)
        sums << format(n.free);
    // The reserve is derived, not read: fact 10 and free 7 with all three flags give "10/7/3".
    if (flags & GroupSumReserve)
        sums << format(n.fact - n.free);
    return sums.join(QLatin1Char('/'));
}

} // namespace

// Rows must come grouped by path, because a row is compared only with the branch opened last; a
// group that returned after another would get a second node. Rows A/B with fact 5 and A/C with
// fact 3 give A 8, B 5 and C 3.
QVector<GoodsGroupNode> BuildGoodsGroupNodes(const mrl::db::ResultTable &rows, int flags,
                                             const std::function<QString(double)> &format)
{
    QVector<GoodsGroupNode> nodes;
    GoodsGroupNode root;
    root.name = QStringLiteral("Товары всех групп");
    nodes << root;
    // Index of the open node at each level, -1 for none. Indexes stay valid while the vector
    // grows; pointers to nodes would not.
    std::array<int, 6> open;
    open.fill(-1);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const double fact = rows.value(r, QStringLiteral("COLUMN7")).toDouble();
        const double free = rows.value(r, QStringLiteral("COLUMN8")).toDouble();
        int level = 0;
        // The levels the row shares with the open nodes take its sums.
        for (; level < 6; ++level) {
            const int node = open[std::size_t(level)];
            const QString name = rows.value(r, srv::GroupColumn(level + 1)).toString();
            if (node < 0 || srv::GroupNameKey(name) != srv::GroupNameKey(nodes[node].name))
                break;
            nodes[node].fact += fact;
            nodes[node].free += free;
        }
        // Below the first difference the old branch is finished. Without this, a shorter row would
        // leave deeper nodes open for a later row to match.
        for (int below = level; below < 6; ++below)
            open[std::size_t(below)] = -1;
        for (; level < 6; ++level) {
            const QString name = rows.value(r, srv::GroupColumn(level + 1)).toString().trimmed();
            if (name.isEmpty())
                break;
            GoodsGroupNode n;
            n.name = name;
            n.level = level + 1;
            // The level above is open by now, either shared with the previous row or added in the
            // previous step. A parent therefore always has a smaller index than its child.
            n.parent = level == 0 ? 0 : open[std::size_t(level - 1)];
            n.fact = fact;
            n.free = free;
            nodes[n.parent].hasChildren = true;
            open[std::size_t(level)] = int(nodes.size());
            nodes << n;
        }
    }
    // Only level 1 is added to the root, since those nodes already include the sums of everything
    // below them.
    for (int i = 1; i < nodes.size(); ++i)
        if (nodes[i].level == 1) {
            nodes[0].fact += nodes[i].fact;
            nodes[0].free += nodes[i].free;
        }
    for (int i = 0; i < nodes.size(); ++i) {
        GoodsGroupNode &n = nodes[i];
        // Other nodes carry the marker even without sums; only the root stays bare then.
        n.text = n.name + (i == 0 && flags == 0 ? QString() : GroupNodeMarker());
        if (flags != 0)
            n.text += sumsText(n, flags, format);
    }
    return nodes;
}

QString GoodsGroupTreeHint(int flags)
{
    if ((flags & 7) == 0)
        return {};
    const QString suffix = (flags & GroupSumPackages) ? QStringLiteral(".фас.") : QStringLiteral(".ост.");
    QString hint = QStringLiteral("Группа");
    // The captions follow the order in sumsText, so each one matches its number in the node text.
    if (flags & GroupSumFact)
        hint += QStringLiteral("/Факт") + suffix;
    if (flags & GroupSumFree)
        hint += QStringLiteral("/Cвоб") + suffix;
    if (flags & GroupSumReserve)
        hint += QStringLiteral("/Резерв");
    return hint;
}

QString GoodsGroupNodeName(const QString &text)
{
    const int at = text.indexOf(GroupNodeMarker());
    // A text without the marker, such as the root's when no sums are shown, is returned whole.
    return at < 0 ? text : text.left(at);
}

GoodsGroupPath GoodsGroupNodePath(const QVector<GoodsGroupNode> &nodes, int index)
{
    GoodsGroupPath path;
    // Climbs from the node to the root, filing each name by its level, so the path comes out top
    // first. The root, a negative index or one past the end gives an empty path.
    for (int i = index; i > 0 && i < nodes.size(); i = nodes[i].parent)
        path[std::size_t(nodes[i].level - 1)] = nodes[i].name.left(30);
    return path;
}

QVector<GoodsGroupNode> ReadGoodsGroupTree(mrl::db::Database db, const GoodsQueryState &state, int flags,
                                           const std::function<QString(double)> &format)
{
    mrl::db::Params p = GroupWarehouseParams(state);
    // The same flags go to the procedure and to the builder, so the sums asked for are the sums
    // shown.
    p.insert(QStringLiteral("@need_sum"), flags);
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("I_GET_GROUPS_TVR_INFO"), p);
    return BuildGoodsGroupNodes(r.resultSet(), flags, format);
}

// Field 4 searches by lot price, 6 by sam_artc and 7 by barcode; any other field throws. Mode
// shapes only the text searches, and zeroLotsHidden affects only the price search.
GoodsServerSearch BuildGoodsServerSearch(const mrl::db::Dialect &dialect, const GoodsQueryState &state, int field,
                                         int mode, const QString &text, bool zeroLotsHidden, int limit,
                                         int roubleDecimals)
{
    const GoodsQuery goods = BuildGoodsQuery(dialect, state);
    GoodsServerSearch s;
    s.params = goods.params;
    s.userSql = goods.userSql;
    SqlCondition where;
    auto like = [&](const QString &expr) {
        // Escaped before the wildcards are added, so a typed % is matched literally. For "ab",
        // mode 1 gives "%ab%", mode 2 gives "ab" and any other mode gives "ab%".
        QString pattern = SqlCondition::escapeLike(text);
        if (mode != 2)
            pattern += QLatin1Char('%');
        if (mode == 1)
            pattern.prepend(QLatin1Char('%'));
        return SqlCondition::text(dialect.ilike(expr, QStringLiteral(":srch")) + SqlCondition::likeEscape(),
                                  {{QStringLiteral("srch"), pattern}});
    };
    QString select, join, order;
    switch (field) {
    case 4: {
        // The lot price as the list shows it: rounded to the rouble decimals.
        bool ok = false;
        const double price = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Цена партии должна быть числом: %1").arg(text));
        select = QStringLiteral("a.COD_ARTIC, a.ID_SCLAD, s.PARTIA, s.SROK");
        join = QStringLiteral("\r\nJOIN SCL_SROK s ON s.ARTICUL = a.COD_ARTIC AND s.ID_SCLAD = a.ID_SCLAD");
        // Half of the last shown digit on either side: with 2 decimals, 12.50 finds prices from
        // 12.495 up to but not including 12.505. The open upper end keeps neighbouring prices from
        // both matching one lot.
        const double half = 0.5 * std::pow(10.0, -roubleDecimals);
        where.add(SqlCondition::compare(QStringLiteral("s.N10"), SqlCondition::Comparison::GreaterOrEqual,
                                        price - half, QStringLiteral("srch_lo")));
        where.add(SqlCondition::compare(QStringLiteral("s.N10"), SqlCondition::Comparison::Less, price + half,
                                        QStringLiteral("srch_hi")));
        if (zeroLotsHidden)
            where.add(SqlCondition::compare(QStringLiteral("s.OSTATOK"), SqlCondition::Comparison::NotEqual, 0,
                                            QStringLiteral("srch_zero")));
        order = QStringLiteral(", s.PARTIA, s.SROK");
        break;
    }
    case 6:
        select = QStringLiteral("a.COD_ARTIC, a.ID_SCLAD, m.sam_artc");
        join = QStringLiteral("\r\nJOIN crm_product p ON p.PR_ARTICUL = a.COD_ARTIC"
                              "\r\nJOIN scm_artcmap m ON m.sam_pr_id = p.PR_ID");
        where.add(like(QStringLiteral("m.sam_artc")));
        order = QStringLiteral(", m.sam_artc");
        break;
    case 7:
        select = QStringLiteral("a.COD_ARTIC, a.ID_SCLAD, cs.PARTIA, cs.SROK");
        join = QStringLiteral("\r\nJOIN SCL_CODE cs ON cs.ARTIC = a.COD_ARTIC");
        where.add(like(QStringLiteral("cs.BARCODE")));
        order = QStringLiteral(", cs.PARTIA, cs.SROK");
        break;
    default:
        throw mrl::Error(QStringLiteral("Поиск по этому полю выполняется в загруженных строках"));
    }
    const QString condition = where.render(dialect, s.params);
    // The goods condition is put in brackets so that an OR inside it cannot bypass the search
    // condition. The extra sort columns start with a comma and so rely on orderBy not being empty.
    s.sql = QStringLiteral("SELECT ") + select + QStringLiteral("\r\n") + goods.from + join + QStringLiteral("\r\nWHERE ") +
            (goods.where.isEmpty() ? QString() : QStringLiteral("(") + goods.where + QStringLiteral(")\r\n  AND ")) +
            condition + QStringLiteral("\r\nORDER BY ") + goods.orderBy + order;
    // A limit of zero or less returns every match.
    if (limit > 0)
        s.sql += QLatin1Char(' ') + dialect.limit(limit);
    return s;
}

} // namespace tvrx
