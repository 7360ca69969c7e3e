#pragma once
// "Производственный отчет" (the finished goods made by assemblies, each with
// its components against the kits' norm) and "Движение материалов в составе
// готовых изделий" (model/ProductionReports.h). Both read the global filter
// when shown and export their grids to a workbook; they do not follow later
// filter changes.

#include "clientui/MarelChild.h"

#include <memory>

class QHBoxLayout;
class QPushButton;
class QTableView;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

// What both windows share: built when first shown and on "Обновление
// отчета", "Печать" offering the grid print menu (its spreadsheet item, and
// the spreadsheet print method, run the window's own workbook export),
// "Выход" closing.
class TProductionWindow : public TMarelSave {
    Q_OBJECT

public:
    using TMarelSave::TMarelSave;
    QPushButton *printButton() const { return m_print; }
    // Reads the filter and fills the lists; errors shown, the lists left empty.
    virtual void Build() = 0;
    virtual void Export() = 0;
    // "Печать".
    void Print();

protected:
    // The grid that prints and previews, filled for the print.
    virtual QTableView *printGrid() = 0;
    // The panel with "Печать" and "Выход" (Exit first when ExitFirst).
    QHBoxLayout *buttonPanel(QWidget *body, bool exitFirst);
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_print = nullptr;
    bool m_built = false;
};

class Tproduce_otc_ : public TProductionWindow {
    Q_OBJECT

public:
    explicit Tproduce_otc_(QWidget *parent = nullptr);
    ~Tproduce_otc_() override;

    mrl::data::DataSet &goods() const { return *m_goods; }
    mrl::data::DataSet &components() const { return *m_components; }
    void Build() override;
    // Each finished good followed by its components, in a workbook.
    void Export() override;

protected:
    // Each finished good followed by its components, as the workbook has them.
    QTableView *printGrid() override;

private:
    std::unique_ptr<mrl::data::DataSet> m_goods, m_components, m_printRows;
    mrl::ui::DataGrid *m_upper = nullptr, *m_lower = nullptr, *m_printGrid = nullptr;
};

class Tmaterial_move_ : public TProductionWindow {
    Q_OBJECT

public:
    explicit Tmaterial_move_(QWidget *parent = nullptr);
    ~Tmaterial_move_() override;

    mrl::data::DataSet &materials() const { return *m_materials; }
    void Build() override;
    void Export() override;

protected:
    QTableView *printGrid() override;

private:
    std::unique_ptr<mrl::data::DataSet> m_materials;
    mrl::ui::DataGrid *m_grid = nullptr;
};

void RegisterProductionWindows();

} // namespace tvrx
