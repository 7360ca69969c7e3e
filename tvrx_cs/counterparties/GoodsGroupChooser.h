#pragma once
// TFormGetGroup "Выберите (под)группу": the goods group tree of the goods
// table, for the discount window's pairs. One instance lives from its first
// use until the discount window that used it has closed.

#include "tvrx_cs/counterparties/model/GoodsGroupTree.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

class TFormGetGroup : public QDialog {
    Q_OBJECT
public:
    explicit TFormGetGroup(mrl::db::Database db, QWidget *parent = nullptr);
    ~TFormGetGroup() override;

    // The instance, made on first use.
    static TFormGetGroup *instance(mrl::db::Database db);
    static void freeInstance();

    // The path of the selected node; false when none is selected.
    bool selectedPath(TGoodsGroupPath &path) const;
    QTreeWidget *tree() const { return m_tree; }

private:
    void addChildren(QTreeWidgetItem *item, const TGoodsGroupNode &node);

    QTreeWidget *m_tree;
    std::unique_ptr<TGoodsGroupNode> m_root;
};

// Shows the chooser; true with the chosen path (a blank first level and
// empty sub-levels for the root), false when cancelled or nothing is chosen.
bool ChooseGoodsGroupPath(mrl::db::Database db, TGoodsGroupPath &path);

} // namespace tvrx
