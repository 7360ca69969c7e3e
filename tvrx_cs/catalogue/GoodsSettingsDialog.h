#pragma once
// TFormUstnST "Установки справочника товаров": the goods list's search
// settings, sort order, lots order, the goods-card options, columns, fonts,
// layout templates and the row colouring rules of its grids. It works on
// the open goods list (GoodsListInstance()).

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TForm202;

// Tests put their own editor here; unset, "Подсветка" opens EditRowRules.
using GoodsRowRulesEditor = std::function<void(mrl::ui::DataGrid *grid, const QString &gridName, QWidget *parent)>;
void SetGoodsRowRulesEditor(GoodsRowRulesEditor editor);

class TFormUstnST : public QDialog {
    Q_OBJECT

public:
    explicit TFormUstnST(TForm202 *list);

    // The goods query (the lots query) must be rebuilt.
    bool goodsChanged() const { return m_goodsChanged; }
    bool lotsChanged() const { return m_lotsChanged; }

    QComboBox *searchFieldBox() const { return m_searchField; }
    QComboBox *sortBox() const { return m_sort; }
    QComboBox *lotsOrderBox() const { return m_lots; }
    QCheckBox *allWarehousesBox() const { return m_allScl; }
    QCheckBox *newOnAllBox() const { return m_allNew; }

    void accept() override;

private:
    void editComplexSort();
    QPushButton *addButton(const QString &caption, const QString &hint, const std::function<void()> &run);

    TForm202 *m_list;
    QComboBox *m_searchField = nullptr;
    QButtonGroup *m_match = nullptr;
    QButtonGroup *m_searchShown = nullptr;
    QComboBox *m_sort = nullptr;
    QComboBox *m_lots = nullptr;
    QCheckBox *m_allScl = nullptr;
    QCheckBox *m_allNew = nullptr;
    QString m_sortAtStart;
    int m_lotsAtStart = 0;
    bool m_goodsChanged = false;
    bool m_lotsChanged = false;
};

} // namespace tvrx
