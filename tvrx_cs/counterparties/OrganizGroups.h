#pragma once
// The customer group tree beside the counterparty register's list: it
// restricts the list to a group, and counterparties dragged from the list
// onto it are attached to a group or detached.

#include <QString>
#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

class TOrganization;

class TOrganizGroups : public QWidget {
    Q_OBJECT
public:
    // The fixed nodes' group values; a group node carries its GR_ID.
    static constexpr int kNodeAll = -1;
    static constexpr int kNodeWithout = -2;
    static constexpr int kNodeInGroups = 0;

    explicit TOrganizGroups(TOrganization &owner, QWidget *parent = nullptr);

    // Reads the groups again; the selected group stays selected when it is still there.
    void BuildTree();
    // Sets the register's group filter from the selected node and reloads its list.
    void ApplySelectedNode();
    // The node of a group value (one of the fixed values or a GR_ID); null when not in the tree.
    QTreeWidgetItem *node(int group) const;
    int selectedGroup() const;
    // "\\Top\\...\\Group" of a group node; empty for the fixed nodes.
    QString groupPath(int group) const;
    void selectNode(int group);
    // A counterparty code dropped on a node (attaching or detaching, with the questions).
    void DropCode(const QString &code, QTreeWidgetItem *target);
    // "Настроить группы ..." and "Настройка групп".
    void EditGroups();

    QTreeWidget *tree() const { return m_tree; }
    QPushButton *editButton() const { return m_edit; }

private:
    void detach(const QString &code, QTreeWidgetItem *target);
    void attach(const QString &code, QTreeWidgetItem *target);
    void attachCodes(const QStringList &codes, int group);
    static bool isGroupNode(const QTreeWidgetItem *item);

    TOrganization &m_owner;
    QTreeWidget *m_tree = nullptr;
    QWidget *m_top = nullptr;
    QPushButton *m_edit = nullptr;
    QTreeWidgetItem *m_inGroups = nullptr;
    bool m_building = false;
};

} // namespace tvrx
