#pragma once
// The document urgency types (SCM_Library_Urgency), whose priorities stay
// dense from 1, the highest. Both procedures run under one lock of the
// directory, so two workstations never renumber it at once nor store one
// name twice.
//
// SCM_URGENCY_SAVE (@id, @name, @priority): @id 0 adds a type, another id
//   corrects it; @priority is the typed text, empty or 0 putting the type
//   first (every other one moves down), one another type has moving that
//   one and every later one down; priorities never move up. Returns the
//   type's id in @urgency_id. Refused, with nothing written: "Неверно задан
//   приоритет", "Не задано название", "Тип срочности с названием "…" \n в
//   справочнике уже существует".
// SCM_URGENCY_DELETE (@id): removes a type no customer request uses, else
//   "В реестре заявок есть документ(ы) с удаляемым типом срочности\n
//   Удаление невозможно.".

namespace srv {

class ProcedureRegistry;

void RegisterUrgencyProcedures(ProcedureRegistry &registry);

} // namespace srv
