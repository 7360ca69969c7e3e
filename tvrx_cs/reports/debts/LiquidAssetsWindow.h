#pragma once
// "31.Ликвидные активы": four tabs over one grouping grid, "Наши долги" and
// "Долги организаций" by CRM group, "Материальные остатки" by warehouse
// and goods group, and "Ликвидные активы" comparing the end of the previous
// month with the report date (model/LiquidAssets.h). Rebuilt by "Отчет" and
// on every tab change, never by the global filter.

#include "clientui/MarelChild.h"

#include <memory>

class QCheckBox;
class QTabBar;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TdxDBGridEx;

class TDebtRepForm : public TMarelSave {
    Q_OBJECT

public:
    explicit TDebtRepForm(QWidget *parent = nullptr);
    ~TDebtRepForm() override;

    // Rebuilds the selected tab; a database error is shown and the rows
    // already shown stay.
    void BuildReport();
    // "В Excel": the grid as shown (collapsed groups' rows too unless
    // "Печатать текущей формы" is ticked). Returns the file written.
    QString ExportToExcel();
    // "Печать": the table through the grid print.
    void PrintReport();

    QTabBar *tabs() const { return m_tabs; }
    TdxDBGridEx *grid() const { return m_grid; }
    mrl::data::DataSet &table() const { return *m_table; }
    QCheckBox *asShownBox() const { return m_asShown; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QTabBar *m_tabs = nullptr;
    TdxDBGridEx *m_grid = nullptr;
    mrl::ui::DataGrid *m_printGrid = nullptr; // the flat table the print reads
    QCheckBox *m_asShown = nullptr;
    std::unique_ptr<mrl::data::DataSet> m_table;
    bool m_built = false;
};

} // namespace tvrx
