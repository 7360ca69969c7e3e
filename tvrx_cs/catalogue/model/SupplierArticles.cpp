/*
 * Keeps the map of which supplier delivers which article, under the supplier's own article and
 * name. A map row in scm_artcmap is identified by a product id and a partner id, not by the codes
 * a user enters, so InsertSupplierArticle first resolves both and creates the missing partner,
 * product and product groups on the way. These steps share one transaction with the map row and go
 * through findOrInsert, which copes with another workstation adding the same row. Updating and
 * deleting rely on the two ids that loading or inserting has put into the row.
 */
#include "tvrx_cs/catalogue/model/SupplierArticles.h"

#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace tvrx {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::Query;

// Finds the row by Find; else inserts it (the insert does nothing when the
// key is taken meanwhile) and takes the id the insert returns, or the
// other workstation's row.
int findOrInsert(Database &db, const QString &find, const QString &insert, const QString &idColumn,
                 const Params &params)
{
    // Relies on scalar giving an invalid value when no row is found, so a find statement must
    // return no row at all for a miss, not a row holding NULL.
    const QVariant found = db.scalar(find, params);
    if (found.isValid())
        return found.toInt();
    Query ins(db, insert);
    ins.returnId(idColumn);
    // Find and insert share one set of parameters; those the insert text does not name are left
    // out.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (ins.hasParameter(it.key()))
            ins.bind(it.key(), it.value());
    ins.exec();
    // When the conflict clause suppressed the insert there is no new id, and the second search
    // picks up the row that took the key.
    const QVariant id = ins.lastInsertId();
    if (id.isValid())
        return id.toInt();
    const QVariant again = db.scalar(find, params);
    // Neither inserted nor found: the two statements do not agree on the key, or the row has gone
    // again in between.
    if (!again.isValid())
        throw mrl::InternalError(QStringLiteral("Не удалось найти или добавить строку: %1").arg(find));
    return again.toInt();
}

// Each name serves as the column and as its parameter in both the INSERT and the UPDATE. A column
// added here needs a value of the same name in editableValues. The two key columns are left out,
// so an update cannot move a row to another product or supplier.
const QString kEditableColumns[] = {
    QStringLiteral("sam_artc"),     QStringLiteral("sam_name"),     QStringLiteral("sam_extra1"),
    QStringLiteral("sam_extra2"),   QStringLiteral("sam_extra3"),   QStringLiteral("sam_extra4"),
    QStringLiteral("sam_extra5"),   QStringLiteral("sam_extra6"),   QStringLiteral("sam_extra7"),
    QStringLiteral("sam_extra8"),   QStringLiteral("sam_deliverydelay"), QStringLiteral("sam_minpartia"),
    QStringLiteral("sam_pieceperpack"), QStringLiteral("sam_price"), QStringLiteral("sam_chaindelay")};

// Supplies the parameters of both the insert and the update, including pr and prv, which the
// insert stores and the update searches by.
Params editableValues(const SupplierArticle &r)
{
    Params p{{QStringLiteral("sam_artc"), r.supplierArticle},
             {QStringLiteral("sam_name"), r.supplierGoodsName},
             {QStringLiteral("sam_deliverydelay"), r.deliveryDelay},
             {QStringLiteral("sam_minpartia"), r.minLot},
             {QStringLiteral("sam_pieceperpack"), r.piecesPerPack},
             {QStringLiteral("sam_price"), r.price},
             {QStringLiteral("sam_chaindelay"), r.chainDelay},
             {QStringLiteral("pr"), r.productId},
             {QStringLiteral("prv"), r.partnerId}};
    for (int i = 0; i < 8; ++i) {
        // An empty extra field is stored as NULL; the array counts from 0 and the columns from 1,
        // so extra[0] goes to sam_extra1.
        const QString &v = r.extra[std::size_t(i)];
        p.insert(QStringLiteral("sam_extra%1").arg(i + 1), v.isEmpty() ? QVariant() : QVariant(v));
    }
    return p;
}

