#pragma once
// The product-group tree of the catalogue windows over client/ProductGroups.h:
// "Все без групп", "Все с группами" (the groups below it, read when a node
// is first opened) and "Все". Selecting a node tells which list to show;
// groups are renamed in place, dragged onto another group or onto "Все с
// группами", and take products dropped from the window's product list.
//
//   auto *tree = new TProductGroupTree(db, this);
//   tree->SetProductSource({grid, [&] { return dm.ListId(); }, [&] { return selectedIds(); }});
//   connect(tree, &TProductGroupTree::listSelected, ...);

#include "client/ProductGroups.h"

#include <QTreeWidget>

#include <functional>

namespace tvrx {

// Runs Step; a refusal (mrl::Error) is shown as an information message, a
// silent cancel passes, any other failure is shown as an error.
void RunShowingRefusal(const std::function<void()> &step);

// The format of a product drag from a catalogue list.
inline constexpr char kProductDragFormat[] = "application/x-marel-products";

class TProductGroupTree : public QTreeWidget {
    Q_OBJECT

public:
    struct TProductSource {
        QWidget *widget = nullptr;          // the list the products are dragged from
        std::function<int()> listId;        // the list it shows now
        std::function<QList<int>()> products; // the products being dragged
    };

    explicit TProductGroupTree(mrl::db::Database db, QWidget *parent = nullptr);

    // Starts product drags from Source's widget (its viewport when it has one).
    void SetProductSource(TProductSource source);

    // The list of the current node; kAllProducts when none.
    int CurrentList() const;
    QTreeWidgetItem *FindList(int listId) const;
    static int ListOf(const QTreeWidgetItem *item);

    // A new group under the current node (a group or "Все с группами").
    void AddGroup(const QString &name);
    // The current group, when it holds neither groups nor products; with
    // the whole tree switched on, the group with its subtree and products.
    void DeleteCurrentGroup();
    void SetDeletesWholeTree(bool on) { m_wholeTree = on; }
    bool DeletesWholeTree() const { return m_wholeTree; }
    // After the user's yes: Group under Target; false when not accepted.
    bool MoveGroup(QTreeWidgetItem *group, QTreeWidgetItem *target);
    // After the user's yes: the source's products into Target's list.
    bool DropProducts(QTreeWidgetItem *target);

signals:
    void listSelected(int listId);
    void productsMoved();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *makeItem(const QString &caption, int listId, bool children);
    void fill(QTreeWidgetItem *item);
    bool acceptable(QDropEvent *event) const;

    TProductGroups m_groups;
    TProductSource m_source;
    QPoint m_pressAt;
    bool m_filling = false;
    bool m_wholeTree = false;
};

} // namespace tvrx
