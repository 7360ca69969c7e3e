#pragma once
// "Реестры документов": the goods documents of the chosen warehouses that
// pass the global filter, one tab per kind, live or archived, with the
// lines of the current document, the totals and the notice of changes made
// on other workstations.

#include "clientui/MarelChild.h"
#include "tvrx_cs/registers/RegisterList.h"
#include "tvrx_cs/registers/model/DocRegister.h"
#include "tvrx_cs/shell/FilterCommands.h"

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QMenu;
class QComboBox;
class QLabel;
class QTabBar;
class QToolButton;
class QGroupBox;
class QPlainTextEdit;
class QSplitter;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

struct TRegisterView;

class TForm100 : public TMarelSave, public IFilteredWindow {
    Q_OBJECT
public:
    // Db and Inputs default to the session's; Allowed to its rights.
    explicit TForm100(mrl::db::Database db = {}, std::function<TDocFilterInputs()> inputs = {},
                      TRightCheck allowed = {}, QWidget *parent = nullptr);
    ~TForm100() override;

    // Rebuilds and reopens Page (-1 the current one). False when building or
    // opening failed (the error was shown); the previous list stays.
    bool ReopenRegister(int page = -1);
    // The main window's filter changed (its template filter too).
    void RefreshForFilter() override { ReopenRegister(); }
    void RefreshChanges() override;
    // The placement, then the tab and the sort for the next opening.
    void SaveSettings() override;

    int currentPage() const;
    bool archiveMode() const;
    TDocFilterInputs filterInputs() const { return m_inputs(); }
    // The window's rights check (the session's, or the one it was given).
    bool allowed(const QString &code) const { return m_allowed(code); }
    mrl::db::Database database() const { return m_model->database(); }
    const TDocRegisterModel &registerModel() const { return *m_model; }
    QTabBar *tabs() const { return m_tabs; }
    QComboBox *sortBox() const { return m_sort; }
    mrl::ui::DataGrid *list() const { return m_list; }
    mrl::data::DataSet &listData() { return m_rows.dataSet(); }
    mrl::ui::DataGrid *linesPane() const { return m_lines; }
    // The payment panes' grids, made when first shown or asked for.
    mrl::ui::DataGrid *paymentsPane();
    mrl::ui::DataGrid *paidGoodsPane();
    QLabel *changePanel() const { return m_change; }
    QLabel *totalsPanel() const { return m_status; }
    QLabel *linePanel(int i) const { return m_linePanels[i]; }
    QLabel *salaryPanel() const { return m_salary; }
    // The settings menu "PopupMenuUstan", its items made when it is first
    // asked for or shown.
    QMenu *settingsMenu() const;
    // An item of the settings menu or of the register menu "PopupMenuReestr"
    // by component name.
    QAction *menuItem(const QString &name) const;
    QTabBar *accountedStrip() const { return m_accounted; }
    TDocRegisterModel &model() { return *m_model; }
    QCheckBox *archiveBox() const { return m_archive; }
    QToolButton *archiveButton() const { return m_archiveButton; }
    // "Настройка формы реестра": the form menu for a user with "ZAKRYTFORM".
    void ShowFormMenu();
    // The row under the cursor; null on an empty list.
    const TRegisterListRow *currentRow();

