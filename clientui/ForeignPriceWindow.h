#pragma once
// "Прайс-листы поставщиков": the group tree on the left; on the right the
// products of the chosen list ("Перечень товаров в группе") beside the
// further prices of all their suppliers ("Дополнительные цены всех
// поставщиков"), and below them the supplier rows of the current product
// ("Перечень поставщиков товара"). Products are edited in their card,
// added and deleted; dragged onto a group they move there. "Выбрать" hands
// the product as the current supplier offers it to the window that asked.

#include "client/ForeignPrice.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace mrl::ui {
class DataGrid;
}
class QSplitter;
class QTableView;

namespace tvrx {

class TProductGroupTree;
class TValueStore;

class TForeignPrice : public QWidget {
    Q_OBJECT

public:
    // Forms, when given, keeps "HSplit" (the upper half's height), "VSplit"
    // (the further prices' width) and "SearchIndex" (section "TForeignPrice",
    // the forms file) from one opening to the next. The columns of the
    // products and the supplier rows are the user's (columns.ini, sections
    // "TForeignPriceProducts" and "TForeignPriceProviders").
    //
    // CursorDb, when given ("SCR"), is the connection the list is read on a
    // page at a time as it scrolls (PagedProducts() instead of Products(),
    // no search bar; a column header click orders the list by it).
    explicit TForeignPrice(mrl::db::Database db, TValueStore *forms = nullptr, QWidget *parent = nullptr,
                           mrl::db::Database cursorDb = {});
    ~TForeignPrice() override;

    // "Импорт": the import settings window, which the program opens.
    std::function<void()> RunImport;

    TForeignPriceDM &Data() { return m_dm; }
    TProductGroupTree *Tree() const { return m_tree; }
    mrl::ui::DataGrid *Products() const { return m_products; }
    QTableView *PagedProducts() const { return m_paged; }
    mrl::ui::DataGrid *Providers() const { return m_providers; }
    mrl::ui::DataGrid *Prices() const { return m_prices; }
    QCheckBox *WithSubgroups() const { return m_withSubgroups; }
    // "Поиск:": the choice "по артикулу" / "по наименованию" and the text.
    QComboBox *SearchChoice() const { return m_searchChoice; }
    QLineEdit *SearchText() const { return m_searchText; }

    void ShowGroup(int group);
    // "Новая ", "Коррекция ", "Удаление" (after "Удалить товар %s").
    void NewProduct();
    void EditCurrentProduct();
    void DeleteProduct();
    void PickCurrent();
    // The first product whose article (or name) starts with Text.
    void Search(const QString &text);
    // "SCR": the field search on a text column of the list (the list's
    // pop-up "Искать по полю <...>"), run on the server; the row found
    // becomes current, its page and those before it read.
    void SearchPagedColumn(const QString &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<int> selectedProducts() const;
    // The column layouts between the grids' fields and columns.ini.
    void restoreLayouts();
    void storeLayouts();

    mrl::db::Database m_db;
    TForeignPriceDM m_dm;
    TProductGroupTree *m_tree = nullptr;
    mrl::ui::DataGrid *m_products = nullptr;
    QTableView *m_paged = nullptr;
    class TPagedProductsModel *m_pagedModel = nullptr;
    mrl::ui::DataGrid *m_providers = nullptr;
    mrl::ui::DataGrid *m_prices = nullptr;
    QCheckBox *m_withSubgroups = nullptr;
    QComboBox *m_searchChoice = nullptr;
    QLineEdit *m_searchText = nullptr;
    QSplitter *m_upper = nullptr; // products | further prices
    QSplitter *m_right = nullptr; // upper half / supplier rows
    TValueStore *m_forms = nullptr;
};

} // namespace tvrx