void checkLengths(const SupplierArticle &r)
{
    // Blanks alone do not count as an article. The text is trimmed just for this test: the length
    // check and the stored value keep the blanks.
    if (r.supplierArticle.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не задан артикул поставщика"));
    struct Limit {
        // A reference into the row being checked, valid because the array does not outlive this
        // call.
        const QString &value;
        int length;
        const char *caption;
    } limits[] = {{r.supplierArticle, 50, "Арт поставщика"}, {r.supplierGoodsName, 250, "Название поставщика"},
                  {r.extra[0], 50, "Доп. 1"}, {r.extra[1], 50, "Доп.2"}};
    for (const Limit &l : limits)
        if (l.value.size() > l.length)
            throw mrl::Error(QStringLiteral("Поле \"%1\" длиннее %2 знаков").arg(QString::fromUtf8(l.caption)).arg(l.length));
    // Extra fields 3 to 8 share one limit, while the first two are in the table above with a
    // shorter one. Index 2 is reported as field 3.
    for (int i = 2; i < 8; ++i)
        if (r.extra[std::size_t(i)].size() > 150)
            throw mrl::Error(QStringLiteral("Поле \"Доп%1\" длиннее 150 знаков").arg(i + 1));
}

// The key messages of the map; other errors pass unchanged.
[[noreturn]] void rethrowKeyError(const mrl::db::SqlError &e)
{
    if (e.kind() != mrl::db::SqlError::Kind::UniqueKey)
        throw e;
    // Tells the two unique keys apart by the constraint name or, failing that, by the column name
    // in the engine's message. Any other unique key error is reported as the supplier being
    // already entered for this product.
    const bool supplierArticle = e.constraint().compare(QStringLiteral("IX_scm_artcmap"), Qt::CaseInsensitive) == 0
                                 || e.engineMessage().contains(QStringLiteral("sam_artc"), Qt::CaseInsensitive);
    throw mrl::Error(supplierArticle ? QStringLiteral("Этот поставщик уже поставляет другой товар с таким артикулом")
                                     : QStringLiteral("Поставщик этого товара уже заведен"));
}

} // namespace

SupplierArticle NewSupplierArticle(const QString &article, quint64 tick)
{
    SupplierArticle r;
    r.article = article;
    // Gives the new row a non-empty supplier article to start from, the tick in hexadecimal: 255
    // becomes ff. At most 16 characters long, it passes checkLengths.
    r.supplierArticle = QString::number(tick, 16);
    return r;
}

QString SupplierArticlesSql()
{
    // A map row appears when its product and partner rows exist. The join to _PARTNER is a left
    // one, so a supplier missing there is still listed, without a name.
    return QStringLiteral("SELECT sp.par_nuser AS n_user, m.sam_artc, m.sam_name, pa.NAME_USER AS name_user,"
                          " m.sam_extra1, m.sam_extra2, pr.pr_articul, m.sam_pr_id, m.sam_prv_id, m.sam_extra3,"
                          " m.sam_extra4, m.sam_extra5, m.sam_extra6, m.sam_extra7, m.sam_extra8, m.sam_price,"
                          " m.sam_deliverydelay, m.sam_pieceperpack, m.sam_chaindelay, m.sam_minpartia"
                          " FROM scm_artcmap m JOIN CRM_PRODUCT pr ON pr.pr_id = m.sam_pr_id"
                          " JOIN scm_partner sp ON sp.par_id = m.sam_prv_id"
                          " LEFT JOIN _PARTNER pa ON pa.N_USER = sp.par_nuser"
                          " WHERE pr.pr_articul = :cod_artic ORDER BY sp.par_nuser, m.sam_artc");
}

