/*
 * Walks a list of supplier articles read once into memory and writes each decision to the
 * database. Link, Ignore and LinkNew all end in writeRemoval, which copies the stored row to its
 * new table and then deletes it from scm_artcmap_new. The database transaction commits first and
 * only then does the row leave m_rows, so list and table agree after a failure. m_index stays put
 * on a removal, because the next row moves into its place; only Skip advances it. The product list
 * beside the walk is a separate data set that ShowProducts refills.
 */
#include "client/UnhandledArticles.h"

#include "client/ServerCommands.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

// Supplier and article number together identify a row; the names "s" and "a" must match the :s and
// :a of the statements in writeRemoval.
mrl::db::Params keyOf(const TNewArticle &a)
{
    return {{QStringLiteral("s"), a.supplierId}, {QStringLiteral("a"), a.article}};
}

// The article's own columns, copied as they are stored.
const char kArticleColumns[] = "deliverydelay, %1_minpartia, %1_pieceperpack, %1_price, %1_codval, %1_chaindelay, %1_name,"
                               " %1_available, %1_extra1, %1_extra2";

// Builds the same column list for each table by its prefix: "sam" gives "sam_prv_id, sam_artc,
// sam_deliverydelay, sam_minpartia" and so on. INSERT and SELECT pair columns by position, so both
// sides must come from here.
QString columns(const char *prefix)
{
    return QStringLiteral("%1_prv_id, %1_artc, %1_").arg(QLatin1String(prefix))
        + QString::fromLatin1(kArticleColumns).arg(QLatin1String(prefix));
}

} // namespace

QString UnhandledProductListSql(int listId)
{
    const QString select = QStringLiteral("SELECT pr_articul, pr_name, pr_id, pr_groupid, pr_mn_id, pr_pe_id, pr_type FROM crm_product ");
    switch (listId) {
    case kProductsWithGroup: return select + QStringLiteral("WHERE pr_groupid IS NOT NULL ORDER BY pr_name");
    case kProductsWithoutGroup: return select + QStringLiteral("WHERE pr_groupid IS NULL ORDER BY pr_name");
    case kAllProducts: return select + QStringLiteral("ORDER BY pr_name");
    // An id that is none of the three fixed lists is taken as a group's id, and the join on its
    // ancestors brings in the products of the groups below it.
    default:
        // CRM_GROUPSREL pairs every group with itself as well.
        return select + QStringLiteral("JOIN CRM_GROUPSREL ON pr_groupid = GROUPID AND ANCESTOR = %1 ORDER BY pr_name").arg(listId);
    }
}

// The product set is built from m_db, not from db, which has been moved from by then; m_db must
// therefore stay declared before m_products. The set is not opened here, ShowProducts does that.
TUnhandledArticles::TUnhandledArticles(mrl::db::Database db)
    : m_db(std::move(db)), m_products(std::make_unique<mrl::data::SqlDataSet>(m_db, UnhandledProductListSql(kProductsWithoutGroup)))
{
    mrl::db::Query q(m_db, QStringLiteral("SELECT san_prv_id, san_artc, COALESCE(NULLIF(name_user, ''), par_nuser), san_name,"
                                          " san_price, san_codval, san_available, san_deliverydelay, san_minpartia,"
                                          " san_pieceperpack, san_chaindelay"
                                          " FROM scm_artcmap_new JOIN scm_partner ON par_id = san_prv_id"
                                          " LEFT JOIN _PARTNER ON N_USER = par_nuser ORDER BY san_prv_id, san_artc"));
    q.exec();
    // Values are taken by position, so the SELECT's columns and the fields of TNewArticle must
    // keep the same order. Articles that arrive later are not seen by this walk.
    while (q.next())
        m_rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4),
                       q.value(5), q.value(6), q.value(7), q.value(8), q.value(9), q.value(10)});
}

const TNewArticle &TUnhandledArticles::Current() const
{
    if (AtEnd())
        throw mrl::InternalError(QStringLiteral("No unhandled article is current"));
    return m_rows[m_index];
}

void TUnhandledArticles::ShowProducts(int listId)
{
    // Held until the method returns, so it covers the closing, the new statement and the field
    // settings as one change.
    mrl::data::DisabledControls frozen(*m_products);
    m_products->close();
    m_products->setSql(UnhandledProductListSql(listId));
    m_products->open();
    // The ids are hidden but remain fields of the set, so code can still read them from the
    // current row.
    for (const char *hidden : {"pr_id", "pr_groupid", "pr_mn_id", "pr_pe_id"})
        m_products->fieldByName(QLatin1String(hidden)).setVisible(false);
    m_products->fieldByName(QStringLiteral("pr_articul")).setDisplayLabel(QStringLiteral("Артикул"));
    m_products->fieldByName(QStringLiteral("pr_name")).setDisplayLabel(QStringLiteral("Название"));
    m_products->fieldByName(QStringLiteral("pr_name")).setDisplayWidth(40);
    m_products->fieldByName(QStringLiteral("pr_type")).setDisplayLabel(QStringLiteral("Тип"));
}

