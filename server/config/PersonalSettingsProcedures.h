#pragma once
// Each user's own settings rows (SCL_Personal_Settings), named by the
// login the call runs for, never by the workstation:
//
// SCL_PERSONAL_PARAM_SAVE (@name, @value, @type): stores the value under the
//   name, in the call's one transaction. ParamValue holds "." + its first
//   7998 characters + "." (the dots keep edge blanks); a text (type 3)
//   longer than that also goes whole, in blocks of 7998 characters, into
//   SCL_Personal_Settings_Extention. A new row takes its Rec_ID from the
//   identity; two workstations storing one new name at once make one row
//   (the second waits for the first and then replaces its value). Returns
//   Rec_ID in @rec_id.
// SCL_PERSONAL_PARAM_READ (@name): one result row (ParamType, Value) for a
//   stored name, none for another; the value without its dots and, for a
//   long text, joined from its blocks.

#include <QString>

namespace srv {

class ProcedureRegistry;

inline constexpr int kPersonalBlock = 7998;
inline constexpr int kPersonalTextType = 3;

void RegisterPersonalSettingsProcedures(ProcedureRegistry &registry);

} // namespace srv
