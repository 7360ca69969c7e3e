#pragma once
// The data beneath "Прайс-листы поставщиков", without widgets: the products
// of a list of the group tree, the supplier rows of the current product
// (scm_artcmap) and the further prices of its suppliers (crm_foreignprice).
// Products are written as the catalogue writes them and deleted through
// SCM_PRODUCT_DELETE; supplier rows and further prices through their
// procedures, which refuse with the user's message what would leave a
// further price without its supplier row.
//
//   TForeignPriceDM dm(db);
//   dm.ShowGroup(group, true);
//   dm.Providers().append(); ...; dm.Providers().post();

#include "client/DataRegistration.h"
#include "client/ProductCatalog.h"
#include "client/UpdatedQuery.h"
#include "client/PagedRows.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <memory>

namespace tvrx {

// The products of a list (a group, with its subgroups' products after it,
// or kAllProducts, kProductsWithoutGroup, kProductsWithGroup), dependents
// included, in no order of its own.
QString GetProductSelectSql(int group, bool withSubgroups);

// An organisation a supplier row may name: its orders-side id (0 while it
// has none), its code and its name.
struct TPriceListSupplier {
    int parId = 0;
    QString code;
    QString name;
};

class TForeignPriceDM {
public:
    explicit TForeignPriceDM(mrl::db::Database db);

    void ShowGroup(int group, bool withSubgroups);

    // Server-cursor mode ("SCR"), chosen once before the first ShowGroup:
    // the list is read a page at a time on CursorDb, read-only; the
    // supplier rows and further prices follow SetCurrentRow, and Products()
    // stays empty except while one product is edited (BeginEditCurrent).
    void UseServerCursor(mrl::db::Database cursorDb, int pageSize = 200);
    bool ServerCursor() const { return m_paged != nullptr; }
    TPagedRows *PagedProducts() { return m_paged.get(); }
    const TPagedRows *PagedProducts() const { return m_paged.get(); }
    // The columns the field search runs on there: the article and the name.
    static bool IsServerSearchColumn(const QString &column);
    // The list read again ordered by Field (a column of the list).
    void SortServerList(const QString &field);
    void SetCurrentRow(int row);
    int CurrentRow() const { return m_currentRow; }
    // The field search there (TPagedRows::findText, from the first or last
    // row, or Next: on from the current one): the row found becomes
    // current; false, the current row kept, when there is none.
    bool FindServerRow(const QString &field, const QString &text, bool contains, bool backward, bool next);
    // Puts a copy of the current row into Products(), in edit state, for the
    // product card; nothing is written until its post.
    void BeginEditCurrent();
    // "Новая" there: an insert into the emptied Products().
    void BeginNew();
    // After the card: an unposted edit is dropped, the row read again from
    // the server and Products() emptied.
    void EndEdit();
    // "Удаление" there: the current product deleted and the list read again.
    void DeleteCurrent();
    // The caption of a product column; empty for a column not shown.
    static QString ProductCaption(const QString &column);
    int Group() const { return m_group; }

    TUpdatedADOQuery &Products() { return *m_products; }
    TUpdatedADOQuery &Providers() { return *m_providers; }
    TUpdatedADOQuery &Prices() { return *m_prices; }
    const TProductBooks &Books() const { return m_books; }
    const QList<TPriceListSupplier> &Suppliers() const { return m_suppliers; }

    // "Выбрать": the current product as the current supplier row and
    // further price offer it (the base price without further prices; an
    // empty supplier and price 0 without supplier rows).
    std::unique_ptr<TFTovarSelection> Pick() const;

    // Delete on "Валюта": the current supplier row loses its currency code,
    // written at once unless the row is being edited (its post writes it).
    void ClearProviderCurrency();

private:
    void readSuppliers();
    void setUpFields();
    void saveProvider(mrl::data::RowUpdate &u);
    void savePrice(mrl::data::RowUpdate &u);
    QString supplierName(const QVariant &parId) const;
    QVariant currentProductId() const;
    void followCurrentRow();
    void openEditable();

    mutable mrl::db::Database m_db;
    std::unique_ptr<TUpdatedADOQuery> m_products;
    std::unique_ptr<TUpdatedADOQuery> m_providers;
    std::unique_ptr<TUpdatedADOQuery> m_prices;
    TProductBooks m_books;
    QList<TPriceListSupplier> m_suppliers;
    int m_group = 0;
    bool m_withSubgroups = false;
    std::unique_ptr<TPagedRows> m_paged;
    int m_currentRow = -1;
    bool m_copying = false; // the editable copy is being filled, not saved
};

} // namespace tvrx
