#pragma once
// The category explorer in a tree view: the goods list's tree pane in
// category mode shows the explorer's nodes, expands them through it and
// runs the commands of its category menu by the items' Tag.

#include "tvrx_cs/catalogue/model/CategoryExplorer.h"

#include <QObject>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

class TCategoryTree : public QObject {
    Q_OBJECT

public:
    // Tree: the pane's view (not owned). Source: the goods query's FROM and
    // WHERE parts for the value lists.
    TCategoryTree(QTreeWidget *tree, mrl::db::Database db, QList<CategoryField> fields, CategorySource source,
                  QObject *parent = nullptr);

    CategoryExplorer &explorer() { return m_explorer; }
    // Rebuilds the tree from its root and expands the root.
    void BuildCategoryRoot();
    // Expands the node of Item (a value list or the fields below a value).
    void ExpandCategoryNode(QTreeWidgetItem *item);
    // The filter record of the selection; nullopt when it cannot serve as a
    // filter. A value that does not fit its field shows its message.
    std::optional<QMap<QString, QVariant>> ApplyCategoryFilter();
    // The category menu: 1 "Раскрыть", 2 "Закрыть", 6 "Запомнить порядок
    // открытия", 7 "Забыть порядок открытия"; the item's Tag is its data().
    void CategoryTreeCommand(const QAction *item);
    // The items of that menu, with their tags.
    QList<QAction *> menuActions() const { return m_actions; }

    CategoryNode *nodeOf(const QTreeWidgetItem *item) const;

private:
    void fill(QTreeWidgetItem *item, CategoryNode *node);
    QTreeWidgetItem *itemOf(const CategoryNode *node) const;

    QTreeWidget *m_tree;
    mrl::db::Database m_db;
    CategoryExplorer m_explorer;
    CategorySource m_source;
    QList<QAction *> m_actions;
    bool m_filling = false;
};

} // namespace tvrx
