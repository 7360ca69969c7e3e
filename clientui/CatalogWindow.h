#pragma once
// "Каталог товаров", the firm's own catalogue (client/ProductCatalog.h): the
// group tree on the left, the products of the chosen list on the right and
// the extra prices of the current product below them. Products are added,
// changed in their card and deleted; dragged onto a group of the tree they
// move there. "Выбрать" hands the current product to the windows that asked
// for products (client/CatalogPick.h); those a window already holds show grey.

#include "client/ProductCatalog.h"
#include "clientui/GridColumnsFile.h"

#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QToolBar;
class QComboBox;
class QLabel;
class QLineEdit;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFieldQuickSearch;
class TProductGroupTree;
class TValueStore;

class TfCatalog : public QWidget {
    Q_OBJECT

public:
    // Store, when given, keeps "С подгруппами" and the tool bar's look
    // (section "TfCatalog": "nSSG", "BtnAppearence") from one opening to the next.
    explicit TfCatalog(mrl::db::Database db, TValueStore *store = nullptr, QWidget *parent = nullptr);
    ~TfCatalog() override;

    TOurPriceViewDM &Data() { return m_dm; }
    TProductGroupTree *Tree() const { return m_tree; }
    mrl::ui::DataGrid *Products() const { return m_products; }
    mrl::ui::DataGrid *DopPrices() const { return m_dopPrices; }
    QCheckBox *WithSubgroups() const { return m_withSubgroups; }
    // "Искать в поле": the visible fields of the list, the text searched as
    // it is typed (in capitals) and what the search found.
    QComboBox *SearchField() const;
    QLineEdit *SearchText() const;
    QLabel *SearchResult() const;

    // The products of a list of the tree again, the current one kept.
    void ShowList(int listId);
    // "Добавить", "Изменить" (the card), "Удалить" (after the question).
    void AddProduct();
    void EditProduct();
    void DeleteProduct();
    // The ids of the marked products (the current one when none is marked).
    QList<int> SelectedProducts() const;
    // "Выбрать": the current product, with the current extra price when the
    // extra prices have the focus; nothing on an empty list.
    void PickCurrent();
    // "Выбрать всю  группу": every product of the list, in its order.
    void PickWholeGroup();
    // "Сортировать по полю <…>": the list by Field, reversed when it is so
    // already; the current product kept.
    void SortBy(const QString &field);
    // "Импорт": the program that has an import of goods into the catalogue
    // installs it here; without one the command is not shown. The list is
    // read again after the import, so the goods taken in show.
    void SetRunImport(std::function<void()> run);
    void RunImport();

private:
    mrl::db::Database m_db;
    TOurPriceViewDM m_dm;
    TProductGroupTree *m_tree = nullptr;
    mrl::ui::DataGrid *m_products = nullptr;
    mrl::ui::DataGrid *m_dopPrices = nullptr;
    void loadLayouts();
    void saveLayouts();
    QCheckBox *m_withSubgroups = nullptr;
    QToolBar *m_tools = nullptr;
    TGridLayout m_productLayout;
    TValueStore *m_store = nullptr;
    TFieldQuickSearch *m_search = nullptr;
    QAction *m_import = nullptr;
    std::function<void()> m_runImport;
};

} // namespace tvrx
