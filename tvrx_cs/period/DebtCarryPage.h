#pragma once
// Page 1 of period closing, "Отчет о передаче долгов и переплат": the debt
// table of the settlement report in a grid, the "Долги" and "Переплаты"
// choices, and the carry of the debts (OkBtn "Перенести долги") and of the
// summed bonus points (BallTxBtn) into the new period's warehouse.

#include "tvrx_cs/period/model/PeriodDebts.h"

#include "platform/data/DataSet.h"

#include <QWidget>

#include <memory>

class QCheckBox;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class IFilterMenu;
class TDM_Dolg2Doc;

class TDebtCarryPage : public QWidget {
    Q_OBJECT
public:
    explicit TDebtCarryPage(QWidget *parent = nullptr);
    ~TDebtCarryPage() override;

    // The settlement report under the main window's filter, over Db.
    static TOrgReportRequest SessionReportRequest(mrl::db::Database db);

    // MakeDebtReport with its questions (Run.prompts); true when a table
    // was built and shown.
    bool MakeDebtReport(TPeriodClosing &run, const TOrgReportRequest &request);
    bool HasReport() const { return m_built; }
    const TOrgReport &Report() const { return m_report; }

    // "Перенести долги" with its questions; true when the carry went
    // through. LastFilterDate: the main window's date filter's last day.
    bool CarryDebts(TPeriodClosing &run, TDM_Dolg2Doc &module, const IFilterMenu &menu, const QDate &lastFilterDate);
    // "Передать суммарные баллы" with its question; true when carried.
    static bool CarryPoints(TPeriodClosing &run, TDM_Dolg2Doc &module, const QString &dateText);

    mrl::ui::DataGrid *Grid = nullptr;
    QCheckBox *CheckBoxDolg = nullptr;     // "Долги"
    QCheckBox *CheckBoxPereplat = nullptr; // "Переплаты"

private:
    mrl::data::DataSet m_table; // "tmporgot"
    TOrgReport m_report;
    bool m_built = false;
    std::unique_ptr<IFilterMenu> m_menu;
};

} // namespace tvrx
