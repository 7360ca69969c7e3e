#pragma once
// "Взаиморасчеты с орг. ": the settlement history of one organisation
// (model/DebtHistory.h), modal, with its column and layout menus; and the
// entry points that show it or only compute the debt.
//
//   ShowDebtHistory(name, code, false, {}, {}, rub, val, currency, false);  // the window
//   ShowDebtHistoryWithoutDateFilter(name, code, all, parent);            // "Подробно"

#include "tvrx_cs/dialogs/model/DebtHistory.h"

#include "clientui/MarelChild.h"

class QAction;
class QPushButton;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

// The session's warehouses, settings and main-window filter.
TDebtHistoryContext DebtHistorySessionContext();

class TFormDilgHist : public TMarelSaveDialog {
    Q_OBJECT

public:
    // The result of a close by "Показывать платежи-зачеты возвратов": load again.
    static constexpr int ReloadResult = 4;

    explicit TFormDilgHist(QWidget *parent = nullptr);
    ~TFormDilgHist() override;

    // The common loader in window mode (context: the session's by default).
    void LoadHistory(mrl::db::Database db, const TDebtHistoryArgs &args, const TDebtHistoryContext &context);
    // Document mode into this (hidden) instance; the caller reads display().
    void Reload(const QString &orgCode, bool allWarehouses, bool applyMainFilter);

    TDebtHistoryTable &table() { return m_table; }
    mrl::data::DataSet &display() { return m_table.display(); }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    bool showOffsets() const;
    QPushButton *exitButton = nullptr, *printButton = nullptr, *formButton = nullptr, *saveButton = nullptr,
                *graphButton = nullptr;
    QAction *offsetsItem = nullptr; // NZV

    void PrintHistory();
    void SaveSettings() override;
    void done(int result) override;

private:
    QMenu *layoutMenu();

    TDebtHistoryTable m_table;
    mrl::ui::DataGrid *m_grid = nullptr;
    bool m_dateFilter = false;
    QDate m_from, m_to;
};

// ShowDebtHistory: the window over the main window's period, or with
// DebtOnly the debt at the end of Date1 into DebtRub, DebtVal and
// DebtCurrency, no window shown.
void ShowDebtHistory(const QString &name, const QString &orgCode, bool debtOnly, const QDate &date1,
                     const QDate &date2, double &debtRub, double &debtVal, QString &debtCurrency, bool allWarehouses,
                     QWidget *parent = nullptr);
// The window with the main window's date filter off, restored afterwards
// also on failure.
void ShowDebtHistoryWithoutDateFilter(const QString &name, const QString &orgCode, bool allWarehouses,
                                      QWidget *parent = nullptr);
// "ShowDebtHistory" and "ShowDebtHistoryFromJournal" as menu operations.
void RegisterDebtHistory();

} // namespace tvrx
