#pragma once
// TFRMenuRightsForm "Права на пункт меню": grants and denies one report
// menu item of the catalogue to each holder of rights (the security groups
// that are roles of the database, or the program's users). Each command
// writes at once; a failed one leaves the line as it was shown.
//
//   ShowMenuItemRights(edit, item, "Учетные цены товаров");

#include "client/ReportCatalogueEdit.h"

#include <QDialog>

class QAction;
class QLabel;
class QTreeWidget;

namespace tvrx {

class TFRMenuRightsForm : public QDialog {
    Q_OBJECT

public:
    TFRMenuRightsForm(TReportCatalogueEdit &edit, int item, const QString &caption, QWidget *parent = nullptr);

    void LoadHolders();
    void EnableItemClick();
    void DisableItemClick();

    QTreeWidget *GroupListView() const { return m_list; }
    QAction *EnableItem() const { return m_enable; }
    QAction *DisableItem() const { return m_disable; }
    QLabel *MenuLabel() const { return m_label; }

private:
    void setDenied(bool denied);
    void showState(int row, bool denied);
    void updateCommands();
    TReportCatalogueEdit &m_edit;
    int m_item = 0;
    QLabel *m_label = nullptr;
    QTreeWidget *m_list = nullptr;
    QAction *m_enable = nullptr;
    QAction *m_disable = nullptr;
};

void ShowMenuItemRights(TReportCatalogueEdit &edit, int item, const QString &caption);

} // namespace tvrx
