/*
 * Supplies an article chooser with its data from SCL_ARTC: the groups of one level, the articles
 * under a group path, and a search that returns an article with its path. Groups are not a table
 * of their own here but up to six name columns on each article, so a path is a list of names from
 * level 1 down. Each query is limited to one warehouse; names and search text are bound as
 * parameters, while column names come from fixed lists.
 */
#include "tvrx_cs/catalogue/model/ArticleChooser.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

const char *const kLevelColumns[] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};

// Translates a level into its column, so 3 gives "a.NGROUP_TV3". Any level outside 1-6 throws,
// which also stops a path of more than six names.
QString levelColumn(int level) // 1-6
{
    if (level < 1 || level > 6)
        throw mrl::InternalError(QStringLiteral("Нет уровня групп товаров %1").arg(level));
    return QStringLiteral("a.") + QString::fromLatin1(kLevelColumns[level - 1]);
}

// "COALESCE(a.NGROUP_TVR, '') = :g1 AND ..." for the names of Path.
QString pathCondition(const QStringList &path, mrl::db::Params &params)
{
    // Each part starts with AND, so the result can follow an existing WHERE condition, and an
    // empty path adds nothing. COALESCE lets an empty name match both NULL and ''. The names go
    // into params as g1, g2 and so on, which must agree with the placeholders in the text.
    QString where;
    for (int i = 0; i < path.size(); ++i) {
        where += QStringLiteral(" AND COALESCE(%1, '') = :g%2").arg(levelColumn(i + 1)).arg(i + 1);
        params.insert(QStringLiteral("g%1").arg(i + 1), path[i]);
    }
    return where;
}

} // namespace

QList<ChooserGroup> ChooserGroupLevel(mrl::db::Database db, int warehouse, const QStringList &higher)
{
    // The level listed is the one below the given path: two names give level 3. A full path of six
    // has nothing below it and returns an empty list.
    const int level = int(higher.size()) + 1;
    if (level > 6)
        return {};
    mrl::db::Params p{{QStringLiteral("s"), warehouse}};
    const QString column = levelColumn(level);
    // Tells whether a group can be opened further: 1 if at least one of its articles has a name on
    // the next level. Level 6 has no next column, hence the constant 0.
    const QString next = level < 6 ? QStringLiteral("MAX(CASE WHEN COALESCE(%1, '') <> '' THEN 1 ELSE 0 END)")
                                         .arg(levelColumn(level + 1))
                                   : QStringLiteral("0");
    // pathCondition fills p while this text is being put together, so the parameters can be bound
    // only afterwards.
    mrl::db::Query q(db, QStringLiteral("SELECT %1, %2 FROM SCL_ARTC a WHERE a.ID_SCLAD = :s AND COALESCE(%1, '') <> ''")
                             .arg(column, next)
                         + pathCondition(higher, p) + QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(column));
    q.bindAll(p);
    q.exec();
    QList<ChooserGroup> groups;
    while (q.next())
        groups << ChooserGroup{q.value(0).toString(), q.value(1).toInt() > 0};
    return groups;
}

// A column name cannot be bound as a parameter, so the stored setting is mapped to one of two
// fixed names. " name_artic " gives NAME_ARTIC; anything else, empty included, gives COD_ARTIC.
QString ChooserArticleSort(const QString &stored)
{
    return stored.trimmed().compare(QStringLiteral("NAME_ARTIC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("NAME_ARTIC")
                                                                                             : QStringLiteral("COD_ARTIC");
}

QList<ChooserArticle> ChooserArticles(mrl::db::Database db, int warehouse, const QStringList &path, bool sameName,
                                      const QString &sort)
{
    mrl::db::Params p{{QStringLiteral("s"), warehouse}};
    QString where;
    // With sameName only the last name counts, at its own level: for {"A", "B"} every article
    // whose second level is "B" is taken, whatever its first. Otherwise all names must match.
    // Levels below the path are not restricted, so articles of subgroups are included, and an
    // empty path gives the whole warehouse.
    if (sameName && !path.isEmpty()) {
        where = QStringLiteral(" AND COALESCE(%1, '') = :g").arg(levelColumn(int(path.size())));
        p.insert(QStringLiteral("g"), path.last());
    } else {
        where = pathCondition(path, p);
    }
    mrl::db::Query q(db, QStringLiteral("SELECT a.COD_ARTIC, a.NAME_ARTIC FROM SCL_ARTC a WHERE a.ID_SCLAD = :s") + where
                             + QStringLiteral(" ORDER BY a.") + ChooserArticleSort(sort));
    q.bindAll(p);
    q.exec();
    QList<ChooserArticle> rows;
    while (q.next())
        rows << ChooserArticle{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

std::optional<ChooserHit> FindChooserArticle(mrl::db::Database db, int warehouse, const QString &text, bool byName)
{
    QString select = QStringLiteral("SELECT a.COD_ARTIC");
    // Puts the levels in result columns 1 to 6 after the code in column 0, the positions read back
    // below.
    for (int level = 1; level <= 6; ++level)
        select += QStringLiteral(", ") + levelColumn(level);
    mrl::db::Query q(db, select + QStringLiteral(" FROM SCL_ARTC a WHERE a.ID_SCLAD = :s AND ")
                             + db.dialect().ilike(byName ? QStringLiteral("a.NAME_ARTIC") : QStringLiteral("a.COD_ARTIC"),
                                                  QStringLiteral(":t"))
                             + QStringLiteral(" ORDER BY a.COD_ARTIC ") + db.dialect().limit(1));
    q.bind(QStringLiteral("s"), warehouse);
    // Matches the text anywhere in the column, without regard to case. Of several matches the
    // ordering and the limit leave the one with the lowest code.
    q.bind(QStringLiteral("t"), u'%' + text + u'%');
    q.exec();
    if (!q.next())
        return std::nullopt;
    ChooserHit hit;
    hit.code = q.value(0).toString();
    // The path always gets six entries; levels the article does not use are empty strings.
    for (int level = 1; level <= 6; ++level)
        hit.path << q.value(level).toString();
    return hit;
}

} // namespace tvrx
