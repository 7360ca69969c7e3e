/*
 * Brings warehouse articles into the CRM product catalogue and puts catalogue products on contract
 * stages. Taking an article reads its warehouse row, finds or creates the group path, then updates
 * the product of that code or creates it with its maker and extra prices. Stage goods are added
 * and edited through fixed column lists, which decide what a caller's value map may set. Refusals
 * reach the caller as mrl::Error with a message for the user.
 */
#include "server/crm/GoodsIntake.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDateTime>

namespace srv {

namespace {

// The parameter names in the map have to match the placeholders in the statement, and idColumn
// must be the table's generated key, since its value is what comes back.
int goodsInsertId(mrl::db::Database &db, const QString &sql, const QString &idColumn, const mrl::db::Params &params)
{
    mrl::db::Query q(db, sql);
    q.returnId(idColumn);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return q.lastInsertId().toInt();
}

// Null and blank text both become an empty string, so callers need only test isEmpty.
QString goodsText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// Table, id and column are spliced into the statement, so pass only constants from the code; the
// name itself is bound.
int EnsureNamedRow(mrl::db::Database db, const char *table, const char *id, const char *column, const QString &name)
{
    const QString where = QStringLiteral(" FROM %1 WHERE %2 = :n").arg(QLatin1String(table), QLatin1String(column));
    const QVariant found = db.scalar(QStringLiteral("SELECT MIN(%1)").arg(QLatin1String(id)) + where, {{"n", name}});
    // MIN returns a row even when nothing matches, holding null, so validity alone would not show
    // a missing name. Among duplicates the lowest id is taken.
    if (found.isValid() && !found.isNull())
        return found.toInt();
    return goodsInsertId(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (:n)").arg(QLatin1String(table), QLatin1String(column)),
                    QLatin1String(id), {{"n", name}});
}

// A group is identified by name and parent together, so the same name may stand under different
// parents. The root case needs its own query because a comparison with NULL by = matches no row.
int EnsureProductGroup(mrl::db::Database db, const QString &name, const QVariant &parent)
{
    const bool root = !parent.isValid() || parent.isNull();
    const QVariant found =
        root ? db.scalar(QStringLiteral("SELECT pg_groupid FROM crm_productgroups WHERE pg_parent IS NULL AND pg_groupname = :n"),
                         {{"n", name}})
             : db.scalar(QStringLiteral("SELECT pg_groupid FROM crm_productgroups WHERE pg_parent = :p AND pg_groupname = :n"),
                         {{"p", parent}, {"n", name}});
    if (found.isValid())
        return found.toInt();
    return goodsInsertId(db, QStringLiteral("INSERT INTO crm_productgroups (pg_groupname, pg_parent) VALUES (:n, :p)"),
                    QStringLiteral("pg_groupid"), {{"n", name}, {"p", root ? QVariant() : parent}});
}

// Each group found or made becomes the parent of the next name. The first blank name ends the
// path: "Tools", "", "Nails" gives only the group Tools. With no usable name the result is a null
// value, meaning no group.
QVariant EnsureProductGroupPath(mrl::db::Database db, const QStringList &path)
{
    QVariant group;
    for (const QString &name : path) {
        if (name.trimmed().isEmpty())
            break;
        group = EnsureProductGroup(db, name, group);
    }
    return group;
}

// Gives the pr_id of the product. The article must match exactly one warehouse row; none or
// several is refused before anything is written.
int TakeWarehouseArticle(mrl::db::Database db, const QString &article, int warehouse)
{
    // The values are read by position below: 3 to 8 are the six group levels, 9 to 13 the prices,
    // currency and warehouse. A column added in the middle shifts them all.
    mrl::db::Query a(db, QStringLiteral("SELECT COD_ARTIC, COALESCE(NAME_ARTIC, COD_ARTIC), COALESCE(DOP1_ARTIC, ''),"
                                        " NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6,"
                                        " CENA_ARTIC, PRIZN_VALT, COD_VALT, CENA_VALT, ID_SCLAD"
                                        " FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :w"
                                        " ORDER BY NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6"));
    a.bind(QStringLiteral("a"), article);
    a.bind(QStringLiteral("w"), warehouse);
    a.exec();
    if (!a.next())
        throw mrl::Error(QStringLiteral("В справочнике товаров склада таких товаров нет."));
    const QString code = a.value(0).toString();
    const QString name = a.value(1).toString();
    const QString maker = goodsText(a.value(2));
    QStringList path;
    for (int i = 3; i <= 8; ++i)
        path << goodsText(a.value(i));
    const bool inCurrency = a.value(10).toInt() != 0;
    const double rub = a.value(9).toDouble(), val = a.value(12).toDouble();
    const QString currency = goodsText(a.value(11));
    const int articleWarehouse = a.value(13).toInt();
    // Stepping on leaves the first row, so its values were copied out beforehand.
    if (a.next())
        throw mrl::Error(QStringLiteral("В справочнике товаров склада таких товаров больше одного."));
    a.finish();

    const QVariant group = EnsureProductGroupPath(db, path);
    // Just one of the two prices is carried over, the other is set to 0: a rouble article at 120
    // gives r = 120 and v = 0, a currency article at 5 gives r = 0 and v = 5.
    const mrl::db::Params prices{{"pv", inCurrency}, {"r", inCurrency ? 0.0 : rub}, {"v", inCurrency ? val : 0.0}};
    // The product is looked up by code alone, so the same code taken from another warehouse
    // updates the same product. For a known product the name, group and main price are replaced,
    // while its maker and extra prices stay as they are.
    const QVariant found = db.scalar(QStringLiteral("SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = :a"), {{"a", code}});
    if (found.isValid()) {
        const int id = found.toInt();
        db.exec(QStringLiteral("UPDATE CRM_PRODUCT SET pr_name = :n, PR_GROUPID = :g WHERE pr_id = :id"),
                {{"n", name}, {"g", group}, {"id", id}});
        mrl::db::Params p = prices;
        p.insert(QStringLiteral("id"), id);
        // No row changed means the product has no price row yet, and one is inserted from the same
        // parameters.
        if (db.exec(QStringLiteral("UPDATE crm_ourprice SET OU_PRICE = :r, OP_PRVAL = :pv, OP_VALPRICE = :v WHERE OP_PR_ID = :id"), p) == 0)
            db.exec(QStringLiteral("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE, OP_PRVAL, OP_VALPRICE) VALUES (:id, :r, :pv, :v)"), p);
        return id;
    }

    // An article without a maker goes under the shared name "tmp", so PR_MN_ID refers to a real
    // row.
    const int mn = EnsureNamedRow(db, "CRM_MANUFACTURE", "MN_ID", "MN_NAME", maker.isEmpty() ? QStringLiteral("tmp") : maker);
    const int id = goodsInsertId(db,
                            QStringLiteral("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_GROUPID, PR_MN_ID, PR_TYPE, PR_WEIGHT,"
                                           " PR_VOLUME, PR_DISCOUNT, PR_COEF1) VALUES (:a, :n, :g, :m, 0, 0, 0, 0, 1)"),
                            QStringLiteral("pr_id"), {{"a", code}, {"n", name}, {"g", group}, {"m", mn}});
    mrl::db::Params p = prices;
    p.insert(QStringLiteral("id"), id);
    // The currency code is kept only for an article priced in currency; otherwise it is stored as
    // null.
    p.insert(QStringLiteral("c"), inCurrency && !currency.isEmpty() ? QVariant(currency) : QVariant());
    db.exec(QStringLiteral("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE, OP_PRVAL, OP_CODVAL, OP_VALPRICE) VALUES (:id, :r, :pv, :c, :v)"), p);

    mrl::db::Query extra(db, QStringLiteral("SELECT DISTINCT NAME_PRICE, COEF_PRICE, RUB_PRICE, VALT_PRICE FROM SCL_PRIC"
                                            " WHERE COD_ARTIC = :a AND ID_SCLAD = :w"));
    extra.bind(QStringLiteral("a"), code);
    extra.bind(QStringLiteral("w"), articleWarehouse);
    extra.exec();
    // The extra prices are collected in full and the query finished before the loop below starts
    // its own statements on the same database. The ratio is stored times 100, so 0.9 becomes 90.
    struct Extra {
        QString name;
        double ratio, price;
    };
    QList<Extra> extras;
    while (extra.next())
        extras.append({goodsText(extra.value(0)), extra.value(1).toDouble() * 100,
                       inCurrency ? extra.value(3).toDouble() : extra.value(2).toDouble()});
    extra.finish();
    for (const Extra &e : extras) {
        const int prn = EnsureNamedRow(db, "SCM_PRICENAME", "PRN_ID", "PRN_NAME", e.name.isEmpty() ? QStringLiteral("tmp") : e.name);
        const mrl::db::Params q{{"k", prn}, {"id", id}, {"p", e.price}, {"q", e.ratio}};
        // DISTINCT still lets one price name come twice with different figures. The update then
        // overwrites the row made by the first, so the one read last remains.
        if (db.exec(QStringLiteral("UPDATE CRM_OURDOPPRICE SET ODC_PRICE = :p, ODC_RATIO = :q WHERE ODC_PRN_ID = :k AND ODC_PR_ID = :id"), q) == 0)
            db.exec(QStringLiteral("INSERT INTO CRM_OURDOPPRICE (ODC_PR_ID, ODC_PRN_ID, ODC_PRICE, ODC_VALPRICE, ODC_RATIO)"
                                   " VALUES (:id, :k, :p, 0, :q)"),
                    q);
    }
    return id;
}

// The columns a caller may fill when adding goods. The names double as keys of the value map and
// as parameter names.
QStringList StageGoodsColumns()
{
    return {QStringLiteral("TV_PR_ID"),         QStringLiteral("TV_IS_ARRIVAL"),    QStringLiteral("TV_PRICE_RUB"),
            QStringLiteral("TV_PRICE_VAL"),     QStringLiteral("TV_PRICE_RUB_END"), QStringLiteral("TV_PRICE_VAL_END"),
            QStringLiteral("TV_KOLVO"),         QStringLiteral("TV_SUM_RUB"),       QStringLiteral("TV_SUM_VAL"),
            QStringLiteral("TV_CODVALUT"),      QStringLiteral("TV_DESCR")};
}

// Gives the TV_ID of the new row. A stage holds a product at most once, and both stage and product
// are checked first so that the user gets a clear message.
int AddStageGoods(mrl::db::Database db, int user, int stage, const QVariantMap &values)
{
    if (!db.scalar(QStringLiteral("SELECT 1 FROM CRM_STAGE WHERE ST_ID = :st"), {{"st", stage}}).isValid())
        throw mrl::Error(QStringLiteral("Этап договора удалён другим пользователем."));
    const QVariant product = values.value(QStringLiteral("TV_PR_ID"));
    const QVariant article = db.scalar(QStringLiteral("SELECT pr_articul FROM CRM_PRODUCT WHERE pr_id = :p"), {{"p", product}});
    if (!article.isValid())
        throw mrl::Error(QStringLiteral("Товар каталога не найден"));
    const QString duplicate = QStringLiteral("Товар с артикулом < %1 > уже есть.").arg(article.toString());
    // Checked here so both engines refuse alike; the unique key holds it
    // against a second workstation.
    if (db.scalar(QStringLiteral("SELECT 1 FROM CRM_TVR WHERE TV_ST_ID = :st AND TV_PR_ID = :p"), {{"st", stage}, {"p", product}})
            .isValid())
        throw mrl::Error(duplicate);
    // These columns are set here and are absent from StageGoodsColumns, so entries for them in the
    // caller's map are ignored.
    QStringList columns{QStringLiteral("TV_ST_ID"), QStringLiteral("TV_INSCLAD"), QStringLiteral("TV_CREATE_US_ID"),
                        QStringLiteral("TV_CORR_US_ID"), QStringLiteral("TV_DATE_CREATE"), QStringLiteral("TV_DATE_CORR")};
    const QDateTime now = QDateTime::currentDateTime();
    mrl::db::Params p{{"TV_ST_ID", stage}, {"TV_INSCLAD", false}, {"TV_CREATE_US_ID", user}, {"TV_CORR_US_ID", user},
                      {"TV_DATE_CREATE", now}, {"TV_DATE_CORR", now}};
    // A column missing from the map is stored as null, except TV_IS_ARRIVAL, where toBool turns a
    // missing value into false.
    for (const QString &c : StageGoodsColumns()) {
        columns << c;
        const QVariant v = values.value(c);
        p.insert(c, c == QLatin1String("TV_IS_ARRIVAL") ? QVariant(v.toBool()) : v);
    }
    QStringList marks;
    for (const QString &c : columns)
        marks << QLatin1Char(':') + c;
    try {
        return goodsInsertId(db, QStringLiteral("INSERT INTO CRM_TVR (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        QStringLiteral("TV_ID"), p);
    } catch (const mrl::db::SqlError &e) {
        // Another workstation may add the product between the check and the insert; the user then
        // sees the same message as from the check. Other database errors pass through unchanged.
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(duplicate);
        throw;
    }
}

// The adding list without TV_PR_ID and TV_IS_ARRIVAL: the product and the arrival flag of a row
// cannot be changed through an edit.
QStringList StageGoodsEditColumns()
{
    return {QStringLiteral("TV_PRICE_RUB"), QStringLiteral("TV_PRICE_VAL"), QStringLiteral("TV_PRICE_RUB_END"),
            QStringLiteral("TV_PRICE_VAL_END"), QStringLiteral("TV_KOLVO"), QStringLiteral("TV_SUM_RUB"),
            QStringLiteral("TV_SUM_VAL"), QStringLiteral("TV_CODVALUT"), QStringLiteral("TV_DESCR")};
}

// Changes only the columns present in the map and leaves the others alone. The editing user and
// time are written even when the map holds none of them.
void UpdateStageGoods(mrl::db::Database db, int user, int id, const QVariantMap &values)
{
    QStringList sets{QStringLiteral("TV_CORR_US_ID = :TV_CORR_US_ID"), QStringLiteral("TV_DATE_CORR = :TV_DATE_CORR")};
    mrl::db::Params p{{"TV_ID", id}, {"TV_CORR_US_ID", user}, {"TV_DATE_CORR", QDateTime::currentDateTime()}};
    // Only the fixed column names go into the statement; the values are bound.
    for (const QString &c : StageGoodsEditColumns())
        if (values.contains(c)) {
            sets << c + QStringLiteral(" = :") + c;
            const QVariant v = values.value(c);
            // Blank text clears the column to null, which also suits the numeric ones; a number 0
            // is not text and stays 0.
            p.insert(c, v.isValid() && v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty() ? QVariant() : v);
        }
    // The row is addressed by its key, so no row changed means it no longer exists.
    if (db.exec(QStringLiteral("UPDATE CRM_TVR SET %1 WHERE TV_ID = :TV_ID").arg(sets.join(QStringLiteral(", "))), p) == 0)
        throw mrl::Error(QStringLiteral("Товар уже удалён. Обновите список товаров."));
}

} // namespace srv
