#pragma once
// The window of the operation-kind filter TFrmVidOper ("Типы операций"):
// the list of operation kinds the global filter includes or excludes, kept
// in section VodOprList of variraze.ini.

#include "tvrx_cs/catalogue/model/FilterVidOper.h"

#include <QDialog>

class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tvrx {

class TFrmVidOper : public QDialog {
    Q_OBJECT

public:
    explicit TFrmVidOper(QWidget *parent = nullptr);

    // Fills the list from the settings.
    void Prepare();
    // Writes the list to the settings (refused beyond 41 entries).
    void SaveSelection();
    int ResultCode() const { return m_result; }
    QList<TVidOperItem> Items() const;
    // Adds an entry as "Добавить" does after the value dialog; false (with
    // the message) when the list is full.
    bool AddItem(const TVidOperItem &item);

    QTreeWidget *ListView = nullptr;
    QToolButton *Tb_ins = nullptr, *tb_edit = nullptr, *Tb_del = nullptr, *Tb_checkall = nullptr,
                *Tb_Uncheckall = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr;

private:
    void insertClick();
    void editClick();
    void cancelClick();
    void updateOk();
    QTreeWidgetItem *addRow(const TVidOperItem &item);

    int m_result = 0;
};

// 0 cancelled; 1 OK; -1 "Снять Отбор"; after 1 and -1 the list is saved.
int ChooseVidOpers();

} // namespace tvrx
