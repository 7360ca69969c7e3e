#include "server/crm/GroupTreeProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/partners/PartnerProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <functional>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

// The rows that go with their product, in the order they are removed.
const struct {
    const char *table, *column;
} kProductRows[] = {
    {"CRM_OURDOPPRICE", "ODC_PR_ID"},      {"crm_ourprice", "OP_PR_ID"},
    {"crm_product_analog", "cpa_pr_id"},   {"crm_product_analog", "cpa_pr_id_analog"},
    {"CRM_FOREIGNPRICE", "FP_PR_ID"},      {"scm_artc_departure", "sad_pr_id"},
    {"scm_artcmap", "sam_pr_id"},
};

bool owned(const mrl::db::Catalogue::ForeignKeyRef &key)
{
    if (key.table.compare(QLatin1String("CRM_PRODUCT"), Qt::CaseInsensitive) == 0)
        return true; // a dependent product goes with its main one
    return std::any_of(std::begin(kProductRows), std::end(kProductRows), [&](const auto &r) {
        return key.table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0
            && key.column.compare(QLatin1String(r.column), Qt::CaseInsensitive) == 0;
    });
}

// The first reference from outside the product's own rows to one of
// Products (a select of pr_id with the parameters Params); empty when none.
// Looked up before anything is removed: SQLite names no constraint it trips.
QString foreignReference(Database &db, const mrl::db::Catalogue &catalogue, const QString &products,
                         const mrl::db::Params &params, const std::function<bool(const mrl::db::Catalogue::ForeignKeyRef &)> &own)
{
    for (const auto &key : catalogue.foreignKeysTo(QStringLiteral("CRM_PRODUCT"))) {
        if (owned(key) || (own && own(key)))
            continue;
        mrl::db::Query used(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN (%3) ").arg(key.table, key.column, products)
                                    + db.dialect().limit(1));
        used.bindAll(params);
        used.exec();
        if (used.next())
            return key.name;
    }
    return {};
}

void deleteProductRows(Database &db, const mrl::db::Catalogue &catalogue, const QString &products, const mrl::db::Params &params)
{
    for (const auto &r : kProductRows)
        if (catalogue.tableExists(QLatin1String(r.table)))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(QLatin1String(r.table), QLatin1String(r.column), products),
                    params);
}

bool isStageGoods(const mrl::db::Catalogue::ForeignKeyRef &key)
{
    return key.table.compare(QLatin1String("CRM_TVR"), Qt::CaseInsensitive) == 0
        && key.column.compare(QLatin1String("TV_PR_ID"), Qt::CaseInsensitive) == 0;
}

ProcResult deleteProduct(ProcContext &c)
{
    Database &db = c.db();
    const mrl::db::Params p{{"p", c.param(QStringLiteral("pr_id")).toInt()}};
    const QString products = QStringLiteral("SELECT pr_id FROM crm_product WHERE pr_id = :p OR pr_id_main = :p");
    const mrl::db::Catalogue catalogue = db.catalogue();
    // The goods of CRM stages are the product's to take along; a request or
    // order line keeps it.
    if (!foreignReference(db, catalogue, products, p, &isStageGoods).isEmpty())
        throw mrl::Error(QStringLiteral("Нельзя удалить товар, участвующий в заявках"));
    deleteProductRows(db, catalogue, products, p);
    if (catalogue.tableExists(QStringLiteral("CRM_TVR")))
        db.exec(QStringLiteral("DELETE FROM CRM_TVR WHERE TV_PR_ID IN (%1)").arg(products), p);
    db.exec(QStringLiteral("DELETE FROM crm_product WHERE pr_id_main = :p"), p);
    db.exec(QStringLiteral("DELETE FROM crm_product WHERE pr_id = :p"), p);
    return {};
}

QString supplierName(Database &db, const QVariant &partner)
{
    return db.scalar(QStringLiteral("SELECT p.NAME_USER FROM scm_partner s JOIN _PARTNER p ON p.N_USER = s.par_nuser"
                                    " WHERE s.par_id = :s"),
                     {{"s", partner}})
        .toString();
}

