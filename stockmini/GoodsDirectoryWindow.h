#pragma once
// "Справочник товаров": the articles of the current warehouse by goods
// group, with the same article on other warehouses and its lots below.

#include "stockmini/model/GoodsDirectory.h"
#include "stockmini/model/GridColumnsSetup.h"
#include "stockmini/model/StockminiState.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QLineEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace stockmini {

class TFInpTov;

class TFSprTov : public QWidget {
    Q_OBJECT

public:
    TFSprTov(StockminiState &state, QWidget *parent = nullptr);

    // The list and its detail lists read again.
    void Refresh_ALL();
    // The group tree built again.
    void ZapGrTov();
    // The group of the tree's current node as the list's filter.
    void FilterByCurrentGroup();
    void ClearGroupFilter();
    void DeleteCurrent();
    // The article card in the mode of Caption ("Ввод новой позиции", "Ввод
    // новой позиции из текущей", "Просмотр данных"); the list read again
    // after it, on the row it had.
    void OpenCard(const QString &caption);
    TFInpTov *Card() const { return m_card; }
    void RenameCurrentGroup();
    // Moves the list to the first row whose current column begins with Text.
    void FindInColumn(const QString &text);

    QTreeWidget *Tree() const { return m_tree; }
    QTableWidget *Goods() const { return m_goods; }
    QTableWidget *OtherWarehouses() const { return m_others; }
    QTableWidget *Lots() const { return m_lots; }
    const GroupPath &Path() const { return m_path; }

    // "Настройка видимых колонок" > "Товары".
    void SetupGoodsColumns() { setupColumns(m_goodsColumns); }
    // Picking for a document page: the list shows Kind under Path (the
    // depositor's goods, the services), and "Выбрать", a double click or
    // Enter hand the current article to Picked; an empty one ends picking
    // and shows every article again.
    // Marked tells the articles the page already holds (drawn grey).
    void SetPicking(std::function<void(const QString &code)> picked, GoodsKind kind = GoodsKind::All,
                    const GroupPath &path = {}, std::function<bool(const QString &code)> marked = {});
    void PickCurrent();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVariant listValue(int row, const QString &field) const;
    // "Настройка видимых колонок" for one of the three grids.
    void setupColumns(QList<GridColumn> &columns);
    // The switches, titles and hidden columns into pmx_sclad.ini.
    void saveSettings();
    void readDetails();
    QString currentCode() const;
    GroupPath pathOf(QTreeWidgetItem *item) const;

    StockminiState &m_state;
    GroupPath m_path;
    QTreeWidget *m_tree = nullptr;
    QTableWidget *m_goods = nullptr;
    QTableWidget *m_others = nullptr;
    QTableWidget *m_lots = nullptr;
    QLabel *m_findColumn = nullptr;
    QLineEdit *m_find = nullptr;
    QLabel *m_group = nullptr;
    QLabel *m_subgroup = nullptr;
    QList<GridColumn> m_goodsColumns, m_otherColumns, m_lotColumns;
    QStringList m_listColumns;      // of the list's query
    QList<QVariantList> m_listRows; // the list's rows as read
    QWidget *m_treePanel = nullptr;
    QWidget *m_lotsBox = nullptr;
    QWidget *m_othersBox = nullptr;
    QPushButton *m_choose = nullptr;
    TFInpTov *m_card = nullptr;
    GoodsKind m_kind = GoodsKind::All;
    std::function<bool(const QString &)> m_marked;
    void shadePicked();
    std::function<void(const QString &)> m_picked;
};

} // namespace stockmini
