/*
 * Handles CRM_TASK_SAVE and CRM_TASK_DELETE and holds the column list and value check they build
 * on. A save takes its user from ProcedureCrmUser, gathers the call's parameters into one set of
 * bound values, checks them and makes sure the partner link exists. It then updates one row or
 * inserts one row per assignee, with the attachments written after each row. Refusals leave as
 * mrl::Error, and nothing here rolls back: rows written before a throw are undone only by the
 * transaction around the handler.
 */
#include "server/crm/TaskProcedures.h"

#include "server/ParamIds.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/AttachRows.h"
#include "server/crm/CrmSecurity.h"
#include "server/partners/CrmPartnerLinks.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDateTime>

namespace srv {

namespace {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

// Tells WriteAttachRows where a task's files live; TF_TSK_ID is the column that ties a file to its
// task.
const TAttachTable kTaskFiles{QStringLiteral("CRM_TASK_FILES"), QStringLiteral("TF"), QStringLiteral("TF_TSK_ID")};

// Serves both the lookups made before a write and the foreign key failure of an assignee, so the
// two read alike to the user.
QString taskInBook(const QString &caption)
{
    return QStringLiteral("Поле < ") + caption + QStringLiteral(" > должно содержать значение существующее в справочнике.");
}

// Also the answer for a date that is present but cannot be read as one.
QString taskRequired(const QString &caption)
{
    return QStringLiteral("Поле < ") + caption + QStringLiteral(" > должно быть не пустым.");
}

// Keeps the order given and drops empty parts and repeats: "3, 5,,3" gives 3 and 5. An empty text
// gives an empty list, which taskSave refuses for a new task.
QList<int> taskAssignees(const ProcContext &c)
{
    QList<int> ids;
    const QString text = c.param(QStringLiteral("FOR_US_IDS")).toString();
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        // A part such as "x", "0" or "-2" raises instead of being skipped, so a task is never
        // saved for only some of the people named.
        if (!ok || id <= 0)
            throw mrl::Error(QStringLiteral("Неверный сотрудник задачи: %1.").arg(part.trimmed()));
        // Without this a repeated id would insert the task twice for one person.
        if (!ids.contains(id))
            ids << id;
    }
    return ids;
}

// The row's values as bound parameters; an empty organisation or person is NULL.
mrl::db::Params taskValues(const ProcContext &c, int user, const QDateTime &now)
{
    mrl::db::Params v;
    // The columns are taken as they came first; the inserts below replace those that need another
    // form, so they must follow this loop.
    for (const QString &column : TaskColumns())
        v.insert(column, c.param(column));
    // A code of spaces only counts as no organisation. The NULL matters later too: taskSave asks
    // for a partner link only when this value is not null.
    const QString org = c.param(QStringLiteral("TSK_PL_N_USER")).toString().trimmed();
    v.insert(QStringLiteral("TSK_PL_N_USER"), org.isEmpty() ? QVariant() : QVariant(org));
    const QVariant person = c.param(QStringLiteral("TSK_CP_ID"));
    // A person is kept only together with an organisation: person 12 with a blank organisation is
    // stored as NULL, and so is person 0.
    v.insert(QStringLiteral("TSK_CP_ID"), person.isNull() || person.toInt() == 0 || org.isEmpty() ? QVariant() : QVariant(person.toInt()));
    // toBool turns a null flag into false, so neither flag is bound as NULL.
    for (const char *flag : {"TSK_ALERT", "TSK_HISTORY"})
        v.insert(QLatin1String(flag), c.param(QLatin1String(flag)).toBool());
    for (const char *text : {"TSK_DESCR", "TSK_RESULT"})
        v.insert(QLatin1String(text), c.param(QLatin1String(text)).toString());
    // These two keys match the :user and :now placeholders of both statements. One moment serves
    // the whole save, so a new row's creation and correction dates are equal, and so are those of
    // all its assignees' rows.
    v.insert(QStringLiteral("user"), user);
    v.insert(QStringLiteral("now"), now);
    return v;
}

// Throws at the first fault, priority and type before the dates. TSK_DATE_ALERT is required even
// when TSK_ALERT is false.
void checkTaskValues(ProcContext &c, const mrl::db::Params &v)
{
    const QString priority = v.value(QStringLiteral("TSK_PR_VALUE")).toString();
    const QString type = v.value(QStringLiteral("TSK_TT_VALUE")).toString();
    // An empty value is not looked up. The false it yields is not mistaken for a missing book
    // entry, because TaskValueRefusal tests for emptiness first.
    const auto known = [&](const char *sql, const QString &value) {
        return !value.isEmpty() && c.db().scalar(QLatin1String(sql), {{"v", value}}).isValid();
    };
    const QString why = TaskValueRefusal(priority, known("SELECT 1 FROM CRM_SPR_PRIOR WHERE PR_VALUE = :v", priority), type,
                                         known("SELECT 1 FROM CRM_SPR_TYPE_TASK WHERE TT_VALUE = :v", type));
    if (!why.isEmpty())
        throw mrl::Error(why);
    const struct {
        const char *column, *caption;
    } dates[] = {{"TSK_DATE_BEGIN", "Дата начала"}, {"TSK_DATE_END", "Дата окончания"}, {"TSK_DATE_ALERT", "Дата будильника"}};
    for (const auto &d : dates)
        if (!v.value(QLatin1String(d.column)).toDateTime().isValid())
            throw mrl::Error(taskRequired(QString::fromUtf8(d.caption)));
}

// TSK_ID picks the branch: 0 inserts, anything else updates. FOR_US_IDS is read only for an
// insert, so an edit cannot move a task to another person.
ProcResult taskSave(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const int id = c.param(QStringLiteral("TSK_ID")).toInt();
    const QDateTime now = QDateTime::currentDateTime();
    mrl::db::Params v = taskValues(c, user, now);
    // Only an edit uses the removed ids; a new row has no files to lose and passes an empty list.
    const QList<int> removed = RemovedAttachIds(c);
    const QList<TAttachRow> added = AddedAttachRows(c);
    ProcResult r;
    if (id != 0) {
        // An UPDATE that matches no row raises nothing, so without this test an edit of a deleted
        // task would look saved.
        if (!c.db().scalar(QStringLiteral("SELECT 1 FROM CRM_TASKS WHERE TSK_ID = :id"), {{"id", id}}).isValid())
            throw mrl::Error(QStringLiteral("Задача %1 не найдена: её удалили.").arg(id));
        checkTaskValues(c, v);
        if (!v.value(QStringLiteral("TSK_PL_N_USER")).isNull())
            EnsureCrmPartnerLink(c.db(), v.value(QStringLiteral("TSK_PL_N_USER")).toString());
        v.insert(QStringLiteral("id"), id);
        c.db().exec(QStringLiteral("UPDATE CRM_TASKS SET TSK_PL_N_USER = :TSK_PL_N_USER, TSK_CP_ID = :TSK_CP_ID,"
                                   " TSK_PR_VALUE = :TSK_PR_VALUE, TSK_TT_VALUE = :TSK_TT_VALUE, TSK_CORR_US_ID = :user,"
                                   " TSK_DATE_CORR = :now, TSK_DESCR = :TSK_DESCR, TSK_RESULT = :TSK_RESULT,"
                                   " TSK_DATE_BEGIN = :TSK_DATE_BEGIN, TSK_DATE_END = :TSK_DATE_END, TSK_ALERT = :TSK_ALERT,"
                                   " TSK_HISTORY = :TSK_HISTORY, TSK_DATE_ALERT = :TSK_DATE_ALERT WHERE TSK_ID = :id"),
                    v);
        WriteAttachRows(c.db(), kTaskFiles, id, added, removed);
        r.setOutput(QStringLiteral("TSK_ID"), id);
        // Read back from the row, since the edit neither takes nor changes the assignee.
        r.setOutput(QStringLiteral("TSK_FOR_US_ID"),
                    c.db().scalar(QStringLiteral("SELECT TSK_FOR_US_ID FROM CRM_TASKS WHERE TSK_ID = :id"), {{"id", id}}));
        r.setOutput(QStringLiteral("TSK_IDS"), QString::number(id));
        return r;
    }
    // Who the task is for comes before anything else is looked at.
    const QList<int> users = taskAssignees(c);
    if (users.isEmpty())
        throw mrl::Error(QStringLiteral("Не заполненно поле \"Для кого\""));
    // Once is enough for all the rows: only forUser differs between them.
    checkTaskValues(c, v);
    if (!v.value(QStringLiteral("TSK_PL_N_USER")).isNull())
        EnsureCrmPartnerLink(c.db(), v.value(QStringLiteral("TSK_PL_N_USER")).toString());
    QList<int> ids;
    int last = 0;
    for (int u : users) {
        v.insert(QStringLiteral("forUser"), u);
        mrl::db::Query q(c.db());
        q.prepare(QStringLiteral("INSERT INTO CRM_TASKS (TSK_PL_N_USER, TSK_CP_ID, TSK_PR_VALUE, TSK_TT_VALUE, TSK_CREATE_US_ID,"
                                 " TSK_CORR_US_ID, TSK_DATE_CREATE, TSK_DATE_CORR, TSK_DESCR, TSK_FOR_US_ID, TSK_RESULT,"
                                 " TSK_DATE_BEGIN, TSK_DATE_END, TSK_ALERT, TSK_HISTORY, TSK_DATE_ALERT)"
                                 " VALUES (:TSK_PL_N_USER, :TSK_CP_ID, :TSK_PR_VALUE, :TSK_TT_VALUE, :user, :user, :now, :now,"
                                 " :TSK_DESCR, :forUser, :TSK_RESULT, :TSK_DATE_BEGIN, :TSK_DATE_END, :TSK_ALERT, :TSK_HISTORY,"
                                 " :TSK_DATE_ALERT)"));
        // Names the generated column before the insert runs; lastInsertId below reads its value.
        q.returnId(QStringLiteral("TSK_ID"));
        q.bindAll(v);
        try {
            q.exec();
        } catch (const mrl::db::SqlError &e) {
            // The one reference of a row the procedure has not checked yet:
            // the assignee. The rows before it go back with the transaction.
            if (e.kind() != mrl::db::SqlError::Kind::ForeignKey)
                throw;
            throw mrl::Error(taskInBook(QStringLiteral("Для кого")));
        }
        last = q.lastInsertId().toInt();
        ids << last;
        // Each assignee's row gets its own copy of the files.
        WriteAttachRows(c.db(), kTaskFiles, last, added, {});
    }
    // For assignees 3 and 5 that got rows 40 and 41, the outputs are TSK_ID 41, TSK_FOR_US_ID 5
    // and a TSK_IDS text made from both ids.
    r.setOutput(QStringLiteral("TSK_ID"), last);
    r.setOutput(QStringLiteral("TSK_FOR_US_ID"), users.last());
    r.setOutput(QStringLiteral("TSK_IDS"), IdsText(ids));
    return r;
}

// Files go before the task they refer to. Both statements carry the same creator condition, so a
// refused delete leaves the files in place as well.
ProcResult taskDelete(ProcContext &c)
{
    const int user = ProcedureCrmUser(c);
    const int id = c.param(QStringLiteral("TSK_ID")).toInt();
    const mrl::db::Params p{{"id", id}, {"user", user}};
    // The statements themselves decide: only the creator's row goes.
    try {
        c.db().exec(QStringLiteral("DELETE FROM CRM_TASK_FILES WHERE TF_TSK_ID IN"
                                   " (SELECT TSK_ID FROM CRM_TASKS WHERE TSK_ID = :id AND TSK_CREATE_US_ID = :user)"),
                    p);
        // No row deleted has two meanings, and the second query tells them apart: a task that
        // still exists belongs to another creator and is refused, while one already gone counts as
        // done.
        if (c.db().exec(QStringLiteral("DELETE FROM CRM_TASKS WHERE TSK_ID = :id AND TSK_CREATE_US_ID = :user"), p) == 0
            && c.db().scalar(QStringLiteral("SELECT 1 FROM CRM_TASKS WHERE TSK_ID = :id"), {{"id", id}}).isValid())
            throw mrl::Error(QStringLiteral("Вы не можете удалить запись созданную другим сотрудником."));
    } catch (const mrl::db::SqlError &e) {
        // The refusal thrown inside the try is no SqlError and passes by this handler; of the
        // database errors only a foreign key one is reworded.
        if (e.kind() != mrl::db::SqlError::Kind::ForeignKey)
            throw;
        throw mrl::Error(QStringLiteral("Задачу нельзя удалить: на неё ссылаются другие записи. Задача оставлена."));
    }
    return {};
}

} // namespace

