/*
 * Takes up to six goods of the main warehouse in code order, marks them with properties, then ties
 * the first four to two suppliers. The marks are written first and stay even when there are too
 * few suppliers or goods for the second half. For that half, partner entries and product groups
 * are looked up and created when missing, since the supplier articles need the ids of both the
 * product and the partner.
 */
#include "server/goods/DemoSupplierArticles.h"
#include "server/goods/DemoGoodsCard.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace srv {

namespace {

using mrl::db::Database;

// Runs one insert and returns the new row's id. The id column has to be named before exec for the
// id to be available afterwards.
int insertWithId(Database &db, const QString &sql, const QString &idColumn, const mrl::db::Params &params)
{
    mrl::db::Query q(db, sql);
    q.returnId(idColumn);
    q.bindAll(params);
    q.exec();
    return q.lastInsertId().toInt();
}

// Finds a group by name under its parent, or creates it, so goods that share a group end up with
// one row. The same name under another parent is a different group.
int demoGroup(Database &db, const QString &name, const QVariant &parent)
{
    // Root groups need their own query because "pg_parent = NULL" matches nothing in SQL, and each
    // root would be inserted again. The parameter list follows the chosen query, so :p is bound
    // just where it appears.
    const QVariant found = db.scalar(
        parent.isNull() ? QStringLiteral("SELECT pg_groupid FROM crm_productgroups WHERE pg_parent IS NULL AND pg_groupname = :n")
                        : QStringLiteral("SELECT pg_groupid FROM crm_productgroups WHERE pg_parent = :p AND pg_groupname = :n"),
        parent.isNull() ? mrl::db::Params{{QStringLiteral("n"), name}}
                        : mrl::db::Params{{QStringLiteral("n"), name}, {QStringLiteral("p"), parent}});
    if (found.isValid())
        return found.toInt();
    // A null parent is stored as NULL, which is what the root lookup above searches for.
    return insertWithId(db, QStringLiteral("INSERT INTO crm_productgroups (pg_groupname, pg_parent) VALUES (:n, :p)"),
                        QStringLiteral("pg_groupid"), {{QStringLiteral("n"), name}, {QStringLiteral("p"), parent}});
}

// Goods are addressed by their position in the list, so its order decides which article gets which
// mark.
void markGoods(Database &db, const QStringList &goods, const QDateTime &when)
{
    const struct {
        int code;
        const char *name;
        const char *type;
    } kinds[] = {{1048576, "Внимание!", "I"}, {2097152, "Товары-заменители", "C"}, {2097153, "Однотипные товары", "C"}};
    // Property types that already exist are kept as they are, description included.
    for (const auto &k : kinds)
        db.exec(QStringLiteral("INSERT INTO ArtcPropTypes (CODE, Description, ValueType) VALUES (:c, :d, :t)"
                               " ON CONFLICT (CODE) DO NOTHING"),
                {{QStringLiteral("c"), k.code}, {QStringLiteral("d"), QString::fromUtf8(k.name)},
                 {QStringLiteral("t"), QString::fromLatin1(k.type)}});
    const QString value = QStringLiteral("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueInt, ValueChar, ValueDate)"
                                         " VALUES (:a, :c, :i, :v, :d)");
    // Attention on the first two; substitutes 2-3 (3 stays shown); same-type 4-6.
    const struct {
        // article is an index into the goods list, not a code. Rows past the end of a short list
        // are skipped: with four goods, the same-type marks for 4 and 5 are left out.
        int article, code, flag;
        const char *text;
    } rows[] = {{0, 1048576, 1, "admin"},       {1, 1048576, 1, "admin"},
                {2, 2097152, 0, "Замена"},      {3, 2097152, 1, "Замена"},
                {4, 2097153, 0, "Однотипные"},  {5, 2097153, 0, "Однотипные"}};
    for (const auto &r : rows)
        if (r.article < goods.size())
            db.exec(value, {{QStringLiteral("a"), goods[r.article]}, {QStringLiteral("c"), r.code},
                            {QStringLiteral("i"), r.flag}, {QStringLiteral("v"), QString::fromUtf8(r.text)},
                            {QStringLiteral("d"), when}});
}

} // namespace

