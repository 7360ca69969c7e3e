#pragma once
// "Журнал движения товаров": goods movement line by line under the global
// filter, one tab per kind of documents, the goods card of one article with
// its balances, totals below the grid, colours by kind and mark, settings
// kept between runs, and the notices of other workstations' documents.
// The mini-reports, the two reports of tabs 7 and 8 and the commands on
// the lines come through registration points (RegisterJournalView,
// RegisterMenuOperation); until they are there the window says so.

#include "clientui/MarelChild.h"
#include "tvrx_cs/registers/model/JournalSettings.h"
#include "tvrx_cs/registers/model/MovementJournal.h"
#include "tvrx_cs/shell/FilterCommands.h"

#include <QHash>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

class TForm102 : public TMarelSave, public IFilteredWindow {
    Q_OBJECT
public:
    // What the window reads of the session; each defaults to the session's.
    struct Services {
        mrl::db::Database db;
        std::function<TJournalFilterInputs()> inputs;
        std::function<IFilterMenu &()> filterMenu; // the main window's filter items
        std::function<TOtborValues &()> filterValues; // and their values
        std::function<bool(const QString &)> allowed;
        std::function<bool()> showUchPrices;       // "ShowUchPrices"
        std::function<bool(int)> showBalls;        // "ShowBalls<n>"
        std::function<void()> chooseArticle;       // the goods filter dialog "Отбор по товару"
    };

    explicit TForm102(Services services = {}, QWidget *parent = nullptr);
    ~TForm102() override;

    // Rebuilds and reopens the view of Tab (255 the current one). False when
    // the view failed to open (the error was shown); the previous lines stay.
    bool ReopenJournal(int tab = 255);
    void RefreshForFilter() override { ReopenJournal(255); }
    void RefreshChanges() override;
    void WindowStateChanged(int newState) override;
    void AfterChangedSclad() override;
    void SaveSettings() override;
    // "Обновление  таблицы" (Alt+F10).
    void Reload();

    int currentTab() const;
    // Switches to Tab as the tab bar does; false when the switch was refused.
    bool switchTab(int tab);
    QTabBar *tabs() const { return m_tabs; }
    QTabBar *accountedStrip() const { return m_quick; }
    QComboBox *orderBox() const { return m_order; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    mrl::data::SqlDataSet *lines() const { return m_lines.get(); }
    QLabel *statusPanel() const { return m_status; }
    QLabel *totalsLabel(int i) const { return m_labels[i]; }
    QLabel *quantitiesPanel() const { return m_quantities; }
    QLabel *changePanel() const { return m_change; }
    QLabel *recordCount() const { return m_count; }
    // The window's menu items by component name (the view items N49, N62,
    // NKart, NorgOtchet, N64; N30, NUCH, NITOGKOLFAS, Nrecordcount, Nshowdoc...).
    QAction *menuItem(const QString &name) const;
    // An item of another part's menu on this window (the mini-report
    // menu): kept in the settings under its name, checked as they say.
    void addMenuItem(QAction *item);
    const TJournalSettings &settings() const { return m_settings; }
    TJournalSettings &editSettings() { return m_settings; }
    // The filter of the lines now and the quick filter by accounted lines.
    TJournalFilterInputs currentFilterInputs() const { return filterInputs(); }
    TAccountedQuick currentAccountedQuick() const { return accountedMarker(); }
    // The section of the current view's layouts ("Journal", "ListTovar"...).
    QString GetSetupSectionName(int tab = 255) const;
    // Standard column layout of Tab (255 the current one).
    void ApplyStandardLayout(int tab = 255);
    // The look of a grid cell (the drawing delegate asks it).
    TJournalCellLook cellLook(int row, int column, bool focused) const;
    const Services &services() const { return m_services; }
    // "PopupMenuJournal", the grid's and the form's menu.
    QMenu *gridMenu() const { return m_gridMenu; }
    // "Форма": the layouts of the lines (saved, templates 1 to 3, columns, standard).
    QMenu *formMenu() const { return m_formMenu; }
    // The mark button as Tab has it: "Документ" on the settlement tab, else "Отметка";
    // the list commands enabled as ListMode.
    void SetMarkButtonMode(bool listMode, int tab);
    // Run on the lines' statement before it opens (its order may change,
    // not which lines it reads), and after the lines opened.
    std::function<void(TJournalStatement &statement)> onBeforeOpen;
    std::function<void()> onAfterOpen;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildFormMenu();
    // The lines' layout kept under Name; false (the standard one) when it cannot be read.
    bool restoreLinesLayout(const QString &name);
    void rememberLooks();
    // The lines' layout saved under the section name, and as its "0" when saving is automatic.
    void saveLayoutProcedure();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption, bool checkable, bool checked = false);
    void restoreJournalSettings();
    void collectSettings();
    void setViewItem(const char *name);
    bool viewChecked(const char *name) const;
    TJournalFilterInputs filterInputs() const;
    TAccountedQuick accountedMarker() const;
    bool onTabChange(int newTab);
    bool chooseCardArticle();
    bool openLines(int tab);
    // The totals of Tab below the grid: the sums given (added up from the
    // lines read), else the filter's own query.
    void showTotals(int tab, const TJournalTotals *fromLines = nullptr);
    void setTotalsLabels(const TJournalTotals &totals);
    void rebuildFields(const QSet<QString> &fetched);
    QSet<QString> visibleFields() const;
    void hideRestrictedFields();
    void changeOrder(int order);
    void notAvailable();
    void updateRecordCount();