// Each name serves as parameter, as key in taskValues and as placeholder in the UPDATE and the
// INSERT. A column added here reaches no row until both statements name it too.
const QStringList &TaskColumns()
{
    static const QStringList columns{QStringLiteral("TSK_PL_N_USER"),  QStringLiteral("TSK_CP_ID"),     QStringLiteral("TSK_PR_VALUE"),
                                     QStringLiteral("TSK_TT_VALUE"),   QStringLiteral("TSK_DESCR"),     QStringLiteral("TSK_RESULT"),
                                     QStringLiteral("TSK_DATE_BEGIN"), QStringLiteral("TSK_DATE_END"),  QStringLiteral("TSK_ALERT"),
                                     QStringLiteral("TSK_HISTORY"),    QStringLiteral("TSK_DATE_ALERT")};
    return columns;
}

// Gives one reason at a time: with both values empty only the priority is reported. The caller
// does the lookups, so the rule itself needs no database.
QString TaskValueRefusal(const QString &priority, bool priorityKnown, const QString &type, bool typeKnown)
{
    const QString prio = QStringLiteral("Приоритет"), kind = QStringLiteral("Тип задачи");
    if (priority.isEmpty())
        return taskRequired(prio);
    if (!priorityKnown)
        return taskInBook(prio);
    if (type.isEmpty())
        return taskRequired(kind);
    if (!typeKnown)
        return taskInBook(kind);
    return {};
}

// The handlers have internal linkage, so other code reaches them only by the names registered
// here.
void RegisterCrmTaskProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("CRM_TASK_SAVE"), &taskSave);
    registry.registerProcedure(QStringLiteral("CRM_TASK_DELETE"), &taskDelete);
}

} // namespace srv
