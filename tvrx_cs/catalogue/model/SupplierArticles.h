#pragma once
// The suppliers of an article with their own article codes, names, prices
// and delivery terms (scm_artcmap), keyed by the customer-relations product
// (crm_product) and the supplier-orders entry of the counterparty
// (scm_partner).
//
// Adding a row maps the warehouse article and the counterparty code onto
// those keys, making the product, its group path (crm_productgroups) and
// the supplier entry when they are missing, all in the transaction of the
// insert: each is found, or inserted on its unique key and taken from that
// insert's own identity (a workstation that inserted it meanwhile wins, and
// its row is read).

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct SupplierArticle {
    QString supplier;     // n_user: the counterparty code
    QString supplierName; // name_user, read only
    QString article;      // pr_articul: the warehouse article
    int productId = 0;    // sam_pr_id
    int partnerId = 0;    // sam_prv_id
    QString supplierArticle; // sam_artc
    QString supplierGoodsName; // sam_name
    std::array<QString, 8> extra; // sam_extra1 .. sam_extra8
    double price = 1;
    int deliveryDelay = 0;
    double piecesPerPack = 1;
    int chainDelay = 1;
    double minLot = 1;
};

// A new row of Article: price, pieces per package, minimum lot and chain
// delay 1, delivery delay 0, and the provisional supplier article Tick in
// lower-case hexadecimal.
SupplierArticle NewSupplierArticle(const QString &article, quint64 tick);

// The rows of the article :cod_artic with their supplier's code and name.
QString SupplierArticlesSql();
QList<SupplierArticle> LoadSupplierArticles(mrl::db::Database db, const QString &article);

// The supplier entry of the counterparty Code (made when missing); Name
// receives the counterparty's name.
int ResolveScmPartner(mrl::db::Database db, const QString &code, QString *name = nullptr);
// The product group reached along the path (the first level a root group,
// blank levels below kept at the group above).
int ResolveCrmProductGroup(mrl::db::Database db, const QStringList &path);
// The product of the warehouse article (made when missing, named and
// grouped by its first SCL_ARTC row).
int ResolveCrmProduct(mrl::db::Database db, const QString &article);

// Inserts Row, its keys resolved as above, in one transaction; the row as
// written (ids and supplier name filled). A key already taken gives the
// message of that key (mrl::Error) and writes nothing.
SupplierArticle InsertSupplierArticle(mrl::db::Database db, SupplierArticle row);
// Writes the editable columns of the row keyed by its ids.
void UpdateSupplierArticle(mrl::db::Database db, const SupplierArticle &row);
int DeleteSupplierArticle(mrl::db::Database db, int productId, int partnerId);

} // namespace tvrx
