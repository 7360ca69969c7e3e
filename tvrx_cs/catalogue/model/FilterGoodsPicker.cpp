/*
 * Builds the group tree of the goods picker from SCL_ARTC, the goods list under a chosen node, and
 * the way back from an article or a tree node to its six group values. The queries share two
 * conditions, pickerWarehouse and pickerPath, so the tree and the list are narrowed by the same
 * rules. Index 0 is the top group throughout, and values travel as bound parameters while column
 * names come from fixed lists.
 */
#include "tvrx_cs/catalogue/model/FilterGoodsPicker.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

namespace tvrx {

using mrl::db::SqlCondition;

namespace {

const char *const kPickerGroupColumns[6] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3",
                                            "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};

// The first rule that fits wins: a non-zero fixed warehouse overrides both all and the chosen
// list, and all gives an empty condition.
SqlCondition pickerWarehouse(const QString &column, const TPickerWarehouses &w)
{
    if (w.fixed != 0)
        return SqlCondition::equals(column, w.fixed, QStringLiteral("sclad"));
    if (w.all)
        return {};
    QVariantList ids;
    for (int id : w.chosen)
        ids << id;
    return SqlCondition::in(column, ids, QStringLiteral("sclad"));
}

// The path's levels: each equal to its value, a missing value as empty.
SqlCondition pickerPath(const QStringList &path, const QString &prefix)
{
    SqlCondition c;
    // Capped at six because GoodsGroupColumn throws for level 6. The index in the parameter name
    // keeps the levels' values apart.
    for (int i = 0; i < std::min<int>(path.size(), 6); ++i)
        c.add(SqlCondition::equals(SqlCondition::nullAsEmpty(prefix + GoodsGroupColumn(i)), path[i],
                                   QStringLiteral("grpvalue%1").arg(i)));
    return c;
}

} // namespace

QString GoodsGroupColumn(int level)
{
    if (level < 0 || level > 5)
        throw mrl::InternalError(QStringLiteral("GoodsGroupColumn: level %1").arg(level));
    return QString::fromLatin1(kPickerGroupColumns[level]);
}

QList<TGroupNode> GoodsGroupLevel(mrl::db::Database db, int level, const QStringList &path, const TPickerWarehouses &w)
{
    const QString column = QStringLiteral("a1.") + GoodsGroupColumn(level);
    const QString next = level < 5 ? QStringLiteral("a1.") + GoodsGroupColumn(level + 1) : QString();
    // Only the levels above narrow the nodes: for level 2 these are path[0] and path[1]. The
    // not-empty test on the column also ensures that there is text after the fixed WHERE.
    SqlCondition where = pickerWarehouse(QStringLiteral("a1.ID_SCLAD"), w);
    where.add(pickerPath(path.mid(0, level), QStringLiteral("a1.")));
    where.add(SqlCondition::text(QStringLiteral("%1 IS NOT NULL AND %1 <> ''").arg(column)));
    mrl::db::Params params;
    // COUNT skips NULL, and the CASE turns empty values into NULL, so only real subgroups count:
    // "A", "A", "" and NULL give 1. Above zero marks a node with children; the last level has
    // none.
    const QString count = level < 5 ? QStringLiteral("COUNT(DISTINCT CASE WHEN %1 = '' THEN NULL ELSE %1 END)").arg(next)
                                    : QStringLiteral("0");
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT %1 AS grp, %2 AS cnt FROM SCL_ARTC a1 WHERE ").arg(column, count)
               + where.render(db.dialect(), params) + QStringLiteral(" GROUP BY %1 ORDER BY 1").arg(column),
           params);
    QList<TGroupNode> nodes;
    while (q.next())
        nodes.append({q.value(0).toString(), q.value(1).toInt() > 0});
    return nodes;
}

QString PickerGoodsSql(const mrl::db::Dialect &dialect, const QStringList &path, const TPickerWarehouses &w,
                       const QString &sortColumn, mrl::db::Params &params)
{
    // A column name cannot be bound as a parameter, so the sort column goes through a list of the
    // three permitted names.
    const QString order =
        dialect.quoteAllowed(sortColumn, {QStringLiteral("ID_SCLAD"), QStringLiteral("COD_ARTIC"), QStringLiteral("NAME_ARTIC")});
    SqlCondition where = pickerPath(path, QString());
    where.add(pickerWarehouse(QStringLiteral("ID_SCLAD"), w));
    QString sql = QStringLiteral("SELECT ID_SCLAD, COD_ARTIC, NAME_ARTIC FROM SCL_ARTC");
    // Rendering also fills params, which must be passed on when the SQL is run. The text is empty
    // for an empty path with all warehouses, and then WHERE has to be left out.
    const QString text = where.render(dialect, params);
    if (!text.isEmpty())
        sql += QStringLiteral(" WHERE ") + text;
    return sql + QStringLiteral(" ORDER BY ") + order;
}

std::optional<std::array<QString, 6>> ArticleGroupPath(mrl::db::Database db, const QString &article,
                                                       const TPickerWarehouses &w)
{
    SqlCondition where = pickerWarehouse(QStringLiteral("ID_SCLAD"), w);
    where.add(SqlCondition::prefix(QStringLiteral("COD_ARTIC"), article, QStringLiteral("T")));
    mrl::db::Params params;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT COD_ARTIC, NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6"
                          " FROM SCL_ARTC WHERE ")
               + where.render(db.dialect(), params) + QStringLiteral(" ORDER BY COD_ARTIC"),
           params);
    // No match gives nullopt, unlike a found article without groups, which gives six empty
    // strings. Of several matches the lowest code counts.
    if (!q.next())
        return std::nullopt;
    std::array<QString, 6> groups;
    for (int i = 0; i < 6; ++i)
        groups[i] = q.value(1 + i).toString();
    q.finish();
    return groups;
}

std::array<QString, 6> TreeGroupPath(const QStringList &nodeTextsFromTop)
{
    std::array<QString, 6> values;
    // Keeps the label's text before the first no-break space.
    const auto cut = [](const QString &text) { return text.section(QChar(0x00A0), 0, 0).trimmed(); };
    QStringList texts = nodeTextsFromTop;
    // The root is no group, so it is dropped to put the first real group at index 0: root, "A",
    // "B" gives "A", "B" and four empty values.
    if (!texts.isEmpty() && cut(texts.first()).compare(QStringLiteral("Товары всех групп"), Qt::CaseInsensitive) == 0)
        texts.removeFirst();
    for (int i = 0; i < std::min<int>(texts.size(), 6); ++i)
        values[i] = cut(texts[i]);
    return values;
}

} // namespace tvrx
