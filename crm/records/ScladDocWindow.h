#pragma once
// The warehouse documents of an organisation's contracts (TfScladDoc):
// its contracts, the current one's stages, the documents tied to it by
// type tab with their lines, the documents' totals and what of the
// contract has been shipped in its currency. With a receiver the lines are
// handed over one ("Выбрать") or all ("Выбрать все") at a time; without one
// it only shows. And the goods rows of the organisation's contracts
// (TfTvrFromOtherDogovor), handed over one at a time.

#include "crm/records/model/GoodsIntake.h"
#include "crm/records/model/ContractRecords.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabBar;

namespace mrl::ui {
class DataGrid;
}
namespace tvrx {
class TVarList;
}

namespace crm {

class TKeptGridLayout;
class TDetailFilters;
class TQueryStage;

using TScladLineReceiver = std::function<void(const TScladTvrExchange &)>;
using TContractGoodsReceiver = std::function<void(const TDogovorTvrExchange &)>;

class TfScladDoc : public QDialog {
    Q_OBJECT

public:
    TfScladDoc(TCrmSession &session, const QString &orgCode, const QString &orgName, TScladLineReceiver receiver,
               QWidget *parent = nullptr);
    ~TfScladDoc() override;

    TQueryDogovors &Contracts() { return *m_contracts; }
    mrl::data::SqlDataSet &Documents() { return *m_docs; }
    mrl::data::SqlDataSet &Lines() { return *m_lines; }
    // Tab 0 "Все" ... 4 "Сборка".
    void SetTab(int tab);
    // The contracts ordered by column Field (kept when it is no column of
    // them), under the own-records restriction of the filters.
    void LoadContracts(const QString &field);
    QString DocSumsText() const;
    QString ShippedText() const;
    QString RestText() const;
    QPushButton *SelectButton() const { return m_select; }
    QPushButton *SelectAllButton() const { return m_selectAll; }
    // "Выбрать", "Выбрать все".
    void Select();
    void SelectAll();

private:
    void contractChanged();
    void reopenDocs();
    void reopenLines();
    void showDocSums();
    void showShippedSum();

    TCrmSession &m_session;
    QString m_org;
    TScladLineReceiver m_receiver;
    std::unique_ptr<TQueryDogovors> m_contracts;
    std::unique_ptr<TQueryStage> m_stages;
    std::unique_ptr<mrl::data::SqlDataSet> m_docs;
    std::unique_ptr<mrl::data::SqlDataSet> m_lines;
    // Shipped sum per contract row; -1: not computed yet.
    QList<double> m_shipped;
    QString m_sortField = QStringLiteral("DG_DATE");
    int m_tab = 0;
    mrl::ui::DataGrid *m_contractGrid = nullptr, *m_stageGrid = nullptr, *m_docGrid = nullptr, *m_lineGrid = nullptr;
    QTabBar *m_tabs = nullptr;
    QLabel *m_sortLabel = nullptr, *m_sumRub = nullptr, *m_sumVal = nullptr, *m_shippedLabel = nullptr, *m_restLabel = nullptr;
    QPushButton *m_select = nullptr, *m_selectAll = nullptr;
    // The four grids' layouts: contracts, stages, documents, lines.
    std::unique_ptr<TKeptGridLayout> m_layouts[4];
    // The own-records restriction of the filters ("SecUser").
    std::unique_ptr<TDetailFilters> m_vars;
    int m_varsHandler = 0;
};

// Shows the warehouse documents of organisation Code modally; a null
// Receiver only shows them ("Просмотр складских документов").
void ShowScladDocs(TCrmSession &session, const QString &orgCode, const QString &orgName, TScladLineReceiver receiver,
                   QWidget *parent = nullptr);

class TfTvrFromOtherDogovor : public QDialog {
    Q_OBJECT

public:
    TfTvrFromOtherDogovor(TCrmSession &session, const QString &orgCode, const QString &orgName, TContractGoodsReceiver receiver,
                          QWidget *parent = nullptr);
    ~TfTvrFromOtherDogovor() override;
    mrl::data::SqlDataSet &Goods() { return *m_goods; }
    // "Выбрать" (a double click on the goods too).
    void Select();

private:
    TContractGoodsReceiver m_receiver;
    std::unique_ptr<mrl::data::SqlDataSet> m_goods;
    mrl::ui::DataGrid *m_grid = nullptr;
};

void SelectGoodsFromContracts(TCrmSession &session, const QString &orgCode, const QString &orgName,
                              TContractGoodsReceiver receiver, QWidget *parent = nullptr);

} // namespace crm