QList<SupplierArticle> LoadSupplierArticles(Database db, const QString &article)
{
    Query q(db, SupplierArticlesSql());
    q.bind(QStringLiteral("cod_artic"), article);
    q.exec();
    QList<SupplierArticle> rows;
    while (q.next()) {
        SupplierArticle r;
        r.supplier = q.value(QStringLiteral("n_user")).toString();
        r.supplierArticle = q.value(QStringLiteral("sam_artc")).toString();
        r.supplierGoodsName = q.value(QStringLiteral("sam_name")).toString();
        r.supplierName = q.value(QStringLiteral("name_user")).toString();
        r.article = q.value(QStringLiteral("pr_articul")).toString();
        // These two ids are the row's key for UpdateSupplierArticle and DeleteSupplierArticle, so
        // they must stay as loaded while the other fields are edited.
        r.productId = q.value(QStringLiteral("sam_pr_id")).toInt();
        r.partnerId = q.value(QStringLiteral("sam_prv_id")).toInt();
        for (int i = 0; i < 8; ++i)
            r.extra[std::size_t(i)] = q.value(QStringLiteral("sam_extra%1").arg(i + 1)).toString();
        // A NULL in this or the other number columns is read as 0, and a NULL text as an empty
        // one.
        r.price = q.value(QStringLiteral("sam_price")).toDouble();
        r.deliveryDelay = q.value(QStringLiteral("sam_deliverydelay")).toInt();
        r.piecesPerPack = q.value(QStringLiteral("sam_pieceperpack")).toDouble();
        r.chainDelay = q.value(QStringLiteral("sam_chaindelay")).toInt();
        r.minLot = q.value(QStringLiteral("sam_minpartia")).toDouble();
        rows << r;
    }
    return rows;
}

