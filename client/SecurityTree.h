#pragma once
// The rights setup of MarelCRM and MarelOrder without its window: the tree
// of security items of one employee, granted or refused, how a change
// spreads to the descendants and the ancestors, the allowed organisation
// tabs of MarelCRM's item 11, and the writes: an employee's grants, and a
// copy of them to a department or position, each one transaction. Each
// program sets up its own items: MarelCRM those below 100000, MarelOrder
// those from 100000 up.
//
//   TSecurityTree tree;
//   tree.Build(LoadSecurityItems(db));            // items below 100000, as the server returns them
//   tree.LoadGrants(LoadUserGrants(db, userId));
//   tree.Toggle(node);                            // Space on a node
//   SaveUserGrants(db, userId, tree.Grants());    // MarelOrder's items stay

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace crm {

// One security item as the tree holds it.
struct TRecSecurity {
    int id = 0;
    int parentId = -1;
    QString descr;
    int paramType = 0;
    QString param;
    bool granted = false;
};

enum class TRightState { Refused, Granted, Mixed };

inline constexpr int kFirstOrderItem = 100000;
inline constexpr int kParamTabs = 2; // SC_PARAM_TYPE of an item with allowed tabs

class TSecurityTree {
public:
    // Node 0 is the root "Все пункты секретности". Items whose parent is
    // never found are left out.
    void Build(const QList<TRecSecurity> &items);

    int NodeCount() const { return int(m_nodes.size()); }
    int Parent(int node) const { return m_nodes[node].parent; }
    const QList<int> &Children(int node) const { return m_nodes[node].children; }
    // Node > 0.
    const TRecSecurity &Record(int node) const { return m_nodes[node].rec; }
    int NodeOfItem(int item) const { return m_byItem.value(item, -1); }
    bool Granted(int node) const;
    TRightState State(int node) const { return m_nodes[node].state; }

    // Item -> parameter (a null string for a grant without one).
    void LoadGrants(const QHash<int, QString> &grants);
    // Space or Enter: inverts the node, its descendants follow.
    void Toggle(int node);
    // "Разрешить доступ" / "Запретить доступ".
    void SetGranted(int node, bool granted);
    void SetParam(int node, const QString &param);

    bool Changed() const { return m_changed; }
    void ClearChanged() { m_changed = false; }
    // The granted items in tree order with their parameter trimmed.
    QList<QPair<int, QString>> Grants() const;

private:
    struct Node {
        TRecSecurity rec;
        int parent = -1;
        QList<int> children;
        TRightState state = TRightState::Refused;
    };
    void setSubtree(int node, bool granted);
    void updateAncestors(int node);
    // The state a node with children shows, from its subtree.
    TRightState subtreeState(int node) const;
    void collect(int node, QList<int> &out) const;
    void refreshAll(int node);

    QList<Node> m_nodes;
    QHash<int, int> m_byItem;
    bool m_rootGranted = false;
    bool m_changed = false;
};

// The tabs item 11 allows: "Партнёры" (П), "Дилеры" (Д), "Поставщики" (Т),
// "Покупатели" (К), "Мои" (Я), then the user-defined tabs. The parameter
// is the allowed letters in list order; an empty one allows every tab.
struct TTabEntry {
    QString caption;
    QChar letter;
};
class TTabChoice {
public:
    explicit TTabChoice(const QList<TTabEntry> &userTabs = {});
    void SetParam(const QString &param);
    QString Param() const;
    const QList<TTabEntry> &Available() const { return m_available; }
    const QList<TTabEntry> &Allowed() const { return m_allowed; }
    // ">" and "<": moves the entry at Index from one list to the other.
    void Allow(int index);
    void Disallow(int index);

private:
    QList<TTabEntry> m_all;
    QList<TTabEntry> m_available;
    QList<TTabEntry> m_allowed;
};

enum class TSecurityRange {
    Crm,    // below 100000
    Orders, // 100000 and up
};

// The items the setup shows: MarelCRM's allowed ones, or every one of MarelOrder's.
QList<TRecSecurity> LoadSecurityItems(mrl::db::Database db, TSecurityRange range = TSecurityRange::Crm);
QHash<int, QString> LoadUserGrants(mrl::db::Database db, int userId);
// Replaces the employee's grants below 100000 in one transaction; on an
// error (the server's refusal of a login that does not administer the
// database) nothing changes and the error is raised.
void SaveUserGrants(mrl::db::Database db, int userId, const QList<QPair<int, QString>> &grants);
// Writes only what changed from Loaded (the items granted when the grants
// were read) to Grants: a row added for a new grant, removed for a refused
// one, in one transaction; what another administrator changed meanwhile
// on other items stays.
void SaveUserGrantChanges(mrl::db::Database db, int userId, const QList<int> &loaded,
                          const QList<QPair<int, QString>> &grants);

// The copy dialog: the employees of the department (or position) but the source.
QList<int> CopyTargets(mrl::db::Database db, int sourceId, bool byPosition, const QString &value);
// Every target gets the source's grants, MarelOrder's included; one
// transaction for all targets, so a failure leaves every target as it was.
void CopyUserRights(mrl::db::Database db, int sourceId, const QList<int> &targets);

} // namespace crm
