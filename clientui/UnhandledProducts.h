#pragma once
// "Неразобранные товары": the new supplier articles one by one in a
// read-only top panel, the group tree and its products below, and the
// buttons "Связать", "Новый", "Игнорировать" and "Пропустить"
// (client/UnhandledArticles.h writes). The window closes with OK after the
// last article. "Размещение товоров по станциям" edits a product's amounts
// at a supplier's departure stations.

#include "client/UnhandledArticles.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TProductGroupTree;

class TUnHandProd : public QDialog {
    Q_OBJECT

public:
    explicit TUnHandProd(mrl::db::Database db, QWidget *parent = nullptr);
    ~TUnHandProd() override;

    TUnhandledArticles &Walk() { return m_walk; }
    TProductGroupTree *Tree() const { return m_tree; }
    // The top panel's value of a caption ("Название", "Валюта", …).
    QString Shown(const QString &caption) const;

    void LinkSelected();
    void AddNew();
    void IgnoreCurrent();
    void SkipCurrent();

private:
    void showCurrent();
    void moveOn();

    TUnhandledArticles m_walk;
    TProductGroupTree *m_tree = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    QList<QPair<QString, QLabel *>> m_panel;
};

// "Новый товар": Product's name, article and type; true on "Сохранить".
class TNewProductForm : public QDialog {
    Q_OBJECT

public:
    TNewProductForm(TNewProduct &product, QWidget *parent = nullptr);
    QLineEdit *Name() const { return m_name; }
    QLineEdit *Article() const { return m_article; }
    QSpinBox *Type() const { return m_type; }
    // "Сохранить": the fields into the product.
    void accept() override;

private:
    TNewProduct &m_product;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_article = nullptr;
    QSpinBox *m_type = nullptr;
};
bool ShowNewProductForm(TNewProduct &product, QWidget *parent = nullptr);

// "Нет товаров для разбора." when none waits; else the window, modal.
void ShowUnhandledProducts(mrl::db::Database db, QWidget *parent = nullptr);

// The departure stations of Product at Supplier, modal.
void ShowProductStations(mrl::db::Database db, int productId, int supplierId, QWidget *parent = nullptr);

} // namespace tvrx