int ResolveScmPartner(Database db, const QString &code, QString *name)
{
    const QString c = code.trimmed();
    Query q(db, QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"));
    q.bind(QStringLiteral("c"), c);
    q.exec();
    // The supplier must already exist in _PARTNER; an empty or unknown code ends here, before
    // anything is inserted.
    if (c.isEmpty() || !q.next())
        throw mrl::Error(QStringLiteral("Не найден поставщик с кодом %1").arg(mrl::quoteInput(c)));
    if (name)
        *name = q.value(0).toString();
    // The first use of a supplier adds its scm_partner row, later uses find it by the same trimmed
    // code.
    return findOrInsert(db, QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"),
                        QStringLiteral("INSERT INTO scm_partner (par_nuser) VALUES (:c) ON CONFLICT (par_nuser) DO NOTHING"),
                        QStringLiteral("par_id"), {{QStringLiteral("c"), c}});
}

int ResolveCrmProductGroup(Database db, const QStringList &path)
{
    const QString root = path.value(0).trimmed();
    // Root groups have no parent, which no unique key tells apart: their
    // makers queue on a lock.
    const QString lock = db.dialect().transactionLock(QStringLiteral("'crm_productgroups'"));
    // The dialect may have no lock statement and return an empty text, in which case the step is
    // left out. The lock belongs to a transaction, so the caller has to have one open, as
    // InsertSupplierArticle does. It is taken before the search, since two makers could otherwise
    // both miss the group and both add it.
    if (!lock.isEmpty())
        db.scalar(lock);
    // MIN without GROUP BY returns a row holding NULL even when nothing matches; the HAVING
    // removes it, so findOrInsert sees a miss. If several root groups share the name, the lowest
    // id is used.
    int group = findOrInsert(
        db, QStringLiteral("SELECT MIN(pg_groupid) FROM crm_productgroups WHERE pg_parent IS NULL AND pg_groupname = :n"
                           " HAVING COUNT(*) > 0"),
        QStringLiteral("INSERT INTO crm_productgroups (pg_groupname, pg_parent) VALUES (:n, NULL)"),
        QStringLiteral("pg_groupid"), {{QStringLiteral("n"), root}});
    // Each group found becomes the parent of the next level. An empty level is skipped without
    // ending the walk: Tools, empty, Drills puts Drills directly under Tools. Missing entries of a
    // short path count as empty.
    for (int level = 1; level < 5; ++level) {
        const QString name = path.value(level).trimmed();
        if (name.isEmpty())
            continue;
        group = findOrInsert(db,
                             QStringLiteral("SELECT pg_groupid FROM crm_productgroups WHERE pg_parent = :p"
                                            " AND pg_groupname = :n"),
                             QStringLiteral("INSERT INTO crm_productgroups (pg_groupname, pg_parent) VALUES (:n, :p)"
                                            " ON CONFLICT (pg_parent, pg_groupname) DO NOTHING"),
                             QStringLiteral("pg_groupid"), {{QStringLiteral("n"), name}, {QStringLiteral("p"), group}});
    }
    return group;
}

int ResolveCrmProduct(Database db, const QString &article)
{
    const Params key{{QStringLiteral("a"), article}};
    const QString find = QStringLiteral("SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = :a");
    const QVariant found = db.scalar(find, key);
    // A known product returns at once, so its groups are neither searched nor locked, and a later
    // change of group in SCL_ARTC does not move it.
    if (found.isValid())
        return found.toInt();
    // An article can have a row per warehouse; the lowest ID_SCLAD supplies the name and the
    // groups.
    Query first(db, QStringLiteral("SELECT NAME_ARTIC, NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5"
                                   " FROM SCL_ARTC WHERE COD_ARTIC = :a ORDER BY ID_SCLAD ")
                        + db.dialect().limit(1));
    first.bind(QStringLiteral("a"), article);
    first.exec();
    if (!first.next())
        throw mrl::Error(QStringLiteral("Товар %1 не найден в справочнике товаров").arg(mrl::quoteInput(article)));
    QStringList path;
    // Column 0 is the name, columns 1 to 5 are the group levels from the root down.
    for (int i = 1; i <= 5; ++i)
        path << first.value(i).toString();
    const QString name = first.value(0).toString();
    // The name and path are already copied out, so the read can end before the group statements
    // run on the same database.
    first.finish();
    const int group = ResolveCrmProductGroup(db, path);
    // Searches again by the same article, as another workstation may have added the product since
    // the first look. The name is cut to 150 characters without an error.
    return findOrInsert(db, find,
                        QStringLiteral("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_GROUPID, PR_MN_ID, PR_PE_ID,"
                                       " PR_TYPE, PR_WEIGHT, PR_VOLUME, PR_DISCOUNT, PR_COEF1)"
                                       " VALUES (:a, :n, :g, NULL, NULL, 0, 0, 0, 0, 0) ON CONFLICT (pr_articul) DO NOTHING"),
                        QStringLiteral("pr_id"),
                        {{QStringLiteral("a"), article}, {QStringLiteral("n"), name.left(150)}, {QStringLiteral("g"), group}});
}

SupplierArticle InsertSupplierArticle(Database db, SupplierArticle row)
{
    // Runs before the transaction opens, so a field that is missing or too long costs no database
    // work.
    checkLengths(row);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Both ids have to be in the row before editableValues reads it. The row is the function's own
    // copy, and the caller gets the ids and the supplier's name through the returned one.
    row.partnerId = ResolveScmPartner(db, row.supplier, &row.supplierName);
    row.productId = ResolveCrmProduct(db, row.article);
    QStringList columns{QStringLiteral("sam_pr_id"), QStringLiteral("sam_prv_id")};
    QStringList values{QStringLiteral(":pr"), QStringLiteral(":prv")};
    for (const QString &c : kEditableColumns) {
        columns << c;
        values << u':' + c;
    }
    try {
        db.exec(QStringLiteral("INSERT INTO scm_artcmap (%1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                editableValues(row));
    } catch (const mrl::db::SqlError &e) {
        // Takes back any partner, product and groups added above together with the failed map row.
        // It has to come first, because rethrowKeyError does not return.
        tx.rollback();
        rethrowKeyError(e);
    }
    tx.commit();
    return row;
}

void UpdateSupplierArticle(Database db, const SupplierArticle &row)
{
    checkLengths(row);
    QStringList sets;
    for (const QString &c : kEditableColumns)
        sets << c + QStringLiteral(" = :") + c;
    try {
        // Finds the row by its two ids, so a changed supplier code in the row has no effect here.
        // An update that matches no row ends without an error.
        db.exec(QStringLiteral("UPDATE scm_artcmap SET %1 WHERE sam_pr_id = :pr AND sam_prv_id = :prv")
                    .arg(sets.join(QStringLiteral(", "))),
                editableValues(row));
    } catch (const mrl::db::SqlError &e) {
        rethrowKeyError(e);
    }
}

int DeleteSupplierArticle(Database db, int productId, int partnerId)
{
    // Removes just the map row; the partner, the product and its groups stay for later use.
    // Returns 0 when the pair is not in the map.
    return db.exec(QStringLiteral("DELETE FROM scm_artcmap WHERE sam_pr_id = :pr AND sam_prv_id = :prv"),
                   {{QStringLiteral("pr"), productId}, {QStringLiteral("prv"), partnerId}});
}

} // namespace tvrx