    Services m_services;
    std::unique_ptr<mrl::data::SqlDataSet> m_lines;
    mrl::ui::DataGrid *m_grid = nullptr;
    QTabBar *m_tabs = nullptr;
    QTabBar *m_quick = nullptr; // "TabSet1"
    QComboBox *m_order = nullptr;
    QLabel *m_change = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_labels[4] = {};
    QLabel *m_quantities = nullptr;
    QLabel *m_count = nullptr;
    QMenu *m_reportMenu = nullptr; // "PopupMenuOtchet"
    QMenu *m_gridMenu = nullptr;   // "PopupMenuJournal"
    QMenu *m_formMenu = nullptr;   // "PopupMenuForm"
    QHash<QString, QAction *> m_items; // by lower-case name
    TJournalSettings m_settings;
    // The layout of the journal's fields, by name: label, visibility, tag.
    struct FieldLook {
        QString label;
        bool visible = false;
        int tag = 0;
        int width = 0;
    };
    QHash<QString, FieldLook> m_looks;
    QStringList m_fieldOrder;
    bool m_loadingSettings = true;
    bool m_firstShow = true;
    bool m_miniReportMode = false;
    bool m_cardFromReport = false;
    int m_accountedTab = 0, m_heldAccountedTab = 0;
    bool m_accountedHeld = false;
    int m_pendingTab = 255;
    int m_returnRecNo = -1;
    int m_journalOrder = 0;
    int m_tab = 0;
    bool m_switching = false;
    bool m_hideMoney = false;
    bool m_minimized = false;
    int m_layoutTab = 0; // the tab the field layout is for
};

// The journal open now; null when there is none.
TForm102 *JournalWindow();
// Makes "TForm102" known to the main window (window table entry 3) and
// the menu item "Журнал движения товаров" open it.
void RegisterMovementJournalWindow();
// Runs SetUp on every journal made from now on, before its settings are
// read, so that another part's menu items on it are restored with them.
void RegisterJournalSetUp(std::function<void(TForm102 &journal)> setUp);

// A view of the journal that another part of the program builds: the
// mini-report ("N62"), the settlement report ("NorgOtchet", tab 7) and the
// movement report ("N64", tab 8). Build fills the view on the window and
// answers whether it is shown.
using TJournalViewBuilder = std::function<bool(TForm102 &journal, int tab)>;
void RegisterJournalView(const QString &item, TJournalViewBuilder builder);
// Takes the view of Item back (a stand-in view of a test).
void UnregisterJournalView(const QString &item);

} // namespace tvrx
