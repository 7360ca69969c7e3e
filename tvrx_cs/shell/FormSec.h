#pragma once
// TFormSec, the rights editor: which groups (roles) may not use which
// functions, which warehouses each user works with, and whether denied menu
// items are hidden. Opened only through ShowRightsEditor (Rights.h), which
// lets administrators in only. Every change is written at once; "OK" saves
// only the hide-denied mode.

#include "client/DM_SEC.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

class TFormSec : public QDialog {
    Q_OBJECT

public:
    enum Page { PageGroups, PageFunctions, PageWarehouses, PageResult, PageCopy, PageRoleTree, PageUserTree };

    explicit TFormSec(mrl::db::Database db, QWidget *parent = nullptr);
    ~TFormSec() override;

    // Creates the data module and runs its preparation, opens page 0. False
    // when the rights tables are missing (the caller says so).
    bool Prepare();
    TDM_SEC &DM() const { return *m_dm; }

    QTabWidget *PageControlSec() const { return m_pages; }
    QCheckBox *CB_FullSec() const { return m_fullSec; }
    QCheckBox *ChBx_Visible() const { return m_visible; }
    QCheckBox *CheckBox() const { return m_allUsers; }
    QTreeWidget *TreeViewRasr() const { return m_roleTree; }
    QTreeWidget *TrViewDostUser() const { return m_userTree; }

    // The function grid's level ("" for the main menu's items).
    const QString &Level() const { return m_level; }
    void LevelDown();
    void LevelUp();
    void LevelHome();

    // Rebuilds the rights trees for the selected role and user role.
    void RefreshTrees();

private:
    void buildGroupsPage();
    void buildFunctionsPage();
    void buildWarehousesPage();
    void buildResultPage();
    void buildCopyPage();
    void buildTreePages();
    void pageChanged(int index);

    void fillGroups();
    void fillGroupUsers();
    void fillFunctions();
    void fillDenies();
    void fillUsers();
    void fillWarehouses();
    void fillResult();
    void fillCopyLists();
    void fillTree(QTreeWidget *tree, const QStringList &denied);

    const TSecGroup *selectedGroup(QTableWidget *table) const;
    QString selectedFunction() const;
    int selectedUser() const;
    // Runs an action of a button; errors are shown and the window stays open.
    void guarded(const std::function<void()> &action);

    mrl::db::Database m_db;
    std::unique_ptr<TDM_SEC> m_dm;
    QList<TSecGroup> m_groups;
    QList<TSecFunction> m_functions;
    QList<TSecDeny> m_denies;
    QList<TSecUser> m_users;
    QList<TSecResultRow> m_result;
    QList<TSecWarehouse> m_userWarehouses;
    QString m_level;

    QTabWidget *m_pages = nullptr;
    QCheckBox *m_fullSec = nullptr;
    QCheckBox *m_visible = nullptr;
    QCheckBox *m_allUsers = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnDel1 = nullptr;

    QTableWidget *m_groupGrid = nullptr;
    QTableWidget *m_groupUsers = nullptr;
    QTableWidget *m_functionGrid = nullptr;
    QTableWidget *m_denyGrid = nullptr;
    QLabel *m_denyCaption = nullptr;
    QComboBox *m_denyGroup = nullptr;
    QTableWidget *m_userGrid = nullptr;
    QLabel *m_warehouseCaption = nullptr;
    QTableWidget *m_offeredGrid = nullptr;
    QTableWidget *m_userWarehouseGrid = nullptr;
    QTableWidget *m_resultGrid = nullptr;
    QString m_userFilter;
    QString m_functionFilter;
    QTableWidget *m_sourceGroups = nullptr;
    QTableWidget *m_sourceDenies = nullptr;
    QTableWidget *m_destGroups = nullptr;
    QTableWidget *m_destDenies = nullptr;
    QCheckBox *m_deleteOld = nullptr;
    QTableWidget *m_roleGrid = nullptr;
    QTableWidget *m_roleUsers = nullptr;
    QTreeWidget *m_roleTree = nullptr;
    QTableWidget *m_treeUsers = nullptr;
    QTableWidget *m_treeUserRoles = nullptr;
    QTreeWidget *m_userTree = nullptr;
};

} // namespace tvrx
