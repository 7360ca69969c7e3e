#pragma once
// The income and expense book's dialog over the book model: "Формировать"
// builds the book of the kind the boxes choose for the global filter's
// year, the two pages show the rows and the summary, "В Excel" prints or
// exports the page shown.
//
//   TFormSetOtchet dialog(db, inputs, main);   // modal, freed by its caller
//   ExecModal(dialog);

#include "tvrx_cs/reports/model/IncomeBook.h"

#include "clientui/MarelChild.h"

#include "platform/db/Database.h"

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFormSetOtchet : public TMarelSaveDialog {
    Q_OBJECT

public:
    TFormSetOtchet(mrl::db::Database db, std::function<TIncomeBookInputs()> inputs, QWidget *parent = nullptr);
    ~TFormSetOtchet() override;

    mrl::data::DataSet &bookTable() const { return *m_book; }
    mrl::data::DataSet &summaryTable() const { return *m_summary; }

    // "Формировать": the book of the chosen kind (errors shown).
    void ButFormirovatClickFin();
    // "В Excel": the print or export of the page shown.
    void ButSaveExcelClick();

private:
    void showBook(const TIncomeBook &book);

    mrl::db::Database m_db;
    std::function<TIncomeBookInputs()> m_inputs;
    QCheckBox *m_sixPercent = nullptr, *m_storno = nullptr;
    QTabWidget *m_pages = nullptr;
    mrl::ui::DataGrid *m_bookGrid = nullptr, *m_summaryGrid = nullptr;
    std::unique_ptr<mrl::data::DataSet> m_book, m_summary;
};

// "TFormSetOtchet" for the main menu: the dialog over the session, modal.
void RegisterIncomeBookDialog();

} // namespace tvrx
