#pragma once
// The contract windows: the registers of all contracts ("Договоры",
// TfDogovors) and of all stages ("Этапы", TfStage), and the window of one
// contract ("Этапы договора",
// TfDogovorDetail) with its header, its stages and, for the current stage,
// the pages "Оплаты", "События" and "Товары". Contracts and stages are
// written through their data sets, so the server decides what a user may
// change; the editors, the goods intake and printing come with their own
// windows.

#include "crm/records/model/ContractRegisters.h"
#include "crm/records/model/StageDetails.h"
#include "crm/records/model/StageRecords.h"
#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCloseEvent;
class QLabel;
class QTabWidget;
class QToolBar;

namespace mrl::ui {
class DataGrid;
}
namespace tvrx {
class TFieldQuickSearch;
}

namespace crm {

class TContractGoodsTools;

// The print items of the contract window: "Этап(ы)", "Оплату(ы)",
// "Событие(я)", "Товар(ы)".
enum class TContractPrint { Stage, Payment, Event, Goods };

// What the contracts and stages registers share: the grid over the rows
// under the filters, its cells corrected in place (the pick lists filled
// at each rebuild; leaving the grid or closing the window with a row
// changed asks "Сохранить изменения?"), correcting in the editor at a
// double click, deleting (after the register's question when it has one),
// and the jumps to the organisation (page 4 on the contract) and to the
// contract.
class TfContractRegisterBase : public QWidget {
public:
    // The cells of Field picked from the values of Column of Table (a
    // directory of the books in its users' order); WithEmpty puts an empty
    // line first.
    struct TPickList {
        const char *field, *table, *column;
        bool withEmpty = false;
    };
    struct TKind {
        QString section, layoutPrefix, deleteQuestion, contractField, orgField, excelCaption;
        QString printCaption = {}; // the print item of the current row, none when empty
        int helpContext = 0;
        bool searchInPopup = false; // the grid's "Поиск по колонке" also in its pop-up
        QList<TPickList> pickLists = {};
    };
    ~TfContractRegisterBase() override;
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    // The contract window on the current row's contract.
    std::function<void(int contractId)> OnShowContract;
    void ShowContract();
    void DeleteCurrent();
    void GoToOrganization();
    QString ExportToExcel();
    // The print item of the current row; false when nothing was printed.
    virtual bool PrintCurrent() { return false; }
    // "Коррекция ": the editor on the current row.
    virtual void EditCurrent() {}
    // "Упорядочить по полю" on the grid's selected column: the same column
    // again turns the order round; false for a column it cannot sort by.
    bool SortBySelected();

protected:
    TfContractRegisterBase(TCrmSession &session, std::unique_ptr<TFilteredRegister> reg, mrl::data::SqlDataSet &rows,
                           std::function<QString()> caption, TKind kind, QWidget *parent);
    // The tool bar's buttons before "Правка"; then "Правка", "К
    // организации", AfterOrganization's own, the rest, the grid and the
    // first rebuild (the derived window's own first).
    QToolBar *Tools() const { return m_tools; }
    void Start(const std::function<void(QToolBar *)> &afterOrganization = {});
    // The rows again from the server, the current one kept where it can be.
    void Reload(int keepId);
    TCrmSession &Session() const { return m_session; }
    // After each refresh of the grid.
    virtual void afterRefresh() {}
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    // A row being edited: posted or given up after the question.
    void confirmRow();
    bool m_confirming = false;
    TCrmSession &m_session;
    std::unique_ptr<TFilteredRegister> m_register;
    mrl::data::SqlDataSet &m_rows;
    std::function<QString()> m_caption;
    TKind m_kind;
    QToolBar *m_tools = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLabel *m_sortLabel = nullptr;
    QLabel *m_countLabel = nullptr;
};

class TfDogovors : public TfContractRegisterBase {
    Q_OBJECT

public:
    explicit TfDogovors(TCrmSession &session, QWidget *parent = nullptr);
    TContractRegister &Register() { return *m_register; }
    // "Этапы": the current contract's window.
    void ShowStages() { ShowContract(); }
    // "Коррекция ": the contract editor on the current row.
    void EditCurrent() override;
    // "Договор": the current contract with its organisation.
    bool PrintCurrent() override;
    // A cell clicked: the row's first organisation becomes the one whose
    // payment details the "Доп.плат.реквизит" cells offer.
    void SyncPartnerCode();

protected:
    void afterRefresh() override;

private:
    TfDogovors(TCrmSession &session, TContractRegister *reg, QWidget *parent);
    TContractRegister *m_register;
};

class TfStage : public TfContractRegisterBase {
    Q_OBJECT

public:
    explicit TfStage(TCrmSession &session, QWidget *parent = nullptr);
    TStageRegister &Register() { return *m_register; }
    // "Коррекция ": the stage editor on the current stage.
    void EditCurrent() override;
    // "К договору": the contract window on the current stage.
    void GoToContract();
    // "Этап": the current stage with its contract and organisation.
    bool PrintCurrent() override;

protected:
    void afterRefresh() override;

private:
    TfStage(TCrmSession &session, TStageRegister *reg, QWidget *parent);
    TStageRegister *m_register;
};

// Page "Договоры" of the organisations window: the current organisation's
// contracts with the stages of the one chosen; "Добавить" and "Правка" open
// the contract editor (a new contract gets its first stage with
// "nInsertDogovor"), "Этапы" the contract's window, "Удаление" deletes it
// whole after "Удалить договор?".
class TContractsPage : public QWidget {
    Q_OBJECT

public:
    explicit TContractsPage(TCrmSession &session, QWidget *parent = nullptr);
    ~TContractsPage() override;
    void SetOrganization(const QString &code);
    TQueryDogovors &Contracts() { return *m_contracts; }
    TQueryStage &Stages() { return *m_stages; }
    std::function<void(int contractId)> OnShowContract;
    void ShowStages();
    void DeleteCurrent();
    void AddContract();
    // "Создать договор на основании карточки ...": a new contract from the
    // organisation's card (its registration numbers, control date and name;
    // no control date: the end of the current year), in the editor.
    struct TContractCard {
        QVariant regisNumber; // REGIS_USER
        QString extraNumber;  // DOPRG_USER
        QDate controlDate;    // KNTRS_USER
        QString name;         // NAME_USER
    };
    void AddContractFromCard(const TContractCard &card);
    void EditCurrent();
    // The organisations window's options ("nInsertDogovor", ...); none: all off.
    std::function<bool(const QString &key)> Option;
    // The first stage of contract Id just inserted, from the contract's
    // dates, sums and currency (numbered 1 with "nSetStageNum"); a refusal
    // is shown and the contract stays. Gives the stage's id, 0 for none.
    int CreateStageForContract(int id);
    // With "nInsertContactAfterStage": a planned contact of the new stage,
    // in the contact editor.
    void AddContactAfterStage(int stage);
    // A column title clicked: the contracts by that column (false for one
    // that cannot be sorted by, the order kept), newest first with
    // "nSortDetail"; the sort told below the grids.
    bool SortBy(const QString &column);
    // After each sort: the grid column of the contracts sorted by (the
    // window sorts its other lists of the page by the same column index).
    std::function<void(int column)> OnSorted;
    QLabel *Status() const { return m_status; }
    // "Вложения": the current contract's files on their own; enabled while it has any.
    void ShowCurrentAttachments();
    QAction *AttachmentsAction() const { return m_attach; }

private:
    void addContract(const std::function<void(mrl::data::DataSet &)> &fill);
    void reloadStages();
    void reloadAt(int id);
    TCrmSession &m_session;
    std::unique_ptr<TDetailFilters> m_filters;
    QString m_code;
    QString m_sortField = QStringLiteral("DG_DATE");
    QLabel *m_status = nullptr;
    std::unique_ptr<TQueryDogovors> m_contracts;
    std::unique_ptr<TQueryStage> m_stages;
    mrl::ui::DataGrid *m_contractGrid = nullptr;
    mrl::ui::DataGrid *m_stageGrid = nullptr;
    QAction *m_attach = nullptr;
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
    TQueryStageDetail &Payments() { return *m_payments; }
    TQueryStageDetail &Events() { return *m_events; }
    TQueryStageGoods &Goods() { return *m_goods; }
    QTabWidget *Pages() const { return m_tabs; }
    mrl::ui::DataGrid *PageGrid(int page) const { return m_pageGrids[page]; }
    QString HeaderText(const QString &column) const;
    // The field the stages are ordered by: that of the first column.
    QString StageOrder() const;
    // The status line: the page shown and the field its rows are ordered by.
    QString StatusText() const;
    // Whether a stage or a page row is being edited.
    bool Editing() const;
    // "Добавить этап ...", "Коррекция этапа ...", "Удаление этапа ..."
    // (after "Удалить этап?").
    void AddStage();
    void EditStage();
    void DeleteStage();
    // The tool bar of page 0 (payments) or 1 (events): "Добавить",
    // "Правка", "Удалить" (after the page's question), "Сохранить
    // изменения", "Отказаться от сохранения".
    void AddRow(int page);
    void EditRow(int page);
    void DeleteRow(int page);
    void SaveRow(int page);
    void CancelRow(int page);
    // "Перейти к событию" of the current payment; "Перейти к первой оплате
    // по выбранному событию, если она есть". False when nothing was found.
    bool GoToPaymentEvent();
    bool GoToEventPayment();
    // The session's jump: the stage of Ref (its contract loaded first), its
    // page and event; refused while anything is being edited. True when the
    // window should come to the front (a page was asked for).
    bool GoToStage(const TContractStageRef &ref);
    // "Изменить сумму этапа на сумму счетов" and "Установить сумму договора
    // равной сумме этапов".
    void StageSumFromBills();
    void ContractSumFromStages();
    QString ExportStages();
    // A print item: the current stage, or the current row of the page shown
    // ("Нечего печатать." otherwise), with its stage, contract and
    // organisation. False when nothing was printed.
    bool Print(TContractPrint item);
    // The tool bar of "Товары", its "Правка" (or a double click: the goods
    // editor on the current row) and its "Искать в поле".
    TContractGoodsTools *GoodsTools() const { return m_goodsTools; }
    void EditGoods();
    // Whether the stage shown has a goods row of Product.
    bool HoldsProduct(int product) const;
    tvrx::TFieldQuickSearch *GoodsSearch() const { return m_goodsSearch; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *goodsPage();
    void reloadStages();
    void reopenPages();
    void fillHeader();
    void confirmPages();
    // With "nInsertContactAfterStage": a planned contact of the new stage.
    void addContactAfterStage(int stage);
    int currentStage() const;
    bool mayCorrectStage() const;
    TQueryStageDetail &detail(int page) { return page == 0 ? *m_payments : *m_events; }
    TCrmSession &m_session;
    std::unique_ptr<TQueryDogovors> m_contract;
    std::unique_ptr<TQueryStage> m_stages;
    std::unique_ptr<mrl::data::SqlDataSet> m_pages[3];
    TQueryStageDetail *m_payments = nullptr;
    TQueryStageDetail *m_events = nullptr;
    TQueryStageGoods *m_goods = nullptr;
    mrl::ui::DataGrid *m_stageGrid = nullptr;
    mrl::ui::DataGrid *m_pageGrids[3] = {};
    TContractGoodsTools *m_goodsTools = nullptr;
    tvrx::TFieldQuickSearch *m_goodsSearch = nullptr;
    QTabWidget *m_tabs = nullptr;
    QHash<QString, QLabel *> m_header;
    QLabel *m_status = nullptr;
    QLabel *m_countLabel = nullptr;
    int m_contractId = 0;
    int m_shownPage = 0;
    bool m_stageInserting = false;
    bool m_stageInserted = false;
};

} // namespace crm
