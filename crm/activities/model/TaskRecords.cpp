/*
 * Carries tasks between CRM_TASKS and the windows that list and edit them. The data set reads
 * through one joined statement but writes through hooks that call CRM_TASK_SAVE and
 * CRM_TASK_DELETE. The editor's assignees and files are no columns of the row, so they are handed
 * over with SetEditorChanges before the post, which uses them up. The register opens the same data
 * set under the user's filters and keeps the text of the statement it opened last.
 */
#include "crm/activities/model/TaskRecords.h"

#include "client/ServerCommands.h"
#include "crm/records/model/FieldLooks.h"
#include "crm/shell/model/CrmFilterText.h"
#include "crm/shell/model/CrmFilterVars.h"
#include "crm/shell/model/CrmFilterWhere.h"
#include "platform/base/Errors.h"
#include "platform/base/IdsText.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "server/crm/TaskProcedures.h"

#include <ranges>

namespace crm {

namespace {

constexpr FieldLook kTaskLooks[] = {
    {"TSK_FOR_USER", "Для кого", 11},          {"TSK_PR_VALUE", "Приоритет", 10},        {"TSK_TT_VALUE", "Тип задачи", 10},
    {"NAME_USER", "Организация", 15},          {"CP_NAME", "Конт. лицо фамилия", 15},   {"CP_NAME1", "Конт. лицо имя", 10},
    {"CP_NAME2", "Конт. лицо отчество", 10},   {"CP_PHONE", "Конт. лицо телефон", 10},   {"TSK_DESCR", "Описание", 12},
    {"TSK_RESULT", "Результат", 12},           {"TSK_DATE_BEGIN", "Дата начала", 12},    {"TSK_DATE_END", "Дата окончания", 12},
    {"TSK_DATE_ALERT", "Дата будильника", 12}, {"TSK_HISTORY", "Выполнена", 0},          {"TSK_CREATE_USER", "Кто создал", 11},
    {"TSK_CORR_USER", "Кто корректировал", 17}, {"TSK_DATE_CREATE", "Дата создания", 12}, {"TSK_DATE_CORR", "Дата коррекции", 12},
    {"TSK_ALERT", "Будильник", 0},             {"TSK_ID", "Идент.", 10},
};
// Handed to ApplyFieldLooks apart from the titled columns. The code still relies on some of them:
// beforeDelete reads TSK_CREATE_US_ID and writeRow sets TSK_CORR_US_ID.
constexpr const char *kTaskService[] = {"TSK_ALERT", "TSK_PL_N_USER", "TSK_CP_ID", "TSK_FOR_US_ID", "TSK_CORR_US_ID", "TSK_CREATE_US_ID"};

// The columns the register sorts by: the statement's own, not the logins.
constexpr const char *kSortable[] = {"TSK_PR_VALUE",   "TSK_TT_VALUE",   "NAME_USER",       "CP_NAME",      "CP_NAME1",
                                     "CP_NAME2",       "CP_PHONE",       "TSK_DESCR",       "TSK_RESULT",   "TSK_DATE_BEGIN",
                                     "TSK_DATE_END",   "TSK_DATE_ALERT", "TSK_HISTORY",     "TSK_DATE_CREATE", "TSK_DATE_CORR",
                                     "TSK_ID",         "TSK_FOR_US_ID",  "TSK_CREATE_US_ID"};

} // namespace

TQueryTasks::TQueryTasks(mrl::db::Database db, const tvrx::TSecurityRights &rights, const QString &defaultPriority, const QString &sql,
                         QObject *parent)
    : SqlDataSet(std::move(db), sql, parent), m_rights(rights), m_priority(defaultPriority)
{
    // m_hooks is a shared pointer, so the callbacks assigned to it further down belong to the same
    // object that is handed over here.
    setPostStrategy(m_hooks);
    hooks.onNewRecord = [this](mrl::data::DataSet &) { newRecord(); };
    hooks.afterOpen = [this](mrl::data::DataSet &) {
        ApplyFieldLooks(*this, kTaskLooks, kTaskService);
        // The statement comes from the caller and may lack this column, hence findField with a
        // test for null.
        if (mrl::data::Field *f = findField(QStringLiteral("TSK_HISTORY")))
            f->setDisplayFormat(QStringLiteral("Да;Нет"));
    };
    // Shown before the server is asked; the server decides all the same.
    hooks.beforeDelete = [this](mrl::data::DataSet &) {
        if (fieldByName(QStringLiteral("TSK_CREATE_US_ID")).asInteger() != m_rights.UserId())
            throw mrl::Error(QStringLiteral("Вы не можете удалить запись созданную другим сотрудником."));
    };
    // Insert and modify share one function, which tells them apart by the kind of the update.
    m_hooks->onInsert = m_hooks->onModify = [this](mrl::data::RowUpdate &u) { writeRow(u); };
    // The id is the old value, the one the row was read with, so the procedure gets the key of the
    // stored task.
    m_hooks->onDelete = [this](mrl::data::RowUpdate &u) {
        mrl::db::callProcedure(database(), QStringLiteral("CRM_TASK_DELETE"),
                               {{"@TSK_ID", u.oldValue(QStringLiteral("TSK_ID"))}, {"@US_ID", m_rights.UserId()}});
    };
}

QString TQueryTasks::SelectText()
{
    // Assignee, creator and corrector all live in CRM_USERS, so each login has its own subselect
    // and alias. A task whose user id is null or unknown keeps its row and merely shows no login.
    return QStringLiteral(
        "SELECT (SELECT fu.US_LOGIN FROM CRM_USERS fu WHERE fu.US_ID = TSK_FOR_US_ID) AS TSK_FOR_USER, TSK_PR_VALUE, TSK_TT_VALUE,"
        " NAME_USER, CP_NAME, CP_NAME1, CP_NAME2, CP_PHONE, TSK_DESCR, TSK_RESULT, TSK_DATE_BEGIN, TSK_DATE_END, TSK_DATE_ALERT,"
        " TSK_HISTORY, (SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = TSK_CREATE_US_ID) AS TSK_CREATE_USER,"
        " (SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = TSK_CORR_US_ID) AS TSK_CORR_USER, TSK_DATE_CREATE, TSK_DATE_CORR,"
        " TSK_ALERT, TSK_ID, TSK_PL_N_USER, TSK_CP_ID, TSK_FOR_US_ID, TSK_CORR_US_ID, TSK_CREATE_US_ID");
}

QString TQueryTasks::FromText()
{
    // Left joins keep the tasks that have no organisation or no contact person; inner joins would
    // drop them from the list.
    return SelectText() + QStringLiteral(" FROM CRM_TASKS LEFT JOIN _PARTNER ON TSK_PL_N_USER = N_USER"
                                         " LEFT JOIN CRM_CONTACT_PEOPLE ON TSK_CP_ID = CP_ID");
}

void TQueryTasks::SetEditorChanges(const QList<TTaskAssignee> &assignees, const QList<TRecAttachFiles> &files,
                                   const QList<int> &removed, bool filesChanged, bool assigneesChanged)
{
    // The values replace whatever an earlier call left and do not add to it. They wait here until
    // writeRow takes them.
    m_assignees = assignees;
    m_files = files;
    m_removed = removed;
    m_filesChanged = filesChanged;
    m_assigneesChanged = assigneesChanged;
}

void TQueryTasks::newRecord()
{
    // Columns the caller's statement does not select are skipped, so a narrower statement can
    // still start a new record.
    const auto set = [this](const char *name, const QVariant &v) {
        if (mrl::data::Field *f = findField(QLatin1String(name)))
            f->setValue(v);
    };
    // A new task is due at once: its reminder moment is its creation time.
    const QDateTime now = tvrx::GetServerDate(database());
    set("TSK_PR_VALUE", m_priority);
    // The five dates share one reading of the server's clock and are therefore exactly equal; the
    // workstation's clock plays no part.
    for (const char *date : {"TSK_DATE_CREATE", "TSK_DATE_CORR", "TSK_DATE_ALERT", "TSK_DATE_BEGIN", "TSK_DATE_END"})
        set(date, now);
    set("TSK_CREATE_US_ID", m_rights.UserId());
    set("TSK_CORR_US_ID", m_rights.UserId());
    set("TSK_ALERT", true);
    set("TSK_HISTORY", false);
}

void TQueryTasks::writeRow(mrl::data::RowUpdate &u)
{
    // The editor's lists go with this post, whether it succeeds or not.
    const QList<TTaskAssignee> assignees = std::exchange(m_assignees, {});
    // The members are emptied before the procedure is called, so a post that throws leaves nothing
    // behind for the next one. Posting again after a failure needs a new SetEditorChanges, or the
    // lists go out empty.
    const QList<TRecAttachFiles> files = std::exchange(m_files, {});
    const QList<int> removed = std::exchange(m_removed, {});
    const bool filesChanged = std::exchange(m_filesChanged, false);
    m_assigneesChanged = false;
    const bool inserting = u.kind() == mrl::data::UpdateKind::Insert;
    mrl::db::Params p;
    // The parameter names are made from the server's own column list, TSK_DESCR becoming
    // @TSK_DESCR. A column added there must also be known to this data set, because its new value
    // is read here.
    for (const QString &column : srv::TaskColumns())
        p.insert(QLatin1Char('@') + column, u.newValue(column));
    // A new task goes out with id 0; a stored one is named by the id it was read with.
    p.insert(QStringLiteral("@TSK_ID"), inserting ? 0 : u.oldValue(QStringLiteral("TSK_ID")).toInt());
    p.insert(QStringLiteral("@US_ID"), m_rights.UserId());
    // The assignee list goes out for a new task only, as user ids without the names. An edit
    // concerns the one stored row and sends no list.
    if (inserting)
        p.insert(QStringLiteral("@FOR_US_IDS"), mrl::IdsText(assignees | std::views::transform(&TTaskAssignee::userId)));
    if (filesChanged)
        AddAttachParams(p, files, removed);
    const mrl::db::ProcResult r = mrl::db::callProcedure(database(), QStringLiteral("CRM_TASK_SAVE"), p);
    // The server's answers go back into the row. Without the new id, a later edit or delete of a
    // task just inserted would have no stored row to name. The assignee comes back too, since an
    // insert for several users makes several rows and the set shows one.
    u.setNewValue(QStringLiteral("TSK_ID"), r.output(QStringLiteral("TSK_ID")));
    u.setNewValue(QStringLiteral("TSK_FOR_US_ID"), r.output(QStringLiteral("TSK_FOR_US_ID")));
    if (findField(QStringLiteral("TSK_CORR_US_ID")))
        u.setNewValue(QStringLiteral("TSK_CORR_US_ID"), m_rights.UserId());
    if (inserting) {
        // An output of "12,13" becomes the ids 12 and 13, and skipping empty parts keeps an empty
        // output from turning into an id 0. An edit leaves the list alone, so InsertedIds still
        // tells of the last insert that succeeded.
        m_inserted.clear();
        for (const QString &id : r.output(QStringLiteral("TSK_IDS")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            m_inserted << id.toInt();
    }
}

QList<TTaskAssignee> LoadTaskAssignees(mrl::db::Database db, int taskId)
{
    // Stays empty when the task is gone or when its assignee matches no user, because both tables
    // must have a match.
    QList<TTaskAssignee> list;
    mrl::db::Query q(db, QStringLiteral("SELECT US_ID, US_LOGIN, US_NAME FROM CRM_TASKS, CRM_USERS"
                                        " WHERE TSK_ID = :pTSK_ID AND TSK_FOR_US_ID = US_ID"));
    q.bind(QStringLiteral("pTSK_ID"), taskId);
    q.exec();
    while (q.next())
        list.append({q.value(2).toString(), q.value(0).toInt()});
    return list;
}

bool AddTaskAssignee(QList<TTaskAssignee> &list, const TTaskAssignee &user)
{
    // Only the user id decides who is the same. With user 5 listed, adding 5 under another
    // spelling renames the entry and gives false; adding 7 appends and gives true.
    for (TTaskAssignee &a : list)
        if (a.userId == user.userId) {
            a.name = user.name;
            return false;
        }
    list.append(user);
    return true;
}

// Nothing is opened here: the data set only receives the statement without conditions, and rows
// come with the first Rebuild. CanSortBy is handed to the base class as the test for a sort
// column.
TTaskRegister::TTaskRegister(TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights,
                             const QString &defaultPriority)
    : TFilteredRegister(otbors, {"SecUser", "SecMyOrg", "TskDB", "TskDE", "TskTT", "TskPR", "TskUCR", "TskUFor", "TskHist",
                                 "OrgNU", "OrgAU", "OrgIU", "OrgDRNU", "OrgV", "OrgPSTB", "OrgTB", "OrgCP2", "OrgCP1", "OrgKS",
                                 "OrgMORG", "OrgSR", "OrgSR2", "OrgSP", "OrgSP2", "OrgP", "OrgRD", "OrgPT", "OrgPLEV", "OrgPINIT",
                                 "OrgREGION", "OrgTOWN"},
                        {SectionName(), QStringLiteral("TSK_ID"), &TTaskRegister::CanSortBy}),
      m_db(db), m_user(rights.UserId()), m_rows(std::make_unique<TQueryTasks>(db, rights, defaultPriority, TQueryTasks::FromText()))
{
}

TTaskRegister::~TTaskRegister() = default;

bool TTaskRegister::CanSortBy(const QString &column)
{
    // The whole name must match, in any case: "tsk_id" passes, while TSK_FOR_USER does not, being
    // a login computed by a subselect.
    for (const char *c : kSortable)
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TTaskRegister::Rebuild()
{
    // The brackets are needed once more conditions are added. AND binds tighter than OR, so
    // without them the first half would let in tasks the user created for others whatever follows.
    QString fixed = QStringLiteral("(TSK_CREATE_US_ID = :me OR TSK_FOR_US_ID = :me)");
    // SetOnlyMine changes just the flag, so the rows follow at the next Rebuild.
    if (m_onlyMine)
        fixed += QStringLiteral(" AND TSK_FOR_US_ID = :me");
    // TSK_ID after the sort keeps equal values in one order.
    m_sql = OpenFiltered(*m_rows, m_db, TQueryTasks::FromText(), TablesOf({CrmTable::Partner, CrmTable::Tasks}), fixed,
                         SortField() == QLatin1String("TSK_ID") ? QString() : QStringLiteral(", TSK_ID"), {{"me", m_user}});
}

QString TTaskRegister::Caption() const
{
    // Put together at each call from the filters as they stand then, not from the statement kept
    // in m_sql.
    return QStringLiteral("Задачи ") + DescribeActiveOtbors(Vars());
}

} // namespace crm