void TUnhandledArticles::writeRemoval(bool ignore, int productId)
{
    // Throws when the walk is over, before anything is written. The reference points into m_rows,
    // so callers may remove the row only after this method is done.
    const TNewArticle &a = Current();
    const mrl::db::Params key = keyOf(a);
    // Zero means no link, which is how Ignore calls it.
    if (productId) {
        mrl::db::Params p = key;
        p.insert(QStringLiteral("p"), productId);
        // A product may have only one article per supplier. The exception leaves the caller's
        // transaction uncommitted, so in LinkNew the new product is not kept either.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM scm_artcmap WHERE sam_pr_id = :p AND sam_prv_id = :s"), p).toInt())
            throw mrl::Error(QStringLiteral("Невозможно связать. У нашего товара %1 уже есть товар поставщика %2")
                                 .arg(m_db.scalar(QStringLiteral("SELECT pr_articul FROM crm_product WHERE pr_id = :p"), p).toString(),
                                      a.supplierName));
        ExecSQLCmd(m_db,
                   QStringLiteral("INSERT INTO scm_artcmap (sam_pr_id, %1) SELECT :p, %2 FROM scm_artcmap_new"
                                  " WHERE san_prv_id = :s AND san_artc = :a")
                       .arg(columns("sam"), columns("san")),
                   p);
    }
    if (ignore)
        // An article ignored before stays as it was.
        ExecSQLCmd(m_db,
                   QStringLiteral("INSERT INTO scm_artcmap_Ignore (%1, sai_updatedate) SELECT %2, san_updatedate FROM scm_artcmap_new"
                                  " WHERE san_prv_id = :s AND san_artc = :a AND NOT EXISTS (SELECT 1 FROM scm_artcmap_Ignore"
                                  " WHERE sai_prv_id = :s AND sai_artc = :a)")
                       .arg(columns("sai"), columns("san")),
                   key);
    // Must come last: both INSERT statements read their values from this row.
    ExecSQLCmd(m_db, QStringLiteral("DELETE FROM scm_artcmap_new WHERE san_prv_id = :s AND san_artc = :a"), key);
}

void TUnhandledArticles::removeCurrent(bool ignore, int productId)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    writeRemoval(ignore, productId);
    tx.commit();
    // Comes after the commit, so a failed write keeps the article current. With rows A, B, C and
    // index 1, removing B makes C current at index 1; removing the last row puts the walk at its
    // end.
    m_rows.removeAt(m_index);
}

void TUnhandledArticles::Link(int productId)
{
    if (productId <= 0)
        throw mrl::InternalError(QStringLiteral("Link needs a product"));
    removeCurrent(false, productId);
}

TNewProduct TUnhandledArticles::NewProductDefaults(int listId) const
{
    const TNewArticle &a = Current();
    // Only ids above 0 are taken as a group; for other lists the product starts without one. The
    // type starts at 0.
    return {a.name, a.article, 0, listId > 0 ? QVariant(listId) : QVariant()};
}

int TUnhandledArticles::LinkNew(const TNewProduct &product)
{
    if (product.article.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Поле < Артикул > должно быть не пустым."));
    // One transaction covers the new product and its link, which is why writeRemoval is called
    // directly here and not through removeCurrent, which opens its own.
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    mrl::db::Query q(m_db, QStringLiteral("INSERT INTO crm_product (pr_articul, pr_name, pr_type, pr_groupid) VALUES (:a, :n, :t, :g)"));
    q.returnId(QStringLiteral("pr_id"));
    q.bind(QStringLiteral("a"), product.article);
    // An empty name is bound as a null value, not as an empty text.
    q.bind(QStringLiteral("n"), product.name.isEmpty() ? QVariant() : QVariant(product.name));
    q.bind(QStringLiteral("t"), product.type);
    q.bind(QStringLiteral("g"), product.group);
    try {
        q.exec();
    } catch (const mrl::db::SqlError &e) {
        const EServerError refused(mrl::db::ClassifyServerError(e));
        // A duplicate key becomes a message the user can act on; other server errors go on as
        // EServerError.
        if (refused.Kind() == mrl::db::ServerErrorKind::UniqueViolation || refused.Kind() == mrl::db::ServerErrorKind::PkViolation)
            throw mrl::Error(QStringLiteral("Товар с таким артикулом уже есть. Измените артикул."));
        throw refused;
    }
    // The id comes from the pr_id asked for with returnId and is needed for the link that follows.
    const int id = q.lastInsertId().toInt();
    writeRemoval(false, id);
    tx.commit();
    m_rows.removeAt(m_index);
    return id;
}

void TUnhandledArticles::Ignore()
{
    removeCurrent(true, 0);
}

void TUnhandledArticles::Skip()
{
    // Touches neither the database nor m_rows: the article still counts in Count(), but this walk
    // does not return to it. A new walk lists it again.
    if (!AtEnd())
        ++m_index;
}

} // namespace tvrx
