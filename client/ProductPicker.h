#pragma once
// The list of the product picker, without widgets: the main products of one
// list of the group tree ordered by name or article, a search among the rows
// already read, and a new product written as soon as its card is posted.
// Edits of listed products stay in the list; listed products are never
// deleted from here.

#include "client/DataRegistration.h"
#include "client/ProductCatalog.h"
#include "client/ProductGroups.h"

#include <optional>

namespace tvrx {

class TProductPickList {
public:
    explicit TProductPickList(mrl::db::Database db);

    // The products of a list of the tree again (PR_NAME or PR_ARTICUL order).
    void ShowGroup(int listId);
    void SetOrder(const QString &column);
    int ListId() const { return m_listId; }
    TUpdatedADOQuery &Products() { return *m_products; }
    const TProductBooks &Books() const { return m_books; }

    // Makes current the first row whose Column (PR_NAME or PR_ARTICUL)
    // begins with Text, case aside; false, the row unchanged, when none does
    // or Text is empty.
    bool Search(const QString &column, const QString &text);
    // Appends a new product of the list's group with the supplier's article
    // and name (empty outside an import), for its card.
    void NewProduct(const QString &article, const QString &name);
    // The current row as a choice (price 0, no supplier or currency);
    // none on an empty list.
    std::optional<TFTovarSelection> Current() const;

private:
    mrl::db::Database m_db;
    // Before the products: their statement is made with it.
    QString m_order = QStringLiteral("PR_NAME");
    std::unique_ptr<TUpdatedADOQuery> m_products;
    TProductBooks m_books;
    int m_listId = kAllProducts;
};

} // namespace tvrx