void FillDemoMarksAndSupplierArticles(Database &db, int mainWarehouse)
{
    struct Goods {
        QString code, name, group, subgroup;
    };
    // Six goods cover the highest index in markGoods, 5; the supplier part below uses the first
    // four.
    QList<Goods> goods;
    mrl::db::Query q(db);
    // The card's article keeps its own property values only.
    q.exec(QStringLiteral("SELECT COD_ARTIC, NAME_ARTIC, NGROUP_TVR, NGROUP_TV2 FROM SCL_ARTC WHERE ID_SCLAD = :s"
                          " AND COD_ARTIC <> :card ORDER BY COD_ARTIC ")
               + db.dialect().limit(6),
           {{QStringLiteral("s"), mainWarehouse}, {QStringLiteral("card"), QString::fromLatin1(DemoCardArticle)}});
    while (q.next())
        goods << Goods{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    QStringList codes;
    for (const Goods &g : goods)
        codes << g.code;
    // One fixed time of the current day, shared by all the marks.
    const QDateTime when(QDate::currentDate(), QTime(9, 0));
    markGoods(db, codes, when);

    QStringList suppliers;
    q.exec(QStringLiteral("SELECT N_USER FROM _PARTNER WHERE MY_ORGANIZ = :t ORDER BY N_USER ") + db.dialect().limit(2),
           {{QStringLiteral("t"), QStringLiteral("Т")}});
    while (q.next())
        suppliers << q.value(0).toString();
    // Both limits guard the fixed indexes below: partners[0] and partners[1], and goods[0] to
    // goods[3].
    if (suppliers.size() < 2 || goods.size() < 4)
        return;
    QList<int> partners;
    // Keeps the order of the suppliers, so partners[k] is the entry of suppliers[k].
    for (const QString &s : suppliers) {
        const QVariant found = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"),
                                         {{QStringLiteral("c"), s}});
        partners << (found.isValid() ? found.toInt()
                                     : insertWithId(db, QStringLiteral("INSERT INTO scm_partner (par_nuser) VALUES (:c)"),
                                                    QStringLiteral("par_id"), {{QStringLiteral("c"), s}}));
    }
    for (int i = 0; i < 4; ++i) {
        const Goods &g = goods[i];
        int group = demoGroup(db, g.group.trimmed().isEmpty() ? QStringLiteral("Без группы") : g.group, QVariant());
        // With a sub-group, the product belongs to that and the main group serves as its parent.
        if (!g.subgroup.trimmed().isEmpty())
            group = demoGroup(db, g.subgroup, group);
        // The name is cut to 150 characters here, while the supplier entry below takes it whole in
        // capitals. Suppliers alternate by (i + s) % 2: good 0 has SUP-100 from partner 0 at 10
        // and ALT-100 from partner 1 at 11, good 1 starts with partner 1 at 20, and goods 2 and 3
        // have one entry each, from partners 0 and 1.
        const int product = insertWithId(
            db, QStringLiteral("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_GROUPID, PR_TYPE, PR_WEIGHT, PR_VOLUME,"
                               " PR_DISCOUNT, PR_COEF1) VALUES (:a, :n, :g, 0, 0, 0, 0, 0)"),
            QStringLiteral("pr_id"), {{QStringLiteral("a"), g.code}, {QStringLiteral("n"), g.name.left(150)},
                                      {QStringLiteral("g"), group}});
        // The first two goods come from both suppliers, the others from one.
        for (int s = 0; s < (i < 2 ? 2 : 1); ++s)
            db.exec(QStringLiteral("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_name, sam_price,"
                                   " sam_deliverydelay, sam_pieceperpack, sam_chaindelay, sam_minpartia)"
                                   " VALUES (:pr, :prv, :artc, :name, :price, :delay, :pack, 1, :min)"),
                    {{QStringLiteral("pr"), product}, {QStringLiteral("prv"), partners[(i + s) % 2]},
                     {QStringLiteral("artc"), QStringLiteral("%1-%2").arg(s == 0 ? "SUP" : "ALT").arg(100 + i)},
                     {QStringLiteral("name"), g.name.toUpper()}, {QStringLiteral("price"), 10.0 * (i + 1) + s},
                     {QStringLiteral("delay"), 2 + s}, {QStringLiteral("pack"), 6.0}, {QStringLiteral("min"), 12.0}});
    }
}

} // namespace srv
