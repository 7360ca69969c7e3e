#pragma once
// "3.1.Мини-отчеты по платежам": the parameter dialog (sums, groupings,
// the date mode) and the window over the grouping grid with the tabs
// "Все", "Приход", "Расход", the saved parameter sets and the spreadsheet
// export (model/PaymentMiniReport.h).

#include "clientui/MarelChild.h"
#include "tvrx_cs/reports/model/PaymentMiniReport.h"

#include <QDialog>

#include <array>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QMenu;
class QPushButton;
class QTabBar;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TdxDBGridEx;

class TMiniPlatParamsForm : public QDialog {
    Q_OBJECT

public:
    explicit TMiniPlatParamsForm(QWidget *parent = nullptr);
    void setParams(const TMiniPlatParams &params);
    TMiniPlatParams params() const;
    QCheckBox *box(MiniPlatField field) const { return m_boxes[field]; }
    QButtonGroup *dateModes() const { return m_dateModes; }
    QPushButton *okButton() const { return m_ok; }

private:
    void recheck();
    std::array<QCheckBox *, MiniPlatFieldCount> m_boxes{};
    QButtonGroup *m_dateModes = nullptr;
    QPushButton *m_ok = nullptr;
};

// The dialog filled from Params; on OK Params takes its choice.
bool EditMiniPlatParams(TMiniPlatParams &params, QWidget *parent = nullptr);

class TMiniRepPlatForm : public TMarelSave {
    Q_OBJECT

public:
    explicit TMiniRepPlatForm(QWidget *parent = nullptr);
    ~TMiniRepPlatForm() override;

    // Rebuilds for the tab; a refusal or a database error leaves the rows shown.
    void BuildReport();
    // "Печать": needs "EXCEL_ZAGRUZ"; returns the file written (empty on a refusal).
    QString ExportReport();
    // The parameter dialog, then the report on OK.
    void EditParams();
    // The grid's "Печать таблицы": the rows through the grid print (preview, printer, PDF).
    void PrintTable();
    // "Добавить...": asks for a name and saves the parameters under it.
    void SaveParamsAsNew();

    TMiniPlatParams &params() { return m_params; }
    QTabBar *tabs() const { return m_tabs; }
    TdxDBGridEx *grid() const { return m_grid; }
    mrl::data::DataSet &table() const { return *m_table; }
    QMenu *formMenu() const { return m_menu; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillFormMenu();

    QString m_designCaption;
    TMiniPlatParams m_params;
    QTabBar *m_tabs = nullptr;
    TdxDBGridEx *m_grid = nullptr;
    mrl::ui::DataGrid *m_printGrid = nullptr; // the flat table the print reads
    QMenu *m_menu = nullptr;
    QMenu *m_saveMenu = nullptr, *m_loadMenu = nullptr;
    std::unique_ptr<mrl::data::DataSet> m_table;
    bool m_started = false;
};

} // namespace tvrx
