#pragma once
// The left panel of the goods list: the goods group tree with its stock
// sums and the commands that act on a whole group (filter, rename and sales
// tax, price change, extra price), and the small dialogs of those commands.

#include "tvrx_cs/catalogue/model/GoodsListGroups.h"
#include "tvrx_cs/catalogue/model/ProductMarks.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QColor;
class QFont;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TForm202;
class TCategoryTree;

// The values of the group extra price dialog (the local row of "dp_a.db").
struct GroupExtraPrice {
    QString kind;
    QString user;
    QString contract;
    double coef = 1;
    double rub = 0;
    double valt = 0;
};
// The extra price dialog as the goods card registers it (TFormPriznPrice):
// shows Price under Caption with the group in GroupLabel; true on OK.
using GroupExtraPriceDialog =
    std::function<bool(GroupExtraPrice &price, const QString &caption, const QString &groupLabel, QWidget *parent)>;
void SetGroupExtraPriceDialog(GroupExtraPriceDialog dialog);

// "Коррекция названия группы": the new name and the sales tax rate.
class TFormEditGroup : public QDialog {
    Q_OBJECT

public:
    explicit TFormEditGroup(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    QComboBox *MaskEdit1 = nullptr;
    QLabel *Label1 = nullptr;
    bool nameModified() const;
    // Blanks, "_" and a trailing "." removed; a text that is not a number
    // is reported ("Неправильный формат числа!") and cleared.
    bool ValidateRate();

    void accept() override;
};
// The text of a rate as it is checked: blanks, "_" and a trailing "." removed.
QString CleanRateText(const QString &text);

// "Коррекция цен ": a multiplier or fixed prices, asked for confirmation.
struct GroupPriceCorrection {
    QString multiplier;
    QString rubCash, rubNonCash, valCash, valNonCash;
    bool isEmpty() const;
};
// Cancelled or nothing confirmed: an empty result.
GroupPriceCorrection ShowGroupPriceCorrection(const QString &groupWord, bool &allWarehouses, QWidget *parent = nullptr);

class TGoodsGroupPanel : public QWidget {
    Q_OBJECT

public:
    explicit TGoodsGroupPanel(TForm202 *list, QWidget *parent = nullptr);

    // TForm202.BuildGroupTree in group mode.
    void BuildGroupTree();
    bool built() const { return m_built; }
    QTreeWidget *tree() const { return m_tree; }
    int stockSumFlags() const { return m_flags; }
    void setStockSumFlags(int flags);
    const QVector<GoodsGroupNode> &nodes() const { return m_nodes; }

    // GetGoodsListGroupPath: the path of the selected node; false without one.
    bool GetGoodsListGroupPath(GoodsGroupPath &path) const;
    // The lots window filtered by the selected node's group path.
    void ShowGroupLots();
    // Index of the selected node in nodes(); -1 for none.
    int selectedNode() const;
    void selectNode(int index);

    // The commands.
    void FilterBySelectedNode();
    void ClearGroupFilter();
    void ExpandAll();
    void CollapseAll();
    void RenameGroup();
    void ChangeGroupPrices();
    void GroupExtraPrice();
    void ShowSumsMenu(const QPoint &at);

    QMenu *menu() const { return m_menu; }

    // The tree's state (its Tag): 0 not built, 1 groups, 2 categories.
    int treeMode() const { return m_mode; }
    // Builds the tree of the mode "ExplMode" names.
    void BuildTree();
    // "Обновить": a category tree also forgets its order of opening.
    void RefreshTree();
    // TForm202.BuildCategoryTree: the category explorer over the goods.
    void BuildCategoryTree();
    TCategoryTree *categoryTree() const { return m_category; }
    // The view and its menu: null until category mode is first chosen.
    QTreeWidget *categoryView() const { return m_explView; }
    // The category table ("ae.db"): its fields are the categories offered.
    mrl::data::DataSet *categoryTable() const { return m_categoryTable; }
    QMenu *categoryMenu() const { return m_categoryMenu; }
    // "Отобрать": the selected path filters the goods; "Снять отбор по
    // категориям": every category field cleared.
    void FilterByCategory();
    void ClearCategoryFilter();
    // Clears the filter record without rebuilding the goods query.
    void ResetCategoryRecord();
    // "Настройка видимых категорий".
    void ChooseVisibleCategories();

    // The attention marks of the groups: whether node Index is drawn
    // marked, with Font and Color (invalid: the tree's own) set for it.
    bool DrawGroupMark(int index, bool selected, QFont &font, QColor &color);
    // The item data of the group tree that holds a node's index.
    static constexpr int GroupNodeRole = Qt::UserRole + 7;
    GroupAttentionMarks *groupMarks() const { return m_groupMarks.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    QString groupWord(int node) const; // "под" for a subgroup
    // The warehouses and the group path of Node for the group procedures.
    mrl::db::Params groupCallParams(int node) const;
    void showError(const QString &message);
    void runGuarded(const std::function<void()> &command);

    TForm202 *m_list;
    QTreeWidget *m_tree = nullptr;
    QMenu *m_menu = nullptr;
    QMenu *m_sums = nullptr;
    QWidget *m_buttons = nullptr;
    QVector<GoodsGroupNode> m_nodes;
    QList<QTreeWidgetItem *> m_items;
    int m_flags = 0;
    bool m_built = false;

    void buildCategoryWidgets();
    // The category tree and its menu, made when that mode is first chosen.
    void buildCategoryView();
    void showMode(int mode);
    // PrepareGroupMarks: on when the groups are to be marked.
    bool PrepareGroupMarks();
    void rebuildExplorer(bool withLayout);
    int m_mode = 0;
    QTreeWidget *m_explView = nullptr;
    TCategoryTree *m_category = nullptr;
    mrl::data::DataSet *m_categoryTable = nullptr;
    QMenu *m_categoryMenu = nullptr;
    std::unique_ptr<GroupAttentionMarks> m_groupMarks;
    bool m_markFailed = false;
};

} // namespace tvrx