bool hasFurtherPrices(Database &db, const QVariant &product, const QVariant &partner)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_FOREIGNPRICE WHERE FP_PR_ID = :p AND FP_PAR_ID = :s"),
                     {{"p", product}, {"s", partner}})
               .toInt()
        > 0;
}

const char kFurtherPricesExist[] = "У поставщика этого товара существуют дополнительные цены";

// The supplier row's columns a save writes, bound under their own names.
const char *const kArtcmapColumns[] = {"sam_artc",       "sam_name",       "sam_pieceperpack", "sam_deliverydelay",
                                       "sam_minpartia",  "sam_price",      "SAM_CODVAL",       "sam_chaindelay",
                                       "sam_available",  "sam_extra1",     "sam_extra2",       "sam_extra3",
                                       "sam_extra4",     "sam_extra5",     "sam_extra6",       "sam_extra7",
                                       "sam_extra8"};

ProcResult saveSupplierArticle(ProcContext &c)
{
    Database &db = c.db();
    const QVariant product = c.param(QStringLiteral("sam_pr_id"));
    QVariant partner = c.param(QStringLiteral("sam_prv_id"));
    // An organisation the orders side does not know yet gets its row here.
    if (partner.toInt() <= 0 && c.hasParam(QStringLiteral("par_nuser")))
        partner = EnsureScmPartner(db, c.param(QStringLiteral("par_nuser")).toString());
    if (partner.toInt() <= 0)
        throw mrl::Error(QStringLiteral("Не выбран поставщик"));
    const QVariant oldPartner = c.hasParam(QStringLiteral("old_prv_id")) ? c.param(QStringLiteral("old_prv_id")) : QVariant();
    // Another supplier for a row with further prices would leave them
    // without their supplier row.
    if (!oldPartner.isNull() && oldPartner.toInt() != partner.toInt() && hasFurtherPrices(db, product, oldPartner))
        throw mrl::Error(QString::fromUtf8(kFurtherPricesExist));
    mrl::db::Params values{{"sam_pr_id", product}, {"sam_prv_id", partner}, {"old_prv_id", oldPartner.isNull() ? partner : oldPartner}};
    QStringList columns, marks, sets;
    for (const char *column : kArtcmapColumns) {
        const QString name = QLatin1String(column);
        if (!c.hasParam(name))
            continue;
        values.insert(name, c.param(name));
        columns << name;
        marks << QLatin1Char(':') + name;
        sets << name + QStringLiteral(" = :") + name;
    }
    columns << QStringLiteral("sam_updatedate");
    marks << db.dialect().currentDateTime();
    sets << QStringLiteral("sam_updatedate = ") + db.dialect().currentDateTime();
    if (oldPartner.isNull())
        db.exec(QStringLiteral("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, %1) VALUES (:sam_pr_id, :sam_prv_id, %2)")
                    .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
    else
        db.exec(QStringLiteral("UPDATE scm_artcmap SET sam_prv_id = :sam_prv_id, %1 WHERE sam_pr_id = :sam_pr_id AND sam_prv_id = :old_prv_id")
                    .arg(sets.join(QStringLiteral(", "))),
                values);
    ProcResult r;
    r.setOutput(QStringLiteral("sam_prv_id"), partner);
    return r;
}

ProcResult deleteSupplierArticle(ProcContext &c)
{
    Database &db = c.db();
    const QVariant product = c.param(QStringLiteral("sam_pr_id"));
    const QVariant partner = c.param(QStringLiteral("sam_prv_id"));
    if (hasFurtherPrices(db, product, partner))
        throw mrl::Error(QString::fromUtf8(kFurtherPricesExist));
    db.exec(QStringLiteral("DELETE FROM scm_artcmap WHERE sam_pr_id = :p AND sam_prv_id = :s"), {{"p", product}, {"s", partner}});
    return {};
}

ProcResult saveFurtherPrice(ProcContext &c)
{
    Database &db = c.db();
    const mrl::db::Params p{{"k", c.param(QStringLiteral("fp_prn_id"))},
                            {"p", c.param(QStringLiteral("fp_pr_id"))},
                            {"s", c.param(QStringLiteral("fp_par_id"))},
                            {"v", c.param(QStringLiteral("fp_price"))},
                            {"ok", c.hasParam(QStringLiteral("old_prn_id")) ? c.param(QStringLiteral("old_prn_id")) : QVariant()},
                            {"os", c.hasParam(QStringLiteral("old_par_id")) ? c.param(QStringLiteral("old_par_id")) : QVariant()}};
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM scm_artcmap WHERE sam_pr_id = :p AND sam_prv_id = :s"), p).toInt() == 0)
        throw mrl::Error(QStringLiteral("Поставщик \"%1\" не продает этот товар").arg(supplierName(db, p.value(QStringLiteral("s")))));
    if (p.value(QStringLiteral("ok")).isNull())
        db.exec(QStringLiteral("INSERT INTO CRM_FOREIGNPRICE (FP_PRN_ID, FP_PR_ID, FP_PAR_ID, FP_PRICE) VALUES (:k, :p, :s, :v)"), p);
    else
        db.exec(QStringLiteral("UPDATE CRM_FOREIGNPRICE SET FP_PRN_ID = :k, FP_PAR_ID = :s, FP_PRICE = :v"
                               " WHERE FP_PR_ID = :p AND FP_PRN_ID = :ok AND FP_PAR_ID = :os"),
                p);
    return {};
}

ProcResult deleteGroupTree(ProcContext &c)
{
    Database &db = c.db();
    const int group = c.param(QStringLiteral("pg_groupid")).toInt();
    const mrl::db::Params g{{"g", group}};
    const QString subtree = QStringLiteral("SELECT GROUPID FROM CRM_GROUPSREL WHERE ANCESTOR = :g");
    const QString products = QStringLiteral("SELECT pr_id FROM crm_product WHERE pr_groupid IN (%1)"
                                            " OR pr_id_main IN (SELECT pr_id FROM crm_product WHERE pr_groupid IN (%1))")
                                 .arg(subtree);
    // A product something else refers to keeps the whole tree.
    const mrl::db::Catalogue catalogue = db.catalogue();
    if (const QString used = foreignReference(db, catalogue, products, g, {}); !used.isEmpty())
        throw mrl::Error(QStringLiteral("Товары используются в документах. Удаление невозможно\r\n(%1)").arg(used));
    deleteProductRows(db, catalogue, products, g);
    db.exec(QStringLiteral("DELETE FROM crm_product WHERE pr_id_main IN (SELECT pr_id FROM crm_product WHERE pr_groupid IN (%1))")
                .arg(subtree),
            g);
    db.exec(QStringLiteral("DELETE FROM crm_product WHERE pr_groupid IN (%1)").arg(subtree), g);
    // The deepest groups first, so that no group is left without its parent.
    QList<int> groups;
    mrl::db::Query q(db, QStringLiteral("SELECT r.GROUPID FROM CRM_GROUPSREL r JOIN CRM_GROUPSREL a ON a.GROUPID = r.GROUPID"
                                        " WHERE r.ANCESTOR = :g GROUP BY r.GROUPID ORDER BY COUNT(*) DESC"));
    q.bindAll(g);
    q.exec();
    while (q.next())
        groups << q.value(0).toInt();
    for (const int id : groups)
        db.exec(QStringLiteral("DELETE FROM crm_productgroups WHERE pg_groupid = :id"), {{"id", id}});
    return {};
}

} // namespace

void RegisterGroupTreeProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("scm_delete_GroupTree"), &deleteGroupTree);
    registry.registerProcedure(QStringLiteral("SCM_PRODUCT_DELETE"), &deleteProduct);
    registry.registerProcedure(QStringLiteral("SCM_ARTCMAP_SAVE"), &saveSupplierArticle);
    registry.registerProcedure(QStringLiteral("SCM_ARTCMAP_DELETE"), &deleteSupplierArticle);
    registry.registerProcedure(QStringLiteral("SCM_FOREIGNPRICE_SAVE"), &saveFurtherPrice);
}

} // namespace srv
