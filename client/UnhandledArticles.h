#pragma once
// Supplier articles that came without a link to one of the firm's products
// (scm_artcmap_new), walked one by one: linked to a product, made into a new
// product, ignored for good (scm_artcmap_Ignore) or skipped. Each of the
// first three is one transaction with the article's delete, so a failure
// leaves it listed and unlinked. Widget-free; clientui/UnhandledProducts.h
// is the window.
//
//   TUnhandledArticles walk(db);
//   if (!walk.AtEnd()) walk.Link(productId);   // the next one is current

#include "client/ProductGroups.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace tvrx {

// A new article as the window's top panel shows it.
struct TNewArticle {
    int supplierId = 0;
    QString article;
    QString supplierName; // the organisation's name, or its code when it has none
    QString name;
    QVariant price, currency, available, deliveryDelay, minLot, perPack, chainDelay;
};

// The product "Новый" makes: the dialog "Новый товар" edits it.
struct TNewProduct {
    QString name;
    QString article;
    int type = 0;
    QVariant group; // the list's group, none for the other lists
};

class TUnhandledArticles {
public:
    explicit TUnhandledArticles(mrl::db::Database db);

    int Count() const { return int(m_rows.size()); }
    // Past the last article: the walk is over.
    bool AtEnd() const { return m_index >= Count(); }
    const TNewArticle &Current() const;

    // "Связать": maps the current article to Product. A product the
    // supplier maps already raises "Невозможно связать. У нашего товара %s
    // уже есть товар поставщика %s" and the article stays.
    void Link(int productId);
    // "Новый": the product the current article would make in List.
    TNewProduct NewProductDefaults(int listId) const;
    // Writes Product and links it as Link does; its id.
    int LinkNew(const TNewProduct &product);
    // "Игнорировать": also when the article is ignored already.
    void Ignore();
    // "Пропустить": the article stays in scm_artcmap_new.
    void Skip();

    // The window's product list (dependents too) of a list of the group
    // tree, a group with the groups below it.
    mrl::data::SqlDataSet &Products() { return *m_products; }
    void ShowProducts(int listId);

private:
    // Inside the caller's transaction: the link or the ignore row, and the
    // article's delete.
    void writeRemoval(bool ignore, int productId);
    void removeCurrent(bool ignore, int productId);

    mrl::db::Database m_db;
    QList<TNewArticle> m_rows;
    int m_index = 0;
    std::unique_ptr<mrl::data::SqlDataSet> m_products;
};

// The statement of the product list of List (the ids of client/ProductGroups.h).
QString UnhandledProductListSql(int listId);

} // namespace tvrx
