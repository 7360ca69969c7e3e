#pragma once
// "Список сохранёных мини-отчётов" (TFrmMini): the saved mini-reports by
// name, renamed in place and deleted after a question. A name another
// saved mini-report has is refused by the database and said so.

#include "platform/db/Database.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFrmMini : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMini(mrl::db::Database db, QWidget *parent = nullptr);
    ~TFrmMini() override;

    mrl::data::SqlDataSet *query() const { return m_query.get(); }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    QPushButton *BtnEdit = nullptr, *BtnDel = nullptr, *BtnSave = nullptr, *BitBtn1 = nullptr;

    // Posts a pending rename; false when the database refused it (said so).
    bool postEdit();
    // Asks "Удалить шаблон %s мини-отчёта" and deletes on Yes.
    void deleteCurrent();

protected:
    void done(int result) override;

private:
    mrl::db::Database m_db;
    std::unique_ptr<mrl::data::SqlDataSet> m_query;
    mrl::ui::DataGrid *m_grid = nullptr;
};

// Shows the list modally.
void ShowMiniReportList(mrl::db::Database db, QWidget *parent = nullptr);

} // namespace tvrx
