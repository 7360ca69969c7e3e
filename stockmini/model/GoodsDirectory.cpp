/*
 * Builds the group tree of a warehouse and the queries that list its articles, and carries out
 * deletion and group renaming. A node picked in the tree becomes a GroupPath through GroupPathOf,
 * and that path filters GoodsListQuery or names the group for RenameGroup. The query functions
 * return SQL, bound values and column names for the caller to run; two of them first look up the
 * table's columns in the catalogue. The order of the group columns ties it together: position n of
 * a path belongs to column n.
 */
#include "stockmini/model/GoodsDirectory.h"

#include "stockmini/model/Warehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace stockmini {

namespace {

// Outermost group first; the index is the level in a GroupPath.
const char *const GroupColumns[] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
// Must equal the number of GroupColumns and of the columns BuildGroupTree selects.
constexpr int Levels = 6;

// Visible columns the table has, upper-cased, less those already selected.
QStringList extraColumns(mrl::db::Database db, const QString &table, const QStringList &visible,
                         const QStringList &selected)
{
    // The visible names come from the grid and end up in the SQL text, so only those the catalogue
    // lists for the table go through. Both sides are upper-cased for the comparison, and selected
    // must therefore hold upper-case names.
    QStringList known;
    for (const mrl::db::ColumnInfo &c : mrl::db::Catalogue(db).columns(table))
        known << c.name.toUpper();
    QStringList extra;
    for (const QString &v : visible) {
        const QString c = v.trimmed().toUpper();
        if (known.contains(c) && !selected.contains(c) && !extra.contains(c))
            extra << c;
    }
    return extra;
}

} // namespace

// Both the text of the root node and the mark by which GroupPathOf leaves the root out, so the two
// must use this one function.
QString AllGroupsCaption()
{
    return QStringLiteral("Товары всех групп");
}

// The ordering puts rows with the same leading groups next to each other, so each row need only be
// compared with the path of the row before. Rows (A, B), (A, C) and (D) give A with children B and
// C, then D.
GroupNode BuildGroupTree(mrl::db::Database db, int warehouse)
{
    GroupNode root{AllGroupsCaption(), {}};
    const QString columns = QStringLiteral("NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6");
    mrl::db::Query q(db, QStringLiteral("SELECT DISTINCT %1 FROM SCL_ARTC WHERE ID_SCLAD = :s ORDER BY %1").arg(columns));
    q.bindAll({{"s", warehouse}});
    q.exec();
    // The node of each level on the current path.
    GroupNode *path[Levels] = {};
    QString names[Levels];
    while (q.next()) {
        GroupNode *parent = &root;
        for (int level = 0; level < Levels; ++level) {
            const QString name = q.value(level).toString().trimmed();
            if (name.isEmpty())
                break;
            // A new name at this level starts a new node. The pointer is taken after push_back
            // because the list may move its elements when it grows. Pointers below this level
            // belong to the previous branch and are reset, otherwise a group B under the new
            // parent could be taken for the old B.
            if (!path[level] || names[level] != name) {
                parent->children.push_back({name, {}});
                path[level] = &parent->children.last();
                names[level] = name;
                for (int deeper = level + 1; deeper < Levels; ++deeper) {
                    path[deeper] = nullptr;
                    names[deeper].clear();
                }
            }
            parent = path[level];
        }
    }
    return root;
}

// The names arrive from the node upwards and are prepended to turn them round: a node "B" with
// ancestors "A" and the root gives {"A", "B"}. The result is cut to the levels the table has.
GroupPath GroupPathOf(const QStringList &nodeAndAncestors)
{
    GroupPath path;
    for (const QString &name : nodeAndAncestors)
        if (name != AllGroupsCaption())
            path.prepend(name);
    return path.mid(0, Levels);
}

GoodsQuery GoodsListQuery(mrl::db::Database db, int warehouse, const GroupPath &path, GoodsKind kind,
                          const QStringList &visibleColumns)
{
    // The columns list and the SELECT list are built in the same order, so the value at position n
    // belongs to columns[n].
    GoodsQuery q;
    q.columns = QStringList{"COD_ARTIC", "NAME_ARTIC", "ID_SCLAD", "TIP_TOVR", "NGROUP_TVR", "NGROUP_TV2"};
    q.columns += extraColumns(db, QStringLiteral("SCL_ARTC"), visibleColumns, q.columns);
    QString where = QStringLiteral("A.ID_SCLAD = :s");
    q.params.insert(QStringLiteral("s"), warehouse);
    // The path {"X", "Y"} adds A.NGROUP_TVR = :g0 and A.NGROUP_TV2 = :g1. Deeper levels are not
    // restricted, so articles of the subgroups are listed too.
    for (int level = 0; level < path.size() && level < Levels; ++level) {
        const QString p = QStringLiteral("g%1").arg(level);
        where += QStringLiteral(" AND A.%1 = :%2").arg(QLatin1String(GroupColumns[level]), p);
        q.params.insert(p, path[level]);
    }
    // Articles of kind "ХРАНЕНИЕ" match neither filter and are listed only under All.
    if (kind != GoodsKind::All) {
        where += QStringLiteral(" AND A.TIP_TOVR = :kind");
        q.params.insert(QStringLiteral("kind"), kind == GoodsKind::Goods ? QStringLiteral("ТОВАР") : QStringLiteral("УСЛУГА"));
    }
    QStringList select;
    for (const QString &c : std::as_const(q.columns))
        select << QStringLiteral("A.") + c;
    q.sql = QStringLiteral("SELECT %1 FROM SCL_ARTC A WHERE %2 ORDER BY A.COD_ARTIC").arg(select.join(QStringLiteral(", ")), where);
    return q;
}

