#pragma once
// TBuhExport "Передача операций в бухгалтерию": the general settings of the
// accounting export and the run of a transfer group ("Передача операций"),
// the entries waiting in STD_BMP1 with their export to the chosen
// bookkeeping program's file ("Готово для бухгалтерии"), and the two pages
// of the entry template editor, which the editor fills in through
// SetBuhTemplatePages.

#include "tvrx_cs/exchange/model/BuhExport.h"
#include "tvrx_cs/exchange/model/BuhExportSettings.h"

#include "clientui/MarelChild.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TBuhExport;

// The template editor's side of the window.
struct TBuhTemplatePages {
    // Fills the two pages once the window's widgets exist.
    std::function<void(TBuhExport &window, QWidget *listPage, QWidget *editPage)> build;
    // Before the edit page is left: false keeps it (a failed post).
    std::function<bool(TBuhExport &window)> leaveEditPage;
    // After page Page (2 or 3) is shown.
    std::function<void(TBuhExport &window, int page)> enterPage;
};
void SetBuhTemplatePages(TBuhTemplatePages pages);

class TBuhExport : public TMarelSave {
    Q_OBJECT

public:
    enum Page { PageGeneral = 0, PageEntries = 1, PageTemplates = 2, PageEdit = 3 };

    explicit TBuhExport(QWidget *parent = nullptr);
    ~TBuhExport() override;

    // "Сохранить" (also at every page change and, with automatic saving, at closing).
    void SaveGeneralSettings();
    // A page change as the tabs ask it; false when the page stays.
    bool ChangePage(int page);
    // "Передать в бухгалтерию".
    void ExportEntries();
    // "Удалить операцию": the current entry off the queue.
    void DeleteEntry();
    // "Предварительная передача операций группы".
    void TransferGroup();
    void RefreshEntries();
    void RefreshGroups();

    int target() const { return m_target; }
    void setTarget(int target); // as a choice in the combo
    QTabWidget *pages() const { return m_pages; }
    QLineEdit *folderEdit() const { return m_folder; }
    QCheckBox *autoTransferBox() const { return m_auto; }
    QCheckBox *version77Box() const { return m_version77; }
    QGroupBox *entriesBox() const { return m_entriesBox; }
    QGroupBox *parusBox() const { return m_parusBox; }
    QLineEdit *keeperDebitEdit() const { return m_debmol; }
    QLineEdit *keeperCreditEdit() const { return m_credmol; }
    QListWidget *groupList() const { return m_groups; }
    mrl::ui::DataGrid *entriesGrid() const { return m_grid; }
    mrl::data::SqlDataSet *entries() const { return m_entries.get(); }
    exchange::TBuhExportSettings &settings() { return m_settings; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void load();
    void enterEntriesPage();
    void showLedgoraNotice() const;
    bool folderChosen();
    void chooseFolder();

    exchange::TBuhExportSettings m_settings;
    int m_target = 0;
    int m_page = PageGeneral;
    QTabWidget *m_pages = nullptr;
    QComboBox *m_program = nullptr;
    QLineEdit *m_folder = nullptr;
    QCheckBox *m_auto = nullptr;
    QCheckBox *m_version77 = nullptr;
    QListWidget *m_groups = nullptr;
    QListWidget *m_groupTemplates = nullptr;
    QGroupBox *m_entriesBox = nullptr;
    QGroupBox *m_parusBox = nullptr;
    QLineEdit *m_debmol = nullptr;
    QLineEdit *m_credmol = nullptr;
    mrl::ui::DataGrid *m_grid = nullptr;
    std::unique_ptr<mrl::data::SqlDataSet> m_entries;
};

// Registers the window with the main window's factory.
void RegisterBuhExportWindow();

} // namespace tvrx
