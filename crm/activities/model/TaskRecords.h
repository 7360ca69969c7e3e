#pragma once
// Tasks one user sets for others ("Для кого"), through the data set every
// task window reads and writes them with. A post goes through CRM_TASK_SAVE:
// a new task is one row per assignee, each with its own copy of the files,
// all in one transaction; a delete through CRM_TASK_DELETE, which the server
// allows the task's creator only.
//
//   TQueryTasks tasks(db, rights, defaultPriority, TQueryTasks::SelectText() + " WHERE TSK_ID = :id");
//   tasks.append(); ... tasks.SetEditorChanges({{"Петров", 5}, {"Иванова", 7}}, files, removed, true, true);
//   tasks.post();                                  // two rows; the set shows the last

#include "client/CrmRights.h"
#include "crm/records/model/Attachments.h"
#include "crm/records/model/RegisterSort.h"
#include "platform/data/SqlDataSet.h"

#include <QList>
#include <QString>

namespace crm {

class TCrmOtbors;

// One entry of the editor's assignee list.
struct TTaskAssignee {
    QString name;
    int userId = 0;
};

class TQueryTasks : public mrl::data::SqlDataSet {
public:
    TQueryTasks(mrl::db::Database db, const tvrx::TSecurityRights &rights, const QString &defaultPriority, const QString &sql,
                QObject *parent = nullptr);

    // What the editor changed beside the row, kept until the end of the
    // next post (whether it succeeds or not).
    void SetEditorChanges(const QList<TTaskAssignee> &assignees, const QList<TRecAttachFiles> &files, const QList<int> &removed,
                          bool filesChanged, bool assigneesChanged);
    // The task columns with the joined organisation and person, the logins
    // of the assignee, creator and corrector, without FROM.
    static QString SelectText();
    // SelectText with the FROM every task statement has.
    static QString FromText();
    // The ids of the rows the last insert made, in assignee order.
    const QList<int> &InsertedIds() const { return m_inserted; }
    mrl::db::Database Database() const { return database(); }
    const tvrx::TSecurityRights &Rights() const { return m_rights; }

private:
    void newRecord();
    void writeRow(mrl::data::RowUpdate &u);

    tvrx::TSecurityRights m_rights;
    QString m_priority;
    QList<TTaskAssignee> m_assignees;
    QList<TRecAttachFiles> m_files;
    QList<int> m_removed;
    bool m_filesChanged = false;
    bool m_assigneesChanged = false;
    QList<int> m_inserted;
    std::shared_ptr<mrl::data::PostHooks> m_hooks = std::make_shared<mrl::data::PostHooks>();
};

// The assignees of a stored task's row (its one user, by name).
QList<TTaskAssignee> LoadTaskAssignees(mrl::db::Database db, int taskId);
// "Прикрепить сотрудника": a user already listed only takes the new name;
// gives whether the list grew.
bool AddTaskAssignee(QList<TTaskAssignee> &list, const TTaskAssignee &user);

// The register "Задачи": the tasks the user created or that are set for
// him (with OnlyMine, only the latter), narrowed by the task and
// organisation filters, sorted by a column of the statement (TSK_ID when
// the stored one is none).
class TTaskRegister : public TFilteredRegister {
public:
    TTaskRegister(TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights, const QString &defaultPriority);
    ~TTaskRegister() override;

    TQueryTasks &Rows() { return *m_rows; }
    static bool CanSortBy(const QString &column);
    static QString SectionName() { return QStringLiteral("TfTasks"); }
    void SetOnlyMine(bool on) { m_onlyMine = on; }

    void Rebuild() override;
    const QString &Sql() const { return m_sql; }
    QString Caption() const;

private:
    void CloseRows() override { m_rows->close(); }
    mrl::db::Database m_db;
    int m_user;
    bool m_onlyMine = true;
    std::unique_ptr<TQueryTasks> m_rows;
    QString m_sql;
};

} // namespace crm
