#pragma once
// "Настройка колонок": the columns of a list (columns.ini's kinds) by their
// captions, sorted alphabetically and ticked while visible; "Название"
// renames the selected one. "Ok" applies them all to the list's grid,
// "Отмена" changes nothing; the window stores the layout when it closes.

#include "client/ColumnsIni.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace orders {

class TfrmSetupColumns : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSetupColumns(std::vector<tvrx::TColInfo> columns, QWidget *parent = nullptr);
    const std::vector<tvrx::TColInfo> &Columns() const { return m_columns; }
    QListWidget *List() const { return m_list; }
    QLineEdit *NameEdit() const { return m_name; }
    QLabel *FieldLabel() const { return m_field; }

private:
    void showCurrent();
    // The edited caption into the selected column.
    void takeName();

    std::vector<tvrx::TColInfo> m_columns;
    QListWidget *m_list;
    QLineEdit *m_name;
    QLabel *m_field;
    int m_shown = -1; // the column "Название" shows
};

// The dialog over List's columns as its grid shows them; true when the user
// confirmed (the columns are then applied).
bool EditColumnsLayout(tvrx::TColList &list, QWidget *parent = nullptr);

} // namespace orders
