#pragma once
// "Настройка прав доступа": the staff on the left, the tree of security
// items of the selected employee on the right (model/CrmRightsTree.h), the
// allowed organisation tabs of item 11 below it, and the dialog
// "Копирование прав доступа".

#include "crm/shell/model/CrmRightsTree.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tvrx {
class TfUsers;
}

namespace crm {

class TfSecuritySetup : public QDialog {
    Q_OBJECT

public:
    explicit TfSecuritySetup(TCrmSession &session, QWidget *parent = nullptr);
    ~TfSecuritySetup() override;

    // The selected employee's grants into the tree (after asking to save
    // the edits of the one before).
    void LoadUser();
    // "Сохранить" (Ask false) or before moving on (Ask true).
    void SaveGrants(bool ask);
    void CopyRights();

    TSecurityTree &Tree() { return m_tree; }
    QTreeWidget *TreeView() const { return m_view; }
    tvrx::TfUsers *Users() const { return m_users; }
    QTreeWidgetItem *ItemOf(int node) const { return m_items.value(node); }
    int NodeOf(QTreeWidgetItem *item) const;

protected:
    void reject() override;

private:
    void buildTree();
    void paint();
    void showParam();
    void change(bool toggle, bool granted);

    TCrmSession &m_session;
    TSecurityTree m_tree;
    TTabChoice m_tabs;
    tvrx::TfUsers *m_users = nullptr;
    QTreeWidget *m_view = nullptr;
    QWidget *m_paramPanel = nullptr;
    QListWidget *m_available = nullptr;
    QListWidget *m_allowed = nullptr;
    QList<QTreeWidgetItem *> m_items; // by node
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

void ShowSecuritySetup(TCrmSession &session, QWidget *parent = nullptr);

} // namespace crm
