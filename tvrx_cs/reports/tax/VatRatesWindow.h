#pragma once
// The window of sales and payments by VAT rate over the rate model: the
// kind box and the two switches rebuild the report, "Печать" prints the
// grid, "Форма" chooses, saves and resets its columns. Every call opens a
// window of its own.
//
//   ShowSalesByVatRateReport();   // kind 0, shown in the main window

#include "tvrx_cs/reports/model/VatRates.h"

#include "clientui/MarelChild.h"

#include "platform/db/Database.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QMenu;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFmKoraNDS : public TMarelSave {
    Q_OBJECT

public:
    TFmKoraNDS(mrl::db::Database db, std::function<TVatRateInputs()> inputs, QWidget *parent = nullptr);
    ~TFmKoraNDS() override;

    // Builds the report for the kind and switches shown (errors shown).
    void OpenSQL();
    void setKind(int kind);

    mrl::data::DataSet &table() const { return *m_table; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    // The print's header lines.
    QStringList printHeader() const;
    // "Перейти к стандартной форме таблицы".
    void standardForm();

    // The latest window opened, until it goes.
    static TFmKoraNDS *current();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void kindChanged();
    void fill(const TVatRateReport &report);

    mrl::db::Database m_db;
    std::function<TVatRateInputs()> m_inputs;
    QComboBox *m_kind = nullptr;
    QCheckBox *m_returns = nullptr, *m_prepayments = nullptr;
    QMenu *m_form = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    std::unique_ptr<mrl::data::DataSet> m_table;
};

// Opens a new window over the session (the main menu's NKoraNDS).
void ShowSalesByVatRateReport();

// "ShowSalesByVatRateReport" for the main menu.
void RegisterVatRatesWindow();

} // namespace tvrx
