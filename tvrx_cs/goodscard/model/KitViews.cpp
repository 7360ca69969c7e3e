/*
 * Runs the read-only queries behind the kit windows and returns plain rows. The card's block
 * queries share one reader that binds, runs and collects, while a small lambda per query maps the
 * columns; its kit count comes from a separate aggregate that the export header reuses. The
 * analogue and group-tree functions stand alone and build their conditions from the fixed list of
 * level columns. SQL text and the parameters for it are built together, and binding comes last.
 */
#include "tvrx_cs/goodscard/model/KitViews.h"

#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

namespace tvrx::card {

namespace {

using mrl::db::Params;
using mrl::db::Query;

// Level columns top first, as the goods keep them.
const char *const kLevelColumns[kGroupLevels] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3",
                                                 "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};

// Binds and runs sql, then hands each record to fill with a fresh TTechnoRow. Fields that fill
// does not touch keep their defaults, so a zero in a row may simply mean that the query did not
// read that column.
template <class Fill>
QList<TTechnoRow> readRows(mrl::db::Database db, const QString &sql, const Params &params, Fill &&fill)
{
    Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<TTechnoRow> rows;
    while (q.next()) {
        TTechnoRow r;
        fill(q, r);
        rows << r;
    }
    return rows;
}

} // namespace

TTechnoCard::TTechnoCard(mrl::db::Database db, QString kit) : m_db(std::move(db)), m_kit(std::move(kit)) {}

// The sign of KOLCHTOVAR tells the two sides of a recipe apart: positive rows are what the kit
// yields, negative rows what it consumes. The inner join on article and warehouse drops a recipe
// row whose goods record is absent from that warehouse.
QList<TTechnoRow> TTechnoCard::products() const
{
    return readRows(m_db,
                    QStringLiteral("SELECT A.COD_ARTIC, A.NAME_ARTIC, A.DOP1_ARTIC, A.CENA_ARTIC, C.KOLCHTOVAR"
                                   " FROM SCL_CMPL C JOIN SCL_ARTC A ON A.COD_ARTIC = C.ARTICTOVAR AND A.ID_SCLAD = C.ID_SCLAD"
                                   " WHERE C.NAMECOMPL = :k AND C.KOLCHTOVAR > 0 ORDER BY A.NAME_ARTIC, A.COD_ARTIC"),
                    {{"k", m_kit}}, [](Query &q, TTechnoRow &r) {
                        r.article = q.value(0).toString();
                        r.name = q.value(1).toString();
                        r.description = q.value(2).toString();
                        r.price = q.value(3).toDouble();
                        r.qty = q.value(4).toDouble();
                    });
}

// The quantity is negated in the SQL, so a stored -2 comes back as 2. stock is the balance in the
// recipe row's own warehouse, whereas the subquery for total sums the article over all warehouses.
QList<TTechnoRow> TTechnoCard::components() const
{
    return readRows(m_db,
                    QStringLiteral("SELECT A.COD_ARTIC, A.NAME_ARTIC, -1 * C.KOLCHTOVAR, A.KON_KOLCH,"
                                   " (SELECT SUM(B.KON_KOLCH) FROM SCL_ARTC B WHERE B.COD_ARTIC = A.COD_ARTIC)"
                                   " FROM SCL_CMPL C JOIN SCL_ARTC A ON A.COD_ARTIC = C.ARTICTOVAR AND A.ID_SCLAD = C.ID_SCLAD"
                                   " WHERE C.NAMECOMPL = :k AND C.KOLCHTOVAR < 0 ORDER BY A.NAME_ARTIC, A.COD_ARTIC"),
                    {{"k", m_kit}}, [](Query &q, TTechnoRow &r) {
                        r.article = q.value(0).toString();
                        r.name = q.value(1).toString();
                        r.qty = q.value(2).toDouble();
                        r.stock = q.value(3).toDouble();
                        r.total = q.value(4).toDouble();
                    });
}

// Not tied to the kit: it gives one row per goods record of the article, with the warehouse name
// from SCLAD_R.
QList<TTechnoRow> TTechnoCard::stockOf(const QString &article) const
{
    return readRows(m_db,
                    QStringLiteral("SELECT A.COD_ARTIC, A.NAME_ARTIC, A.KON_KOLCH, S.NAME_SCLAD FROM SCL_ARTC A"
                                   " JOIN SCLAD_R S ON S.ID_SCLAD = A.ID_SCLAD WHERE A.COD_ARTIC = :a"
                                   " ORDER BY A.NAME_ARTIC, S.NAME_SCLAD"),
                    {{"a", article}}, [](Query &q, TTechnoRow &r) {
                        r.article = q.value(0).toString();
                        r.name = q.value(1).toString();
                        r.stock = q.value(2).toDouble();
                        r.warehouse = q.value(3).toString();
                    });
}

// Matches on the property value alone, not on which property holds it. The article's own values
// match too, so it appears in its own result if it has any; without properties the result is
// empty.
QList<TTechnoRow> TTechnoCard::substitutes(const QString &article) const
{
    return readRows(m_db,
                    QStringLiteral("SELECT COD_ARTIC, NAME_ARTIC, SUM(KON_KOLCH) FROM SCL_ARTC WHERE COD_ARTIC IN"
                                   " (SELECT COD_ARTIC FROM ARTCPROPVALUES WHERE VALUECHAR IN"
                                   " (SELECT VALUECHAR FROM ARTCPROPVALUES WHERE COD_ARTIC = :a))"
                                   " GROUP BY COD_ARTIC, NAME_ARTIC ORDER BY NAME_ARTIC"),
                    {{"a", article}}, [](Query &q, TTechnoRow &r) {
                        r.article = q.value(0).toString();
                        r.name = q.value(1).toString();
                        r.total = q.value(2).toDouble();
                    });
}

// Divides each component's summed stock by its need and takes the first, smallest quotient. The
// join leaves out the warehouse on purpose of the sum: a need of -2 with 10 and 5 in two
// warehouses gives -15 / -2 = 7.5. Nothing is rounded to whole kits.
double TTechnoCard::minimum() const
{
    // Each kit row of an article counts the stock of all its warehouses.
    const QVariant v = m_db.scalar(
        QStringLiteral("SELECT (-1 * SUM(A.KON_KOLCH)) / C.KOLCHTOVAR AS MINI FROM SCL_CMPL C"
                       " JOIN SCL_ARTC A ON A.COD_ARTIC = C.ARTICTOVAR WHERE C.NAMECOMPL = :k AND C.KOLCHTOVAR < 0"
                       " GROUP BY A.COD_ARTIC, C.KOLCHTOVAR ORDER BY 1"),
        {{"k", m_kit}});
    return v.isValid() ? v.toDouble() : 0;
}

// Each call runs the minimum query again. With a minimum of 7.5 and qty 2 the result is 3.75; a
// zero quantity gives 0 instead of a division by zero.
double TTechnoCard::productCount(double qty) const
{
    return qty != 0 ? minimum() / qty : 0;
}

QStringList TTechnoCard::exportHeader() const
{
    QStringList lines{QStringLiteral("Комплект ") + m_kit};
    // Read once before the loop; calling productCount for each product would repeat the query.
    const double mini = minimum();
    // All five texts go into one arg call, so a "%1" inside a name is not taken for a placeholder.
    // The count is printed with up to 12 significant digits and no trailing zeros.
    for (const TTechnoRow &p : products())
        lines << QStringLiteral("Артикул: %1, Наименование: %2, Описание: %3, Цена отпускная: %4, Всего комплектов: %5")
                     .arg(p.article, p.name, p.description, QString::number(p.price, 'f', 2),
                          QString::number(p.qty != 0 ? mini / p.qty : 0, 'g', 12));
    return lines;
}

// Reads the article's six group levels first, then selects the goods of the warehouse that agree
// on each non-empty one. The article itself is therefore among its analogues. An empty level puts
// no condition on its column, so goods with any value there still match.
QList<TAnalogue> KitAnalogues(mrl::db::Database db, const QString &article, int warehouse, QString *groupPath)
{
    QStringList levels;
    {
        Query q(db, QStringLiteral("SELECT NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6"
                                   " FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"));
        q.bindAll({{"a", article}, {"s", warehouse}});
        q.exec();
        // Without a goods record levels stays empty, which is why the loops below run to
        // levels.size() and not to kGroupLevels. The result is then the whole warehouse and an
        // empty path.
        if (q.next())
            for (int i = 0; i < kGroupLevels; ++i)
                levels << q.value(i).toString();
    }
    mrl::db::SqlCondition where;
    QString path;
    for (int i = 0; i < levels.size(); ++i)
        if (!levels[i].isEmpty())
            where.add(mrl::db::SqlCondition::equals(QString::fromLatin1(kLevelColumns[i]), levels[i], QStringLiteral("lvl")));
    // Runs from the deepest level up: top "A" with "B" below it gives "\B\A".
    for (int i = levels.size() - 1; i >= 0; --i)
        if (!levels[i].isEmpty())
            path += u'\\' + levels[i];
    if (groupPath)
        *groupPath = path;
    Params params{{"s", warehouse}};
    // andClause adds the level values to params while it writes the text, so this has to come
    // before bindAll.
    const QString sql = QStringLiteral("SELECT COD_ARTIC, NAME_ARTIC, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC WHERE ID_SCLAD = :s") +
                        where.andClause(db.dialect(), params) + QStringLiteral(" ORDER BY COD_ARTIC");
    Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<TAnalogue> rows;
    while (q.next())
        rows << TAnalogue{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()};
    return rows;
}

// A path shorter than level - 1 leaves the remaining upper levels unrestricted, and entries from
// level onwards are ignored. Level 3 with the path {"A", null} reads NGROUP_TV3 where NGROUP_TVR =
// :lvl1 and NGROUP_TV2 IS NULL.
QList<QVariant> GroupLevelChildren(mrl::db::Database db, int level, const QList<QVariant> &path, bool skipEmpty)
{
    // Guards the index into kLevelColumns below; a level outside the range gives an empty list,
    // not an error.
    if (level < 1 || level > kGroupLevels)
        return {};
    const QString column = QString::fromLatin1(kLevelColumns[level - 1]);
    Params params;
    QString sql = QStringLiteral("SELECT %1 FROM SCL_ARTC WHERE 1 = 1").arg(column);
    for (int i = 0; i < path.size() && i < level - 1; ++i) {
        const QString c = QString::fromLatin1(kLevelColumns[i]);
        // In SQL a comparison with "= NULL" matches no row, so a null level needs its own IS NULL
        // form and binds nothing.
        if (path[i].isNull()) {
            sql += QStringLiteral(" AND %1 IS NULL").arg(c);
        } else {
            const QString p = QStringLiteral("lvl%1").arg(i + 1);
            sql += QStringLiteral(" AND %1 = :%2").arg(c, p);
            params.insert(p, path[i]);
        }
    }
    // Each value once, null first on either engine.
    sql += QStringLiteral(" GROUP BY %1 ORDER BY CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1").arg(column);
    Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<QVariant> values;
    while (q.next()) {
        const QVariant v = q.value(0);
        // Null and the empty string are separate groups in the query, so both are tested here.
        if (skipEmpty && (v.isNull() || v.toString().isEmpty()))
            continue;
        values << v;
    }
    return values;
}

} // namespace tvrx::card