    // The grid layouts under their names + Suffix ("0" the current one, "1"
    // and "2" the templates, "3" the one the goods journal reads).
    void SaveGridLayouts(const QString &suffix);
    void RestoreGridLayouts(const QString &suffix);

protected:
    void showEvent(QShowEvent *event) override;
    // The template filter ends with the window.
    void closeEvent(QCloseEvent *event) override;

private:
    void changeTab(int page);
    // The quick strip "TabSet1": the accounted tabs, or the templates of
    // Page ("Показывать быстрый отбор по Шаблонам док-ов."), and its choice.
    void fillAccountedTabs();
    void fillTemplateTabs(int page);
    void deleteTemplateTabs();
    void changeStripTab(int index);
    void changeSort(int index);
    void toggleArchive(bool on);
    void fillList();
    void showLines();
    // The chart of the listed documents.
    void showChart();
    void buildSettingsMenu();
    // The switches of the settings menu (its checkable items) are kept by
    // the window and shown by the items once the menu is made: most
    // openings never show it. Item is a component name of that menu.
    bool switchOn(const char *item) const;
    void setSwitch(const char *item, bool on);
    // The settings items' enabled and visible states that follow the rights.
    void showAllowedSettings();
    void updateLineTotals();
    void askContract();
    void askTextFilter(const QString &caption, const QString &prompt, QString &filter, QString &last,
                       const char *item);
    void askPaymentDates();
    void askNumber();
    void buildRegisterMenu();
    void buildLayoutItems();
    void applyView(const TRegisterView &view);
    void showPanels();
    void alignLines();
    void showCaptions(int page);
    void drawExtraTotals();
    void drawSalary();
    void fillCurrencies();
    void makeCurrencyBoxEditable();
    void openLines();
    void openPaymentPanes();
    void buildPaymentPanes();
    void showNote();
    void hideForbiddenColumns();
    void chooseColumns(mrl::ui::DataGrid *grid, bool reopen);
    void autoSave();
    void orderBy(const QString &column);
    void setSort(int order);
    bool canSeePrices() const;

    std::unique_ptr<TDocRegisterModel> m_model;
    TRegisterList m_rows;
    TRegisterRowDelegate *m_colours = nullptr;
    TRightCheck m_allowed;
    std::function<TDocFilterInputs()> m_inputs;
    QTabBar *m_tabs = nullptr;
    QComboBox *m_sort = nullptr;
    QCheckBox *m_archive = nullptr;
    QToolButton *m_archiveButton = nullptr; // "ButtonDopR"
    int m_tmpInterface = 0;
    mrl::ui::DataGrid *m_list = nullptr;
    QGroupBox *m_linesBox = nullptr;
    mrl::ui::DataGrid *m_lines = nullptr;
    mrl::data::SqlDataSet *m_linesSet = nullptr;
    QSplitter *m_split = nullptr;
    QWidget *m_payPanel = nullptr; // "Panelplat"
    mrl::ui::DataGrid *m_payments = nullptr;
    mrl::ui::DataGrid *m_paidGoods = nullptr;
    mrl::data::SqlDataSet *m_paySet = nullptr, *m_paidSet = nullptr;
    QPlainTextEdit *m_note = nullptr; // "DBPrimech"
    QLabel *m_change = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_retail = nullptr;   // "PanelRozn"
    QWidget *m_currency = nullptr; // "PanelValut"
    QComboBox *m_currencyBox = nullptr;
    QLabel *m_currencyText = nullptr;
    QLabel *m_volume = nullptr;
    QLabel *m_discount = nullptr;
    QLabel *m_salary = nullptr; // "Сумма руб.-зарплата"
    QLabel *m_linePanels[4] = {};
    QMenu *m_settings = nullptr;
    bool m_settingsBuilt = false;
    std::vector<bool> m_switches;
    // Asked while the window is built, for the settings menu made later.
    bool m_templatesExist = false, m_drawExists = false;
    QMenu *m_register = nullptr; // "PopupMenuReestr"
    QString m_totalsCurrency = QStringLiteral("USD");
    QTabBar *m_accounted = nullptr; // "TabSet1"; a template tab's data is its tag
    QString m_lastContract, m_lastWhoCorr, m_lastAccount;
    QString m_orderColumn;
    bool m_orderDescending = false;
    int m_page = 0;
    bool m_firstShowPending = true;
    bool m_switching = false;
};

// The register open now; null when there is none.
TForm100 *DocRegisterWindow();
// The global filter of the main window, the login's warehouses and rights,
// for a statement on Db (the reports that take the register's documents).
TDocFilterInputs SessionDocFilterInputs(const mrl::db::Database &db);
// Makes "TForm100" known to the main window (window table entry 1).
void RegisterDocRegisterWindow();

} // namespace tvrx
