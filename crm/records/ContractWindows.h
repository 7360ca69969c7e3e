#pragma once
// The contract windows: the register of all contracts ("Договоры",
// TfDogovors) and the window of one contract ("Этапы договора",
// TfDogovorDetail) with its header, its stages and, for the current stage,
// the pages "Оплаты", "События" and "Товары". Contracts and stages are
// written through their data sets, so the server decides what a user may
// change; the editors, the goods intake and printing come with their own
// windows.

#include "crm/records/model/ContractRegisters.h"
#include "crm/records/model/StageRecords.h"
#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTabWidget;

namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TfDogovors : public QWidget {
    Q_OBJECT

public:
    explicit TfDogovors(TCrmSession &session, QWidget *parent = nullptr);
    ~TfDogovors() override;
    TContractRegister &Register() { return *m_register; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    // "Этапы": the current contract's window.
    std::function<void(int contractId)> OnShowContract;
    void ShowStages();
    // "Удаление" after "Удалить договор?".
    void DeleteCurrent();
    // "К организации": page 4 of the organisations window, on this contract.
    void GoToOrganization();
    QString ExportToExcel();

private:
    void refresh();
    TCrmSession &m_session;
    std::unique_ptr<TContractRegister> m_register;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_sortLabel = nullptr;
    QLabel *m_countLabel = nullptr;
};

class TfDogovorDetail : public QWidget {
    Q_OBJECT

public:
    explicit TfDogovorDetail(TCrmSession &session, QWidget *parent = nullptr);
    ~TfDogovorDetail() override;

    // Shows contract Id; refused with the Part's words while a stage or a
    // page row is being edited (false).
    bool LoadContract(int id);
    TQueryDogovors &Contract() { return *m_contract; }
    TQueryStage &Stages() { return *m_stages; }
    // The rows of page 0 (payments), 1 (events), 2 (goods).
    mrl::data::SqlDataSet &Page(int page) { return *m_pages[page]; }
    QTabWidget *Pages() const { return m_tabs; }
    QString HeaderText(const QString &column) const;
    // "Удаление этапа ..." after "Удалить этап?".
    void DeleteStage();
    QString ExportStages();

private:
    void reloadStages();
    void reopenPages();
    void fillHeader();
    TCrmSession &m_session;
    std::unique_ptr<TQueryDogovors> m_contract;
    std::unique_ptr<TQueryStage> m_stages;
    std::unique_ptr<mrl::data::SqlDataSet> m_pages[3];
    mrl::ui::DataGrid *m_stageGrid = nullptr;
    mrl::ui::DataGrid *m_pageGrids[3] = {};
    QTabWidget *m_tabs = nullptr;
    QHash<QString, QLabel *> m_header;
    QLabel *m_status = nullptr;
    QLabel *m_countLabel = nullptr;
    int m_contractId = 0;
};

} // namespace crm
