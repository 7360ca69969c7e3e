#pragma once
// TfrmPropTypes "Типы свойств товаров": the property types of a domain with
// their input masks. A row is written when the user leaves it or closes the
// window; a refused row stays in edit with what the user typed.

#include "tvrx_cs/catalogue/model/PropTypes.h"

#include "clientui/MarelChild.h"

class QTableWidget;

namespace tvrx {

class TfrmPropTypes : public TMarelSave {
    Q_OBJECT

public:
    TfrmPropTypes(int domain, mrl::db::Database db, QWidget *parent = nullptr);

    int Domain() const { return m_list.domain().id; }
    QTableWidget *GridRatios() const { return m_grid; }
    TPropTypeList &Rows() { return m_list; }

    void pmAddClick();
    void pmDelClick();
    void pmMaskClick();
    void pmRefreshClick();
    // Writes the row in edit; false when it was refused (it stays in edit).
    bool PostPendingEdit();
    int EditedRow() const { return m_edited; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fill(int currentCode = -1);
    void showRow(int row);
    void cellEdited(int row, int column);
    void currentMoved(int row, int previousRow);

    mrl::db::Database m_db;
    TPropTypeList m_list;
    QVector<TPropTypeRow> m_rows; // as shown, the edited one with the user's values
    QTableWidget *m_grid = nullptr;
    int m_edited = -1;
    bool m_filling = false;
};

// The article property types in the main window (domain 0).
TfrmPropTypes *ShowPropTypes();

} // namespace tvrx
