#pragma once
// "Выбор договора": the CRM contracts of one organisation with the stages
// of the current one. Document and payment entry choose a contract and
// stage through it (SelectCrmContract); the counterparty register edits
// the organisation's contracts in it (EditOrgCrmContracts). Stages are
// entered in the CRM only.

#include "tvrx_cs/dialogs/model/CrmContracts.h"

#include "clientui/MarelChild.h"
#include "platform/data/SqlDataSet.h"

#include <QGroupBox>

#include <functional>
#include <memory>

class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;

namespace mrl::ui {
class DataGrid;
class PickListDelegate;
} // namespace mrl::ui

namespace tvrx {

class TfGetDogovorFromCRM : public TMarelSaveDialog {
    Q_OBJECT

public:
    enum class Mode { Select, Edit };
    TfGetDogovorFromCRM(mrl::db::Database db, const QString &orgCode, Mode mode, QWidget *parent = nullptr);
    ~TfGetDogovorFromCRM() override;

    mrl::data::SqlDataSet &contracts() { return m_contracts; }
    mrl::data::SqlDataSet &stages() { return m_stages; }
    mrl::ui::DataGrid *contractGrid() const { return m_grid1; }
    QPushButton *okButton = nullptr, *cancelButton = nullptr, *saveButton = nullptr, *deleteButton = nullptr,
                *setupButton = nullptr;
    // "Настройка": the column chooser and the saving of the contract grid's layout.
    QMenu *setupMenu() const { return m_setupMenu; }
    QSplitter *splitter() const { return m_split; }

    // "Сохранить": posts the pending change; false when it was refused (said).
    bool SaveContract();
    // "Удалить": the current contract, after the questions.
    void DeleteContract();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void makeEditable();
    void setLabels();
    void restoreLayout();
    // The pick lists sit on the columns of their fields wherever these are now.
    void placePickLists();
    void chooseColumns();

    mrl::db::Database m_db;
    QString m_org;
    Mode m_mode;
    std::unique_ptr<TCrmContractStore> m_store;
    mrl::data::SqlDataSet m_contracts, m_stages;
    mrl::ui::DataGrid *m_grid1 = nullptr, *m_grid2 = nullptr;
    QSplitter *m_split = nullptr;
    QMenu *m_setupMenu = nullptr;
    QList<std::pair<QString, mrl::ui::PickListDelegate *>> m_picks; // by field name
    bool m_stageHeightRead = false;
};

// The contract row of document and payment entry: "№ договора", "Доп №
// договора", "Этап" (read-only) and the buttons sbDogAdd and sbDogDel.
class TCrmContractRow : public QGroupBox {
    Q_OBJECT

public:
    explicit TCrmContractRow(QWidget *parent = nullptr);
    // The row where the CRM holds contracts, else null (also for a window
    // made before the session's connections).
    static TCrmContractRow *Create(const std::function<mrl::db::Database()> &db, QWidget *parent);
    void Show(const QString &number, const QString &extraNumber, const QString &stageNumber);

signals:
    void attachClicked();
    void detachClicked();

private:
    QLineEdit *m_number, *m_extraNumber, *m_stage;
};

// The contract and stage chosen for the organisation; false when there is
// none to choose, the CRM is missing (both said) or the user cancelled.
struct TCrmChoice {
    QString number, extraNumber, stageNumber, stageId;
};
bool SelectCrmContract(mrl::db::Database db, const QString &orgCode, TCrmChoice &choice, QWidget *parent = nullptr);
// The contract editor of the counterparty register.
void EditOrgCrmContracts(mrl::db::Database db, const QString &orgCode, QWidget *parent = nullptr);

} // namespace tvrx
