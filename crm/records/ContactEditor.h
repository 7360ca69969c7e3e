#pragma once
// "Редактирование планируемого контакта" / "Редактирование истории": one
// contact row of a contact data set with its persons, employees and files,
// and the walk along its chain ("Назад", "Вперед") and its extension
// ("След. контакт"). The editor writes into the row of the data set it was
// given until a chain step makes it edit a row of its own.

#include "crm/records/model/ContactRecords.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace crm {

class TAttachTableCRM;
// The program's attachment editing (none: attachments open read-only).
void SetAttachEditTable(TAttachTableCRM *table);
TAttachTableCRM *AttachEditTable();
struct TAttachKind;
// "Сохранение вложения": the stored attachment Id of Kind written where the
// user chooses, Name proposed; told how it went.
void SaveAttachToFile(QWidget *parent, mrl::db::Database db, const TAttachKind &kind, int id, const QString &name);
// "Открыть": the stored attachment Id of Kind opened through the program's
// attachment editing, read-only without the right to change it (the notice
// said first, ShowReadOnlyAttachNotice).
void OpenAttachment(const TAttachKind &kind, int id, bool editAllowed);
void ShowReadOnlyAttachNotice();

class TfContactsEdit : public QDialog {
    Q_OBJECT

public:
    TfContactsEdit(TCrmSession &session, TContactQuery &rows, bool editAllowed, QWidget *parent = nullptr);
    ~TfContactsEdit() override;

    // The current row of Rows (inserted or positioned by the caller).
    static void EditPlannedContact(TCrmSession &session, TQueryContacts &rows, bool editAllowed, QWidget *parent = nullptr);
    static void EditHistoryContact(TCrmSession &session, TQueryHistory &rows, bool editAllowed, QWidget *parent = nullptr);
    // A new planned contact of organisation Org about stage Stage just
    // made, in the editor (the options "nInsertContactAfterStage" are the
    // caller's to ask).
    static void AddPlannedContactForStage(TCrmSession &session, const QString &org, int stage, QWidget *parent = nullptr);

    void SaveRecord();
    // The contact editor open now (the stage picker writes into it); null
    // when none is.
    static TfContactsEdit *Current();
    // The organisation of the contact edited.
    QString OrganizationCode() const;
    // "Этап договора": the stage StageId (0: none) with its line of text.
    void SetStage(int stageId, const QString &text);
    // "Назад" / "Вперед" / "След. контакт".
    void GoBack();
    void GoForward();
    void NextContact();
    TContactQuery &Rows() const { return *m_rows; }
    // "Техника" (shown with the technique setting only): "Добавить из справочника" and its delete.
    void AddTechnique();
    void RemoveTechnique();
    QTreeWidget *lvTechnique = nullptr;
    QPushButton *bNext = nullptr;
    QPushButton *bForward = nullptr;
    QPushButton *bBack = nullptr;
    QPlainTextEdit *mDescr = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void LoadRecord(bool keepTechnique = false);
    void loadTechnique();
    bool technique() const;
    void UpdateRecord();
    bool AskSave(const QString &question);
    void SetChainButtons();
    void GoToChainContact(int id);
    bool modified() const;
    void checkEditAllowed() const;
    bool pickInto(QListWidget *list, const QString &title, const QStringList &texts, const QList<int> &ids);
    void addPerson();
    void addEmployee();
    void addFile();
    void openFile();
    void saveFileToDisk();
    int selectedFileId() const;
    TContactQuery &ownRows(bool history);

    TCrmSession &m_session;
    TContactQuery *m_rows;
    std::unique_ptr<TQueryHistory> m_ownHistory;
    std::unique_ptr<TQueryContacts> m_ownPlanned;
    bool m_editAllowed;
    bool m_personsChanged = false, m_employeesChanged = false, m_filesChanged = false, m_techniqueChanged = false;
    bool m_closing = false;
    QList<int> m_removedFiles;
    QVariantMap m_remembered;
    int m_nextId = -1;

    QDateTimeEdit *eDate = nullptr;
    QComboBox *cbKind = nullptr, *cbPrior = nullptr, *cbInitiator = nullptr;
    QLineEdit *ePurpose = nullptr, *eMarks = nullptr, *eNote = nullptr, *eResult = nullptr, *eStage = nullptr;
    QCheckBox *cbFinal = nullptr, *cbRuntime = nullptr, *cbAlert = nullptr;
    QListWidget *lbPersons = nullptr, *lbUsers = nullptr;
    QTreeWidget *lvFiles = nullptr;
    QWidget *pTechnique = nullptr;
    QLabel *lInfo = nullptr;
};

} // namespace crm
