#pragma once
// "Переименование колонок": the tables of the display-name map with their
// fields; a node's name is taken when the selection leaves it, so committed
// names work in the running program at once and are stored by "Сохранить".

#include "orders/frame/model/FieldNames.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace orders {

class TRenameColumns : public QDialog {
    Q_OBJECT

public:
    // Save stores the map; a failure raises and keeps the window open.
    TRenameColumns(TDataTableFieldMap &map, std::function<void(const TDataTableFieldMap &)> save,
                   QWidget *parent = nullptr);

    QTreeWidget *Tree() const { return m_tree; }
    QLineEdit *NameEdit() const { return m_name; }
    QGroupBox *Box() const { return m_box; }
    void Save();

private:
    void show(QTreeWidgetItem *node);
    void commit(QTreeWidgetItem *node);

    TDataTableFieldMap &m_map;
    std::function<void(const TDataTableFieldMap &)> m_save;
    QTreeWidget *m_tree;
    QGroupBox *m_box;
    QLineEdit *m_name;
};

// The program's map in the window, stored on Db.
void ShowRenameColumns(mrl::db::Database db, QWidget *parent);

} // namespace orders
