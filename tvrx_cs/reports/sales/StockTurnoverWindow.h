#pragma once
// "Анализ запасов": per article what it earned against the stock it tied
// up over the filter's period (model/StockTurnover.h), in a grouping grid
// by goods group with sums and averages in the group rows and the footer;
// a column header dragged onto the group panel regroups it.
// The filter is read at each build; the window does not follow it itself.

#include "clientui/MarelChild.h"

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TdxDBGridEx;
class TGridGroupPanel;

class TManageZapasRep : public TMarelSave {
    Q_OBJECT

public:
    explicit TManageZapasRep(QWidget *parent = nullptr);
    ~TManageZapasRep() override;

    // Rebuilds; a database error is shown and the grid keeps no rows.
    void BuildReport();
    // "Печать": the grid as shown written to a workbook and opened; the file.
    QString ExportReport(bool collapsedToo = false);

    TdxDBGridEx *grid() const { return m_grid; }
    mrl::data::DataSet &table() const { return *m_table; }
    QRadioButton *byPaymentButton() const { return m_byPayment; }
    QLineEdit *excludedKindEdit() const { return m_excluded; }
    QLabel *staleLabel() const { return m_stale; }
    // The items of "Группы и подгруппы", NGROUP_TVR to NGROUP_TV6.
    QAction *groupItem(int level) const { return m_levels[level]; }
    // The columns that group the grid, in their order: the group levels
    // in menu order at first, then as the user drags them.
    QStringList groupColumns() const { return m_groupFields; }
    TGridGroupPanel *groupPanel() const { return m_groupPanel; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyLevels();

    TdxDBGridEx *m_grid = nullptr;
    QRadioButton *m_byShipment = nullptr;
    QRadioButton *m_byPayment = nullptr;
    QLineEdit *m_excluded = nullptr;
    QLabel *m_stale = nullptr;
    QAction *m_levels[6] = {};
    TGridGroupPanel *m_groupPanel = nullptr;
    QStringList m_groupFields; // field names in lower case
    std::unique_ptr<mrl::data::DataSet> m_table;
    bool m_built = false;
    bool m_summaries = false; // the grid's summaries are set once
};

void RegisterStockTurnoverWindow();

} // namespace tvrx
