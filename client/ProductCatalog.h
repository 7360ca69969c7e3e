#pragma once
// The data beneath the customer-relations and orders catalogue windows,
// without widgets: the firm's own products of one list of the group tree
// (client/ProductGroups.h) with their selling price, and the extra prices
// of the current product by price kind. Both data sets write their changes
// themselves; a refused change raises mrl::Error with the user's message
// and writes nothing.
//
// A product may depend on a main one (PR_ID_MAIN): dependents are never
// listed, follow their main product's data when it is saved and go with it.
//
//   TOurPriceViewDM dm(db);
//   dm.OpenProducts(group, true);
//   dm.Products().append(); ...; dm.Products().post();

#include "client/UpdatedQuery.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace tvrx {

// The books a product's fields choose from.
struct TProductBooks {
    QList<QPair<int, QString>> manufacturers; // MN_ID, MN_NAME
    QStringList currencies;
    QList<QPair<int, QString>> priceNames;     // PRN_ID, PRN_NAME
    QList<QPair<QString, QString>> goodsTypes; // SIGNIFIC, TIP_TOVAR
    static TProductBooks Read(mrl::db::Database db);
};

class TOurPriceViewDM {
public:
    explicit TOurPriceViewDM(mrl::db::Database db);

    // Reopens the products of a list: a group (with or without the groups
    // below it) or kAllProducts, kProductsWithoutGroup, kProductsWithGroup.
    void OpenProducts(int listId, bool withSubgroups);
    int ListId() const { return m_listId; }

    // TEditOurPrice: a new row starts in the list's group (none for the
    // other lists) at price 0 and coefficient 1.
    TUpdatedADOQuery &Products() { return *m_products; }
    // The extra prices of the current product (ODC_PRN_ID picks the kind).
    TUpdatedADOQuery &DopPrices() { return *m_dopPrices; }

    // The books, read when the module was made.
    const TProductBooks &Books() const { return m_books; }

private:
    void setUpProductFields();
    void postProduct(mrl::data::RowUpdate &u);
    void deleteProduct(mrl::data::RowUpdate &u);
    void postDopPrice(mrl::data::RowUpdate &u);

    mutable mrl::db::Database m_db;
    std::unique_ptr<TUpdatedADOQuery> m_products;
    std::unique_ptr<TUpdatedADOQuery> m_dopPrices;
    int m_listId = 0;
    TProductBooks m_books;
};

// A field's caption as a list shows it; no caption keeps it hidden.
struct TFieldCaption {
    const char *field;
    const char *caption;
};
// The product's further fields, the card's second page: each column with
// its caption and text length (0: a number). A product list that selects
// them has them edited in the card and written with the product.
struct TProductDetail {
    const char *field;
    const char *caption;
    int length;
};
extern const TProductDetail kProductDetails[12];
// Whether the list selects the further fields.
bool HasProductDetails(const mrl::data::DataSet &ds);

// The captions of Captions on the fields of Ds (names without regard to
// case); with HideOthers the fields not named are hidden too.
void ApplyFieldCaptions(mrl::data::DataSet &ds, const TFieldCaption *begin, const TFieldCaption *end, bool hideOthers = false);
template <size_t N>
void ApplyFieldCaptions(mrl::data::DataSet &ds, const TFieldCaption (&captions)[N], bool hideOthers = false)
{
    ApplyFieldCaptions(ds, captions, captions + N, hideOthers);
}

// The name a book gives Value (its key); Value itself when the book lacks
// it, empty for null.
template <typename Key>
QString BookEntryName(const QList<QPair<Key, QString>> &book, const QVariant &value)
{
    if (value.isNull())
        return {};
    for (const auto &entry : book)
        if (QVariant(entry.first).toString() == value.toString())
            return entry.second;
    return value.toString();
}

// The select of a list's main products (the list ids of
// client/ProductGroups.h) ordered by OrderBy, PR_ARTICUL or PR_NAME.
QString ProductListSql(int listId, bool withSubgroups, const QString &orderBy = QStringLiteral("PR_ARTICUL"));

// A new product of List: in its group when it is one, at price 0 and
// coefficient 1.
void SetNewProductDefaults(mrl::data::DataSet &product, int listId);

// Writes a posted product row of such a select (PR_ID, PR_ARTICUL, PR_NAME,
// PR_GROUPID, PR_MN_ID, the numbers, PR_TIP_TOVR and the own price) in one
// transaction: a new one with the id of its own insert, an edited one with
// its dependents. A manufacturer or currency missing from its book raises
// mrl::Error with the field's message; a refused write raises EServerError.
void SaveCatalogProduct(mrl::db::Database db, mrl::data::RowUpdate &u);

} // namespace tvrx
