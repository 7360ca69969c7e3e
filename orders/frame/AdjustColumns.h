#pragma once
// "Настройка колонок": a grid's columns by caption, in alphabetical order,
// ticked while shown; the selected one's field name and its caption to
// rename. "Ok" applies the captions and visibility to the grid; the order
// of the columns stays and nothing is written (the window stores its
// layout when it goes).

#include "orders/frame/model/ColumnsIni.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace orders {

class TfrmSetupColumns : public QDialog {
    Q_OBJECT

public:
    // List has read its columns already; the dialog edits its items.
    explicit TfrmSetupColumns(TColList &list, QWidget *parent = nullptr);

    QListWidget *Columns = nullptr;
    QLabel *FieldName = nullptr;
    QLineEdit *Caption = nullptr;

private:
    void show(QListWidgetItem *item);
    void commitCaption();

    TColList &m_list;
    QListWidgetItem *m_current = nullptr;
};

// Whether the user confirmed; then the list's columns are applied.
bool EditColumnsLayout(TColList &list, QWidget *parent);

} // namespace orders
