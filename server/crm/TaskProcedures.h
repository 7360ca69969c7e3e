#pragma once
// MarelCRM's task writes as procedures, each one transaction. The user they
// write as is the login's own CRM user (ProcedureCrmUser), never one the
// caller names.
//
// CRM_TASK_SAVE  @TSK_ID (0 for a new task), @FOR_US_IDS (a new task's
//   assignees, "3,5": one row each, with the same content and each its own
//   copy of the new files; none raises "Не заполненно поле "Для кого""),
//   one parameter per task column written (TaskColumns); the attachments as
//   CRM_STAGE_SAVE's (@REMOVED_FILES, @FILE_COUNT, @FILE1_DESCR, ...).
//   Outputs @TSK_ID and @TSK_FOR_US_ID of the last row, @TSK_IDS of all.
//   An edit keeps the assignee and the creation columns.
// CRM_TASK_DELETE  @TSK_ID: the task with its files, only when the login's
//   user created it ("Вы не можете удалить запись созданную другим
//   сотрудником."); another assignee's row of the same task stays.

#include <QStringList>

namespace srv {

class ProcedureRegistry;

void RegisterCrmTaskProcedures(ProcedureRegistry &registry);

// The columns a task's save takes, each as "@" + column.
const QStringList &TaskColumns();

// The checks of a task before anything is written (empty: none): a
// priority or a type that is empty or missing from its book, in the
// captions the editor shows.
QString TaskValueRefusal(const QString &priority, bool priorityKnown, const QString &type, bool typeKnown);

} // namespace srv
