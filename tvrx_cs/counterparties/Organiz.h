#pragma once
// TOrganization "Справочник организаций": the counterparties of _PARTNER by
// type tabs, and the chooser other windows open to pick one. At most one
// exists; it records itself in the run's chooser context.

#include "tvrx_cs/counterparties/model/PartnerList.h"
#include "tvrx_cs/counterparties/model/PartnerTypes.h"
#include "tvrx_cs/shell/MarelChild.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QVariantMap>

class QAction;
class QLabel;
class QTabBar;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TfOrganiz_Edit;

// Options of the register kept in section Common.
struct TOrganizationOptions {
    bool NTIPCONT = false;   // saving needs the contact type
    bool nNameAsMax = false; // a new row without a code gets the largest numeric code plus one
    bool INN_UNIC = false;   // section Organization: an ИНН belongs to one organisation
};

class TOrganization : public TMarelSave {
    Q_OBJECT
public:
    // Db: the list's connection; null takes a reserved pooled one.
    explicit TOrganization(mrl::db::Database db = {}, QWidget *parent = nullptr);
    ~TOrganization() override;

    void RefreshChanges() override;

    // Switches to a tab; a tab the user may not open is refused with the
    // access-denied message and the shown tab stays. True when switched.
    bool SelectTab(int index);
    int currentTab() const { return m_tab; }
    // Reloads the shown tab, back on the current row when Keep.
    void ReopenList(bool keepRow);
    // Locates a code without regard to case.
    bool LocateCode(const QString &code);

    // Commands.
    void NewPartner(bool copyCurrent = false);
    void EditPartner();
    void DeletePartner();
    // "Адрес": the current counterparty's address after the classifier.
    void EditPartnerAddress();
    // "Загрузить классификатор адресов...": the published DBF files of the
    // address and country classifiers, each replacing its table.
    void ChooseClassifierFiles();
    void LoadClassifierFiles(const QStringList &paths);
    void ChoosePartner();
    void ExitRegister();
    // Writes the edit form's values (insert when OldCode is empty); false
    // when a check refused or the database failed (the message was shown).
    bool SavePartner(QVariantMap values, const QString &oldCode);

    mrl::data::SqlDataSet &list() { return m_list; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    QTabBar *tabs() const { return m_tabs; }
    TfOrganiz_Edit *editForm() const { return m_edit; }
    QAction *command(const QString &objectName) const;
    const TPartnerTypes &types() const { return m_types; }
    TPartnerCriteria &criteria() { return m_criteria; }
    TOrganizationOptions &options() { return m_options; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void buildCommands();
    void applyColumns();
    void updateCount();
    void setCommandsEnabled(bool on);
    void openEditForm(const QVariantMap &values, const QString &oldCode, const QString &caption);
    QVariantMap currentRow() const;
    bool allowed(const QString &code) const;
    bool confirm(const QString &caption, const QString &question, const QString &name, const QString &yes,
                 const QString &no);
    bool codeTaken(const QString &code);
    mrl::db::Database database();

    mrl::db::Database m_db;
    TPartnerTypes m_types;
    TPartnerCriteria m_criteria;
    TOrganizationOptions m_options;
    mrl::data::SqlDataSet m_list;
    int m_tab = -1;
    bool m_filling = false;
    QString m_returnTo;
    QString m_savedCode; // the code SavePartner wrote last
    mrl::ui::DataGrid *m_grid = nullptr;
    QTabBar *m_tabs = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_banner = nullptr;
    TfOrganiz_Edit *m_edit = nullptr;
};

// Registers TOrganization with the window factory (the menu item
// "&Организации" opens it by class name). Once per run.
void RegisterCounterpartyRegister();

} // namespace tvrx
