#pragma once
// "Орвеникс": the product group chosen in "Выбор группы товара", then
// "Формирование заказов поставщикам" with the group's products with open
// need above, the current product's request lines below left (the
// quantity to order and a new plan typed per line) and its suppliers below
// right; "Создать новые заказы" or "Добавлять в заказы" save and close.

#include "orders/BusOffer/model/OrvenixAggregation.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QPushButton;
class QTableWidget;

namespace tvrx {
class TProductGroupTree;
}

namespace orders {

class TfrmSelectProductTree : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSelectProductTree(mrl::db::Database db, QWidget *parent = nullptr);
    int GroupId() const { return m_group; }
    QPushButton *NextButton() const { return m_next; }
    tvrx::TProductGroupTree *Tree() const { return m_tree; }
    // "Далее": the group's need loaded; false (and the message) when it has none.
    std::function<bool(int group)> OnNext;

private:
    tvrx::TProductGroupTree *m_tree;
    QPushButton *m_next;
    int m_group = -1;
};

class TAggOrders4 : public QWidget {
    Q_OBJECT

public:
    TAggOrders4(std::unique_ptr<TdmOrvenixAggOrders> dm, QWidget *parent = nullptr);
    TdmOrvenixAggOrders &Module() { return *m_dm; }
    QTableWidget *ProductsGrid() const { return m_products; }
    QTableWidget *LinesGrid() const { return m_lines; }
    // The two save buttons: "Заказы сформированы", then the window closes.
    void Save(bool attach);

private:
    void showProducts();
    void showLines();
    void lineEdited(int row, int column);

    std::unique_ptr<TdmOrvenixAggOrders> m_dm;
    QTableWidget *m_products, *m_lines, *m_suppliers;
    QList<int> m_shownLines;
    bool m_filling = false;
};

// The menu item: the group choice, then the window (to be shown by Show).
void RunOrvenixAggregation(mrl::db::Database db, const std::function<void(QWidget *)> &show, QWidget *parent);

} // namespace orders
