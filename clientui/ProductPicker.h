#pragma once
// The product picker: the group tree, the products of the chosen list with
// "Сортировать по..." and "Искать по...", and "Выбрать" (sends the current
// product as a TFTovarSelection through the session's data-registration hub
// to whoever listens, the picker staying open), "Новая" (a new
// product through its card), "Пропустить" and, in a price import,
// "Прервать импорт".

#include "client/ProductPicker.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TProductGroupTree;

class TSelectAnalog4Product : public QDialog {
    Q_OBJECT

public:
    explicit TSelectAnalog4Product(mrl::db::Database db, QWidget *parent = nullptr);
    ~TSelectAnalog4Product() override;

    // The supplier's article and name a new product starts with, and the
    // import's "Прервать импорт" shown.
    void SetSupplierProduct(const QString &article, const QString &name);
    // "Прервать импорт" was pressed.
    bool Stopped() const { return m_stopped; }

    TProductPickList &List() { return m_list; }
    TProductGroupTree *Tree() const { return m_tree; }
    QComboBox *SortChoice() const { return m_sort; }
    QComboBox *SearchChoice() const { return m_searchBy; }
    QLineEdit *SearchText() const { return m_search; }
    QPushButton *StopButton() const { return m_stop; }

    void Choose();
    void AddNew();

private:
    TProductPickList m_list;
    TProductGroupTree *m_tree = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    QComboBox *m_sort = nullptr;
    QComboBox *m_searchBy = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_stop = nullptr;
    QString m_article, m_name;
    bool m_stopped = false;
};

} // namespace tvrx
