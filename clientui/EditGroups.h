#pragma once
// TfEditGroups "Настройка групп": the customer group tree of CRM_GROUPS, for
// editing (from the counterparty registers of tvrx_cs and MarelCRM) or, in
// the selection mode, to choose a group for tvrx_cs's counterparty filter.

#include "client/CustomerGroups.h"

#include <QDialog>

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tvrx {

class TfEditGroups : public QDialog {
    Q_OBJECT
public:
    explicit TfEditGroups(mrl::db::Database db, QWidget *parent = nullptr);

    void LoadGroups();
    void setSelectMode(bool on);
    // MarelCRM's "Редактирование групп": its caption and hints, and closing
    // with changes not saved asks "Сохранить изменения перед выходом?"
    // (Yes saves, No drops them).
    void SetCrmLook();
    void done(int result) override;
    bool SelectMode() const { return m_selectMode; }
    bool Modified() const { return m_tree.modified(); }
    bool Saved() const { return m_saved; }
    int ChosenId = 0;
    QString ChosenName;
    int ResultCode = TGroupFilterChoice::kCancelled;

    // Commands (edit mode).
    void AddGroup();
    void RenameGroup();
    void DeleteGroup();
    void RefreshGroups();
    bool SaveGroups();
    // Drops Group on Target (null: the root or the empty area); Before: a
    // drop on the indentation in front of that item.
    void DropGroup(TFolder *group, TFolder *target, TFolder *before = nullptr);
    // Selection mode: "Отобрать" and its menu's fixed choices.
    void SelectGroup();
    void SelectFixed(int id);

    QTreeWidget *tree() const { return m_view; }
    TFolder *selectedFolder() const;
    void selectFolder(const TFolder *folder);
    TCustomerGroupTree &groups() { return m_tree; }

private:
    void rebuild(const TFolder *keep);
    void addItems(QTreeWidgetItem *parent, const std::vector<TFolder *> &folders);

    mrl::db::Database m_db;
    TCustomerGroupTree m_tree;
    bool m_selectMode = false;
    bool m_saved = false;
    bool m_askOnClose = false;
    QTreeWidget *m_view = nullptr;
    QTreeWidgetItem *m_root = nullptr;
    QWidget *m_toolBar = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_cncl = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace tvrx
