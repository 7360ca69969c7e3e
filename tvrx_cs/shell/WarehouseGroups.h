#pragma once
// The warehouse groups list TFrm_group ("Группы складов"), opened by the
// warehouse chooser's "Группы", and the group editor TFrm_Corr ("Добавление
// группы"). An administrator adds, corrects and deletes groups; anyone
// chooses the groups whose warehouses the chooser shows.

#include "tvrx_cs/shell/model/WarehouseGroups.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFrm_group : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_group(TDM_grp &module, QWidget *parent = nullptr);

    mrl::ui::DataGrid *Grid = nullptr;
    QPushButton *BtnChoose = nullptr;  // "Выбрать"
    QPushButton *BtnAdd = nullptr;     // "Добавить"
    QPushButton *BtnCorrect = nullptr; // "Коррекция"
    QPushButton *BtnDelete = nullptr;  // "Удалить"
    QPushButton *BtnAll = nullptr;     // "Все Склады"
    QPushButton *BtnCancel = nullptr;  // "Отказ"

    // The result of "Выбрать": the current group, and the marked groups
    // (with the groups they include) in list order.
    int ChosenId = -1;
    QString ChosenName;
    QStringList ChosenIds;
    QStringList ChosenNames;

    void BtnChooseClick();
    void BtnAddClick();
    void BtnCorrectClick();
    void BtnDeleteClick();
    void MarkRows(const QList<int> &rows);

private:
    void updateButtons();
    void reopen();

    TDM_grp &m_module;
};

class TFrm_Corr : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Corr(TDM_grpcorr &module, QWidget *parent = nullptr);

    // -1: a new group.
    void Load(int groupId);

    QLineEdit *NameBox = nullptr; // "Введите название группы"
    QTabWidget *Pages = nullptr;  // "Склады", "Группы" (without links: the first only)
    QListWidget *Warehouses = nullptr;      // "Склады"
    QListWidget *GroupWarehouses = nullptr; // "Склады группы"
    QListWidget *Groups = nullptr;          // "Группы"
    QListWidget *IncludedGroups = nullptr;  // "Входящие группы"
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

    // ">" ">>" "<" "<<": moves the selected (or all) items of From to To.
    static void MoveItems(QListWidget *from, QListWidget *to, bool all);
    void BtnOkClick();

private:
    bool hasGroupsPage() const { return Groups != nullptr; }

    TDM_grpcorr &m_module;
    int m_groupId = -1;
};

// The chooser's "Группы": true with the chosen group and the groups' ids
// and names when the list closes with "Выбрать".
bool ChooseWarehouseGroups(int &groupId, QStringList &ids, QStringList &names);

} // namespace tvrx
