#pragma once
// "Задачи": the register of the user's tasks and the task editor opened
// from it and from the alarm clock.

#include "crm/activities/model/TaskRecords.h"
#include "crm/shell/model/CrmPickers.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TAttachListEdit;

// The organisation of a task, chosen in the organisations window opened to
// choose ("Выбрать"): true with its code and name.
class TGetN_User {
public:
    bool Execute(TCrmSession &session, QString &code, QString &name, QWidget *parent);
};

class TfTaskEdit : public QDialog {
    Q_OBJECT

public:
    TfTaskEdit(TCrmSession &session, TQueryTasks &rows, bool mayCorrect, QWidget *parent = nullptr);
    // "Сохранить": true when posted (the dialog then closes).
    bool SaveChanges();
    const QList<TTaskAssignee> &Assignees() const { return m_assignees; }
    // "Прикрепить сотрудника" with a chosen user.
    void AddAssignee(const TTaskAssignee &user);
    void RemoveAssignee(int row);
    // The priority's or the type's book (TCrmPick::Priority, TaskType).
    void ChooseFromBook(TCrmPick which);
    void ChooseOrganization();
    void ChooseContactPerson();
    TAttachListEdit *Files() const { return m_files; }

protected:
    void reject() override;

private:
    void takeControls();
    void showJoined();
    bool checkEditAllowed() const;

    TCrmSession &m_session;
    TQueryTasks &m_rows;
    bool m_mayCorrect;
    bool m_assigneesChanged = false;
    QList<TTaskAssignee> m_assignees;
    TGetN_User m_organizations;
    QLineEdit *ePriority, *eType, *eOrg, *eCpName, *eCpName1, *eCpName2, *eCpPhone;
    QPlainTextEdit *mDescr, *mResult;
    QListWidget *lbUsers;
    QDateTimeEdit *dBegin, *dEnd, *dAlert;
    QCheckBox *cbAlert, *cbDone;
    QLabel *lInfo;
    TAttachListEdit *m_files;
};

// The editor on the current row; true when the user saved a new task for
// more than one colleague (several rows were inserted: reload the list).
bool EditTask(TCrmSession &session, TQueryTasks &rows, bool mayCorrect, QWidget *parent = nullptr);

class TfTasks : public QWidget {
    Q_OBJECT

public:
    explicit TfTasks(TCrmSession &session, bool onlyMine, QWidget *parent = nullptr);
    ~TfTasks() override;
    TTaskRegister &Register() { return *m_register; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    void AddTask();
    void EditCurrent();
    void DeleteCurrent();
    // "Упорядочить по полю" of the grid's context menu, for its selected column.
    void SortBySelectedColumn();
    QToolBar *ToolBar() const { return m_tools; }

private:
    void refresh();
    TCrmSession &m_session;
    std::unique_ptr<TTaskRegister> m_register;
    mrl::ui::DataGrid *m_grid;
    QLabel *m_sortLabel = nullptr, *m_countLabel = nullptr;
    QToolBar *m_tools = nullptr;
    QAction *m_sortItem = nullptr;
};

} // namespace crm
