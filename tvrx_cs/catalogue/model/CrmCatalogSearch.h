#pragma once
// The customer-relations catalogue (CRM_PRODUCT) as the goods list searches
// it and takes a product from it (crmPRODtoARTC), without windows.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

// The searchable columns with their captions: PR_ARTICUL "Артикул",
// PR_NAME "Наименование", PR_OKDP_ARTIC "Код" (PR_ID is listed, hidden).
QStringList CrmCatalogColumns();
QString CrmCatalogCaption(const QString &column);

struct TCrmCatalogSearch {
    QString sql;
    mrl::db::Params params;
};

// PR_ID, PR_ARTICUL, PR_NAME, PR_OKDP_ARTIC of the products whose Column is
// like Value, ordered by Column: Mode 0 begins with it, 1 holds it, 2 as
// typed (its own "%" and "_"). A column not in the list searches PR_ARTICUL.
TCrmCatalogSearch BuildCrmCatalogSearch(const mrl::db::Dialect &dialect, const QString &column, const QString &value,
                                        int mode);

// Runs crmPRODtoARTC; the procedure's error text, empty when the article
// was made.
QString TakeCrmProduct(mrl::db::Database db, int productId, int sclad, int allScladMode);

// The article just made: the columns of its SCL_ARTC row of Sclad and of its
// ALL_ARTC row (an SCL_ARTC column where both have one), by name; empty
// when there is no such row.
struct TTakenArticle {
    QStringList columns;
    QVariantList values;
    QVariant value(const QString &column) const;
};
TTakenArticle ReadTakenArticle(mrl::db::Database db, const QString &code, int sclad);

// The article code of the product.
QString CrmProductCode(mrl::db::Database db, int productId);

} // namespace tvrx
