#pragma once
// "Реестры документов": the goods documents of the chosen warehouses that
// pass the global filter, one tab per kind, live or archived, with the
// lines of the current document, the totals and the notice of changes made
// on other workstations.

#include "clientui/MarelChild.h"
#include "tvrx_cs/registers/model/DocRegister.h"

#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class QComboBox;
class QLabel;
class QTabBar;
class QTableView;
class QTableWidget;
class QGroupBox;

namespace tvrx {

class TForm100 : public TMarelSave {
    Q_OBJECT
public:
    // Db and Inputs default to the session's; Allowed to its rights.
    explicit TForm100(mrl::db::Database db = {}, std::function<TDocFilterInputs()> inputs = {},
                      TRightCheck allowed = {}, QWidget *parent = nullptr);
    ~TForm100() override;

    // Rebuilds and reopens Page (-1 the current one). False when building or
    // opening failed (the error was shown); the previous list stays.
    bool ReopenRegister(int page = -1);
    void RefreshChanges() override;
    // The placement, then the tab and the sort for the next opening.
    void SaveSettings() override;

    int currentPage() const;
    bool archiveMode() const;
    QTabBar *tabs() const { return m_tabs; }
    QComboBox *sortBox() const { return m_sort; }
    QTableView *list() const { return m_list; }
    QTableWidget *linesPane() const { return m_lines; }
    QLabel *changePanel() const { return m_change; }
    QLabel *totalsPanel() const { return m_status; }
    QLabel *linePanel(int i) const { return m_linePanels[i]; }
    // The settings menu "PopupMenuUstan" and its items by component name.
    QMenu *settingsMenu() const { return m_settings; }
    QAction *menuItem(const QString &name) const;
    QTabBar *accountedStrip() const { return m_accounted; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void changeTab(int page);
    void changeSort(int index);
    void toggleArchive(bool on);
    void fillList();
    void showLines();
    void buildSettingsMenu();
    void updateLineTotals();
    void askContract();
    void askTextFilter(const QString &caption, const QString &prompt, QString &filter, QString &last,
                       const char *item);

    std::unique_ptr<TDocRegisterModel> m_model;
    TRightCheck m_allowed;
    std::function<TDocFilterInputs()> m_inputs;
    QTabBar *m_tabs = nullptr;
    QComboBox *m_sort = nullptr;
    QCheckBox *m_archive = nullptr;
    QTableView *m_list = nullptr;
    class TRegisterListModel *m_listModel = nullptr;
    QGroupBox *m_linesBox = nullptr;
    QTableWidget *m_lines = nullptr;
    QLabel *m_change = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_linePanels[4] = {};
    QMenu *m_settings = nullptr;
    QTabBar *m_accounted = nullptr; // "TabSet1"
    QString m_lastContract, m_lastWhoCorr, m_lastAccount;
    QString m_orderColumn;
    bool m_orderDescending = false;
    unsigned m_figureGroups = 0; // the query-backed column groups shown
    int m_page = 0;
    bool m_firstShowPending = true;
    bool m_switching = false;
};

// The register open now; null when there is none.
TForm100 *DocRegisterWindow();
// Makes "TForm100" known to the main window (window table entry 1).
void RegisterDocRegisterWindow();

} // namespace tvrx
