#pragma once
// "Настройка прав доступа": the staff on the left, the tree of security
// items of the selected employee on the right (client/SecurityTree.h). Each
// program shows its own items: MarelCRM with the root "Все пункты
// секретности", the allowed organisation tabs of item 11, the dialog
// "Копирование прав доступа" and a question before another employee's
// rights are shown; MarelOrder with its top items as the tree's roots,
// saving the shown employee's changes without a question.

#include "client/CrmRights.h"
#include "client/IniStorage.h"
#include "client/SecurityTree.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tvrx {

class TfUsers;

struct TSecuritySetupKind {
    crm::TSecurityRange range = crm::TSecurityRange::Crm;
    bool rootShown = true;   // "Все пункты секретности" above the items
    bool askOnSwitch = true; // before another employee is shown
    bool copyAndTabs = true; // "Копировать" and the allowed tabs
    QStringList columns;     // of the staff pane
    int helpContext = 0;     // F1's topic, none when 0
};
TSecuritySetupKind CrmSecuritySetup();
TSecuritySetupKind OrderSecuritySetup();

class TfSecuritySetup : public QDialog {
    Q_OBJECT

public:
    TfSecuritySetup(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store,
                    const TSecuritySetupKind &kind = CrmSecuritySetup(), QWidget *parent = nullptr);
    ~TfSecuritySetup() override;

    // The selected employee's grants into the tree (after saving, or asking
    // to save, the edits of the one before).
    void LoadUser();
    // "Сохранить" (Ask false) or before moving on (Ask as the kind says).
    void SaveGrants(bool ask);
    void CopyRights();

    crm::TSecurityTree &Tree() { return m_tree; }
    QTreeWidget *TreeView() const { return m_view; }
    TfUsers *Users() const { return m_users; }
    QTreeWidgetItem *ItemOf(int node) const { return m_items.value(node); }
    int NodeOf(QTreeWidgetItem *item) const;
    QPushButton *CopyButton() const { return m_copy; }

protected:
    void reject() override;

private:
    void buildTree();
    void paint();
    void showParam();
    void change(bool toggle, bool granted);

    mrl::db::Database m_db;
    TSecuritySetupKind m_kind;
    crm::TSecurityTree m_tree;
    crm::TTabChoice m_tabs;
    TfUsers *m_users = nullptr;
    QTreeWidget *m_view = nullptr;
    QWidget *m_paramPanel = nullptr;
    QListWidget *m_available = nullptr;
    QListWidget *m_allowed = nullptr;
    QPushButton *m_copy = nullptr;
    QList<QTreeWidgetItem *> m_items; // by node
    QList<int> m_loaded;              // the items granted when the employee was shown
    int m_userId = 0;
    QString m_userLogin;
};

class TfCopyRights : public QDialog {
    Q_OBJECT

public:
    TfCopyRights(mrl::db::Database db, int sourceId, QWidget *parent = nullptr);
    QComboBox *Departments() const { return m_dep; }
    QComboBox *Positions() const { return m_pos; }
    void SetByPosition(bool byPosition);
    // OK: the checks, the question, the copy.
    bool Run();

private:
    mrl::db::Database m_db;
    int m_source;
    QComboBox *m_dep = nullptr;
    QComboBox *m_pos = nullptr;
    QButtonGroup *m_by = nullptr;
};

// The window modally.
void ShowSecuritySetup(mrl::db::Database db, const TSecurityRights &rights, TValueStore &store,
                       const TSecuritySetupKind &kind, QWidget *parent = nullptr);

} // namespace tvrx
