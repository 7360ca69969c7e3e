#pragma once
// TBuhExport "Передача операций в бухгалтерию": the general settings of the
// accounting export and the run of a transfer group ("Передача операций"),
// the entries waiting in STD_BMP1 with their export to the chosen
// bookkeeping program's file ("Готово для бухгалтерии"), and the two pages
// of the entry template editor (TEntryTemplatePages).

#include "tvrx_cs/exchange/model/BuhExport.h"
#include "tvrx_cs/exchange/model/BuhExportSettings.h"

#include "clientui/MarelChild.h"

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

class TEntryTemplatePages;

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
    TEntryTemplatePages *templatePages() const { return m_templates; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void load();
    void enterEntriesPage();
    void showLedgoraNotice() const;
    bool folderChosen();
    bool leaveEditPage();
    void chooseFolder();

    exchange::TBuhExportSettings m_settings;
    int m_target = 0;
    int m_page = PageGeneral;
    // While a page change runs, the pages' own wishes wait for it.
    bool m_changingPage = false;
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
    TEntryTemplatePages *m_templates = nullptr;
    std::unique_ptr<mrl::data::SqlDataSet> m_entries;
};

// Registers the window with the main window's factory.
void RegisterBuhExportWindow();

} // namespace tvrx
