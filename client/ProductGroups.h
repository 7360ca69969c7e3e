#pragma once
// The product-group tree of the customer-relations and orders catalogues
// (crm_productgroups), without widgets: the groups under a node, and the
// edits the tree allows, each refused with the user's message when the
// tree does not allow it. The database keeps CRM_GROUPSREL, the pairs of a
// group and every group above it, so a move that would put a group under
// itself fails there.
//
// The nodes above the groups are lists of products: "Все" (-1), "Все без
// групп" (-2) and "Все с группами" (-3, whose children are the top groups).

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace tvrx {

inline constexpr int kAllProducts = -1;
inline constexpr int kProductsWithoutGroup = -2;
inline constexpr int kProductsWithGroup = -3;

class TProductGroups {
public:
    explicit TProductGroups(mrl::db::Database db) : m_db(std::move(db)) {}

    struct TGroup {
        int id = 0;
        QString name;
    };
    // The groups under Node (kProductsWithGroup: the top ones) by name;
    // none under the other lists.
    QList<TGroup> Children(int node) const;
    bool HasChildren(int node) const;

    // A new group under Parent (a group or kProductsWithGroup); its id.
    int AddGroup(int parent, const QString &name);
    // Only groups are renamed; false for a list.
    bool Rename(int group, const QString &name);

    // Group may move under Target (a group or kProductsWithGroup): it is
    // not there yet, and it is neither Target nor above it.
    bool CanAcceptGroup(int target, int group) const;
    // Raises mrl::Error "Нельзя переместить узел.…" when the tree changed
    // meanwhile so that Group would lie under itself.
    void MoveGroup(int target, int group);

    // Products shown under the list Source may be dropped on Target: between
    // groups and into or out of kProductsWithoutGroup.
    static bool CanAcceptProducts(int source, int target);
    // Moves Products to Target (kProductsWithoutGroup clears their group),
    // all or none.
    void MoveProducts(int target, const QList<int> &products);

    // Removes an empty group; raises mrl::Error "Нельзя удалять группу в
    // которой есть подгруппы." or "… есть товары." otherwise.
    void DeleteGroup(int group);
    // Removes Group with its subtree and their products (scm_delete_GroupTree);
    // raises mrl::Error with the server's refusal, nothing removed.
    void DeleteGroupTree(int group);

private:
    mutable mrl::db::Database m_db;
};

} // namespace tvrx
