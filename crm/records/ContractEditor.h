#pragma once
// "Редактирование договора" (TfDogovorEdit): the current row of a contract
// data set, entered or changed in place. The caller leaves the row
// inserted, edited or browsing; the editor leaves it posted or cancelled.
// The post goes through the contract procedure, so the server numbers a
// kept proposed number, checks the pair and the books and decides the
// rights; a refusal keeps the dialog open with everything typed.
//
//   PrepareNewContract(session, contracts);    // numbering and defaults
//   contracts.append();
//   EditContract(session, contracts, this);
//   if (contracts.JustInserted()) ...

#include "crm/records/AttachListEdit.h"
#include "crm/records/StageEditors.h"
#include "crm/records/model/ContractRecords.h"
#include "crm/shell/model/CrmPickers.h"
#include "crm/shell/model/CrmSession.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTreeWidget;

namespace mrl::ui {
class TXDBEdit;
}

namespace crm {

// The questions asked about the organisation of a saved contract (the
// shell installs them; none: nothing is asked).
using TContractQuestions = std::function<void(TCrmSession &, int contractId, const QDateTime &end, QWidget *parent)>;
void SetContractSaveQuestions(TContractQuestions questions);

// The user's numbering options of new contracts ("TfOrganiz").
srv::ContractNumbering ContractNumberingOption(tvrx::TValueStore &store);
// The stored contracts of Contracts, corrected in a window that keeps
// them, follow the user's numbering options of the moment.
void FollowNumberingOption(TCrmSession &session, TQueryDogovors &contracts);
// Numbering and the default status, type and currency of the next new
// contract of Contracts.
void PrepareNewContract(TCrmSession &session, TQueryDogovors &contracts);

// "Сохранить", "Не сохранять" and "Сохранить изменения?" (answered Yes) as
// every row editor has them.
class TfDogovorEdit : public TRowEditDialog {
    Q_OBJECT

public:
    TfDogovorEdit(TCrmSession &session, TQueryDogovors &contract, QWidget *parent = nullptr);
    // The edit of column Name ("DG_NUMBER", ...).
    mrl::ui::TXDBEdit *Edit(const QString &column) const { return m_edits.value(column); }
    QDateEdit *DateEdit(const QString &column) const { return m_dates.value(column); }
    // The caption of label Name ("Label1" ...), kept for this user; an
    // empty one shows empty until the editor opens again.
    void SetLabelCaption(const QString &name, const QString &caption);
    QLabel *Label(const QString &name) const;
    // "Редактирование метки" on the label (a double click on it).
    void RenameLabel(QLabel *label);
    // "Прикреплённые файлы": a new file (saved with the contract), the
    // selected entry removed.
    void AddAttachment(const QString &path, const QString &descr);
    void RemoveAttachment();
    // "Сохранить файл на диск" and "Открыть" of the selected stored file.
    void SaveFileToDisk();
    void OpenFile();
    // "Техника" (with the technique setting): an entry of the machinery
    // book's answer ("vin-?-id"), added at the top, and the selected one
    // removed; written with the contract.
    void AddTechnique(const QString &chosen);
    void RemoveTechnique();
    TAttachListEdit *Files = nullptr;
    QTreeWidget *lvFiles = nullptr;
    QTreeWidget *lvTechnique = nullptr;
    QWidget *pTechnique = nullptr;
    QComboBox *cbMyOrg = nullptr;
    QComboBox *cbPlat = nullptr;
    QTabWidget *Pages = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void LoadRecord() override;
    bool UpdateRecord() override;
    // The files and the machinery, kept beside the row.
    bool extraChanged() const override;
    void handOverExtra() override;
    void dropExtra() override;
    void post() override;
    // A new contract of the defaults alone is saved all the same.
    bool postsUnchanged() const override { return true; }
    // After a refusal the number is where to look first.
    void saveRefused() override;

private:
    void buildUi();
    void pick(TCrmPick which, const QString &column);
    void clearMyOrg();
    // A new contract numbered per own organisation follows its date and own organisation.
    void followNumber(const QString &column, const QVariant &value);
    // The may-edit flag: a new contract, or one the user may change.
    bool mayEdit() const;

    TQueryDogovors &m_contract;
    bool m_loading = false;
    QHash<QString, mrl::ui::TXDBEdit *> m_edits;
    QHash<QString, QDateEdit *> m_dates;
    QHash<QString, QLabel *> m_info;
    QList<QLabel *> m_labels;
    bool m_techniqueChanged = false;
};

// Creates the editor on the current row of Contract, shows it modally.
void EditContract(TCrmSession &session, TQueryDogovors &contract, QWidget *parent = nullptr);

} // namespace crm
