#pragma once
// The window "Настройки": the company's add-in parameters in a grid, the
// allowed values of the current list parameter beside it; "Установить"
// stores the chosen one, a typed parameter is edited in the grid.

#include "client/AddInParameters.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFormNastr : public QDialog {
    Q_OBJECT

public:
    explicit TFormNastr(mrl::db::Database db, QWidget *parent = nullptr);

    TAddInParameters &Parameters() { return m_params; }
    mrl::ui::DataGrid *DBGridParametrs = nullptr;
    QTableWidget *ChoiceGrid = nullptr;
    QPushButton *SetButton = nullptr;

    // Stores the selected row of the choice grid.
    void SetClick();

private:
    void currentChanged();

    TAddInParameters m_params;
};

// Shows "Настройки" modally over Db.
void ShowAddInParameters(mrl::db::Database db, QWidget *parent);

} // namespace tvrx