GoodsQuery OtherWarehousesQuery(mrl::db::Database db, int warehouse, const QString &article,
                                const QStringList &visibleColumns)
{
    GoodsQuery q;
    q.columns = QStringList{"COD_ARTIC", "NAME_ARTIC", "ID_SCLAD"};
    // NAME_SCLAD is passed as already selected so that it is not taken from SCL_ARTC under the
    // alias A; it is added below from the joined SCLAD_R.
    const QStringList extra = extraColumns(db, QStringLiteral("SCL_ARTC"), visibleColumns, q.columns + QStringList{"NAME_SCLAD"});
    QStringList select;
    for (const QString &c : std::as_const(q.columns) + extra)
        select << QStringLiteral("A.") + c;
    // Added only after the SELECT list is made, as the loop above already appends extra itself.
    // NAME_SCLAD goes last in both lists.
    q.columns += extra;
    if (visibleColumns.contains(QStringLiteral("NAME_SCLAD"), Qt::CaseInsensitive)) {
        select << QStringLiteral("C.NAME_SCLAD");
        q.columns << QStringLiteral("NAME_SCLAD");
    }
    q.sql = QStringLiteral("SELECT %1 FROM SCL_ARTC A LEFT JOIN SCLAD_R C ON C.ID_SCLAD = A.ID_SCLAD"
                           " WHERE A.ID_SCLAD <> :s AND A.COD_ARTIC = :a ORDER BY A.ID_SCLAD")
                .arg(select.join(QStringLiteral(", ")));
    q.params = {{"s", warehouse}, {"a", article}};
    return q;
}

// The pattern wants a slash somewhere after the "#": "AB#12" is listed, "AB#12/2" is not, and
// "A/B#12" stays because its slash comes first.
GoodsQuery LotsQuery(int warehouse, const QString &article)
{
    GoodsQuery q;
    q.columns = QStringList{"PARTIA", "SROK", "OSTATOK", "S75P", "S50P"};
    // "AB#12/2": the bill's second storage lot, not a receipt.
    q.sql = QStringLiteral("SELECT PARTIA, SROK, OSTATOK, S75P, S50P FROM SCL_SROK"
                           " WHERE ARTICUL = :a AND ID_SCLAD = :s AND PARTIA NOT LIKE '%#%/%' ORDER BY SROK, PARTIA");
    q.params = {{"s", warehouse}, {"a", article}};
    return q;
}

// An empty result means no objection. The storage unit written in lower case is not refused, while
// the other service codes are in any case.
QString DeleteRefusal(const QString &code)
{
    // The storage unit by its exact code, the services whatever their case.
    const bool builtIn = code == QStringLiteral("ЕДИНХРАНЕНИЯ") ||
                         (IsCustodyServiceItem(code.toUpper()) && code.toUpper() != QStringLiteral("ЕДИНХРАНЕНИЯ"));
    return builtIn ? QStringLiteral(" Удаление этой позиции невозможно.") : QString();
}

// Does not consult DeleteRefusal, which is a separate question for the caller to ask beforehand.
// Existing records (answer 1) are an ordinary refusal and only answer 2 is flagged as an error; an
// unlisted answer gives an outcome with no message.
DeleteOutcome DeleteArticle(mrl::db::Database db, const QString &code, int warehouse)
{
    const mrl::db::ProcResult r =
        mrl::db::callProcedure(db, QStringLiteral("I_DELETE_TOVAR"), {{"@artic", code}, {"@sclad", warehouse}});
    switch (r.returnValue) {
    case 0:
        return {true, false, QStringLiteral("Товар успешно удален!")};
    case 1:
        return {false, false, QStringLiteral(" Удаление позиции невозможно, пока по ней имеются записи.")};
    case 2:
        return {false, true, QStringLiteral(" Удалить не удалось.")};
    default:
        return {};
    }
}

void RenameGroup(mrl::db::Database db, int warehouse, const GroupPath &path, const QString &name)
{
    // An empty path would make the column index below -1, and one that is too long would run past
    // GroupColumns.
    if (path.isEmpty() || path.size() > Levels)
        throw mrl::Error(QStringLiteral("Не выбрана группа"));
    QString where = QStringLiteral("ID_SCLAD = :s");
    QVariantMap params{{"s", warehouse}, {"name", name}};
    for (int level = 0; level < path.size(); ++level) {
        const QString p = QStringLiteral("g%1").arg(level);
        where += QStringLiteral(" AND %1 = :%2").arg(QLatin1String(GroupColumns[level]), p);
        params.insert(p, path[level]);
    }
    // With path {"X", "Y"} and name "Z", NGROUP_TV2 becomes "Z" where the first two levels are "X"
    // and "Y". Deeper levels keep their values, so the subgroups move along. If "Z" already exists
    // under "X", the two groups become one.
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET %1 = :name WHERE %2")
                .arg(QLatin1String(GroupColumns[path.size() - 1]), where),
            params);
}

} // namespace stockmini
