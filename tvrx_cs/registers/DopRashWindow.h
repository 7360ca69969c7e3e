#pragma once
// "Накладные Дополнительных расходов": the additional-expense invoices tied
// to the register's current document (SCL_LINK), in a window that stays on
// top and follows the current document.
//
//   ShowDopRashWindow(register, db, [] { return DocRegisterState().CurrentRegisterDocId; });
//   DopRashWindow()->Follow();   // after the register's row changed

#include "platform/db/Database.h"

#include <QWidget>

#include <functional>

class QAction;
class QStatusBar;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFrmDopRash : public QWidget {
    Q_OBJECT
public:
    TFrmDopRash(mrl::db::Database db, std::function<int()> currentDoc, QWidget *parent = nullptr);
    ~TFrmDopRash() override;

    // Reopens the list for the register's current document.
    void Follow();
    // Opens the grid row's invoice for correction.
    void EditCurrent();

    mrl::data::SqlDataSet &data() { return *m_dop; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    QAction *editAction() const { return m_edit; }
    QStatusBar *statusBar() const { return m_status; }

    // Run when the window goes (the register unchecks its menu item).
    std::function<void()> onDestroyed;

private:
    void rowChanged();
    int currentInvoice() const; // the grid row's UNICUM_NUM, 0 without one

    std::function<int()> m_currentDoc;
    mrl::data::SqlDataSet *m_dop = nullptr; // "Q_dop"
    mrl::ui::DataGrid *m_grid = nullptr;    // "DBGrid1"
    QAction *m_edit = nullptr;              // "ToolButton2"
    QStatusBar *m_status = nullptr;         // "StatusBar1"
};

// The one window: opened when none is, owned by Register.
TFrmDopRash *ShowDopRashWindow(QWidget *registerWindow, mrl::db::Database db, std::function<int()> currentDoc);
void CloseDopRashWindow();
TFrmDopRash *DopRashWindow();

} // namespace tvrx
